// The ledger balance of account codes on small books written line by line:
// group codes, normal sides, closing journals, report dates, office keys.

#include "TinyBooksSession.h"

#include "dayprocess/LedgerBalance.h"

using namespace tvx;
using namespace tvx::test;

namespace {

const QDate kD(2024, 3, 28); // a Thursday

class LedgerBalanceTest : public TinyBooksSession {
protected:
    Decimal exactSaldo(const QString& codes, const QString& key, bool quick, bool grouped = true)
    {
        LedgerBalance ledger({kD, key, quick}, m_host);
        ledger.setGroupedReads(grouped);
        return ledger.GetSaldoNeraca(codes);
    }
    double saldo(const QString& codes, const QString& key, bool quick, bool grouped = true)
    {
        return exactSaldo(codes, key, quick, grouped).toDouble();
    }

    // Savings, income and costs of branch 002 (offices 002 and 005) and a
    // deposit at the head office, then the day's closing journal of 002
    // that moves income and costs into retained earnings.
    void postMarch()
    {
        books().post(QDate(2024, 1, 15), "002", {{"10101", 1000, 0}, {"20201", 0, 1000}});
        books().post(QDate(2024, 2, 20), "005", {{"10101", 250.5, 0}, {"20202", 0, 250.5}});
        books().post(kD, "002", {{"50101", 300, 0}, {"10101", 0, 300}});
        books().post(kD, "002", {{"10101", 800, 0}, {"40101", 0, 800}});
        books().post(kD, "001", {{"10101", 70, 0}, {"20201", 0, 70}});
        books().post(kD, "002", {{"40101", 800, 0}, {"3101", 0, 800}, {"3101", 300, 0}, {"50101", 0, 300}}, "CLS");
    }
};

} // namespace

// Full mode: every code as the loop over its detail accounts gives it, the
// grouped read and the per-account queries alike.
TEST_F(LedgerBalanceTest, FullModeBalancesOfCodes)
{
    postMarch();
    struct Case {
        const char* codes;
        const char* key;
        double expected;
    };
    const QList<Case> cases = {
        {"10101", "002", 1750.5},       // a detail code: cash of both offices of the branch
        {"20201", "002", 1000},         // a code without sub-accounts
        {"20201;20202", "002", 1250.5}, // a list
        {"2", "002", 1250.5},           // a group: 20201, 20202, 21305
        // income: its CLS debit cancels the journal and is added once more
        {"4", "002", 800},
        {"5;6", "002", 300}, // costs: their CLS credit is added
        {"3", "002", 1300},  // retained earnings: history 500 plus the CLS credit 800
        {"1", "002", 1750.5},
        {"10101", "*", 1820.5}, // all offices: no branch filter
        {"20201", "*", 1070},
        {"4", "*", 800},
        {"10101", "001", 70},
        {"4", "001", 0},
        {"99", "002", 0},        // not in the chart: no row
        {"20201;", "002", 1000}, // a trailing separator adds nothing
        {"", "002", 0},
    };
    auto check = [&] {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.codes) + " key " + c.key);
            EXPECT_EQ(saldo(c.codes, c.key, false, true), c.expected);
            EXPECT_EQ(saldo(c.codes, c.key, false, false), c.expected);
        }
    };
    check();
    // Journal headers without a key, one of them twice: the grouped read
    // must still count each line once, as the per-account query does.
    SCOPED_TRACE("headers without key");
    books().exec("ALTER TABLE transaksi_master DROP PRIMARY KEY, ADD KEY k_id (trans_id)");
    books().exec("INSERT INTO transaksi_master SELECT * FROM transaksi_master WHERE trans_id = 1");
    check();
    books().exec("DELETE FROM transaksi_master WHERE trans_id = 1 LIMIT 1");
    books().exec("ALTER TABLE transaksi_master DROP KEY k_id, ADD PRIMARY KEY (trans_id)");
}

