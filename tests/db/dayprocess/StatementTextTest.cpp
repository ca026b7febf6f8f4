// The statements of the computations, character for character, as the
// core connection sent them, written out here from the definitions: every form of the ledger computation and a sample
// of each kind of reconciliation query.

#include "TinyBooksSession.h"

#include "dayprocess/EodChecks.h"
#include "dayprocess/LedgerBalance.h"

#include "foundation/db/SqlMonitor.h"
#include "foundation/db/Tdm_bpr1.h"

#include <functional>

using namespace tvx;
using namespace tvx::test;

namespace {

// Fixture whose one helper records the exact text each computation sends, so the tests below can
// compare statements character for character, in order and in number.
class StatementText : public TinyBooksSession {
protected:
    // The statements a computation sends on the core connection (the data
    // module's SQL trace), without the parameter and holiday look-ups.
    QStringList statementsOf(const std::function<void()>& computation)
    {
        // The monitor belongs to the data module; it is switched on only around the computation
        // and the slot is connected only then, so statements sent before or after the computation
        // are not recorded.
        SqlMonitor& monitor = RequireDataModule().MySQLMonitor1;
        QStringList sent;
        monitor.setActive(true);
        // The slot captures sent by reference, so it must be disconnected before the list goes out
        // of scope; keeping the handle here is what makes that possible.
        const QMetaObject::Connection c =
            QObject::connect(&monitor, &SqlMonitor::statementSent, [&](const QString& sql) {
                // Matching the qualified table name followed by a space drops the parameter and
                // hari_libur look-ups wherever they appear in a statement; every other statement
                // is kept, in the order it was sent.
                if (!sql.contains(".parameter ") && !sql.contains(".hari_libur "))
                    sent << sql;
            });
        // Whatever the computation sends while the slot is connected is collected; statements
        // emitted after the disconnect below are not.
        computation();
        QObject::disconnect(c);
        monitor.setActive(false);
        return sent;
    }
};

// {db}, {tgl}, {kantor} and {user} of the cases below.
QString fill(QString s, const QString& kantor = "'002'")
{
    // The copy taken by value is edited in place and returned; {db} becomes the database name,
    // {tgl} the quoted date of kD, and {kantor} a quoted office key, '002' unless a caller passes
    // another such as '*'.
    return s.replace("{db}", "tvx_eod_tiny")
        .replace("{tgl}", "'2024-03-28'")
        .replace("{kantor}", kantor)
        .replace("{user}", "admin");
}

// On a count mismatch every sent statement is printed, separated by dashes, so the extra or
// missing one can be spotted; then only the indexes both lists have are compared, so neither list
// is read past its end.
void expectTexts(const QStringList& sent, const QStringList& expected)
{
    EXPECT_EQ(sent.size(), expected.size()) << sent.join("\n---\n").toStdString();
    for (int i = 0; i < std::min(sent.size(), expected.size()); ++i)
        EXPECT_EQ(sent[i], expected[i]) << "statement " << i;
}

// Thursday 28 March 2024, substituted as {tgl}; the literals bulan=3, tahun=2024 and the month end
// '2024-03-31' in the expected texts follow from it.
const QDate kD(2024, 3, 28);

// The templates keep the exact spacing, line breaks and quote marks of the statements as sent,
// including the leading line that names the user; %1 is the account code. This sub-account check
// is sent once for each code given, before that code's reads.
const QString kHasSub = "#{user}\r\n select {db}.AccPerkiraanIsHaveSub('%1') as hasil";
// History read up to and including {tgl} for one code, limited to the offices of branch 002; the
// branch is written literally, not through {kantor}, so this template fits key 002 only.
const QString kHistoryBranch = "#{user}\r\n select sum(debet) as debet, sum(kredit) as kredit, d_or_k, "
                               "transaksi_detail.kode_perk from {db}.transaksi_detail, "
                               "{db}.perkiraan where transaksi_detail.kode_perk=perkiraan.kode_perk    and "
                               "transaksi_detail.kode_perk='%1' and master_id in "
                               "(select trans_id      from {db}.transaksi_master where kode_kantor IN (SELECT "
                               "kode_kantor FROM {db}.app_kode_kantor WHERE "
                               "kode_cabang='002')     and tgl_trans<={tgl}) group by kode_perk ";
// The same history read with no office filter, as sent for key "*"; its spacing differs from the
// branch form, so the two cannot share one template.
const QString kHistoryAll = "#{user}\r\n select sum(debet) as debet, sum(kredit) as kredit, d_or_k, "
                            "transaksi_detail.kode_perk from {db}.transaksi_detail, "
                            "{db}.perkiraan where transaksi_detail.kode_perk=perkiraan.kode_perk and "
                            "transaksi_detail.kode_perk='%1' and master_id in "
                            "(select trans_id from {db}.transaksi_master where tgl_trans<={tgl}) group by kode_perk ";
// Closing-journal lines (kode_jurnal CLS) of {tgl} itself, not of earlier days, for one code and
// branch 002; unlike the history reads it has no user line and carries CR LF breaks inside the
// text.
const QString kClsBranch =
    "select sum(debet) as debet, sum(kredit) as kredit, type_perk from {db}.transaksi_master, {db}.transaksi_detail, "
    "{db}.perkiraan "
    "where transaksi_master.trans_id=transaksi_detail.master_id and transaksi_detail.kode_perk=perkiraan.kode_perk and "
    "kode_jurnal=\"CLS\" and tgl_trans={tgl} and perkiraan.kode_perk='%1' \r\n and kode_kantor IN (select kode_kantor "
    "from "
    "{db}.app_kode_kantor where kode_cabang='002')\r\ngroup by perkiraan.kode_perk ";
// The closing-journal read with no office filter, sent for key "*".
const QString kClsAll =
    "select sum(debet) as debet, sum(kredit) as kredit, type_perk from {db}.transaksi_master, {db}.transaksi_detail, "
    "{db}.perkiraan "
    "where transaksi_master.trans_id=transaksi_detail.master_id and transaksi_detail.kode_perk=perkiraan.kode_perk and "
    "kode_jurnal=\"CLS\" and tgl_trans={tgl} and perkiraan.kode_perk='%1' \r\ngroup by perkiraan.kode_perk ";
// %1 takes the office key already quoted, as in '002'.
const QString kBranchOf = "#{user}\r\n SELECT kode_cabang FROM {db}.app_kode_kantor WHERE kode_kantor=%1";
// %1 is a bare date placed between quotes; with reports through kD the quick read sends this
// twice, first with the day after kD, then with the first day of kD's month.
const QString kLastReportBranch =
    "SELECT MAX(tgl_laporan) AS tgl FROM {db}.`neraca_saldo` WHERE kode_kantor IN (SELECT kode_kantor    FROM "
    "{db}.app_kode_kantor WHERE kode_cabang = '002')    AND tgl_laporan < '%1'";

} // namespace

