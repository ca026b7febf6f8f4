// The amounts of the control panel on small books: the rules of the
// nominative queries, the balance sheet, the ratios and the runner's own
// queries.

#include "TinyBooksSession.h"

#include "dayprocess/EodCalendar.h"
#include "dayprocess/EodChecks.h"

using namespace tvx;
using namespace tvx::test;

namespace {

class EodChecksTest : public TinyBooksSession {
protected:
    EodChecks checks(const QDate& d, const QString& key, bool quick) { return EodChecks({d, key, quick}, m_host); }
};

const QDate kD(2024, 3, 28);

Decimal Dec(const char* text) { return Decimal::fromText(QString::fromLatin1(text)).value(); }

} // namespace

// EOD_NO_SALDO_MINUS "YA" leaves placements, assets and offices with a
// total of 0 or below out of the sum; any other value keeps them.
TEST_F(EodChecksTest, NoNegativeBalancesSettingFiltersAbaAtiAndHak)
{
    books().exec(
        "INSERT INTO aba (no_rekening, kode_kantor, nama_bank, jenis_aba, kode_perk, tgl_mulai) VALUES "
        "('A1','002','BANK X','GIRO','10501','2024-01-01'), ('A2','005','BANK Y','GIRO','10501','2024-01-01'), "
        "('A3','005','BANK Z','GIRO','10501','2024-01-01')");
    books().exec("INSERT INTO abatrans (no_rekening, tgl_trans, my_kode_trans, giro_pokok) VALUES "
                 "('A1','2024-02-01',100,1000), ('A2','2024-02-01',100,300), ('A2','2024-03-01',200,500), "
                 "('A3','2024-02-01',100,40), ('A3','2024-03-01',200,40)");
    books().exec(
        "INSERT INTO inventaris (inventaris_id, kode_kantor, nama_inventaris, kelompok, kode_perk, kode_perk_akum, "
        "tanggal_perolehan, harga_perolehan, umur_bulan) VALUES "
        "('I1','002','MEJA','INV','11101','11102','2024-01-10',500,48), "
        "('I2','005','KURSI','INV','11101','11102','2024-01-10',100,48)");
    books().exec("INSERT INTO invtrans (inventaris_id, tgl_trans, my_kode_trans, pokok) VALUES "
                 "('I1','2024-01-10',100,500), ('I2','2024-01-10',100,100), ('I2','2024-02-29',200,150)");
    books().exec("INSERT INTO haktrans (kode_kantor, kode_kantor_lawan, tgl_trans, jumlah) VALUES "
                 "('002','001','2024-03-01',400), ('005','001','2024-03-01',-100)");
    struct Case {
        const char* setting;
        double aba;
        double ati;
        double hak;
    };
    for (const Case& c : QList<Case>{{"YA", 1000, 500, 400}, {"TIDAK", 800, 450, 300}}) {
        SCOPED_TRACE(c.setting);
        books().setParam("EOD_NO_SALDO_MINUS", c.setting);
        EodChecks e = checks(kD, "002", false);
        EXPECT_EQ(e.Nominatif(EodItem::Aba).toDouble(), c.aba);
        EXPECT_EQ(e.Nominatif(EodItem::Ati).toDouble(), c.ati);
        EXPECT_EQ(e.Nominatif(EodItem::Hak).toDouble(), c.hak);
    }
}

// A branch whose inter-office claims are booked by its cash office: the
// full-mode pair compares the branch's claims with the branch's HAK
// journals, as quick mode does; the consolidated key has no branch "*".
TEST_F(EodChecksTest, InterOfficeItemCoversEveryOfficeOfTheBranch)
{
    books().exec("INSERT INTO haktrans (kode_kantor, kode_kantor_lawan, tgl_trans, jumlah) VALUES "
                 "('005','001','2024-03-01',250)");
    books().post({2024, 3, 1}, "005", {{"11201", 250, 0}, {"10101", 0, 250}}, "UMUM", "HAK");
    struct Case {
        const char* key;
        bool quick;
        double both;
    };
    for (const Case& c :
         QList<Case>{{"002", false, 250}, {"002", true, 250}, {"*", false, 0}, {"*", true, 250}, {"001", false, 0}}) {
        SCOPED_TRACE(std::string(c.key) + (c.quick ? " quick" : " full"));
        EodChecks e = checks(kD, c.key, c.quick);
        EXPECT_EQ(e.Nominatif(EodItem::Hak).toDouble(), c.both);
        EXPECT_EQ(e.Neraca(EodItem::Hak).toDouble(), c.both);
    }
}

