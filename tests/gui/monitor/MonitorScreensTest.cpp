/*
 * Checks the event monitor screen against the live server. One test checks the screen's name,
 * title and WHERE macro, the shown column titles in visual order, the row order and the time
 * format. Another test points the program's connection at a new database that has no events and
 * checks that the grid stays empty and no notice appears.
 */
#include "ScreenFixture.h"

#include "foundation/db/Tdm_bpr1.h"
#include "monitor/MonitorScreens.h"
#include "monitor/Tfr_MonitorEventMySQL.h"
#include "widgets/DataGrid.h"
#include "widgets/GridTableView.h"

#include <QHeaderView>
#include <QRegularExpression>

namespace tvx::test {
namespace {

class MonitorScreens : public ScreenFixture {
protected:
    void SetUp() override
    {
        ScreenFixture::SetUp();
        loginAs("officer");
        RegisterMonitorScreens();
    }
    // The titles of the shown columns in their visual order.
    static QStringList shownTitles(DataGrid* grid)
    {
        // The header can reorder its sections, so each visual position is mapped to its logical
        // column, and hidden columns are skipped.
        QHeaderView* header = grid->view()->horizontalHeader();
        QStringList titles;
        for (int visual = 0; visual < header->count(); ++visual) {
            const int logical = header->logicalIndex(visual);
            if (!header->isSectionHidden(logical))
                titles << grid->filterModel()->headerData(logical, Qt::Horizontal).toString();
        }
        return titles;
    }
};

TEST_F(MonitorScreens, TheEventMonitorListsTheCoreDatabasesEventsInTheirOrder)
{
    auto screen = openScreen<Tfr_MonitorEventMySQL>("Status Event");
    EXPECT_EQ(screen->objectName(), "fr_MonitorEventMySQL");
    EXPECT_EQ(screen->windowTitle(), "Monitor Event");
    EXPECT_EQ(screen->MyQMasterEvent.macro("WHERE"), "WHERE EVENT_SCHEMA='rwn_online'");
    EXPECT_EQ(shownTitles(screen->Grid),
              QStringList({"EVENT_SCHEMA", "EVENT_NAME", "DEFINER", "EVENT_TYPE", "INTERVAL_VALUE", "INTERVAL_FIELD",
                           "STARTS", "ENDS", "STATUS", "ON_COMPLETION", "CREATED", "LAST_ALTERED", "LAST_EXECUTED"}));

    // The rows are the server's own list: by schema, by interval unit
    // (seconds, minutes, hours, days, others), newest execution first.
    const QStringList expected =
        scalar("SELECT GROUP_CONCAT(EVENT_NAME ORDER BY EVENT_NAME) FROM information_schema.EVENTS "
               "WHERE EVENT_SCHEMA='rwn_online'")
            .split(u',');
    // At least two events are needed so that some adjacent pair of rows gets compared.
    ASSERT_GT(expected.size(), 1);
    const Query& q = screen->MyQMasterEvent;
    const QStringList units = {"SECOND", "MINUTE", "HOUR", "DAY"};
    // The units rank 0 to 3 from SECOND to DAY, and any other unit ranks 9, so a WEEK row must
    // come after every DAY row.
    auto rank = [&](int r) {
        const int i = units.indexOf(q.text(r, q.fieldIndex("INTERVAL_FIELD")));
        return i < 0 ? 9 : i;
    };
    QStringList names;
    for (int r = 0; r < q.rowCount(); ++r) {
        names << q.text(r, q.fieldIndex("EVENT_NAME"));
        if (r == 0)
            continue;
        // Each row's rank must not be lower than the previous row's. Between rows of equal rank,
        // LAST_EXECUTED must not increase.
        EXPECT_LE(rank(r - 1), rank(r)) << r;
        if (rank(r - 1) == rank(r)) {
            EXPECT_GE(q.value(r - 1, q.fieldIndex("LAST_EXECUTED")).toDateTime(),
                      q.value(r, q.fieldIndex("LAST_EXECUTED")).toDateTime());
        }
    }
    // Sorting makes the comparison ignore order, so it only checks that the names match the
    // server's own set.
    names.sort();
    EXPECT_EQ(names, expected);

    // Times show with seconds.
    const int created = screen->Grid->columnOf("CREATED");
    EXPECT_TRUE(QRegularExpression("^\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d$")
                    .match(screen->Grid->filterModel()->index(0, created).data().toString())
                    .hasMatch());
}

TEST_F(MonitorScreens, TheEventMonitorOfADatabaseWithoutEventsIsEmpty)
{
    run("CREATE DATABASE IF NOT EXISTS tvx_tanpa_event");
    // The WHERE macro follows the database selected on this connection, as the check below shows.
    CreateDataModule().MyCon2.selectDatabase("tvx_tanpa_event");
    auto screen = openScreen<Tfr_MonitorEventMySQL>("Status Event");
    EXPECT_EQ(screen->MyQMasterEvent.macro("WHERE"), "WHERE EVENT_SCHEMA='tvx_tanpa_event'");
    EXPECT_EQ(screen->Grid->rowCount(), 0);
    EXPECT_TRUE(m_notifier->notices.isEmpty());
    // Only non-fatal expectations come before this line, so the connection is switched back and
    // the database dropped even when a check fails.
    CreateDataModule().MyCon2.selectDatabase("rwn_online");
    run("DROP DATABASE tvx_tanpa_event");
}

} // namespace
} // namespace tvx::test
