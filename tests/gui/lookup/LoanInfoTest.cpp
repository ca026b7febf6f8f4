/*
 * Checks the loan account information screen: the two key-value lists it fills for an account, the
 * optional rows that depend on the account, and the auto-debit verdict. It also covers lookups on
 * leaving the field or changing the date, and the account picker. Expected values come from the
 * database through the same server functions, formatted by the server as en_US with two decimals,
 * so the tests follow the data rather than fixed amounts. The key lists fix the row order. The
 * left list is the profile keys, optional old-account rows, the tail, then optional Debius and
 * AYDA rows; the right list is the amount keys followed by the auto-debit keys.
 */
#include "QtPrint.h"
#include "ScreenFixture.h"

#include "foundation/config/Session.h"
#include "foundation/db/SqlExec.h"
#include "lookup/LookupScreens.h"
#include "lookup/Tfr_DaftarKredit.h"
#include "lookup/Tfr_InfoRekKredit.h"
#include "widgets/DataGrid.h"
#include "widgets/KeyValueList.h"

#include <QAction>
#include <QCoreApplication>
#include <QDateEdit>
#include <QFocusEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace tvx;
using namespace tvx::test;

namespace {

const QStringList kProfileKeys = {"Cabang",           "Integrasi",        "Produk",       "Type Kredit",
                                  "Suku Bunga/Tahun", "Suku Bunga/Bulan", "Status Kredit"};
const QStringList kProfileTail = {
    "Nama SO",       "Nama AO",       "Nama Kolektor",    "No Rekening Tabungan",     "Jenis Agunan",
    "Ikatan Agunan", "Agunan",        "Kolektibilitas",   "Kolektibilitas s/d EOM",   "FT Angsuran",
    "FT Hari Pokok", "FT Hari Bunga", "FT Hari Angsuran", "FT Hari Angsuran s/d EOM", "FT Hari JT Kredit"};
const QStringList kAmountKeys = {
    "Jml Pinjaman",        "Baki Debet",          "Saldo Provisi",           "Saldo Adm",
    "Saldo Biaya",         "Baki Debet Netto",    "Tagihan Bulan ini",       "Jml Tunggakan Pokok",
    "Jml Tunggakan Bunga", "Jml Total Tunggakan", "Jml Tunggakan Denda",     "Jml Angsuran Pokok",
    "Jml Angsuran Bunga",  "Jml Total Angsuran",  "Tgl Pembayaran Terakhir", "Jml Sisa Bulan Angsuran"};
const QStringList kAutoDebitKeys = {"Saldo Akhir Tabungan",
                                    "Jml Open Blokir",
                                    "Flag Non Autodebet",
                                    "Jml Angsuran Autodebet",
                                    "Jml Blokir Non Angsuran",
                                    "Jml Blokir untuk Angsuran",
                                    "Jml Blokir untuk Kolektibilitas",
                                    "Jml yang bisa didebet",
                                    "Jml Transaksi Angsuran Hari ini",
                                    "Status Autodebet"};

// Keys in display order, one per row from 0 to count()-1; an empty list gives an empty
// QStringList.
QStringList keysOf(const KeyValueList& list)
{
    QStringList keys;
    for (int r = 0; r < list.count(); ++r)
        keys << list.key(r);
    return keys;
}

class LoanInfo : public ScreenFixture {
protected:
    void SetUp() override
    {
        ScreenFixture::SetUp();
        loginAs("officer");
        RegisterLookupScreens();
        // The view reads the as-of date from the core session's variable.
        ExecSQLCore("SET @pv_per_tgl=NULL");
        // The variable is cleared before the screen opens, so a test can tell whether merely
        // showing an account set it.
        m_form = openScreen<Tfr_InfoRekKredit>("Info Rekening Kredit");
    }
    // Sets the text and calls the exit handler directly, which runs the lookup without any focus
    // event. The focus test below reaches the same lookup through events instead.
    void lookUp(const QString& account)
    {
        m_form->no_rekening->setText(account);
        m_form->no_rekeningExit();
    }
    // The amount as the screen shows it, formatted by the server.
    QString amount(const QString& expr) { return scalar("SELECT FORMAT(" + expr + ", 2, 'en_US')"); }