// With grouped reads off, each code is read account by account: the sub-account check, the history
// read, then the closing-journal read.
TEST_F(StatementText, LedgerComputationPerAccount)
{
    // Full mode, a branch, a code without sub-accounts.
    expectTexts(statementsOf([&] {
                    LedgerBalance l({kD, "002", false}, m_host);
                    l.setGroupedReads(false);
                    l.GetSaldoNeraca("20201");
                }),
                {fill(kHasSub.arg("20201")), fill(kHistoryBranch.arg("20201")), fill(kClsBranch.arg("20201"))});

    // Full mode, all offices, a group code.
    expectTexts(statementsOf([&] {
                    // Key "*" removes the office filter from both the history and the
                    // closing-journal reads.
                    LedgerBalance l({kD, "*", false}, m_host);
                    l.setGroupedReads(false);
                    // A group code adds an unqualified listing of its detail codes, without the
                    // user line, after its check; the details 20201 then 20202 each get a history
                    // read followed by a closing-journal read.
                    l.GetSaldoNeraca("202");
                }),
                {fill(kHasSub.arg("202")),
                 "select kode_perk from perkiraan where kode_perk like '202%' and G_OR_D=\"D\" ",
                 fill(kHistoryAll.arg("20201")), fill(kClsAll.arg("20201")), fill(kHistoryAll.arg("20202")),
                 fill(kClsAll.arg("20202"))});
}

