// Over a query the grid sorts, filters, searches and sums by reading the
// cells' wire text; these tests hold it to what the values themselves
// give (shown text of each cell, order of the values, their sum).
#include "DemoSession.h"
#include "foundation/db/Query.h"
#include "foundation/db/Tdm_bpr1.h"
#include "grid/DisplayFormat.h"
#include "widgets/DataGrid.h"

#include <QAbstractItemModelTester>
#include <QDateTime>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <numeric>
#include <set>
#include <utility>

using namespace tvx;

namespace {

// A grid over a query of a scratch database the test fills; the database
// goes at the end.
class GridOverScratch : public test::DemoSession {
protected:
    explicit GridOverScratch(QString database)
        : m_database(std::move(database))
    {
    }

    void SetUp() override
    {
        DemoSession::SetUp();
        run("DROP DATABASE IF EXISTS " + m_database);
        run("CREATE DATABASE " + m_database);
    }
    void TearDown() override
    {
        grid.setQuery(nullptr);
        q.reset();
        run("DROP DATABASE IF EXISTS " + m_database);
        DemoSession::TearDown();
    }
    void openGrid(const QString& sql)
    {
        q = std::make_unique<Query>(&dm_bpr1()->MyCon2, sql);
        q->open();
        grid.setQuery(q.get());
    }

    // The shown text of a cell the slow way: its value, formatted.
    QString shownByValue(int row, int col) const
    {
        return grid.filterModel()->displayText(grid.sourceModel()->index(row, col));
    }
    std::vector<int> shownRows() const
    {
        std::vector<int> rows;
        for (int r = 0; r < grid.filterModel()->rowCount(); ++r)
            rows.push_back(grid.sourceRow(r));
        return rows;
    }

    std::unique_ptr<Query> q;
    DataGrid grid;

private:
    QString m_database;
};

class WireGrid : public GridOverScratch {
protected:
    WireGrid()
        : GridOverScratch("grid_wire")
    {
    }

    void SetUp() override
    {
        GridOverScratch::SetUp();
        run("CREATE TABLE grid_wire.t (id INT PRIMARY KEY, txt VARCHAR(30), jumlah DECIMAL(18,3),"
            " n INT, z INT(5) ZEROFILL, f DOUBLE, d DATE, dt DATETIME(3), t TIME, flag CHAR(1))"
            " DEFAULT CHARSET=utf8mb4");
        run("INSERT INTO grid_wire.t VALUES"
            " (1, 'Budi', 1234.565, 1200, 7, 1.5, '2024-01-05', '2024-01-05 00:00:00', '08:30:00', '1'),"
            " (2, 'ani', -0.004, -99, 120, -2.25e10, '2023-12-31', '2023-12-31 23:59:59.250', '00:00:00', '0'),"
            " (3, '\u00d6konom', 99999999.995, 0, NULL, NULL, NULL, '2024-02-29 12:00:00', '99:00:00', NULL),"
            " (4, '\u212Aelvin', NULL, 1999, 99, 0.1, '2024-02-29', NULL, NULL, '1'),"
            " (5, '12', 10.005, NULL, 1, 99.99, '2022-06-30', '2022-06-30 00:00:00.500', '23:59:59', '0'),"
            " (6, ' 7 ', 0, 7, 10000, 7, '2024-12-01', '2024-12-01 01:02:03', '12:00:00', '1'),"
            " (7, '', -1.5, 12, 12, 12, '2021-01-01', '2021-01-01 00:00:00', '01:00:00', '0'),"
            " (8, NULL, 199.9, 12, 12, -0.5, '2024-01-05', '2024-01-05 00:00:01', '-01:00:00', '1'),"
            " (9, 'zeta 1,2', 1.2, 21, 3, 1e-5, '2020-02-29', '2020-02-29 10:00:00', '10:00:00', '0'),"
            " (10, '\u00e9clair', 5, 5, 5, 5, '2019-09-09', '2019-09-09 09:09:09.999', '09:09:09', '1'),"
            " (11, 'ANI', 1234.564, 1200, 7, 1.5, '2024-01-05', '2024-01-05 00:00:00', '08:30:00', '1')");
        openGrid("SELECT id, txt, jumlah, n, z, f, d, dt, t, flag, dt AS dt2, "
                 "jumlah AS j2 FROM grid_wire.t ORDER BY id");
        grid.setColumnFormat(2, "#,#0.00");
        grid.setColumnFormat(3, "#,#0");
        grid.setColumnFormat(10, "dd/MM/yyyy HH:mm:ss");
        grid.setCheckColumn(9, "1", "0");
    }
};

// The order values had before: NULL first, numbers (also numeric text),
// dates and times by value, then text without case.
struct ValueOrder {
    int rank = 0;
    double number = 0;
    QString text;
    static ValueOrder of(const QVariant& v)
    {
        ValueOrder o;
        if (v.isNull())
            return o;
        o.rank = 1;
        bool ok = true;
        switch (v.typeId()) {
        case QMetaType::QDate:
            o.number = double(v.toDate().toJulianDay());
            return o;
        case QMetaType::QDateTime:
            o.number = double(v.toDateTime().toMSecsSinceEpoch());
            return o;
        case QMetaType::QTime:
            o.number = v.toTime().msecsSinceStartOfDay();
            return o;
        case QMetaType::QString:
            o.number = v.toString().toDouble(&ok);
            break;
        default:
            o.number = v.toDouble(&ok);
        }
        if (!ok) {
            o.rank = 2;
            o.text = v.toString().toCaseFolded();
        }
        return o;
    }
    bool operator<(const ValueOrder& b) const
    {
        if (rank != b.rank)
            return rank < b.rank;
        return rank == 1 ? number < b.number : text < b.text;
    }
};

} // namespace