    std::unique_ptr<Tfr_InfoRekKredit> m_form;
};

TEST_F(LoanInfo, ShowsTheDocumentedRowsOfADemoLoan)
{
    const QString acc = "00130000001";
    // The as-of date starts at the session's system date.
    const QDate day = Var().SystemDate.date();
    EXPECT_EQ(m_form->per_tgl->date(), day);
    EXPECT_EQ(m_form->ValueListKre->horizontalHeaderItem(0)->text(), "Field");
    EXPECT_EQ(m_form->ValueListKre->horizontalHeaderItem(1)->text(), "Value");
    lookUp(acc);

    // k is the shared FROM clause each expected scalar appends, so every value comes from the same
    // loan row.
    const QString k = "FROM rwn_online.kredit k WHERE k.no_rekening='" + acc + "'";
    EXPECT_EQ(m_form->nama_nasabah->text(),
              scalar("SELECT n.nama_nasabah FROM rwn_online.nasabah n JOIN rwn_online.kredit k USING (nasabah_id) "
                     "WHERE k.no_rekening='" +
                     acc + "'"));
    // The term label joins the months and both dates, formatted by the server's DATE_FORMAT as dd
    // Mon yyyy.
    EXPECT_EQ(m_form->jkw_periode->text(),
              scalar("SELECT CONCAT(jangka_waktu, ' Bulan, Periode : ', DATE_FORMAT(tgl_realisasi, '%d %b %Y'), "
                     "' s/d ', DATE_FORMAT(tgl_jatuh_tempo, '%d %b %Y')) " +
                     k));

    const KeyValueList& left = *m_form->ValueListKre;
    EXPECT_EQ(keysOf(left), kProfileKeys + kProfileTail);
    EXPECT_EQ(left.value("Cabang"), "001 - KANTOR PUSAT YOGYAKARTA");
    EXPECT_EQ(left.value("Suku Bunga/Tahun"), scalar("SELECT FORMAT(k.suku_bunga_per_tahun, 2, 'en_US') " + k));
    // The monthly rate is the yearly rate divided by 12, e.g. 18.00 a year shows 1.50.
    EXPECT_EQ(left.value("Suku Bunga/Bulan"), scalar("SELECT FORMAT(k.suku_bunga_per_tahun / 12, 2, 'en_US') " + k));
    EXPECT_EQ(left.value("Kolektibilitas"), "1 - Lancar");
    EXPECT_EQ(left.value("No Rekening Tabungan"), "00110000001");

    const KeyValueList& right = *m_form->ValueListKreKolek;
    EXPECT_EQ(keysOf(right), kAmountKeys + kAutoDebitKeys);
    EXPECT_EQ(right.value("Jml Pinjaman"), scalar("SELECT FORMAT(k.jml_pinjaman, 2, 'en_US') " + k));
    // Baki Debet is the server function's value at CURDATE.
    EXPECT_EQ(right.value("Baki Debet"),
              scalar("SELECT FORMAT(rwn_online.KreGetBakiDebet(k.no_rekening, CURDATE()), 2, 'en_US') " + k));
    // The savings balance is taken at the session's system date rather than CURDATE.
    EXPECT_EQ(right.value("Saldo Akhir Tabungan"),
              scalar("SELECT FORMAT(rwn_online.TabGetSaldoAkhir(k.norek_tabungan, '" + day.toString(Qt::ISODate) +
                     "'), 2, 'en_US') " + k));
    EXPECT_EQ(right.value("Tgl Pembayaran Terakhir").size(), 10); // dd/MM/yyyy
}

// One loan: its account, the grade text expected in both collectibility rows, and which optional
// row groups it shows.
struct GradeCase {
    const char* account;
    const char* kolek;
    bool oldAccount, debius, ayda;
};

class LoanInfoRows : public LoanInfo, public ::testing::WithParamInterface<GradeCase> {};

TEST_P(LoanInfoRows, OptionalRowsAndGradeNamesFollowTheAccount)
{
    const GradeCase c = GetParam();
    lookUp(c.account);
    // The expected order follows the flags. Old-account rows go between the profile keys and the
    // tail; Debius and AYDA rows go after the tail, Debius first.
    QStringList expected = kProfileKeys;
    if (c.oldAccount)
        expected << "No Rekening Lama"
                 << "Kolektibilitas No Rekening Lama";
    expected << kProfileTail;
    if (c.debius)
        expected << "Debius"
                 << "Tgl Debius"
                 << "Saldo Debius";
    if (c.ayda)
        expected << "AYDA"
                 << "Tgl AYDA"
                 << "Saldo AYDA";
    EXPECT_EQ(keysOf(*m_form->ValueListKre), expected);
    EXPECT_EQ(m_form->ValueListKre->value("Kolektibilitas"), c.kolek);
    EXPECT_EQ(m_form->ValueListKre->value("Kolektibilitas s/d EOM"), c.kolek);
    if (c.debius) {
        // Tgl Debius shows the stored ISO date as dd/MM/yyyy, e.g. 2026-03-05 shows 05/03/2026.
        EXPECT_EQ(m_form->ValueListKre->value("Tgl Debius"),
                  QDate::fromString(
                      scalar(QString("SELECT tgl_debius FROM rwn_online.kredit WHERE no_rekening='") + c.account + "'"),
                      Qt::ISODate)
                      .toString("dd/MM/yyyy"));
    }
}

// Grades 1, 3 and 5, with a loan for each optional group and one that has both old-account and
// Debius rows.
INSTANTIATE_TEST_SUITE_P(DemoLoans, LoanInfoRows,
                         ::testing::Values(GradeCase{"00130000005", "1 - Lancar", false, false, false},
                                           GradeCase{"00330000013", "3 - Kurang Lancar", false, false, false},
                                           GradeCase{"00530000017", "5 - Macet", false, true, false},
                                           GradeCase{"00630000005", "5 - Macet", true, true, false},
                                           GradeCase{"00630000013", "5 - Macet", false, false, true}));

TEST_F(LoanInfo, UnknownAccountWarnsAndKeepsThePreviousRows)
{
    lookUp("00130000001");
    // The right-hand amounts of the first account, kept to compare after the failed lookup.
    const QStringList before = m_form->ValueListKreKolek->lines();
    // The text contains a quote and must be handled as an unknown account number: the three labels
    // go back to "..." and the right-hand list stays as it was.
    lookUp("X' OR '1'='1");
    EXPECT_EQ(m_notifier->texts(2), QStringList{"No Rekening tersebut tidak ada atau belum diverifikasi"});
    for (QLabel* l : {m_form->nama_nasabah, m_form->alamat_nasabah, m_form->jkw_periode})
        EXPECT_EQ(l->text(), "...");
    EXPECT_EQ(m_form->ValueListKreKolek->lines(), before);
}

// The instalment blocks of the savings account decide the verdict together
// with the debitable balance.
TEST_F(LoanInfo, AutoDebitVerdictFollowsTheBlocksOfTheSavingsAccount)
{
    // The block table is kept so its rows can be deleted and inserted within the test.
    keepTable("rwn_online", "tab_blokir_titipan");
    const QString acc = "00130000001";
    const QString sav = "00110000001";
    const QString day = Var().SystemDate.date().toString(Qt::ISODate);
    // The instalment due is the next principal plus the next interest, both computed by the server
    // for the session date.
    const QString due = scalar("SELECT rwn_online.get_next_angsuran_pokok('" + acc + "','" + day +
                               "') + rwn_online.get_next_angsuran_bunga('" + acc + "','" + day + "')");
    ASSERT_GT(due.toDouble(), 0);
    // Existing blocks on the savings account are removed so only the blocks added here count.
    run("DELETE FROM rwn_online.tab_blokir_titipan WHERE no_rekening='" + sav + "'");
    // amount is pasted unquoted into the SQL, so it may be a server expression evaluated on
    // insert.
    auto block = [&](const QString& kind, const QString& amount) {
        run("INSERT INTO rwn_online.tab_blokir_titipan (no_rekening, tgl_blokir, jenis_blokir, jumlah) VALUES ('" +
            sav + "','" + day + "','" + kind + "'," + amount + ")");
    };
    struct Step {
        const char* kind;
        QString amount;
        const char* verdict;
    };
    // Only an instalment block equal to the instalment: no other block, so
    // the debitable amount is the balance less 10000.
    block("Blokir Angsuran", due);
    lookUp(acc);
    const KeyValueList& right = *m_form->ValueListKreKolek;
    EXPECT_EQ(right.value("Status Autodebet"), "Bisa");
    // Here the debitable amount is the balance less 10000, and the instalment block shows in its
    // own row.
    EXPECT_EQ(right.value("Jml yang bisa didebet"),
              amount("rwn_online.TabGetSaldoAkhir('" + sav + "','" + day + "') - 10000"));
    EXPECT_EQ(right.value("Jml Blokir untuk Angsuran"), amount(due));

    // One cent more blocked for instalments: no longer exact.
    run("UPDATE rwn_online.tab_blokir_titipan SET jumlah=jumlah+0.01 WHERE no_rekening='" + sav + "'");
    lookUp(acc);
    EXPECT_EQ(right.value("Status Autodebet"), "Tidak bisa");

    // Exact again, but a guarantee block leaves too little to debit.
    run("UPDATE rwn_online.tab_blokir_titipan SET jumlah=jumlah-0.01 WHERE no_rekening='" + sav + "'");
    // The guarantee block is sized so that balance - 10000 - block comes to due - 1.
    block("Jaminan", "rwn_online.TabGetSaldoAkhir('" + sav + "','" + day + "') - 10000 - " + due + " + 1");
    lookUp(acc);
    EXPECT_EQ(right.value("Status Autodebet"), "Tidak bisa");
    // The non-instalment row shows the guarantee block at its evaluated amount.
    EXPECT_EQ(right.value("Jml Blokir Non Angsuran"),
              amount("rwn_online.TabGetSaldoAkhir('" + sav + "','" + day + "') - 10000 - " + due + " + 1"));
}

TEST_F(LoanInfo, LeavingTheFieldRepeatsTheLookupEvenWhenUnchanged)
{
    lookUp("00130000001");
    // The name and the left list are overwritten, so a repeated lookup shows even though the
    // account text stays the same.
    m_form->nama_nasabah->setText("stale");
    m_form->ValueListKre->setLines({});
    // The window losing the focus (another window, a menu, a notice) is no
    // leaving of the field: nothing is looked up.
    for (const Qt::FocusReason notLeaving :
         {Qt::ActiveWindowFocusReason, Qt::PopupFocusReason, Qt::MenuBarFocusReason}) {
        QFocusEvent away(QEvent::FocusOut, notLeaving);
        QCoreApplication::sendEvent(m_form->no_rekening, &away);
        EXPECT_EQ(m_form->nama_nasabah->text(), "stale") << notLeaving;
    }
    // A Tab focus-out runs the lookup again for the unchanged account and refills both.
    QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(m_form->no_rekening, &leave);
    EXPECT_NE(m_form->nama_nasabah->text(), "stale");
    EXPECT_EQ(m_form->ValueListKre->value("Kolektibilitas"), "1 - Lancar");
}

TEST_F(LoanInfo, ChangingTheDateSetsTheSessionDateAndLooksUpAgain)
{
    lookUp("00130000009");
    const QString atShow = m_form->ValueListKreKolek->value("Baki Debet");
    EXPECT_EQ(GetValueCore("SELECT IFNULL(@pv_per_tgl,'none')"), "none"); // showing sent nothing
    // One day after realisation, a date at which the outstanding balance is expected to differ
    // from the one shown at first.
    const QDate early = QDate::fromString(
        scalar("SELECT tgl_realisasi + INTERVAL 1 DAY FROM rwn_online.kredit WHERE no_rekening='00130000009'"),
        Qt::ISODate);
    // Changing the date writes it into the core session's @pv_per_tgl as an ISO date and redoes
    // the lookup at once, without leaving the field.
    m_form->per_tgl->setDate(early);
    EXPECT_EQ(GetValueCore("SELECT @pv_per_tgl"), early.toString(Qt::ISODate));
    EXPECT_EQ(m_form->ValueListKreKolek->value("Baki Debet"),
              amount("rwn_online.KreGetBakiDebet('00130000009','" + early.toString(Qt::ISODate) + "')"));
    EXPECT_NE(m_form->ValueListKreKolek->value("Baki Debet"), atShow);
}

TEST_F(LoanInfo, PickerListsVerifiedOutstandingLoansAndFillsTheField)
{
    // One verified loan is made unverified, so the picker must leave it out.
    run("UPDATE rwn_online.kredit SET verifikasi='0' WHERE no_rekening='00130000005'");
    QStringList listed;
    m_modal->onNext([&](QDialog& dialog) {
        auto& list = static_cast<Tfr_DaftarKredit&>(dialog);
        EXPECT_EQ(list.windowTitle(), "Daftar Rekening Kredit");
        Query& q = list.MyQKredit;
        for (int r = 0; r < q.rowCount(); ++r)
            listed << q.text(r, q.fieldIndex("no_rekening"));
        // The search narrows the grid, but the index still comes from the query's rows, which is
        // what setCurrentSourceRow takes.
        list.Grid->setSearchText("00130000009");
        list.Grid->setCurrentSourceRow(int(listed.indexOf("00130000009")));
        list.btlb_Pilih->click();
    });
    // Tag is cleared first, so a 1 after the pick shows the pick set it.
    m_form->setTag(0);
    m_form->no_rekeningRightButton->trigger();

    // Verified loans with an outstanding balance above zero today.
    QStringList expected;
    for (const QVariantList& r : admin()
                                     .select("SELECT no_rekening FROM rwn_online.kredit WHERE verifikasi='1' AND "
                                             "rwn_online.KreGetBakiDebet(no_rekening, CURDATE()) > 0")
                                     .rows)
        expected << r[0].toString();
    // Restored before the assertions, so a failing check cannot leave the account unverified.
    run("UPDATE rwn_online.kredit SET verifikasi='1' WHERE no_rekening='00130000005'");
    listed.sort();
    expected.sort();
    EXPECT_EQ(listed, expected);
    EXPECT_FALSE(listed.contains("00130000005"));
    EXPECT_FALSE(listed.contains("00530000017")); // written off: nothing outstanding
    EXPECT_EQ(m_form->no_rekening->text(), "00130000009");
    // The pick also ran the lookup, filling the linked savings account.
    EXPECT_EQ(m_form->ValueListKre->value("No Rekening Tabungan"), "00110000009");
    EXPECT_EQ(m_form->Tag(), 1); // closing now asks
}

TEST_F(LoanInfo, LeavingThePickerWithoutAPickKeepsTheField)
{
    lookUp("00130000001");
    // Closing the picker without a pick; the field keeps the account already shown.
    m_modal->onNext([](QDialog& dialog) { static_cast<Tfr_DaftarKredit&>(dialog).btlb_Close->click(); });
    m_form->no_rekeningRightButton->trigger();
    EXPECT_EQ(m_form->no_rekening->text(), "00130000001");
}

} // namespace