// Quick mode with stored reports: the expected lists fix the order of the branch and report-date
// look-ups and of the stored-balance and movement reads that follow them.
TEST_F(StatementText, LedgerComputationOnTheReports)
{
    // One account's stored balance at {tgl} for the quoted office key; later calls send the same
    // text with one trailing space.
    const QString stored =
        "#{user}\r\n SELECT {db}.AccGetSaldoAkhirKantorByTanggal('20201',{tgl},{kantor}) AS jml_saldo_akhir";
    // The report of the day.
    books().storeReports({2024, 2, 28}, kD);
    // Reports through kD give six statements: the office's branch, two last-report look-ups, the
    // sub-account check, the stored balance in place of any history read, and the day's
    // closing-journal read.
    expectTexts(statementsOf([&] {
                    LedgerBalance({kD, "002", true}, m_host).GetSaldoNeraca("20201");
                }),
                {fill(kBranchOf.arg("'002'")), fill(kLastReportBranch.arg("2024-03-29")),
                 fill(kLastReportBranch.arg("2024-03-01")), fill(kHasSub.arg("20201")), fill(stored),
                 fill(kClsBranch.arg("20201"))});

    // The previous month's report and the lines after it, both office forms.
    books().exec("DELETE FROM neraca_saldo WHERE tgl_laporan > '2024-02-29'");
    // Lines after 2024-02-29, the last report left by the delete, up to {tgl}, for branch 002; the
    // stored balance sent before it still uses {tgl}.
    const QString movementBranch =
        "#{user}\r\n SELECT SUM(debet) AS debet, SUM(kredit) AS kredit, d_or_k, transaksi_detail.kode_perk FROM "
        "{db}.transaksi_detail, "
        "{db}.perkiraan where transaksi_detail.kode_perk=perkiraan.kode_perk    AND transaksi_detail.kode_perk='20201' "
        "  AND "
        "master_id in (SELECT trans_id      FROM {db}.transaksi_master WHERE kode_kantor IN (SELECT kode_kantor FROM "
        "{db}.app_kode_kantor WHERE kode_cabang='002')     AND tgl_trans > '2024-02-29'     AND tgl_trans<={tgl}) "
        "GROUP BY kode_perk ";
    // The same movement read without an office filter; its casing and spacing differ from the
    // branch form, as with the history pair.
    const QString movementAll = "#{user}\r\n SELECT SUM(debet) AS debet, SUM(kredit) AS kredit, d_or_k, "
                                "transaksi_detail.kode_perk FROM {db}.transaksi_detail, "
                                "{db}.perkiraan WHERE transaksi_detail.kode_perk=perkiraan.kode_perk    AND "
                                "transaksi_detail.kode_perk='20201'   AND "
                                "master_id IN (SELECT trans_id      FROM {db}.transaksi_master WHERE tgl_trans > "
                                "'2024-02-29'     AND tgl_trans<={tgl}) "
                                "GROUP BY kode_perk ";
    // Seven statements now; only the stored balance and the movement read, at indexes 4 and 5, are
    // checked by position.
    const QStringList branch = statementsOf([&] { LedgerBalance({kD, "002", true}, m_host).GetSaldoNeraca("20201"); });
    // The assert stops the test before any indexing when the count is not seven, and prints what
    // was sent.
    ASSERT_EQ(branch.size(), 7) << branch.join("\n---\n").toStdString();
    // The stored balance as before, but followed by one space.
    EXPECT_EQ(branch[4], fill(stored + " "));
    EXPECT_EQ(branch[5], fill(movementBranch));

    // "*": the reports of the branch "*" do not exist; its stored balance
    // would be asked with the key "*".
    books().exec("INSERT INTO app_kode_kantor (kode_kantor, kode_cabang, sandi_cabang, nama_kantor) VALUES "
                 "('*','*','*','SEMUA')");
    // With an office row '*' of branch '*' present and reports only through February, key "*"
    // takes the same seven-statement path.
    books().storeReports({2024, 2, 28}, {2024, 2, 29});
    const QStringList all = statementsOf([&] { LedgerBalance({kD, "*", true}, m_host).GetSaldoNeraca("20201"); });
    ASSERT_EQ(all.size(), 7) << all.join("\n---\n").toStdString();
    // The stored balance is asked with the key '*' itself in place of {kantor}.
    EXPECT_EQ(all[4], fill(stored + " ", "'*'"));
    // The movement read for "*" has no office filter at all.
    EXPECT_EQ(all[5], fill(movementAll));
}

