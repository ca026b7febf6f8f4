// The demo books against the console's end-of-day reconciliation: every
// nominative equals its ledger in quick and full mode for every office key,
// aktiva equals pasiva, the must-be-zero balances are zero, and a broken
// product shows up in that product alone.

#include "DemoSql.h"
#include "TestDb.h"

#include <QMap>

#include <gtest/gtest.h>

using namespace tvx;
using namespace tvx::test;
using namespace tvx::test::demo;

namespace {

// "mode/item" -> nominatif - neraca, for the rows that differ.
QMap<QString, double> Differences(const QList<CheckRow>& rows)
{
    // Doubles are compared exactly, and only the rows that differ are kept. A quick/tab row with
    // nominatif 1000 and neraca 900 gives "quick/tab" -> 100. QMap orders the keys, so two maps
    // compare equal regardless of row order.
    QMap<QString, double> d;
    for (const CheckRow& r : rows)
        if (r.nominatif != r.neraca)
            d.insert(r.mode + u'/' + r.item, r.nominatif - r.neraca);
    return d;
}

std::string Show(const QMap<QString, double>& d)
{
    // Each entry prints as key=value with two decimals, followed by a space.
    std::string s;
    for (auto it = d.begin(); it != d.end(); ++it)
        s += it.key().toStdString() + "=" + QString::number(it.value(), 'f', 2).toStdString() + " ";
    // "(none)" keeps a failure message from ending blank when nothing differs.
    return s.empty() ? "(none)" : s;
}

// One server connection is shared by every test in the suite. release hands the connection over to
// the raw static pointer, which TearDownTestSuite deletes after dropping tvx_demo_check.
class DemoBooks : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_db = OpenServer().release();
        LoadChecker(*s_db);
    }
    static void TearDownTestSuite()
    {
        s_db->execute(QStringLiteral("DROP DATABASE IF EXISTS tvx_demo_check"));
        delete s_db;
        s_db = nullptr;
    }
    static Connection* s_db;
};
Connection* DemoBooks::s_db = nullptr;

} // namespace

TEST_F(DemoBooks, SeedBooksBalanceForEveryOfficeKeyInBothModes)
{
    struct Case {
        QString database;
        QStringList keys;
        QString dateSql; // evaluated in the core database
    };
    // Each case pairs a database with the office keys to check and a query that picks the date.
    // "*" is the consolidated key.
    const QList<Case> cases = {
        // the last closed day (latest journal date)
        {"rwn_online", {"*", "001", "002", "003"}, "SELECT MAX(tgl_trans) FROM transaksi_master"},
        // the previous month's last business day
        {"rwn_online",
         {"*", "001", "002", "003"},
         "SELECT MAX(tgl_trans) FROM transaksi_master WHERE tgl_trans < DATE_FORMAT("
         "(SELECT MAX(tgl_trans) FROM transaksi_master), '%Y-%m-01')"},
        // the console's working day after the books (no report of its own)
        {"rwn_online", {"*", "002"}, "SELECT MAX(tgl_trans) + INTERVAL 3 DAY FROM transaksi_master"},
        {"rwn_cabang2", {"*", "001", "002"}, "SELECT MAX(tgl_trans) FROM transaksi_master"},
    };
    for (const Case& c : cases) {
        // The date queries name transaksi_master without a database, and replace qualifies every
        // occurrence. In the second case that includes the subquery, so "FROM transaksi_master"
        // becomes "FROM rwn_online.transaksi_master" in both places.
        const QString date =
            s_db->scalar(QString(c.dateSql).replace("transaksi_master", c.database + ".transaksi_master"));
        // An empty date means the query found no journal. ASSERT stops here rather than checking a
        // meaningless day.
        ASSERT_FALSE(date.isEmpty());
        for (const QString& key : c.keys) {
            const QList<CheckRow> rows = EodCheck(*s_db, c.database, date, key);
            EXPECT_EQ(rows.size(), 44) << "every item computed in both modes";
            // Differences runs a second time only to build the message. The map is empty exactly
            // when every row matches.
            EXPECT_TRUE(Differences(rows).isEmpty()) << c.database.toStdString() << " " << date.toStdString() << " key "
                                                     << key.toStdString() << ": " << Show(Differences(rows));
        }
    }
}