TEST_F(WireGrid, SortsEveryColumnTypeAsItsValuesOrder)
{
    QAbstractItemModelTester check(grid.filterModel(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    const int rows = q->rowCount();
    for (int col = 0; col < q->fieldCount(); ++col) {
        for (const Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
            // Sorting starts from the source order each time so ties compare alike.
            grid.sortByColumn(-1, Qt::AscendingOrder);
            grid.sortByColumn(col, order);
            std::vector<int> expected(static_cast<size_t>(rows));
            std::iota(expected.begin(), expected.end(), 0);
            std::stable_sort(expected.begin(), expected.end(), [&](int a, int b) {
                const ValueOrder x = ValueOrder::of(q->value(a, col));
                const ValueOrder y = ValueOrder::of(q->value(b, col));
                return order == Qt::AscendingOrder ? x < y : y < x;
            });
            EXPECT_EQ(shownRows(), expected)
                << "column " << q->field(col).name.toStdString() << (order == Qt::AscendingOrder ? " up" : " down");
        }
    }
}

TEST_F(WireGrid, SearchAndColumnFiltersMatchTheShownTextOfEveryCell)
{
    const int rows = q->rowCount();
    const QStringList needles = {"99",     "k", "1,2",  "/2024", "00:00", "budi", ".57",      "-",
                                 "\u00f6", "7", "0.00", "ELV",   " ",     "12",   "23:59:59", "1"};
    for (const QString& needle : needles) {
        grid.setSearchText(needle);
        std::vector<int> expected;
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < q->fieldCount(); ++c) {
                if (c != 9 && shownByValue(r, c).contains(needle, Qt::CaseInsensitive)) {
                    expected.push_back(r);
                    break;
                }
            }
        }
        EXPECT_EQ(shownRows(), expected) << "search " << needle.toStdString();
    }
    grid.setSearchText(QString());
    for (int col = 0; col < q->fieldCount(); ++col) {
        for (const QString& filter :
             {QStringLiteral("1"), QStringLiteral("=ani"), QStringLiteral("=7"), QStringLiteral("=1,200"),
              QStringLiteral("=05/01/2024"), QStringLiteral("0.00"), QStringLiteral("=")}) {
            grid.setColumnFilter(col, filter);
            std::vector<int> expected;
            for (int r = 0; r < rows; ++r) {
                if (MatchesColumnFilter(shownByValue(r, col), filter))
                    expected.push_back(r);
            }
            EXPECT_EQ(shownRows(), expected)
                << "column " << q->field(col).name.toStdString() << " filter " << filter.toStdString();
        }
        grid.setColumnFilter(col, QString());
    }
    EXPECT_EQ(grid.rowCount(), rows);
}