// Each case makes one EodChecks call with its own key and mode, and must send exactly one
// statement once the parameter and holiday look-ups are filtered out.
TEST_F(StatementText, ReconciliationQueries)
{
    struct Case {
        const char* what;
        // The call under test; taking the object by reference lets a case pick a ledger,
        // nominative, ratio or runner method.
        std::function<void(EodChecks&)> run;
        QString key;
        bool quick;
        QString sql; // one statement, with {placeholders}
    };
    // The user line that starts most statements; the runner accruals case has none, and the runner
    // deposits case writes it out in full.
    const QString tag = "#{user}\r\n ";
    // Details these texts fix: quick Tab codes sit in double quotes while Dep's list is
    // single-quoted; the Pyad and Ppka ledgers are wrapped in ABS, Ppka in full mode too; the
    // branch aba form has no tgl_mulai condition, which the all-offices form has; bmhd_abp counts
    // accruals up to the month end '2024-03-31' but payments only up to {tgl}; runner deposits
    // take abp=0 where Abp takes abp=1; the ratios round to two places for bulan=3, tahun=2024;
    // the accruals' threshold argument is written into the provision sums as a literal.
    const QList<Case> cases = {
        {"function", [](EodChecks& e) { e.Nominatif(EodItem::Tab); }, "002", true,
         tag + "SELECT {db}.TabGetSaldoNominatif({kantor},{tgl}, 1) "},
        {"quick tab ledger: its own codes", [](EodChecks& e) { e.Neraca(EodItem::Tab); }, "002", true,
         tag + "SELECT {db}.AccGetSaldoAkhirKantorByTanggal(\"20401;20501\",{tgl},{kantor}) "},
        {"quick dep ledger: the parameter", [](EodChecks& e) { e.Neraca(EodItem::Dep); }, "002", true,
         tag + "SELECT {db}.AccGetSaldoAkhirKantorByTanggal('20301;20302;20303;20304;20305;20306',{tgl},{kantor}) "},
        {"quick pyad ledger: ABS", [](EodChecks& e) { e.Neraca(EodItem::Pyad); }, "002", true,
         tag + "SELECT ABS({db}.AccGetSaldoAkhirKantorByTanggal(\"10401\",{tgl},{kantor})) "},
        {"ppka in full mode", [](EodChecks& e) { e.Neraca(EodItem::Ppka); }, "*", false,
         tag + "SELECT ABS({db}.AccGetSaldoAkhirKantorByTanggal(\"10801\",{tgl},{kantor})) "},
        {"quick hak ledger", [](EodChecks& e) { e.Neraca(EodItem::Hak); }, "002", true,
         tag + "SELECT {db}.HAKGetSaldoNeraca({kantor},{tgl}, 1) "},
        {"pyad, branch", [](EodChecks& e) { e.Nominatif(EodItem::Pyad); }, "002", false,
         tag + "SELECT SUM(IF(my_kode_trans=400,bunga,0)) - SUM(IF(my_kode_trans=500,bunga,0)) AS total FROM "
               "{db}.kretrans kt   "
               "LEFT JOIN {db}.kredit kr ON kr.no_rekening=kt.no_rekening WHERE kt.tgl_trans <= {tgl} AND "
               "kr.kode_kantor in "
               "(SELECT kode_kantor FROM {db}.app_kode_kantor WHERE kode_cabang = {kantor}) AND kt.my_kode_trans IN "
               "(400,500) "
               "AND kr.verifikasi=1  AND kr.tgl_realisasi <= {tgl} "},
        {"pyad, all offices", [](EodChecks& e) { e.Nominatif(EodItem::Pyad); }, "*", false,
         tag + "SELECT SUM(IF(my_kode_trans=400,bunga,0)) - SUM(IF(my_kode_trans=500,bunga,0)) AS total FROM "
               "{db}.kretrans kt   "
               "LEFT JOIN {db}.kredit kr ON kr.no_rekening=kt.no_rekening WHERE kt.tgl_trans <= {tgl} AND "
               "kr.kode_kantor in "
               "(SELECT kode_kantor FROM {db}.app_kode_kantor) AND kt.my_kode_trans IN (400,500) AND kr.verifikasi=1  "
               "AND "
               "kr.tgl_realisasi <= {tgl} "},
        {"ayda, branch", [](EodChecks& e) { e.Nominatif(EodItem::Ayda); }, "002", false,
         tag +
             "SELECT SUM(IF(my_kode_trans=700 and kode_trans=\"385\",pokok,0)) -    SUM(IF(my_kode_trans=700 and "
             "kode_trans=\"710\",pokok,0)) -    SUM(IF(my_kode_trans=700 and kode_trans=\"711\",pokok,0)) -    "
             "SUM(IF(my_kode_trans=700 and kode_trans=\"700\",pokok,0)) AS total FROM {db}.kretrans kt   LEFT JOIN "
             "{db}.kredit "
             "kr ON kr.no_rekening=kt.no_rekening WHERE kt.tgl_trans <= {tgl} AND kr.kode_kantor in (SELECT "
             "kode_kantor FROM "
             "{db}.app_kode_kantor WHERE kode_cabang = {kantor}) AND kt.my_kode_trans IN (700) AND kr.verifikasi=1 AND "
             "kr.ayda=1  AND kr.tgl_realisasi <= {tgl} "},
        {"aba, branch", [](EodChecks& e) { e.Nominatif(EodItem::Aba); }, "002", false,
         tag +
             "SELECT SUM(total) AS total FROM (SELECT aba.no_rekening, "
             "SUM(IF(my_kode_trans=100,giro_pokok+tab_pokok+dep_pokok,0)) "
             "-    SUM(IF(my_kode_trans=200,giro_pokok+tab_pokok+dep_pokok,0)) AS total FROM {db}.abatrans abt   LEFT "
             "JOIN "
             "{db}.aba ON aba.no_rekening=abt.no_rekening WHERE abt.tgl_trans <= {tgl} AND aba.kode_kantor in (SELECT "
             "kode_kantor FROM {db}.app_kode_kantor WHERE kode_cabang = {kantor}) AND abt.my_kode_trans IN (100,200)  "
             "AND "
             "aba.verifikasi=1 GROUP BY aba.no_rekening HAVING total > 0 ) xx"},
        {"aba, all offices", [](EodChecks& e) { e.Nominatif(EodItem::Aba); }, "*", false,
         tag + "SELECT SUM(total) AS total FROM (SELECT aba.no_rekening, "
               "SUM(IF(my_kode_trans=100,giro_pokok+tab_pokok+dep_pokok,0)) "
               "-    SUM(IF(my_kode_trans=200,giro_pokok+tab_pokok+dep_pokok,0)) AS total FROM {db}.abatrans abt   "
               "LEFT JOIN "
               "{db}.aba ON aba.no_rekening=abt.no_rekening WHERE tgl_trans <= {tgl} AND aba.kode_kantor in (SELECT "
               "kode_kantor "
               "FROM {db}.app_kode_kantor) AND abt.my_kode_trans IN (100,200)  AND aba.verifikasi=1 AND aba.tgl_mulai "
               "<= {tgl} "
               "GROUP BY aba.no_rekening HAVING total > 0 ) xx"},
        {"abp, branch", [](EodChecks& e) { e.Nominatif(EodItem::Abp); }, "002", false,
         tag +
             "SELECT SUM(IF(my_kode_trans=100,pokok_trans,0)) - SUM(IF(my_kode_trans=200,pokok_trans,0)) AS total FROM "
             "{db}.deptrans dt   LEFT JOIN {db}.deposito dp ON dp.no_rekening=dt.no_rekening WHERE tgl_trans <= {tgl} "
             "AND "
             "dp.kode_kantor in (SELECT kode_kantor FROM {db}.app_kode_kantor WHERE kode_cabang = {kantor}) AND "
             "dp.verifikasi=1 "
             "AND dp.abp=1 AND dp.tgl_registrasi <= {tgl}  AND dt.my_kode_trans IN (100,200) "},
        {"ati, all offices", [](EodChecks& e) { e.Nominatif(EodItem::Ati); }, "*", false,
         tag + "SELECT SUM(total) AS total FROM (SELECT inv.inventaris_id, SUM(IF(my_kode_trans=100,pokok,0)) - "
               "SUM(IF(my_kode_trans=200,pokok,0)) - SUM(IF(my_kode_trans=300,pokok,0)) AS total FROM {db}.invtrans it "
               "  LEFT "
               "JOIN {db}.inventaris inv ON inv.inventaris_id=it.inventaris_id WHERE it.tgl_trans <= {tgl} AND "
               "inv.kode_kantor in "
               "(SELECT kode_kantor FROM {db}.app_kode_kantor) AND it.my_kode_trans IN (100,200,300) AND "
               "inv.verifikasi=1  AND "
               "inv.tanggal_perolehan <= {tgl} GROUP BY inv.inventaris_id HAVING total > 0 ) xx"},
        {"bmhd_abp inside the month", [](EodChecks& e) { e.Nominatif(EodItem::BmhdAbp); }, "002", false,
         tag + "SELECT SUM(IF(my_kode_trans=100 AND tgl_trans <= '2024-03-31',bunga_trans-bunga_trans_bmhd,0)) -    "
               "SUM(IF(my_kode_trans=200 AND tgl_trans <= {tgl},bunga_trans-bunga_trans_bmhd,0)) AS total FROM "
               "{db}.deptrans dt   "
               "LEFT JOIN {db}.deposito dp ON dp.no_rekening=dt.no_rekening WHERE tgl_trans <= '2024-03-31' AND "
               "dp.kode_kantor in "
               "(SELECT kode_kantor FROM {db}.app_kode_kantor WHERE kode_cabang = {kantor}) AND dp.verifikasi=1 AND "
               "dp.abp=1 AND "
               "dp.tgl_registrasi <= {tgl}  AND dt.my_kode_trans IN (100,200) "},
        {"NPL, all offices", [](EodChecks& e) { e.Npl(); }, "*", true,
         tag + "SELECT ROUND(100 * SUM(IF(kolek_bi <> 1,baki_debet,0)) / SUM(baki_debet),2) AS total FROM "
               "{db}.status_npl WHERE "
               "kode_kantor IN (SELECT kode_kantor FROM {db}.app_kode_kantor) AND bulan=3 AND tahun=2024"},
        {"FID, branch", [](EodChecks& e) { e.Fid(); }, "002", true,
         tag +
             "SELECT ROUND(100 * SUM(jml_fid) / SUM(jml_pinjaman),2) AS total FROM {db}.kpi_kode_group2 WHERE "
             "kode_kantor IN "
             "(SELECT kode_kantor FROM {db}.app_kode_kantor WHERE kode_cabang = {kantor}) AND bulan=3 AND tahun=2024"},
        {"collection, branch", [](EodChecks& e) { e.Cr(); }, "002", true,
         tag +
             "SELECT ROUND(100 * SUM(pembayaran) / SUM(tunggakan+tagihan),2) AS total FROM {db}.kpi_kode_group3 WHERE "
             "kode_kantor IN (SELECT kode_kantor FROM {db}.app_kode_kantor WHERE kode_cabang = {kantor}) AND bulan=3 "
             "AND "
             "tahun=2024"},
        {"aktiva, quick", [](EodChecks& e) { e.Aktiva(); }, "002", true,
         tag + "SELECT {db}.AccGetSaldoAkhirKantorByTanggal(\"1\",{tgl},{kantor}) "},
        {"runner deposits", [](EodChecks& e) { e.RunnerDeposits(); }, "002", false,
         "#{user}\r\n SELECT SUM(IF(my_kode_trans=100 AND tgl_trans <= {tgl},pokok_trans,0)) -    "
         "SUM(IF(my_kode_trans=200 AND "
         "tgl_trans <= {tgl},pokok_trans,0)) AS total,    SUM(IF(my_kode_trans=100 AND tgl_trans <= '2024-03-31',"
         "bunga_trans-bunga_trans_bmhd,0)) -    SUM(IF(my_kode_trans=200 AND tgl_trans <= "
         "{tgl},bunga_trans-bunga_trans_bmhd,0)) "
         "AS saldo_bunga_yad FROM {db}.deptrans dt   LEFT JOIN {db}.deposito dp ON dp.no_rekening=dt.no_rekening WHERE "
         "tgl_trans <= '2024-03-31' AND dp.kode_kantor in (SELECT kode_kantor FROM {db}.app_kode_kantor WHERE "
         "kode_cabang = "
         "{kantor}) AND dp.verifikasi=1 AND dp.abp=0 AND dp.tgl_registrasi <= {tgl}  AND dt.my_kode_trans IN "
         "(100,200) "},
        {"runner accruals, all offices", [](EodChecks& e) { e.RunnerAccruals(5000000); }, "*", false,
         "SELECT SUM(jml_provisi) AS saldo_provisi,  SUM(jml_adm) AS saldo_adm,  SUM(jml_biaya) AS saldo_biaya FROM (  "
         "  SELECT "
         "SUM(IF(FLOOR(my_kode_trans/100)=1 AND kr.jml_pinjaman > 5000000,IFNULL(ka.provisi,0),0)) -         "
         "SUM(IF(FLOOR(my_kode_trans/100)=2 AND kr.jml_pinjaman > 5000000,IFNULL(ka.provisi,0),0)) AS jml_provisi,    "
         "SUM(IF(FLOOR(my_kode_trans/100)=1,IFNULL(ka.adm_lainnya,0),0)) -         "
         "SUM(IF(FLOOR(my_kode_trans/100)=2,IFNULL(ka.adm_lainnya,0),0)) AS jml_adm,    "
         "SUM(IF(FLOOR(my_kode_trans/100)=1,IFNULL(ka.biaya,0),0)) -         "
         "SUM(IF(FLOOR(my_kode_trans/100)=2,IFNULL(ka.biaya,0),0)) "
         "AS jml_biaya    FROM {db}.kre_accru_kyd ka       LEFT JOIN {db}.kredit kr ON kr.no_rekening=ka.no_rekening   "
         " WHERE "
         "tgl_trans <= {tgl}     AND kr.jml_pinjaman > IF(kr.kode_produk='',0,5000000)      AND ka.kode_kantor in "
         "(SELECT "
         "kode_kantor FROM {db}.app_kode_kantor)   GROUP BY ka.no_rekening     ) xx "},
    };
    // Each case is traced by its description, so a failing text names the case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh object for each case, built with kD and the case's key and mode.
        EodChecks e({kD, c.key, c.quick}, m_host);
        // The key is wrapped in single quotes before filling, so for the "*" cases {kantor}
        // becomes '*', as in the full-mode Ppka statement.
        expectTexts(statementsOf([&] { c.run(e); }), {fill(c.sql, "'" + c.key + "'")});
    }
}

// Quick Pasiva sends three statements in this order: income code 4, then costs 5 and 6 added by
// the server in one SELECT, then liabilities 2 plus the listed equity codes, likewise in one
// SELECT.
TEST_F(StatementText, PasivaInQuickMode)
{
    const QString tag = "#{user}\r\n ";
    // Key 002 in quick mode, the form whose stored-balance calls the texts expect.
    EodChecks e({kD, "002", true}, m_host);
    expectTexts(statementsOf([&] { e.Pasiva(); }),
                {fill(tag + "SELECT {db}.AccGetSaldoAkhirKantorByTanggal(\"4\",{tgl},{kantor}) "),
                 fill(tag + "SELECT {db}.AccGetSaldoAkhirKantorByTanggal(\"5\",{tgl},{kantor})+"
                            "{db}.AccGetSaldoAkhirKantorByTanggal(\"6\",{tgl},{kantor})"),
                 fill(tag + "SELECT {db}.AccGetSaldoAkhirKantorByTanggal(\"2\",{tgl},{kantor})+"
                            "{db}.AccGetSaldoAkhirKantorByTanggal(\"3101;3102;3103;31041;31042\",{tgl},{kantor})")});
}