TEST_F(DemoBooks, SeedHasBusinessInEveryProduct)
{
    const QString date = s_db->scalar("SELECT MAX(tgl_trans) FROM rwn_online.transaksi_master");
    const QList<CheckRow> rows = EodCheck(*s_db, "rwn_online", date, "*");
    const QStringList products = {"tab",  "dep", "kre", "provisi", "adm", "biaya", "pyad", "wo",
                                  "ayda", "aba", "abp", "bmhd",    "ati", "hak",   "ppka", "neraca"};
    for (const CheckRow& r : rows) {
        // Only quick-mode rows are checked, and each listed product must carry a positive
        // nominative figure.
        if (r.mode == "quick" && products.contains(r.item)) {
            EXPECT_GT(r.nominatif, 0.0) << r.item.toStdString() << " is empty";
        }
    }
    // the branch keys split the consolidated figures
    double branches = 0;
    // Adding the quick tab figure of the three branch keys must give the consolidated "*" figure.
    // EXPECT_DOUBLE_EQ tolerates a few units of rounding in the sum.
    for (const QString& key : QStringList{"001", "002", "003"})
        for (const CheckRow& r : EodCheck(*s_db, "rwn_online", date, key))
            if (r.mode == "quick" && r.item == "tab")
                branches += r.nominatif;
    for (const CheckRow& r : rows) {
        if (r.mode == "quick" && r.item == "tab") {
            EXPECT_DOUBLE_EQ(branches, r.nominatif);
        }
    }
}

// In the middle of a month the full-mode query of the inter-bank deposit
// interest counts the accruals booked up to the month's end, after the
// date; that amount is the only difference.
TEST_F(DemoBooks, MidMonthInterBankInterestDiffersByTheAccrualsAfterTheDate)
{
    // Picks the first demo business day from the 12th of the month before the last journal's month
    // that falls on Tuesday to Thursday (DAYOFWEEK 3 to 5) and has a business day right after it.
    // If the last journal is in March, the search starts at February 12.
    const QString date =
        s_db->scalar("SELECT MIN(b.tgl) FROM rwn_online.demo_bd b "
                     "WHERE b.tgl >= DATE_FORMAT((SELECT MAX(tgl_trans) FROM rwn_online.transaksi_master) - INTERVAL 1 "
                     "MONTH, '%Y-%m-12') "
                     "AND DAYOFWEEK(b.tgl) IN (3, 4, 5) "
                     "AND EXISTS (SELECT 1 FROM rwn_online.demo_bd n WHERE n.tgl = b.tgl + INTERVAL 1 DAY)");
    ASSERT_FALSE(date.isEmpty());
    // The expected difference is the interest accrued after the date up to the month's end, for
    // deposits with abp = 1. Adding one day before LAST_DAY keeps the same month, because the
    // chosen date is followed by a business day.
    const double expected =
        s_db->scalar(QStringLiteral(
                         "SELECT COALESCE(SUM(dt.bunga_trans - dt.bunga_trans_bmhd), 0) FROM rwn_online.deptrans dt "
                         "JOIN rwn_online.deposito dp ON dp.no_rekening = dt.no_rekening "
                         "WHERE dp.abp = 1 AND dt.my_kode_trans = 100 AND dt.tgl_trans > '%1' "
                         "AND dt.tgl_trans <= LAST_DAY('%1' + INTERVAL 1 DAY)")
                         .arg(date))
            .toDouble();
    // A zero sum would make the comparison below prove nothing, so the test stops.
    ASSERT_GT(expected, 0.0);
    // Both the consolidated key and 001 must show exactly one difference, full/bmhd_abp, equal to
    // expected. Key 002 must show none.
    for (const QString& key : QStringList{"*", "001"}) {
        const QMap<QString, double> d = Differences(EodCheck(*s_db, "rwn_online", date, key));
        EXPECT_EQ(d, (QMap<QString, double>{{"full/bmhd_abp", expected}})) << key.toStdString() << ": " << Show(d);
    }
    EXPECT_TRUE(Differences(EodCheck(*s_db, "rwn_online", date, "002")).isEmpty());
}