// Liabilities and equity L = 100, income R = 50, costs B = 500: quick
// mode shows |L + R - B| = 350, full mode |L| + R - B = -350.
TEST_F(EodChecksTest, PasivaWithALossLargerThanLiabilities)
{
    books().post({2024, 3, 1}, "002", {{"10101", 100, 0}, {"20201", 0, 100}});
    books().post({2024, 3, 5}, "002", {{"10101", 50, 0}, {"40101", 0, 50}});
    books().post({2024, 3, 6}, "005", {{"50101", 500, 0}, {"10101", 0, 500}});
    struct Case {
        bool quick;
        double pasiva;
    };
    for (const Case& c : QList<Case>{{true, 350}, {false, -350}}) {
        SCOPED_TRACE(c.quick ? "quick" : "full");
        EodChecks e = checks(kD, "002", c.quick);
        EXPECT_EQ(e.Aktiva().toDouble(), 350);
        const EodChecks::PasivaParts p = e.Pasiva();
        EXPECT_EQ(p.pendapatan.toDouble(), 50);
        EXPECT_EQ(p.biaya.toDouble(), 500);
        EXPECT_EQ(p.pasiva.toDouble(), c.pasiva);
        EXPECT_EQ(e.Pendapatan().toDouble(), 50);
        EXPECT_EQ(e.Biaya().toDouble(), 500);
    }
}

