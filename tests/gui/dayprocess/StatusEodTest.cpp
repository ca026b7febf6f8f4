/*
 * Tests the end-of-day status screen through three GUI cases that share DayMonitorFixture. The
 * first checks that the screen's query sorts offices the same way as a reference SQL over the
 * status view, shows each office's flg_eod both as status text and as a check box, and rereads
 * only when Refresh is clicked. The second checks that the grid's group chooser groups rows by a
 * column, with captions that carry counts, and keeps the grouping across a refresh. The third
 * opens the screen from a panel as its own window and checks that it is gone once closed. Refresh
 * reads in the background, so each click is followed by WaitUntilDone before any row is read.
 */
#include "DayMonitorFixture.h"

#include "dayprocess/Tfr_StatusEOD.h"
#include "widgets/DataGrid.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QComboBox>

namespace tvx::test {
namespace {

using StatusEod = DayMonitorFixture;

TEST_F(StatusEod, EveryOfficeShowsWhetherItsCloseRanBehindOnesFirst)
{
    auto screen = openScreen<Tfr_StatusEOD>("Status EOD");
    EXPECT_EQ(screen->objectName(), "fr_StatusEOD");
    EXPECT_EQ(screen->windowTitle(), "Status EOD Cabang");
    const Query& q = screen->MyQStatusEOD;
    // The reference order comes from GROUP_CONCAT sorted by last_eod, then kode_cabang, then
    // kode_kantor, so the screen must sort on the same three keys to produce the same joined
    // string.
    EXPECT_EQ(column(q, "kode_kantor").join(','),
              scalar("SELECT GROUP_CONCAT(kode_kantor ORDER BY last_eod, kode_cabang, kode_kantor) "
                     "FROM rwn_online.vbpr_status_eod"));
    // The fixture data must contain an office whose flag is not 1, and the sort must put that
    // office in row 0.
    const QString behind = scalar("SELECT kode_kantor FROM rwn_online.sys_eod_status WHERE flg_eod <> 1");
    ASSERT_FALSE(behind.isEmpty());
    EXPECT_EQ(q.text(0, q.fieldIndex("kode_kantor")), behind); // furthest behind first
    const int flag = q.fieldIndex("flg_eod");
    for (int r = 0; r < q.rowCount(); ++r) {
        const bool done = q.text(r, flag) == "1";
        EXPECT_EQ(q.text(r, q.fieldIndex("status_eod")), done ? "Sudah EOD" : "Belum EOD");
        const QModelIndex cell =
            screen->Grid->filterModel()->mapFromSource(screen->Grid->sourceModel()->index(r, flag));
        EXPECT_EQ(cell.data(Qt::CheckStateRole).toInt(), done ? Qt::Checked : Qt::Unchecked);
    }
    // The footer under kode_kantor shows the number of rows as text, for example "5" for five
    // offices.
    EXPECT_EQ(screen->Grid->footerText(q.fieldIndex("kode_kantor")), QString::number(q.rowCount()));

    // Read again only on "Refresh".
    run("UPDATE rwn_online.sys_eod_status SET flg_eod=1 WHERE kode_kantor='" + behind + "'");
    // The table was changed directly, but row 0 still shows the old status, so the query holds its
    // earlier read until Refresh.
    EXPECT_EQ(q.text(0, q.fieldIndex("status_eod")), "Belum EOD");
    screen->btlb_RefreshClick();
    ASSERT_TRUE(WaitUntilDone()); // read in the background
    EXPECT_EQ(column(q, "status_eod").count("Belum EOD"), 0);
    // Restores the flag so that later tests again find the office behind.
    run("UPDATE rwn_online.sys_eod_status SET flg_eod=0 WHERE kode_kantor='" + behind + "'");
}

TEST_F(StatusEod, TheUserGroupsTheOfficesByAColumn)
{
    auto screen = openScreen<Tfr_StatusEOD>("Status EOD");
    DataGrid* grid = screen->Grid;
    GridFilterModel* shown = grid->filterModel();
    // Fatal mode aborts the test on any model-consistency breach while grouping adds or removes
    // header rows.
    QAbstractItemModelTester check(shown, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QComboBox* choice = grid->groupChoice();
    ASSERT_TRUE(choice->isVisibleTo(screen.get()));
    QStringList offered;
    for (int i = 0; i < choice->count(); ++i)
        offered << choice->itemText(i);
    // The first entry turns grouping off; each other entry is a column caption.
    EXPECT_EQ(offered, QStringList({"(tidak dikelompokkan)", "Kode Cabang", "Kode Kantor", "Nama Kantor", "Last EOD",
                                    "Tipe", "Last Proses", "Flag EOD", "User", "Status EOD"}));

    const int byStatus = choice->findText("Status EOD");
    choice->setCurrentIndex(byStatus);
    // setCurrentIndex does not emit activated, because Qt emits it only on user interaction, so
    // the signal is emitted by hand to run the grouping as a user's pick would.
    emit choice->activated(byStatus);
    const QString behind = scalar("SELECT COUNT(*) FROM rwn_online.vbpr_status_eod WHERE flg_eod <> 1");
    const QString done = scalar("SELECT COUNT(*) FROM rwn_online.vbpr_status_eod WHERE flg_eod = 1");
    ASSERT_NE(behind, "0");
    ASSERT_NE(done, "0");
    QStringList groups;
    for (int r = 0; r < shown->rowCount(); ++r) {
        if (shown->isGroupRow(r))
            groups << shown->index(r, 0).data(GridFilterModel::GroupCaptionRole).toString();
    }
    // A caption reads "<column>: <value> (<count>)", and the "Belum EOD" group is expected before
    // the "Sudah EOD" group.
    EXPECT_EQ(groups, QStringList({"Status EOD: Belum EOD (" + behind + ")", "Status EOD: Sudah EOD (" + done + ")"}));
    // Rows under "Belum EOD" are the offices whose close has not run.
    const int status = screen->MyQStatusEOD.fieldIndex("status_eod");
    // Row 0 is the first group header, so row 1 is the first office listed under "Belum EOD".
    EXPECT_EQ(shown->index(1, status).data().toString(), "Belum EOD");
    EXPECT_EQ(grid->footerText(screen->MyQStatusEOD.fieldIndex("kode_kantor")),
              QString::number(screen->MyQStatusEOD.rowCount()));

    // "Refresh" keeps the grouping.
    screen->btlb_RefreshClick();
    ASSERT_TRUE(WaitUntilDone()); // read in the background
    EXPECT_TRUE(shown->isGroupRow(0));
    // Two groups, one for each status value, remain after the reread.
    EXPECT_EQ(shown->groupCount(), 2);
}

TEST_F(StatusEod, TheEodControlPanelOpensItAsAWindow)
{
    QWidget panel;
    OpenStatusEod(&panel);
    ASSERT_TRUE(WaitUntilDone()); // read in the background
    Tfr_StatusEOD* screen = panel.findChild<Tfr_StatusEOD*>("fr_StatusEOD");
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->isWindow());
    EXPECT_TRUE(screen->isVisible());
    EXPECT_EQ(screen->windowTitle(), "Status EOD Cabang");
    EXPECT_GT(screen->MyQStatusEOD.rowCount(), 0);
    screen->close();
    // Closing queues the screen's deletion; flushing the DeferredDelete events carries it out, so
    // the panel no longer finds the child.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(panel.findChild<Tfr_StatusEOD*>(), nullptr);
}

} // namespace
} // namespace tvx::test
