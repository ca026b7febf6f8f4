// The grid's rows over a row source, without widgets. Read through the
// cells' wire text or through their values alone, the same rows must come
// out in the same order, pass the same filters and add up the same.
#include "grid/GridRows.h"
#include "WireRows.h"
#include "grid/DisplayFormat.h"

#include <mysql.h>

#include <gtest/gtest.h>

using namespace tvx;
using namespace tvx::test;

namespace {

// Cells of each column type, some tricky, that rows take in turn (each
// column with its own period, so that the rows mix them).
struct ColumnCells {
    FieldInfo field;
    std::vector<Cell> cells;
};

std::vector<ColumnCells> columnCells(bool slowColumns)
{
    // A nullopt cell is a NULL; the grouping test shows NULLs as their own group.
    const Cell null = std::nullopt;
    // Text mixes case, non-ASCII letters and the Kelvin sign (U+212A), numbers as text, blanks, an
    // empty string and NULL. Decimals come near zero and negative. Dates include 0000-00-00. Times
    // go negative and past 24 hours. Datetimes carry fractional seconds.
    std::vector<ColumnCells> columns = {
        {MakeField(FieldKind::Text),
         {"Budi", "ani", "\u00d6konom", "\u212Aelvin", "12", " 7 ", "", null, "zeta 1,2", "ANI", "\u00e9clair"}},
        {MakeField(FieldKind::Decimal, MYSQL_TYPE_NEWDECIMAL, 2),
         {"19900.00", "-1990.50", "0.00", null, "1234567.09", "-0.01", "990000000.99", "12.30"}},
        {MakeField(FieldKind::Integer, MYSQL_TYPE_LONG), {"19900", "-99", "0", "1000000", null, "7", "00120"}},
        {MakeField(FieldKind::Date, MYSQL_TYPE_DATE),
         {"2024-01-05", "2019-09-09", "2024-02-29", "0000-00-00", null, "2020-12-31"}},
        {MakeField(FieldKind::DateTime, MYSQL_TYPE_DATETIME),
         {"2024-01-05 00:00:00", "2023-12-31 23:59:59.250", null, "2022-06-30 00:00:00.500", "2024-12-31 12:09:00"}},
        {MakeField(FieldKind::Time, MYSQL_TYPE_TIME), {"09:09:09", "-01:00:00", "99:00:00", null, "08:30:00.500"}},
        {MakeField(FieldKind::Text), {"1", "0", "0", null}}, // a check-box column
    };
    // Adds a double column, a BIT column whose cells are raw bytes, and a three-place decimal.
    // That decimal's values lie on rounding halves once shown with two places (1234.565, -0.004,
    // 10.005).
    if (slowColumns) {
        columns.push_back(
            {MakeField(FieldKind::Float, MYSQL_TYPE_DOUBLE), {"1.5", "-22500000000", "1e-05", null, "99.99"}});
        columns.push_back({MakeField(FieldKind::Integer, MYSQL_TYPE_BIT),
                           {std::string("\x01", 1), "1", std::string("\x00", 1), null}});
        columns.push_back({MakeField(FieldKind::Decimal, MYSQL_TYPE_NEWDECIMAL, 3), {"1234.565", "-0.004", "10.005"}});
    }
    return columns;
}

// The same rows twice: read by wire text, and by values only.
class BothWays : public ::testing::Test {
protected:
    void fill(int rows, bool slowColumns)
    {
        const std::vector<ColumnCells> columns = columnCells(slowColumns);
        // Column 0 holds the row number, so each grid column index is one more than its index in
        // columns: 2 is the two-place decimal, 3 the integer, 5 the datetime, 7 the check box, and
        // 8 to 10 the slow columns.
        QList<FieldInfo> fields{MakeField(FieldKind::Integer, MYSQL_TYPE_LONG)};
        for (const ColumnCells& c : columns)
            fields << c.field;
        wired = std::make_unique<WireRows>(fields, true);
        plain = std::make_unique<WireRows>(fields, false);
        for (int r = 0; r < rows; ++r) {
            std::vector<Cell> row{std::to_string(r + 1)};
            for (size_t c = 0; c < columns.size(); ++c) {
                const auto& cells = columns[c].cells;
                // Cell index is (r + r / (size + c)) % size. For the 11 text cells (c = 0), rows 0
                // to 10 take cells 0 to 10, and row 11 takes (11 + 1) % 11 = 1. Each pass shifts a
                // column by one, and since the divisor differs per column, the cells met side by
                // side keep changing.
                row.push_back(cells[size_t(r + r / int(cells.size() + c)) % cells.size()]);
            }
            wired->add(row);
            plain->add(row);
        }
        for (GridRows* g : {&a, &b}) {
            g->columns()[2].format = QStringLiteral("#,#0.00");
            g->columns()[2].footer = FooterKind::Sum;
            g->columns()[3].format = QStringLiteral("#,#0");
            g->columns()[3].footer = FooterKind::Sum;
            g->columns()[5].format = QStringLiteral("dd/MM/yyyy HH:mm:ss");
            g->columns()[7].check = true;
            g->columns()[7].checkedValue = QStringLiteral("1");
            if (slowColumns) {
                g->columns()[8].footer = FooterKind::Sum;
                g->columns()[9].footer = FooterKind::Sum;
                g->columns()[10].format = QStringLiteral("#,#0.00");
            }
        }
        a.setSource(wired.get());
        b.setSource(plain.get());
    }