TEST_F(LedgerBalanceTest, ClosingJournalAddsDebitOfIncomeAccountsAndCreditOfOthers)
{
    postMarch();
    for (const bool grouped : {true, false}) {
        LedgerBalance ledger({kD, "002", false}, m_host);
        ledger.setGroupedReads(grouped);
        EXPECT_EQ(ledger.GetMutasiCLS("40101", QString("002")).toDouble(), 800);
        EXPECT_EQ(ledger.GetMutasiCLS("3101", QString("002")).toDouble(), 800);
        EXPECT_EQ(ledger.GetMutasiCLS("50101", std::nullopt).toDouble(), 300);
        EXPECT_EQ(ledger.GetMutasiCLS("10101", QString("002")).toDouble(), 0);
        EXPECT_EQ(ledger.GetMutasiCLS("40101", QString("001")).toDouble(), 0);
    }
    // The day before has no closing journal.
    LedgerBalance before({kD.addDays(-1), "002", false}, m_host);
    EXPECT_EQ(before.GetMutasiCLS("40101", QString("002")).toDouble(), 0);
}

// Quick mode starts from the stored reports: the report of the day alone,
// or the previous month's report with the lines after it, else the whole
// history.
TEST_F(LedgerBalanceTest, QuickModeFollowsTheReportDates)
{
    struct Case {
        const char* what;
        QDate reportsFrom;
        QDate reportsTo; // invalid: no reports
        bool lineAfterReport;
        double quick;
        double full;
    };
    const QList<Case> cases = {
        {"no reports: the history", {}, {}, false, 1750.5, 1750.5},
        // the routine's balance at D already holds March; the March lines
        // (-300 + 800) are added to it once more
        {"reports up to the day before, previous month's end reported",
         {2024, 2, 1},
         {2024, 3, 27},
         false,
         2250.5,
         1750.5},
        // the report of the day is taken as it is, a later line is not seen
        {"report of the day", {2024, 3, 1}, kD, true, 1750.5, 1755.5},
        {"previous month not reported: the history", {2024, 1, 1}, {2024, 1, 31}, false, 1750.5, 1750.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        books().reset();
        postMarch();
        if (c.reportsTo.isValid())
            books().storeReports(c.reportsFrom, c.reportsTo);
        if (c.lineAfterReport)
            books().post(kD, "002", {{"10101", 5, 0}, {"40101", 0, 5}});
        EXPECT_EQ(saldo("10101", "002", true), c.quick);
        EXPECT_EQ(saldo("10101", "002", false), c.full);
    }
}

// Amounts are added up exactly, as the server sends them: 0.10 + 0.20 is
// 0.30, so a nominative of 0.30 balances (in doubles it would differ by
// less than a cent and be flagged).
TEST_F(LedgerBalanceTest, SumsExactly)
{
    books().post(kD, "002", {{"10101", 0.3, 0}, {"20201", 0, 0.1}, {"20202", 0, 0.2}});
    for (const bool grouped : {true, false}) {
        EXPECT_EQ(exactSaldo("20201;20202", "002", false, grouped), Decimal::fromText(u"0.30").value());
        EXPECT_EQ(exactSaldo("10101;20201;20202", "002", false, grouped), Decimal::fromText(u"0.60").value());
    }
}

TEST_F(LedgerBalanceTest, DecliningTheConnectionPromptCountsTheAccountAsZeroAndGoesOn)
{
    postMarch();
    books().storeReports({2024, 2, 1}, {2024, 3, 27});
    // The stored balance of every account fails: its routine is gone.
    const QString routine =
        books().db().select("SHOW CREATE FUNCTION AccGetSaldoAkhirKantorByTanggal").rows[0][2].toString();
    books().exec("DROP FUNCTION AccGetSaldoAkhirKantorByTanggal");
    struct Host : EodHost {
        QList<bool> answers = {true, false, false};
        int asked = 0;
        int declined = 0;
        bool retryAfterConnectionError() override { return answers.value(asked++); }
        void connectionDeclined() override { ++declined; }
    } host;
    Decimal balance(-1);
    try {
        LedgerBalance ledger({kD, "002", true}, host);
        balance = ledger.GetSaldoNeraca("10101;20201");
    } catch (const DbError& e) {
        ADD_FAILURE() << e.message().toStdString();
    }
    books().exec(routine);
    EXPECT_EQ(host.asked, 3) << "Yes tries the same query again";
    EXPECT_EQ(host.declined, 2);
    EXPECT_TRUE(balance.isZero()) << "both accounts count 0, the computation went on";
}