TEST_F(WireGrid, SumsAndRowNumbersFollowTheShownRows)
{
    grid.setFooter(2, FooterKind::Sum);
    grid.setFooter(5, FooterKind::Sum, QString());
    grid.setFooter(1, FooterKind::Sum);
    grid.setColumnFormat(5, "#,#0.00");
    EXPECT_EQ(grid.footerText(2), "100,002,683.73"); // sum of the exact amounts, then rounded
    EXPECT_EQ(grid.footerText(5), "-22,499,999,873.41");
    EXPECT_EQ(grid.footerText(1), "19.00"); // the texts that read as numbers: 12 and 7
    grid.setSearchText("budi");
    EXPECT_EQ(grid.footerText(2), "1,234.57");
    grid.setSearchText(QString());

    // Row numbers count the shown rows, in their shown order.
    grid.sortByColumn(0, Qt::DescendingOrder);
    EXPECT_EQ(grid.filterModel()->headerData(0, Qt::Vertical).toInt(), 1);
    EXPECT_EQ(grid.filterModel()->headerData(10, Qt::Vertical).toInt(), 11);
    EXPECT_EQ(grid.sourceRow(0), 10);
}

namespace {

// Many rows (several blocks of the row store, several chunks for the
// cores) of a table of tricky cells, repeated: a search of digits over
// columns whose shown digits are the wire's takes the quick look at the
// rows' bytes. The shown text of every cell, made from its value, decides.
class ManyWireRows : public GridOverScratch {
protected:
    static constexpr int kRows = 70000;

    ManyWireRows()
        : GridOverScratch("grid_many")
    {
    }

    void SetUp() override
    {
        GridOverScratch::SetUp();
        run("CREATE TABLE grid_many.t (id INT PRIMARY KEY, nama VARCHAR(80), amount DECIMAL(18,2),"
            " n INT, z INT(6) ZEROFILL, d DATE, dt DATETIME, t TIME, flag CHAR(1))"
            " DEFAULT CHARSET=utf8mb4");
        // Seven kinds of rows by id: separators splitting a match (19,900.00
        // shown, 19900.00 sent), negatives, zero, NULLs, dates moved about,
        // times past a day, zero-filled numbers.
        run("INSERT INTO grid_many.t SELECT seq, CONCAT('Nasabah ', seq, ' Jl. Mawar no. ', seq MOD 250,"
            " ' RT 0', seq MOD 9),"
            " ELT(seq MOD 7 + 1, 19900.00, -1990.5, 0, NULL, 1234567.09, -0.01, 990000000.99),"
            " ELT(seq MOD 7 + 1, 19900, -99, 0, 1000000, NULL, 7, 12099),"
            " ELT(seq MOD 7 + 1, 99, 7, NULL, 10000, 0, 123, 990),"
            " '2019-09-09' + INTERVAL (seq MOD 1900) DAY,"
            " IF(seq MOD 5 = 0, NULL, '2024-12-31 23:59:59' - INTERVAL (seq MOD 777) MINUTE),"
            " ELT(seq MOD 4 + 1, '09:09:09', '-01:00:00', '99:00:00', NULL),"
            " IF(seq MOD 3 = 0, '1', '0') FROM grid_many.seq_1_to_70000");
        openGrid("SELECT * FROM grid_many.t ORDER BY id");
        grid.setColumnFormat(2, "#,#0.00");
        grid.setColumnFormat(3, "#,#0");
        grid.setCheckColumn(8, "1", "0");
        grid.setFooter(2, FooterKind::Sum);
        grid.setFooter(0, FooterKind::Count);
        for (int r = 0; r < q->rowCount(); ++r) {
            QStringList row;
            for (int c = 0; c < q->fieldCount(); ++c)
                row << (c == 8 ? QString() : shownByValue(r, c));
            shown.push_back(row);
        }
    }
    std::vector<int> rowsShowing(const QString& needle) const
    {
        std::vector<int> rows;
        for (int r = 0; r < int(shown.size()); ++r) {
            if (std::any_of(shown[size_t(r)].cbegin(), shown[size_t(r)].cend(),
                            [&](const QString& s) { return s.contains(needle, Qt::CaseInsensitive); }))
                rows.push_back(r);
        }
        return rows;
    }
    // The footer's sum the slow way: each shown row's value, then formatted.
    QString sumOf(const std::vector<int>& rows, int col) const
    {
        long double sum = 0;
        for (int r : rows)
            sum += q->value(r, col).toString().toDouble();
        return FormatDisplayValue(QString::number(double(sum), 'f', 6), "#,#0.00");
    }

