/*
 * Tests a DataGrid bound to a live Query on MyCon2. The grid shows the query's rows and keeps its
 * current row in step with the query's in both directions, also through a sort. It formats and
 * totals columns and writes edits into the query's cached updates. When the query is destroyed,
 * the grid empties itself. Sorting and filtering act on the rows already loaded, so the query's
 * own row count does not change.
 */
#include "DemoSession.h"
#include "foundation/db/Query.h"
#include "foundation/db/QueryModel.h"
#include "foundation/db/Tdm_bpr1.h"
#include "widgets/DataGrid.h"
#include "widgets/GridTableView.h"

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

using namespace tvx;

namespace {

class QueryGrid : public test::DemoSession {
protected:
    // Reads the display text through filterModel, so the value is formatted, sorted and filtered
    // as on screen.
    QString shown(int row, int col) const { return grid.filterModel()->index(row, col).data().toString(); }
    DataGrid grid;
};

} // namespace

TEST_F(QueryGrid, ShowsTheQueryAndKeepsCurrentRowsTogether)
{
    Query offices(&dm_bpr1()->MyCon2, "SELECT kode_kantor, nama_kantor, kode_cabang FROM app_kode_kantor &WHERE "
                                      "ORDER BY kode_kantor");
    offices.open();
    grid.setQuery(&offices);
    const int count = scalar("SELECT COUNT(*) FROM app_kode_kantor").toInt();
    // At least three rows are needed for the row-2 check below.
    ASSERT_GE(count, 3);
    EXPECT_EQ(grid.rowCount(), count);
    EXPECT_EQ(grid.columnOf("nama_kantor"), 1);
    EXPECT_EQ(shown(0, 0), "001");

    // The grid's current row moves the query and the other way round.
    grid.view()->setCurrentIndex(grid.filterModel()->index(2, 1));
    EXPECT_EQ(offices.currentRow(), 2);
    offices.setCurrentRow(1);
    EXPECT_EQ(grid.currentSourceRow(), 1);

    // Sorting the loaded rows keeps the link right.
    grid.sortByColumn(0, Qt::DescendingOrder);
    // After the descending sort, the top grid row is the query's last row, count - 1, so the
    // current row is mapped back to its source index.
    grid.view()->setCurrentIndex(grid.filterModel()->index(0, 0));
    EXPECT_EQ(offices.currentRow(), count - 1);
    EXPECT_EQ(offices.fieldText("kode_kantor"), shown(0, 0));

    // A filter over the loaded rows only.
    grid.setColumnFilter(0, "001");
    // The filter leaves one grid row while the query still holds every row.
    EXPECT_EQ(grid.rowCount(), 1);
    EXPECT_EQ(offices.rowCount(), count);
}

TEST_F(QueryGrid, FormatsAndEditsIntoTheCachedUpdates)
{
    Query q(&dm_bpr1()->MyCon2, "SELECT 1 AS id, CAST(1234567.5 AS DECIMAL(18,2)) AS saldo, DATE('2024-02-29') AS tgl "
                                "UNION ALL SELECT 2, 0.25, DATE('2024-03-01')");
    // Cached updates are switched on before open, so later edits stay in the query until it is
    // posted.
    q.setCachedUpdates(true);
    q.open();
    grid.setQuery(&q);
    grid.setColumnFormat(1, "#,#0.00");
    grid.setFooter(1, FooterKind::Sum);
    grid.setFooter(0, FooterKind::Count);
    EXPECT_EQ(shown(0, 1), "1,234,567.50");
    EXPECT_EQ(shown(0, 2), "29/02/2024"); // dates default to dd/MM/yyyy
    // Sum of both rows: 1,234,567.50 + 0.25 = 1,234,567.75.
    EXPECT_EQ(grid.footerText(1), "1,234,567.75");
    EXPECT_EQ(grid.footerText(0), "2");

    const QModelIndex saldo = grid.filterModel()->index(1, 1);
    // The grid is read-only by default, so the write is refused.
    EXPECT_FALSE(grid.filterModel()->setData(saldo, "10"));
    grid.setReadOnly(false);
    EXPECT_TRUE(grid.queryModel()->editing());
    EXPECT_TRUE(grid.filterModel()->setData(saldo, "10.5"));
    // Post moves the edit into the cache and marks the row Modified.
    EXPECT_TRUE(q.post());
    EXPECT_EQ(q.rowState(1), Query::RowState::Modified);
    EXPECT_EQ(shown(1, 1), "10.50");
    // New sum: 1,234,567.50 + 10.50 = 1,234,578.00.
    EXPECT_EQ(grid.footerText(1), "1,234,578.00");
}

// A screen closing or replacing its query can leave the grid behind: the
// grid empties itself instead of reading the dead query, and takes a new
// query on the same connection afterwards.
TEST_F(QueryGrid, AQueryDestroyedUnderTheGridLeavesItEmpty)
{
    const QString sql = "SELECT kode_kantor, nama_kantor FROM app_kode_kantor ORDER BY kode_kantor";
    auto offices = std::make_unique<Query>(&dm_bpr1()->MyCon2, sql);
    offices->open();
    grid.setQuery(offices.get());
    grid.sortByColumn(1, Qt::AscendingOrder);
    grid.view()->setCurrentIndex(grid.filterModel()->index(0, 1));
    QueryModel* model = grid.queryModel();
    // Both testers fail fatally on any inconsistent model signal while the query goes away.
    QAbstractItemModelTester modelCheck(model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QAbstractItemModelTester gridCheck(grid.filterModel(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    ASSERT_GE(grid.rowCount(), 1);
    QSignalSpy resets(grid.filterModel(), &QAbstractItemModel::modelReset);

    // The query is destroyed while the grid still points at it.
    offices.reset();

    // Exactly one reset: the grid empties itself without reading the dead query.
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(grid.query(), nullptr);
    EXPECT_EQ(model->query(), nullptr);
    EXPECT_EQ(model->rowCount(), 0);
    EXPECT_EQ(model->columnCount(), 0);
    EXPECT_FALSE(model->canFetchMore(QModelIndex()));
    EXPECT_FALSE(model->headerData(0, Qt::Horizontal).isValid());
    EXPECT_EQ(grid.rowCount(), 0);
    EXPECT_EQ(grid.currentSourceRow(), -1);
    EXPECT_EQ(grid.view()->horizontalHeader()->count(), 0);

    Query again(&dm_bpr1()->MyCon2, sql);
    again.open();
    // A new query on the same connection binds and loads normally after the reset.
    grid.setQuery(&again);
    EXPECT_EQ(grid.rowCount(), scalar("SELECT COUNT(*) FROM app_kode_kantor").toInt());
    EXPECT_EQ(shown(0, 0), "001");
}