    static std::vector<int> shown(const GridRows& g)
    {
        std::vector<int> rows;
        for (int r = 0; r < g.rowCount(); ++r)
            rows.push_back(g.rowAt(r));
        return rows;
    }
    static QString footer(const GridRows& g, int col)
    {
        // Both sums are compared as they would show, as text with six places put through
        // "#,#0.00", so sums that differ only below the shown rounding still match.
        return FormatDisplayValue(QString::number(double(g.columnSum(col)), 'f', 6), "#,#0.00");
    }
    void expectSame(const std::string& what)
    {
        EXPECT_EQ(shown(a), shown(b)) << what;
        EXPECT_EQ(a.dataRowCount(), b.dataRowCount()) << what;
        for (int col = 0; col < a.columnCount(); ++col) {
            // Only sum columns are compared: 2 and 3, plus 8 and 9 with the slow columns.
            if (a.settings(col).footer == FooterKind::Sum) {
                EXPECT_EQ(footer(a, col), footer(b, col)) << what << ", sum of column " << col;
            }
        }
    }
    void search(const QString& needle)
    {
        for (GridRows* g : {&a, &b}) {
            g->setSearchText(needle);
            g->refilter();
        }
    }

    std::unique_ptr<WireRows> wired;
    std::unique_ptr<WireRows> plain;
    GridRows a;
    GridRows b;
};

} // namespace

TEST_F(BothWays, SortsFiltersGroupsAndSumsAlike)
{
    fill(600, true);
    ASSERT_EQ(a.rowCount(), 600);
    for (int col = 0; col < a.columnCount(); ++col) {
        for (const Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
            a.sort(-1, order);
            b.sort(-1, order);
            a.sort(col, order);
            b.sort(col, order);
            expectSame("sort of column " + std::to_string(col));
        }
    }
    // The needles include text that only the formatted cell shows, such as "1,2" in 1,234,567.09
    // and "/12" in a date. Others are a sign, "ani" across case, and part of a time ("09:").
    for (const char* needle : {"99", "1,2", "00", "2024", "/12", "-", "ani", "k", "12", ".5", "0.0", "09:"}) {
        search(QString::fromUtf8(needle));
        expectSame(std::string("search ") + needle);
    }
    search(QString());
    for (int col = 0; col < a.columnCount(); ++col) {
        // Every filter form runs on every column, so each column type meets each form; the filter
        // is cleared before the next column so filters never stack.
        for (const char* filter : {"1", "=ani", "0.00", "=05/01/2024", "/2024", "=", "=1,200", "99:"}) {
            for (GridRows* g : {&a, &b}) {
                g->setColumnFilter(col, QString::fromUtf8(filter));
                g->refilter();
            }
            expectSame("column " + std::to_string(col) + " filter " + filter);
        }
        for (GridRows* g : {&a, &b})
            g->setColumnFilter(col, QString());
    }
    // Grouping is checked with the search "1" still in force, so groups are built from the rows it
    // leaves.
    search("1");
    for (const int col : {1, 2, 4, 5, 7}) {
        a.setGroupColumn(col);
        b.setGroupColumn(col);
        expectSame("group by column " + std::to_string(col));
        ASSERT_EQ(a.groups().size(), b.groups().size());
        for (size_t g = 0; g < a.groups().size(); ++g) {
            EXPECT_EQ(a.groups()[g].value, b.groups()[g].value);
            EXPECT_EQ(a.groups()[g].count, b.groups()[g].count);
        }
    }
}

// Enough rows for several pieces per core and a search of digits that
// looks at the rows' stored bytes first; a cached change is read by value.
TEST_F(BothWays, SearchOverManyRowsFindsWhatTheCellsShow)
{
    fill(40000, false);
    a.sort(1, Qt::DescendingOrder);
    b.sort(1, Qt::DescendingOrder);
    for (const char* needle : {"99", "1990", "9,9", "0909", "000", "31/12", "7"}) {
        search(QString::fromUtf8(needle));
        expectSame(std::string("search ") + needle);
    }
    for (WireRows* rows : {wired.get(), plain.get()}) {
        // The same change goes into both sources, and cellsChanged tells each grid before the
        // search runs.
        rows->change(4, 1, QStringLiteral("Zebra 77777"));
        rows->change(4, 2, QStringLiteral("777777.77"));
    }
    for (GridRows* g : {&a, &b})
        g->cellsChanged();
    search("77777");
    expectSame("search of a changed cell");
    EXPECT_EQ(shown(a), std::vector<int>{4});
    // The footer sums only the shown rows, so with row 4 alone shown it equals the changed amount.
    EXPECT_EQ(footer(a, 2), "777,777.77");
}