    std::vector<QStringList> shown;
};

} // namespace

TEST_F(ManyWireRows, SearchFindsTheRowsWhoseShownTextHoldsTheNeedle)
{
    ASSERT_EQ(q->rowCount(), kRows);
    grid.sortByColumn(0, Qt::DescendingOrder);
    for (const QString& needle :
         {QStringLiteral("99"), QStringLiteral("1990"), QStringLiteral("19900"), QStringLiteral("9,9"),
          QStringLiteral("0"), QStringLiteral("000"), QStringLiteral("0909"), QStringLiteral("2019"),
          QStringLiteral("12"), QStringLiteral("-"), QStringLiteral(".0"), QStringLiteral("mawar"),
          QStringLiteral("99:"), QStringLiteral("31/12"), QStringLiteral("00000"), QStringLiteral("7")}) {
        grid.setSearchText(needle);
        std::vector<int> expected = rowsShowing(needle);
        std::vector<int> got = shownRows();
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, expected) << "search " << needle.toStdString();
        EXPECT_EQ(grid.footerText(2), sumOf(expected, 2)) << "search " << needle.toStdString();
    }
    grid.setSearchText(QString());
    EXPECT_EQ(grid.footerText(0), "70,000");
}

// A cached change is not in the stored bytes: its row is looked at by value.
TEST_F(ManyWireRows, SearchSeesRowsChangedInTheCache)
{
    q->setCachedUpdates(true);
    const int row = 41;
    ASSERT_TRUE(shown[size_t(row)][1].startsWith("Nasabah 42 "));
    ASSERT_TRUE(q->setValue(row, 3, 4242));
    ASSERT_TRUE(q->setValue(row, 1, QStringLiteral("Zebra")));
    ASSERT_TRUE(q->post());
    for (const QString& needle : {QStringLiteral("4,242"), QStringLiteral("zebra")}) {
        grid.setSearchText(needle);
        EXPECT_EQ(shownRows(), std::vector<int>{row}) << needle.toStdString();
    }
    grid.setSearchText("4242"); // what the row held before is gone
    std::vector<int> got = shownRows();
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, rowsShowing("4242"));
    grid.setSearchText("Nasabah 42 "); // the row's name before (its id is 42)
    EXPECT_TRUE(shownRows().empty());
}

// The footer's sum made while searching follows cells changed and rows
// deleted afterwards.
TEST_F(ManyWireRows, SearchedSumFollowsChangesAndDeletions)
{
    q->setCachedUpdates(true);
    grid.setSearchText("990");
    std::vector<int> rows = shownRows();
    ASSERT_GT(rows.size(), 2u);
    EXPECT_EQ(grid.footerText(2), sumOf(rows, 2));
    const int changed = rows[1];
    ASSERT_TRUE(q->setValue(changed, 2, QStringLiteral("123456.78")));
    ASSERT_TRUE(q->post());
    EXPECT_EQ(grid.footerText(2), sumOf(shownRows(), 2));
    ASSERT_TRUE(q->setCurrentRow(rows[0]));
    ASSERT_TRUE(q->deleteRow());
    rows = shownRows();
    EXPECT_EQ(grid.footerText(2), sumOf(rows, 2));
    EXPECT_EQ(grid.footerText(0), FormatDisplayValue(int(rows.size()), "#,#0"));
}
