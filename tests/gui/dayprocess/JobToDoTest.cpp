/*
 * Tests the Tfr_JobToDo screen against the rwn_online.sys_jobtodo queue, with the queue's runner
 * event switched off during each test so the rows stay as written. The screen shows a summary
 * query, MyQProsesSystemGrp, grouped by module and state. A double-click on a summary row fills a
 * detail query, MyQProsesSystem, with that module's open jobs, and auto-refresh moves from the
 * summary to the detail. The helpers read the expected open ids straight from the table and sort
 * the screen's ids the same way, so the two lists compare directly.
 */
#include "DayMonitorFixture.h"

#include "dayprocess/Tfr_JobToDo.h"
#include "widgets/DataGrid.h"

#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

namespace tvx::test {
namespace {

class JobToDo : public DayMonitorFixture {
protected:
    void SetUp() override
    {
        DayMonitorFixture::SetUp();
        // The runner would change the rows under the test's feet.
        run("ALTER EVENT rwn_online.ev_jobtodo_runner DISABLE");
        keepTable("rwn_online", "sys_jobtodo");
        // Open jobs of two modules, one of them in a state other than 0 and 2.
        run("INSERT INTO rwn_online.sys_jobtodo (modul, job_todo, is_done, created, max_timeout) VALUES "
            "('DEP', 'CALL rwn_online.sp_update_dep_nominatif(''2026-12-11'',''001'')', 0, NOW(), '05:00:00'),"
            "('DEP', 'CALL rwn_online.sp_update_dep_nominatif(''2026-12-11'',''002'')', 3, NOW(), '05:00:00'),"
            "('KRE', 'CALL rwn_online.sp_run_autodebet_daily(''2026-12-11'',''001'')', 0, NOW(), '05:00:00')");
    }
    // TearDown also runs after a failed assertion, so the runner event is switched back on before
    // the base fixture's own teardown.
    void TearDown() override
    {
        run("ALTER EVENT rwn_online.ev_jobtodo_runner ENABLE");
        DayMonitorFixture::TearDown();
    }
    // Ids of every job not marked done (is_done other than 1), in numeric id order, optionally for
    // one module only; these are the expected counts and detail rows.
    QStringList openIds(const QString& modul = QString())
    {
        return scalar("SELECT GROUP_CONCAT(id ORDER BY id) FROM rwn_online.sys_jobtodo WHERE is_done <> 1" +
                      (modul.isEmpty() ? QString() : " AND modul='" + modul + "'"))
            .split(',');
    }
    // Sorts numerically rather than as text, because as strings "10" would come before "9".
    // openIds orders by the numeric id, so only this order lines the two lists up.
    static QStringList sortedIds(const Query& q)
    {
        QStringList ids = column(q, "id");
        std::sort(ids.begin(), ids.end(), [](auto& a, auto& b) { return a.toLongLong() < b.toLongLong(); });
        return ids;
    }
};

TEST_F(JobToDo, RekapCountsOpenJobsPerModuleAndADoubleClickListsThem)
{
    auto screen = openScreen<Tfr_JobToDo>("Status Job Todo");
    EXPECT_EQ(screen->objectName(), "fr_JobToDo");
    EXPECT_EQ(screen->windowTitle(), "Status Job Todo");
    EXPECT_TRUE(screen->RekapActive());
    // At first only the summary query refreshes itself, every AutoRefreshSeconds (5) seconds,
    // while the spin box shows 30.
    EXPECT_TRUE(screen->AutoRefreshOn(screen->MyQProsesSystemGrp));
    EXPECT_FALSE(screen->AutoRefreshOn(screen->MyQProsesSystem));
    EXPECT_EQ(screen->AutoRefreshSeconds(), 5);
    EXPECT_EQ(screen->cxSpinEdit1->value(), 30);
    EXPECT_TRUE(screen->btlb_Save->isHidden());

    // One row per module and state, then ALL with every open job.
    const Query& grp = screen->MyQProsesSystemGrp;
    // Each summary row becomes "modul|is_done|jml", e.g. "DEP|3|1" for the one DEP job seeded in
    // state 3.
    QStringList rows;
    for (int r = 0; r < grp.rowCount(); ++r)
        rows << grp.text(r, grp.fieldIndex("modul")) + "|" + grp.text(r, grp.fieldIndex("is_done")) + "|" +
                    grp.text(r, grp.fieldIndex("jml"));
    EXPECT_TRUE(rows.contains("DEP|0|1")) << rows.join(' ').toStdString();
    EXPECT_TRUE(rows.contains("DEP|3|1"));
    EXPECT_TRUE(rows.contains("KRE|0|1"));
    // The ALL row carries state 0 and counts every job whose is_done is not 1, not only the three
    // seeded here.
    EXPECT_EQ(rows.last(), "ALL|0|" + QString::number(openIds().size()));
    // The footer under the is_done column counts the summary rows.
    EXPECT_EQ(screen->DBGridEhKredit->footerText(grp.fieldIndex("is_done")), QString::number(grp.rowCount()));

    struct Case {
        const char* modul;
        QString where2;
        QStringList ids;
    };
    // The expected ids are read once, before any double-click, from the table itself.
    const Case cases[] = {{"DEP", " AND modul = 'DEP'", openIds("DEP")}, {"ALL", "", openIds()}};
    for (const Case& c : cases) {
        // Each case starts from the summary page, the same as the first.
        screen->cxPageControl1->setCurrentWidget(screen->ts_rekap);
        ASSERT_TRUE(selectRow(screen->DBGridEhKredit, "modul", c.modul));
        screen->DBGridEhKreditDblClick();
        EXPECT_TRUE(screen->DetailActive());
        // The double-click narrows the detail query through its WHERE2 macro: a module condition
        // for DEP, nothing for ALL.
        EXPECT_EQ(screen->MyQProsesSystem.macro("WHERE2"), c.where2);
        EXPECT_EQ(sortedIds(screen->MyQProsesSystem), c.ids) << c.modul;
        // Auto-refresh moves from the summary query to the detail query.
        EXPECT_TRUE(screen->AutoRefreshOn(screen->MyQProsesSystem));
        EXPECT_FALSE(screen->AutoRefreshOn(screen->MyQProsesSystemGrp));
    }
}

TEST_F(JobToDo, ReRunAndDeleteActOnTheDetailPageOnly)
{
    auto screen = openScreen<Tfr_JobToDo>("Status Job Todo");
    // Snapshot of every job's id and state, showing that both buttons do nothing while only the
    // summary is on show.
    const QString before = scalar("SELECT GROUP_CONCAT(CONCAT(id,':',is_done)) FROM rwn_online.sys_jobtodo");
    screen->btlb_tools1->click();
    screen->btlb_Delete->click();
    // No question is asked, so neither button reached its action.
    EXPECT_TRUE(m_notifier->questions.isEmpty());
    EXPECT_EQ(scalar("SELECT GROUP_CONCAT(CONCAT(id,':',is_done)) FROM rwn_online.sys_jobtodo"), before);

    ASSERT_TRUE(selectRow(screen->DBGridEhKredit, "modul", "ALL"));
    screen->DBGridEhKreditDblClick();
    // A job in state 2 taken from the table, not from the seeded rows; after a yes, the re-run
    // button resets it to 0.
    const QString failed = scalar("SELECT id FROM rwn_online.sys_jobtodo WHERE is_done=2");
    ASSERT_TRUE(selectRow(screen->DBGridEh1, "id", failed));
    m_notifier->answerNext(true);
    screen->btlb_tools1->click();
    EXPECT_EQ(scalar("SELECT is_done FROM rwn_online.sys_jobtodo WHERE id=" + failed), "0");

    // The seeded open KRE job: a no keeps it and a yes deletes it.
    const QString kre = scalar("SELECT id FROM rwn_online.sys_jobtodo WHERE modul='KRE' AND is_done=0");
    ASSERT_TRUE(selectRow(screen->DBGridEh1, "id", kre));
    m_notifier->answerNext(false);
    screen->btlb_Delete->click();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM rwn_online.sys_jobtodo WHERE id=" + kre), "1");
    m_notifier->answerNext(true);
    screen->btlb_Delete->click();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM rwn_online.sys_jobtodo WHERE id=" + kre), "0");

    // One question for each click that reached a detail action, in click order.
    EXPECT_EQ(m_notifier->questions,
              QStringList({"Yakin ingin menjalankan ulang proses ini ?", "Yakin ingin menghapus proses ini ?",
                           "Yakin ingin menghapus proses ini ?"}));
    // The notices of kind 1, in order: one after the re-run and one after the confirmed delete.
    EXPECT_EQ(m_notifier->texts(1), QStringList({"Harap tunggu sampai proses selesai...", "proses telah dihapus..."}));

    // Neither action refreshes the list; the next refresh shows the queue
    // as it stands, keeps the chosen job and counts the rows in the footer.
    ASSERT_TRUE(selectRow(screen->DBGridEh1, "id", failed));
    // The detail query's tick is called by hand instead of waiting for the timer.
    screen->AutoRefreshTick(&screen->MyQProsesSystem);
    ASSERT_TRUE(WaitUntilDone()); // read in the background
    // The failed job is open again and the deleted KRE job is gone, so the list equals openIds().
    EXPECT_EQ(sortedIds(screen->MyQProsesSystem), openIds());
    EXPECT_EQ(screen->MyQProsesSystem.fieldText("id"), failed);
    EXPECT_EQ(screen->DBGridEh1->footerText(screen->MyQProsesSystem.fieldIndex("is_done")),
              QString::number(openIds().size()));
}

TEST_F(JobToDo, TheSpinValueSetsTheIntervalOfBothAndZeroStopsThem)
{
    auto screen = openScreen<Tfr_JobToDo>("Status Job Todo");
    // The spin value sets the refresh interval in seconds and leaves the summary refresh running.
    screen->cxSpinEdit1->setValue(12);
    EXPECT_EQ(screen->AutoRefreshSeconds(), 12);
    EXPECT_TRUE(screen->AutoRefreshOn(screen->MyQProsesSystemGrp));
    // Zero turns refresh off for both queries.
    screen->cxSpinEdit1->setValue(0);
    EXPECT_FALSE(screen->AutoRefreshOn(screen->MyQProsesSystemGrp));
    EXPECT_FALSE(screen->AutoRefreshOn(screen->MyQProsesSystem));
}

} // namespace
} // namespace tvx::test
