/*
 * Checks the SQL pieces and labels built for journal and loan lookups. It covers the journal
 * master WHERE clause for each office, cost centre and consolidation choice, the journal detail
 * filter and order, the loan grade names and the auto-debit verdict. Inputs carry quotes and
 * backslashes to show how each piece escapes them.
 */
#include "lookup/JournalFilter.h"
#include "lookup/LoanInfoLines.h"

#include <gtest/gtest.h>

using namespace tvx;

namespace {

// An empty officePart means the office adds no condition at all.
struct OfficeCase {
    const char* office;
    const char* costCenter;
    bool consolidated;
    const char* officePart; // before the date and voucher conditions
};

class JournalOfficePart : public ::testing::TestWithParam<OfficeCase> {};

TEST_P(JournalOfficePart, EachCaseGivesItsOwnCondition)
{
    const OfficeCase c = GetParam();
    // The branch code "002" appears as kode_cabang in the expected conditions. The search text
    // holds a quote and a trailing backslash.
    JournalFilterInput in{"rwn_online",        c.office,   "002", c.costCenter, c.consolidated, QDate(2026, 12, 1),
                          QDate(2026, 12, 11), "O'Bukti\\"};
    // In the LIKE patterns the quote is doubled and the backslash is doubled again. The runs of
    // spaces must match exactly.
    const QString tail = " AND tgl_trans BETWEEN '2026-12-01' AND '2026-12-11' AND (no_bukti LIKE "
                         "'%O''Bukti\\\\%'       OR uraian LIKE '%O''Bukti\\\\%')";
    const QString part = c.officePart;
    // With no office condition, mid(4) drops the leading " AND" from tail and "WHERE" takes its
    // place, giving "WHERE tgl_trans BETWEEN ...".
    EXPECT_EQ(JournalMasterWhere(in), part.isEmpty() ? "WHERE" + tail.mid(4) : part + tail);
}

// Consolidation swaps the single office for a branch subquery. A cost centre adds its conditions
// only when consolidated. An office of "*", with or without surrounding spaces, drops the office
// condition.
INSTANTIATE_TEST_SUITE_P(
    Cases, JournalOfficePart,
    ::testing::Values(
        OfficeCase{"005", "", true,
                   "WHERE kode_kantor IN (SELECT kode_kantor FROM rwn_online.app_kode_kantor WHERE kode_cabang='002')"},
        OfficeCase{"005", "", false, "WHERE kode_kantor='005'"},
        OfficeCase{"005", "HO", true,
                   "WHERE kode_kantor IN (SELECT kode_kantor    FROM rwn_online.app_kode_kantor    WHERE "
                   "kode_cabang='002') AND cost_center='HO' AND kode_cabang='002'"},
        OfficeCase{"005", "HO", false, "WHERE kode_kantor='005'"}, OfficeCase{" * ", "HO", true, ""},
        OfficeCase{"*", "", false, ""}));

TEST(JournalDetail, DebitLinesFirstForTheQuotedJournal)
{
    // The quote is doubled, and an empty journal still yields a condition rather than none.
    EXPECT_EQ(JournalDetailWhere("12'3"), "WHERE master_id='12''3'");
    EXPECT_EQ(JournalDetailWhere(""), "WHERE master_id=''");
    // IF(td.kredit=0,0,1) sorts lines with zero credit, the debits, before the rest, then by
    // trans_id.
    EXPECT_EQ(JournalDetailOrder(), "ORDER BY IF(td.kredit=0,0,1), td.trans_id");
}

TEST(LoanGrades, NamesOfTheFourGradesAndMacetForEveryOtherValue)
{
    // Grades given as numbers or as numeric strings both name a grade; 0, NULL and non-numbers all
    // give Macet.
    const std::pair<QVariant, const char*> cases[] = {{1, "Lancar"},         {"2", "DPK"},  {3, "Kurang Lancar"},
                                                      {4, "Diragukan"},      {5, "Macet"},  {0, "Macet"},
                                                      {QVariant(), "Macet"}, {"x", "Macet"}};
    for (const auto& [grade, name] : cases)
        EXPECT_EQ(KolekName(grade), name) << grade.toString().toStdString();
}

TEST(AutoDebit, BisaOnlyWhenTheInstalmentFitsAndTheBlocksEqualItExactly)
{
    struct Case {
        QVariant instalment, debitable, blocks;
        const char* verdict;
    };
    // Bisa needs debitable at least equal to the instalment and blocks exactly equal to it. NULL
    // counts as zero, so the all-NULL case gives 0 >= 0 and 0 == 0, which is Bisa.
    const Case cases[] = {
        {"812700.00", "36532900.00", "812700.00", "Bisa"},
        {"812700.00", "36532900.00", "812700.01", "Tidak bisa"}, // blocks differ by a cent
        {"812700.00", "36532900.00", "812699.99", "Tidak bisa"},
        {"812700.00", "812699.99", "812700.00", "Tidak bisa"}, // not enough to debit
        {"812700.00", "812700.00", "812700.00", "Bisa"},       // exactly enough
        {"812700.00", QVariant(), "812700.00", "Tidak bisa"},  // empty counts as 0
        {QVariant(), QVariant(), QVariant(), "Bisa"},          // nothing due, nothing blocked
    };
    for (const Case& c : cases)
        EXPECT_EQ(AutoDebitVerdict(c.instalment, c.debitable, c.blocks), c.verdict)
            << c.instalment.toString().toStdString() << " " << c.debitable.toString().toStdString() << " "
            << c.blocks.toString().toStdString();
}

} // namespace