// The inter-bank deposit interest counts the accruals up to the end of the
// month after the closing range when the range ends on a month's last day.
TEST_F(EodChecksTest, InterBankInterestAtTheEndOfTheMonth)
{
    books().exec(
        "INSERT INTO deposito (no_rekening, nasabah_id, kode_kantor, kode_produk, tgl_registrasi, jkw, tgl_jt, "
        "jml_deposito, suku_bunga, abp) VALUES ('D1','N1','001','ABP','2024-01-10',6,'2024-07-10',1000000,5,1)");
    books().exec(
        "INSERT INTO deptrans (no_rekening, tgl_trans, kode_trans, my_kode_trans, bunga_trans) VALUES "
        "('D1','2024-01-31','100',100,10), ('D1','2024-02-29','100',100,10), ('D1','2024-03-10','200',200,20), "
        "('D1','2024-03-31','100',100,10), ('D1','2024-04-30','100',100,10), ('D1','2024-05-31','100',100,10)");
    struct Case {
        const char* what;
        QDate d;
        bool saturdayOff;
        double expected;
    };
    const QList<Case> cases = {
        // Friday; Saturday and Sunday 31 March off: accruals to 30 April less payments to 31 March
        {"Friday before a month-end weekend", {2024, 3, 29}, true, 40 - 20},
        // Wednesday: accruals to the end of March less payments to the day
        {"inside the month", {2024, 3, 27}, true, 30 - 20},
        // Saturday a working day: the range is the Friday alone
        {"Friday, Saturday worked", {2024, 3, 29}, false, 30 - 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        books().setParam("SYS_TRANSAKSI_SABTU", c.saturdayOff ? "TIDAK" : "YA");
        for (const char* key : {"001", "*"}) {
            EXPECT_EQ(checks(c.d, key, false).Nominatif(EodItem::BmhdAbp).toDouble(), c.expected) << key;
        }
        EXPECT_EQ(checks(c.d, "002", false).Nominatif(EodItem::BmhdAbp).toDouble(), 0);
    }
}

TEST_F(EodChecksTest, ClosingRangeAndInterBankDayFollowTheNonWorkingDays)
{
    books().exec("INSERT INTO hari_libur (tgl, keterangan) VALUES ('2024-04-01','LIBUR')");
    struct Case {
        QDate d;
        QDate rangeEnd;
        QDate interBankDay;
        const char* question;
    };
    const QList<Case> cases = {
        {{2024, 3, 27},
         {2024, 3, 27},
         {2024, 3, 27},
         "Yakin ingin melakukan Cek Proses tutup hari s/d tgl 27 Maret 2024 ?"},
        // Friday: Saturday, Sunday and the Monday holiday close with it
        {{2024, 3, 29},
         {2024, 4, 1},
         {2024, 4, 1},
         "Yakin ingin melakukan Cek Proses tutup hari s/d tgl 01 April 2024 ?"},
        // Saturday: its Sunday without asking, then the Monday holiday
        {{2024, 3, 30},
         {2024, 4, 1},
         {2024, 4, 1},
         "Yakin ingin melakukan Cek Proses tutup hari tgl 30 Maret 2024 s/d 01 April 2024 ?"},
        {{2024, 2, 23},
         {2024, 2, 25},
         {2024, 2, 25},
         "Yakin ingin melakukan Cek Proses tutup hari s/d tgl 25 Pebruari 2024 ?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.d.toString(Qt::ISODate).toStdString());
        const QDate e = ClosingRangeEnd(c.d);
        EXPECT_EQ(e, c.rangeEnd);
        EXPECT_EQ(InterBankClosingDay(c.d), c.interBankDay);
        EXPECT_EQ(ClosingRangeQuestion(c.d, e), c.question);
    }
}

TEST_F(EodChecksTest, RatiosOfTheMonthOrZero)
{
    books().exec("INSERT INTO status_npl (kode_kantor, bulan, tahun, no_rekening, kolek_bi, baki_debet) VALUES "
                 "('002',3,2024,'K1',1,900), ('005',3,2024,'K2',3,100), ('001',3,2024,'K3',5,1000)");
    books().exec("INSERT INTO kpi_kode_group2 (kode_kantor, bulan, tahun, kode_group2, jml_fid, jml_pinjaman) VALUES "
                 "('002',3,2024,'A',30,400)");
    books().exec(
        "INSERT INTO kpi_kode_group3 (kode_kantor, bulan, tahun, kode_group3, pembayaran, tunggakan, tagihan) VALUES "
        "('002',3,2024,'A',2,1,2)");
    EodChecks branch = checks(kD, "002", true);
    EXPECT_EQ(branch.Npl(), Dec("10"));
    EXPECT_EQ(branch.Fid(), Dec("7.5"));
    EXPECT_EQ(branch.Cr(), Dec("66.67"));
    EXPECT_EQ(checks(kD, "*", true).Npl(), Dec("55"));
    EXPECT_TRUE(checks(kD.addMonths(1), "002", true).Npl().isZero()) << "no base: NULL counts 0";
    books().setParam("SETTING_STATUS_NPL", "TIDAK");
    EXPECT_TRUE(branch.Npl().isZero());
}

TEST_F(EodChecksTest, RunnerDepositAndAccrualQueries)
{
    books().exec(
        "INSERT INTO deposito (no_rekening, nasabah_id, kode_kantor, kode_produk, tgl_registrasi, jkw, tgl_jt, "
        "jml_deposito, suku_bunga, abp) VALUES ('D1','N1','002','D03','2024-01-10',3,'2024-04-10',700,5,0), "
        "('D2','N2','005','D03','2024-03-28',3,'2024-06-28',300,5,0), "
        "('D3','N3','002','D03','2024-03-29',3,'2024-06-29',999,5,0), "
        "('B1','N4','002','ABP','2024-01-10',3,'2024-04-10',5000,5,1)");
    books().exec(
        "INSERT INTO deptrans (no_rekening, tgl_trans, kode_trans, my_kode_trans, pokok_trans) VALUES "
        "('D1','2024-01-10','100',100,700), ('D1','2024-03-20','200',200,200), ('D2','2024-03-28','100',100,300), "
        "('D3','2024-03-29','100',100,999), ('B1','2024-01-10','100',100,5000)");
    EodChecks e = checks(kD, "002", false);
    EXPECT_EQ(e.RunnerDeposits().value_or(Decimal(-1)).toDouble(), 800);
    EXPECT_EQ(e.Nominatif(EodItem::Dep).toDouble(), 800) << "the function agrees";

    books().exec(
        "INSERT INTO kredit (no_rekening, nasabah_id, kode_kantor, kode_produk, tgl_registrasi, tgl_realisasi, "
        "tgl_jatuh_tempo, jangka_waktu, jml_pinjaman, suku_bunga_per_tahun) VALUES "
        "('K1','N1','002','K01','2024-01-05','2024-01-05','2025-01-05',12,8000000,12), "
        "('K2','N2','002','K01','2024-01-05','2024-01-05','2025-01-05',12,3000000,12), "
        "('K3','N3','005','KMI','2024-01-05','2024-01-05','2025-01-05',12,1000000,12)");
    books().exec("INSERT INTO kre_accru_kyd (no_rekening, kode_kantor, tgl_trans, my_kode_trans, provisi, adm_lainnya, "
                 "biaya) VALUES "
                 "('K1','002','2024-01-05',100,80,40,20), ('K1','002','2024-02-05',200,10,5,NULL), "
                 "('K2','002','2024-01-05',100,30,15,5), ('K3','005','2024-01-05',100,10,7,3)");
    books().setParam("KRE_KODE_PRODUK_KAMI", "KMI");
    // K2 is below the threshold and not of our product: left out; K3 is of
    // our product: counted, but its provision only above the threshold.
    const std::optional<EodChecks::Accruals> a = e.RunnerAccruals(EodChecks::ProvisionThreshold());
    ASSERT_TRUE(a);
    EXPECT_EQ(a->provisi.toDouble(), 70);
    EXPECT_EQ(a->adm.toDouble(), 35 + 7);
    EXPECT_EQ(a->biaya.toDouble(), 20 + 3);
    const std::optional<EodChecks::Accruals> low = e.RunnerAccruals(Decimal(500000));
    ASSERT_TRUE(low);
    EXPECT_EQ(low->provisi.toDouble(), 70 + 30 + 10);
    EXPECT_EQ(admin().scalar(
                  "SELECT `value` FROM tvx_eod_tiny.parameter WHERE id='KRE_BATAS_TU_PROVISI_MASUK_PENDAPATAN_BI'"),
              "5000000");
}