// Rows that come later are tested against the filters in force; removed
// rows leave the shown rows, and the sums follow both.
TEST_F(BothWays, FollowsRowsAddedAndRemoved)
{
    fill(50, false);
    search("ani");
    const int before = a.rowCount();
    for (WireRows* rows : {wired.get(), plain.get()}) {
        // Row 51 ("Ani") matches the search "ani" whatever the case, and row 52 ("Budi") does not.
        // The range 50..51 handed to testAppended therefore keeps only source row 50.
        rows->add({"51", "Ani", "10.00", "1", "2024-01-01", std::nullopt, std::nullopt, "1"});
        rows->add({"52", "Budi", "20.00", "2", "2024-01-02", std::nullopt, std::nullopt, "0"});
    }
    for (GridRows* g : {&a, &b}) {
        ASSERT_TRUE(g->canAppend(50));
        const std::vector<int> added = g->testAppended(50, 51);
        EXPECT_EQ(added, std::vector<int>{50});
        g->append(50, 51, added);
    }
    EXPECT_EQ(a.rowCount(), before + 1);
    EXPECT_EQ(a.rowAt(a.rowCount() - 1), 50);
    expectSame("rows added");

    // The first shown row is removed from both sources and both grids, so the source rows after it
    // move down by one.
    const int removed = a.rowAt(0);
    for (WireRows* rows : {wired.get(), plain.get()})
        rows->removeRow(removed);
    for (GridRows* g : {&a, &b})
        g->remove(removed, removed, true);
    EXPECT_EQ(a.rowCount(), before);
    // The added row, now source row 49, is still the last shown.
    EXPECT_EQ(a.shownRowOf(49), a.rowCount() - 1); // the added row moved up
    expectSame("row removed");
    search(QString());
    // With the search cleared, all 51 remaining rows show again (52 minus 1).
    EXPECT_EQ(a.rowCount(), 51);
    expectSame("search cleared");

    // Grouped, rows added anywhere are laid out anew.
    a.setGroupColumn(1);
    EXPECT_FALSE(a.canAppend(51));
}

TEST(GridRows, GroupsCollapseAndFollowTheSortOfTheirColumn)
{
    // Rows 0 to 4 hold b, a, b, NULL, a in column 0 and 1 to 5 in column 1.
    WireRows rows({MakeField(FieldKind::Text), MakeField(FieldKind::Integer, MYSQL_TYPE_LONG)});
    rows.addRows({{"b", "1"}, {"a", "2"}, {"b", "3"}, {std::nullopt, "4"}, {"a", "5"}});
    GridRows g;
    g.setSource(&rows);
    g.setGroupColumn(0);
    auto layout = [&] {
        std::vector<int> out;
        for (int r = 0; r < g.rowCount(); ++r)
            out.push_back(g.rowAt(r));
        return out;
    };
    // Groups by value (NULL first), rows in their order within them.
    EXPECT_EQ(layout(), (std::vector<int>{-1, 3, -2, 1, 4, -3, 0, 2}));
    EXPECT_EQ(g.groups()[0].value, "");
    EXPECT_EQ(g.groups()[2].count, 2);
    EXPECT_EQ(g.dataRowCount(), 5);
    g.setGroupExpanded(2, false); // the group of "a"
    EXPECT_EQ(layout(), (std::vector<int>{-1, 3, -2, -3, 0, 2}));
    // Collapsing hides the header's rows but not their count: dataRowCount stays 5, and the hidden
    // row 1 has no shown position (-1).
    EXPECT_EQ(g.dataRowCount(), 5);
    EXPECT_EQ(g.shownRowOf(1), -1);
    g.sort(0, Qt::DescendingOrder); // the groups turn round; "a" stays collapsed
    // Descending on the group column numbers the headers in the new shown order: -1 is now "b", -2
    // the collapsed "a", -3 the NULL group.
    EXPECT_EQ(layout(), (std::vector<int>{-1, 0, 2, -2, -3, 3}));
    g.sort(1, Qt::DescendingOrder); // rows within the groups follow the sort
    // Sorting on another column returns the groups to ascending order and sorts rows within them,
    // so b's rows come as 2, 0.
    EXPECT_EQ(layout(), (std::vector<int>{-1, 3, -2, -3, 2, 0}));
    g.expandAllGroups(true);
    EXPECT_EQ(g.rowCount(), 8);
    g.setGroupColumn(-1);
    // Ungrouped, the descending sort on column 1 still holds: values 5 to 1 give rows 4 to 0.
    EXPECT_EQ(layout(), (std::vector<int>{4, 3, 2, 1, 0}));
}