TEST_F(DemoBooks, InjectedImbalanceShowsInExactlyThatProduct)
{
    struct Case {
        const char* name;
        // office is where the imbalance is written, which can be a cash office. key is the branch
        // key whose report is compared.
        const char* office; // where it is injected; its branch key is checked
        const char* key;
        QMap<QString, double> diff; // for the branch key
        bool consolidatedSame;      // the "*" key shows the same differences
    };
    const QList<Case> cases = {
        {"tab", "005", "002", {{"quick/tab", 1e6}, {"full/tab", 1e6}}, true},
        {"dep", "002", "002", {{"quick/dep", 5e6}, {"full/dep", 5e6}, {"full/dep_runner", 5e6}}, true},
        {"abp", "001", "001", {{"quick/abp", 7e6}, {"full/abp", 7e6}}, true},
        {"kre", "002", "002", {{"quick/kre", -750000}, {"full/kre", -750000}}, true},
        {"pyad", "003", "003", {{"quick/pyad", 125000}, {"full/pyad", 125000}}, true},
        {"provisi",
         "002",
         "002",
         {{"quick/provisi", -50000}, {"full/provisi", -50000}, {"full/provisi_lapbul", -50000}},
         true},
        {"ati", "007", "003", {{"quick/ati", -100000}, {"full/ati", -100000}}, true},
        {"aba", "002", "002", {{"quick/aba", 2e6}, {"full/aba", 2e6}}, true},
        // the full-mode inter-office items look at the branch's own office only
        {"hak", "002", "002", {{"quick/hak", 1e6}, {"full/hak", 1e6}}, false},
        {"kas_teller", "006", "002", {{"quick/kas_teller", -1e6}, {"full/kas_teller", -1e6}}, true},
        {"neraca", "004", "001", {{"quick/neraca", 1e6}, {"full/neraca", 1e6}}, true},
    };
    // The fresh scratch books must balance before any injection, so each later difference can only
    // come from that case's injection.
    ScratchCore core("tvx_demo_inject", 7, "2024-03-28");
    const QString date = core.db().scalar("SELECT MAX(tgl_trans) FROM transaksi_master");
    ASSERT_TRUE(Differences(EodCheck(*s_db, core.name(), date, "*")).isEmpty());
    bool first = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case after the first regenerates the books, so the injections never pile up on one
        // another.
        if (!first)
            core.regenerate();
        first = false;
        const ExecResult r =
            core.db().execute(QStringLiteral("CALL demo_inject_imbalance('%1', '%2')").arg(c.name, c.office));
        ASSERT_TRUE(r.ok) << r.errorMessage.toStdString();
        const QMap<QString, double> d = Differences(EodCheck(*s_db, core.name(), date, c.key));
        EXPECT_EQ(d, c.diff) << Show(d);
        // For hak the consolidated key shows only the quick-mode difference, because the full-mode
        // inter-office items look at the branch's own office only.
        const QMap<QString, double> all = Differences(EodCheck(*s_db, core.name(), date, "*"));
        if (c.consolidatedSame)
            EXPECT_EQ(all, c.diff) << Show(all);
        else
            EXPECT_EQ(all, (QMap<QString, double>{{"quick/hak", 1e6}})) << Show(all);
    }
}

TEST_F(DemoBooks, GeneratorIsDeterministicForASeed)
{
    ScratchCore core("tvx_demo_seed", 11, "2024-03-28");
    // The content of each table, whatever order its rows were written in:
    // auto-increment ids depend on the order an INSERT ... SELECT happens to
    // read its rows, which the server's statistics may change between runs.
    auto fingerprint = [&] {
        // The fingerprint is, per table, the row count and the sum of each row's CRC32. The sum
        // does not depend on row order, and auto-increment columns are left out.
        QString f;
        for (const char* t :
             {"transaksi_master", "transaksi_detail", "tabtrans", "kretrans", "deptrans", "neraca_saldo", "nasabah"}) {
            const QString table = QString::fromLatin1(t);
            // The column list is read from information_schema for the current database, each
            // column backquoted in table order.
            const QString columns = core.db().scalar(
                QStringLiteral("SELECT GROUP_CONCAT(CONCAT('`', column_name, '`') ORDER BY ordinal_position) "
                               "FROM information_schema.columns WHERE table_schema = DATABASE() "
                               "AND table_name = '%1' AND extra NOT LIKE '%%auto_increment%%'")
                    .arg(table));
            // CONCAT_WS skips NULL columns when it joins a row. Two rows that differ only by where
            // a NULL sits can therefore hash the same.
            f += core.db().scalar(
                     QStringLiteral("SELECT CONCAT(COUNT(*), ':', COALESCE(SUM(CRC32(CONCAT_WS('|', %1))), 0)) "
                                    "FROM %2")
                         .arg(columns, table)) +
                 u' ';
        }
        return f;
    };
    const QString first = fingerprint();
    // Regenerating with the same seed must give identical content.
    core.regenerate();
    EXPECT_EQ(fingerprint(), first);
    // A run with another seed must change the content.
    ASSERT_TRUE(core.db().execute("CALL demo_generate(12, '2024-03-28', 3, 12, 0)").ok);
    EXPECT_NE(fingerprint(), first);
}

TEST_F(DemoBooks, GrowingTheJournalKeepsTheBooksBalanced)
{
    ScratchCore core("tvx_demo_grow", 5, "2024-03-28");
    // The last argument asks for at least 20000 more detail rows than the books hold now.
    const qint64 before = core.db().scalar("SELECT COUNT(*) FROM transaksi_detail").toLongLong();
    const ExecResult grown =
        core.db().execute(QStringLiteral("CALL demo_generate(5, '2024-03-28', 3, 12, %1)").arg(before + 20000));
    ASSERT_TRUE(grown.ok) << grown.errorMessage.toStdString();
    const qint64 after = core.db().scalar("SELECT COUNT(*) FROM transaksi_detail").toLongLong();
    // The grown journal must reach the requested count and overshoot it by fewer than 2000 rows.
    EXPECT_GE(after, before + 20000);
    EXPECT_LT(after, before + 22000);
    const QString date = core.db().scalar("SELECT MAX(tgl_trans) FROM transaksi_master");
    // After growing, both the consolidated key and branch 002 must still balance on the last
    // journal date.
    for (const QString& key : QStringList{"*", "002"}) {
        const QMap<QString, double> d = Differences(EodCheck(*s_db, core.name(), date, key));
        EXPECT_TRUE(d.isEmpty()) << key.toStdString() << ": " << Show(d);
    }
}
