/*
 * Drives a GridScreen subclass over a 300-row server sequence and checks what its definition
 * yields: the column order, titles, formats and footers; that a refresh keeps the view state; that
 * the timer skips a tick while a read is running; and that a failing query leaves the screen
 * usable. NumbersScreen's PrepareQuery copies the public where field into the WHERE macro before
 * each read, and QueryOpened counts finished opens. A test therefore sets where and then calls
 * OpenOrRefresh or RefreshTimerTimer. The first read starts in the background, so each test waits
 * with WaitUntilDone before checking anything.
 */
#include "ScreenFixture.h"

#include "foundation/db/Tdm_bpr1.h"
#include "shell/GridScreen.h"
#include "widgets/DataGrid.h"
#include "widgets/GridTableView.h"

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

namespace tvx::test {
namespace {

// A small grid screen over the server's number sequence: 300 rows of
// n, n*1.5 and a label, with a WHERE macro the screen sets from its input.
class NumbersScreen : public GridScreen {
public:
    static GridScreenDefinition definition(int refreshSeconds, bool spin)
    {
        GridScreenDefinition d;
        d.caption = "Angka";
        d.queryName = "MyQAngka";
        // &WHERE and &ORDER are macro slots: ORDER is fixed in the definition and WHERE is filled
        // by PrepareQuery. host is selected but not listed in columns, so the grid keeps it
        // hidden.
        d.sql = "SELECT seq AS n, seq * 1.5 AS nilai, CONCAT('baris ', seq) AS label, "
                "@@hostname AS host\nFROM seq_1_to_300\n&WHERE\n&ORDER";
        d.macros = {{"ORDER", "ORDER BY seq"}};
        // Columns are listed in display order, with label first even though the SQL selects n
        // first. The Count footer counts rows and the Sum footer adds nilai.
        d.columns = {{.field = "label", .title = "Keterangan", .footer = FooterKind::Count},
                     {.field = "nilai", .title = "Nilai", .format = "#,#0.00", .footer = FooterKind::Sum},
                     {.field = "n", .title = "No.", .format = "#,#0"}};
        d.refreshSeconds = refreshSeconds;
        d.refreshSpinBox = spin;
        return d;
    }
    explicit NumbersScreen(int refreshSeconds = 0, bool spin = false)
        : GridScreen(definition(refreshSeconds, spin))
    {
    }
    QString where;
    int opened = 0;

protected:
    // Runs before each read, so a change to where takes effect on the next open or timer tick.
    void PrepareQuery() override { Dataset().setMacro("WHERE", where); }
    void QueryOpened() override { ++opened; }
};

class GridScreens : public ScreenFixture {};

TEST_F(GridScreens, TheDefinitionGivesColumnsTitlesFormatsAndFooters)
{
    NumbersScreen screen;
    screen.show(); // the first read runs in the background
    ASSERT_TRUE(WaitUntilDone());
    ASSERT_TRUE(screen.Dataset().isActive());
    EXPECT_EQ(screen.Dataset().objectName(), "MyQAngka");
    EXPECT_EQ(screen.windowTitle(), "Angka");
    // The tester checks the filter model's consistency for as long as it lives, which covers the
    // rest of this test.
    QAbstractItemModelTester tester(screen.Grid->filterModel());

    // Listed columns only, in the listed order; the rest hidden.
    QHeaderView* header = screen.Grid->view()->horizontalHeader();
    QStringList shown;
    // Walks visual positions rather than logical ones, so the list shows the order the user sees.
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (!header->isSectionHidden(logical))
            shown << screen.Grid->filterModel()->headerData(logical, Qt::Horizontal).toString();
    }
    EXPECT_EQ(shown, QStringList({"Keterangan", "Nilai", "No."}));
    EXPECT_EQ(screen.Grid->rowCount(), 300);
    const int nilai = screen.Grid->columnOf("nilai");
    // Row 199 holds n = 200, so nilai is 200 * 1.5 = 300, shown with two decimals by the format.
    EXPECT_EQ(screen.Grid->filterModel()->index(199, nilai).data().toString(), "300.00");
    EXPECT_EQ(screen.Grid->filterModel()->index(299, screen.Grid->columnOf("n")).data().toString(), "300");
    const int label = screen.Grid->columnOf("label");
    // The sum is 1.5 * (300 * 301 / 2) = 1.5 * 45150 = 67725. The footer is polled because it may
    // be filled after the rows appear.
    EXPECT_TRUE(QTest::qWaitFor([&] { return screen.Grid->footerText(nilai) == "67,725.00"; })) // 1.5 * (1 + ... + 300)
        << screen.Grid->footerText(nilai).toStdString();
    EXPECT_EQ(screen.Grid->footerText(label), "300");
    // Monitors show "Refresh" only.
    EXPECT_FALSE(screen.btlb_Cancel->isVisibleTo(&screen));
    EXPECT_FALSE(screen.btlb_Close->isVisibleTo(&screen));
    EXPECT_TRUE(screen.PanelFilter->isHidden());
}

TEST_F(GridScreens, ARefreshKeepsTheCurrentRowTheSortTheFilterAndTheScroll)
{
    NumbersScreen screen;
    screen.resize(800, 400);
    screen.show();
    ASSERT_TRUE(WaitUntilDone());
    const int n = screen.Grid->columnOf("n");
    screen.Grid->sortByColumn(n, Qt::DescendingOrder);
    screen.Grid->setColumnFilter(screen.Grid->columnOf("label"), "1");
    const int shownBefore = screen.Grid->rowCount();
    ASSERT_GT(shownBefore, 50);
    // Takes row 40 of the sorted, filtered view as its source row, so the same record can be
    // compared after the reread.
    screen.Grid->setCurrentSourceRow(screen.Grid->sourceRow(40));
    const int currentBefore = screen.Grid->currentSourceRow();
    QScrollBar* bar = screen.Grid->view()->verticalScrollBar();
    // Scrolling halfway gives a non-zero position, which a reset to the top would lose.
    bar->setValue(bar->maximum() / 2);
    const int scrollBefore = bar->value();
    ASSERT_GT(scrollBefore, 0);

    ASSERT_TRUE(screen.OpenOrRefresh());
    // One open comes from show and one from this refresh.
    EXPECT_EQ(screen.opened, 2);
    EXPECT_EQ(screen.Grid->rowCount(), shownBefore);
    EXPECT_EQ(screen.Grid->currentSourceRow(), currentBefore);
    // Sorted descending, the first label containing a 1 is 291, because 292 to 300 have none; 138
    // of the 300 labels contain a 1, which satisfies the earlier check of more than 50.
    EXPECT_EQ(screen.Grid->filterModel()->index(0, n).data().toString(), "291"); // still descending, filtered
    EXPECT_EQ(bar->value(), scrollBefore);
}

TEST_F(GridScreens, TheTimerNeverOverlapsItsLastReadAndTheSpinBoxSetsIt)
{
    NumbersScreen screen(5, true);
    screen.show();
    ASSERT_TRUE(WaitUntilDone());
    EXPECT_TRUE(screen.RefreshTimer->isActive());
    EXPECT_EQ(screen.RefreshTimer->interval(), 5000);
    ASSERT_NE(screen.RefreshSeconds, nullptr);
    EXPECT_EQ(screen.RefreshSeconds->value(), 5);

    // A tick reads in the background; a tick while that read still runs
    // sends nothing: the server sees the statement once.
    run("SET GLOBAL log_output='TABLE'");
    run("TRUNCATE mysql.general_log");
    run("SET GLOBAL general_log=1");
    // SLEEP(0.02) per row keeps the read busy long enough for the second tick to arrive while it
    // is still running.
    screen.where = "WHERE seq <= 10 AND SLEEP(0.02) = 0";
    screen.RefreshTimerTimer();
    EXPECT_TRUE(screen.Dataset().isBusy());
    screen.RefreshTimerTimer();
    ASSERT_TRUE(WaitUntilDone());
    run("SET GLOBAL general_log=0");
    // Counts the statement in the server's general log for the fixture's connection thread; a
    // count of 1 shows the second tick sent nothing.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM mysql.general_log WHERE command_type='Query' AND "
                     "CONVERT(argument USING utf8mb4) LIKE '%seq <= 10 AND SLEEP%' AND thread_id=" +
                     QString::number(CreateDataModule().MyCon2.threadId())),
              "1");
    run("TRUNCATE mysql.general_log");
    EXPECT_TRUE(screen.RefreshTimer->isActive());
    // Ten rows prove the read used the new WHERE.
    EXPECT_EQ(screen.Grid->rowCount(), 10);

    screen.RefreshSeconds->setValue(30);
    EXPECT_EQ(screen.RefreshTimer->interval(), 30000);
    // Zero seconds stops the timer rather than setting a zero interval.
    screen.RefreshSeconds->setValue(0);
    EXPECT_FALSE(screen.RefreshTimer->isActive());
    screen.RefreshTimerTimer(); // a tick while stopped leaves it stopped
    EXPECT_FALSE(screen.RefreshTimer->isActive());
}

TEST_F(GridScreens, AFailingQueryShowsTheServersMessageAndKeepsTheScreen)
{
    NumbersScreen screen;
    screen.show();
    ASSERT_TRUE(WaitUntilDone());
    screen.where = "WHERE no_such_column = 1";
    // The unknown column makes the server refuse the query. One warning carries the server's text
    // and the screen stays open, so after where is cleared the next open reads all 300 rows again.
    EXPECT_FALSE(screen.OpenOrRefresh());
    ASSERT_EQ(m_notifier->texts(NoticeWarning).size(), 1);
    EXPECT_TRUE(m_notifier->texts(NoticeWarning)[0].contains("no_such_column"));
    screen.where.clear();
    EXPECT_TRUE(screen.OpenOrRefresh());
    EXPECT_EQ(screen.Grid->rowCount(), 300);
}

} // namespace
} // namespace tvx::test
