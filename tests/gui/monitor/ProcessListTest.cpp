#include "MonitorFixture.h"

#include "TestDb.h"
#include "foundation/config/Session.h"
#include "foundation/db/Tdm_bpr1.h"
#include "foundation/util/Dates.h"
#include "monitor/Tfr_ProcessList.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QThread>
#include <QTimer>

#include <mysql.h>

namespace tvx::test {
namespace {

class ProcessList : public MonitorFixture {
protected:
    void SetUp() override
    {
        MonitorFixture::SetUp();
        cleanUpNewRows("rwn_online", "user_log");
        cleanUpNewRows("rwn_online", "flg_otorisasi");
        cleanUpNewRows("rwn_online", "vasko_logbin");
        m_screen = openScreen<Tfr_ProcessList>("Status Process List");
    }
    void TearDown() override
    {
        m_screen.reset();
        MonitorFixture::TearDown();
    }
    // Makes the session's row current; false when it is not listed.
    bool select(unsigned long id)
    {
        m_screen->OpenOrRefresh();
        const int r = rowWith(m_screen->MyQProc, "Id", QString::number(id));
        if (r < 0)
            return false;
        m_screen->MyQProc.setCurrentRow(r);
        return true;
    }
    bool listed(unsigned long id) { return rowWith(m_screen->MyQProc, "Id", QString::number(id)) >= 0; }
    std::unique_ptr<Tfr_ProcessList> m_screen;
};

TEST_F(ProcessList, ShowsTheServersSessionsInTheEightColumns)
{
    EXPECT_EQ(m_screen->objectName(), "fr_ProcessList");
    EXPECT_EQ(m_screen->MyQProc.expandedSql(), "SHOW PROCESSLIST");
    EXPECT_EQ(m_screen->MyQProc.fetchMode(), Query::FetchMode::OnDemand);
    QStringList titles;
    for (const char* f : {"Id", "User", "Host", "db", "Command", "Time", "State", "Info"})
        titles << m_screen->Grid->filterModel()->headerData(m_screen->MyQProc.fieldIndex(f), Qt::Horizontal).toString();
    EXPECT_EQ(titles, QStringList({"ID", "User", "Host", "Database", "Command", "Time", "State", "Info"}));
    EXPECT_TRUE(listed(admin().threadId()));
    EXPECT_TRUE(listed(CreateDataModule().MyCon2.threadId()));
    m_screen->resize(1200, 600);
    picture(m_screen.get(), "process-list.png");
}

TEST_F(ProcessList, KillProcessEndsTheCurrentSessionWithoutAQuestion)
{
    auto victim = OpenServer();
    const unsigned long id = victim->threadId();
    ASSERT_TRUE(select(id));
    m_screen->btlb_tools1->click();
    // The server ends the session as soon as its thread sees the kill; the
    // timer's next ticks no longer list it.
    for (int i = 0; i < 50 && listed(id); ++i) {
        QThread::msleep(100);
        m_screen->RefreshTimerTimer();
        ASSERT_TRUE(WaitUntilDone()); // read in the background
    }
    EXPECT_FALSE(listed(id));
    EXPECT_THROW(victim->scalar("SELECT 1"), DbError);
    EXPECT_TRUE(m_notifier->questions.isEmpty());
}

TEST_F(ProcessList, KillQueryEndsTheStatementAndKeepsTheSession)
{
    auto victim = OpenServer();
    const unsigned long id = victim->threadId();
    const QByteArray sleep = "SELECT SLEEP(60)";
    ASSERT_EQ(mysql_send_query(victim->handle(), sleep.constData(), sleep.size()), 0);
    // The statement shows, whole, in the detail pane of its row.
    for (int i = 0; i < 50 && !m_screen->MyQProc.fieldText("Info").contains("SLEEP"); ++i) {
        QThread::msleep(100);
        ASSERT_TRUE(select(id));
    }
    EXPECT_EQ(m_screen->MyQProc.fieldText("Command"), "Query");
    EXPECT_EQ(m_screen->mem_info->toPlainText(), "SELECT SLEEP(60)");

    QElapsedTimer clock;
    clock.start();
    m_screen->bt_kill_query->click();
    mysql_read_query_result(victim->handle()); // SLEEP ends early, interrupted
    if (MYSQL_RES* res = mysql_store_result(victim->handle()))
        mysql_free_result(res);
    EXPECT_LT(clock.elapsed(), 30000);
    EXPECT_EQ(victim->scalar("SELECT 7"), "7"); // the session lives on
    // The server marks it idle just after the answer went out.
    for (int i = 0; i < 50 && m_screen->MyQProc.fieldText("Command") != "Sleep"; ++i) {
        QThread::msleep(100);
        ASSERT_TRUE(select(id));
    }
    EXPECT_EQ(m_screen->MyQProc.fieldText("Command"), "Sleep");
}

TEST_F(ProcessList, TheProgramsOwnSessionIsKilledOnlyAfterSayingSo)
{
    const unsigned long own = CreateDataModule().MyCon2.threadId();
    ASSERT_TRUE(select(own));
    m_notifier->answerNext(false);
    m_screen->btlb_tools1->click();
    ASSERT_EQ(m_notifier->questions.size(), 1);
    EXPECT_TRUE(m_notifier->questions[0].contains(QString::number(own)));
    EXPECT_EQ(CreateDataModule().MyCon2.threadId(), own);
    EXPECT_TRUE(listed(own));
}

TEST_F(ProcessList, HideSleepLeavesOutIdleSessions)
{
    auto idle = OpenServer();
    ASSERT_TRUE(select(idle->threadId()));
    m_screen->chk_hide_sleep->setChecked(true);
    EXPECT_FALSE(listed(idle->threadId()));
    for (int r = 0; r < m_screen->MyQProc.rowCount(); ++r)
        EXPECT_NE(m_screen->MyQProc.text(r, m_screen->MyQProc.fieldIndex("Command")), "Sleep");
    m_screen->chk_hide_sleep->setChecked(false);
    EXPECT_TRUE(listed(idle->threadId()));
}

TEST_F(ProcessList, TheTimerStartsAtSixtySecondsAndTheSpinBoxGovernsItFromItsFirstChange)
{
    EXPECT_EQ(m_screen->cxSpinEdit1->value(), 30);
    EXPECT_EQ(m_screen->Timer1->interval(), 60000);
    EXPECT_TRUE(m_screen->Timer1->isActive());
    m_screen->cxSpinEdit1->setValue(5);
    EXPECT_EQ(m_screen->Timer1->interval(), 5000);
    m_screen->cxSpinEdit1->setValue(0);
    EXPECT_FALSE(m_screen->Timer1->isActive());
    m_screen->cxSpinEdit1->setValue(12);
    EXPECT_TRUE(m_screen->Timer1->isActive());
    EXPECT_EQ(m_screen->Timer1->interval(), 12000);
}

// "Kill 1000" and "Kill 3000" each call their procedure of the core
// database, once and in that order (here a core database whose procedures
// record that they were called), and leave the shown list as it is: a
// session that ended meanwhile is still listed until the next refresh.
TEST_F(ProcessList, KillIdleProceduresCallTheirProcedureWithoutRefreshingTheList)
{
    run("DROP DATABASE IF EXISTS tvx_kill_calls");
    run("CREATE DATABASE tvx_kill_calls");
    run("CREATE TABLE tvx_kill_calls.called (n INT AUTO_INCREMENT PRIMARY KEY, proc VARCHAR(20))");
    run("CREATE PROCEDURE tvx_kill_calls.sp_kill1000() INSERT INTO tvx_kill_calls.called (proc) VALUES "
        "('sp_kill1000')");
    run("CREATE PROCEDURE tvx_kill_calls.sp_kill3000() INSERT INTO tvx_kill_calls.called (proc) VALUES "
        "('sp_kill3000')");
    auto gone = OpenServer();
    const unsigned long goneId = gone->threadId();
    ASSERT_TRUE(select(goneId));
    const int before = m_screen->MyQProc.rowCount();
    gone.reset();
    QThread::msleep(300); // the server lets the session go

    const QString core = Var().CoreDatabase;
    Var().CoreDatabase = "tvx_kill_calls";
    m_screen->bt_kill1000->click();
    m_screen->bt_kill3000->click();
    Var().CoreDatabase = core;
    EXPECT_EQ(admin().select("SELECT proc FROM tvx_kill_calls.called ORDER BY n").rows.size(), 2);
    EXPECT_EQ(scalar("SELECT GROUP_CONCAT(proc ORDER BY n) FROM tvx_kill_calls.called"), "sp_kill1000,sp_kill3000");
    run("DROP DATABASE tvx_kill_calls");
    EXPECT_EQ(m_screen->MyQProc.rowCount(), before) << "the list is not refreshed";
    EXPECT_TRUE(listed(goneId)) << "an ended session stays listed until the next refresh";
    EXPECT_TRUE(newRows("rwn_online", "vasko_logbin", "id").isEmpty()); // both calls succeeded
}

// "Kill Process" asks nothing, so after the timer's refresh the current row
// must still be the session the user chose, wherever it moved; a chosen
// session that ended leaves no row current, and the kill ends nobody.
TEST_F(ProcessList, ARefreshKeepsTheChosenSessionSoKillProcessNeverEndsAnother)
{
    auto a = OpenServer();
    auto b = OpenServer();
    auto c = OpenServer();
    const QString idB = QString::number(b->threadId());
    ASSERT_TRUE(select(b->threadId()));
    // One of a and c is listed above b (the list is in thread order):
    // ending it moves b up by one row.
    const int rowB = rowWith(m_screen->MyQProc, "Id", idB);
    const bool aAbove = rowWith(m_screen->MyQProc, "Id", QString::number(a->threadId())) < rowB;
    std::unique_ptr<Connection>& above = aAbove ? a : c;
    std::unique_ptr<Connection>& other = aAbove ? c : a;
    ASSERT_LT(rowWith(m_screen->MyQProc, "Id", QString::number(above->threadId())), rowB);
    const unsigned long aboveId = above->threadId();
    above.reset();
    for (int i = 0; i < 50 && listed(aboveId); ++i) {
        QThread::msleep(100);
        m_screen->RefreshTimerTimer();
        ASSERT_TRUE(WaitUntilDone()); // read in the background
    }
    ASSERT_FALSE(listed(aboveId));
    EXPECT_EQ(m_screen->CurrentSessionId(), idB);
    EXPECT_EQ(m_screen->MyQProc.fieldText("Id"), idB);

    // The chosen session ends by itself: the next refresh leaves no row
    // current, and "Kill Process" ends nobody.
    const QString rowsBefore = QString::number(m_screen->MyQProc.rowCount());
    b.reset();
    for (int i = 0; i < 50 && listed(idB.toULong()); ++i) {
        QThread::msleep(100);
        m_screen->RefreshTimerTimer();
        ASSERT_TRUE(WaitUntilDone()); // read in the background
    }
    ASSERT_FALSE(listed(idB.toULong()));
    EXPECT_TRUE(m_screen->CurrentSessionId().isEmpty());
    m_screen->btlb_tools1->click();
    EXPECT_TRUE(other->execute("SELECT 1").ok) << "the session listed after the ended one lives on";
    EXPECT_EQ(CreateDataModule().MyCon2.scalar("SELECT 1"), "1");
    EXPECT_TRUE(m_notifier->questions.isEmpty());
}

// "Hide Sleep" changes the rows; the chosen running session stays current.
TEST_F(ProcessList, HideSleepKeepsTheChosenRunningSession)
{
    auto sleeper = OpenServer();
    auto busy = OpenServer();
    auto later = OpenServer(); // running too, listed after busy
    const QByteArray sleep = "SELECT SLEEP(30)";
    ASSERT_EQ(mysql_send_query(busy->handle(), sleep.constData(), sleep.size()), 0);
    ASSERT_EQ(mysql_send_query(later->handle(), sleep.constData(), sleep.size()), 0);
    const QString id = QString::number(busy->threadId());
    for (int i = 0; i < 50 && m_screen->MyQProc.fieldText("Command") != "Query"; ++i) {
        QThread::msleep(100);
        ASSERT_TRUE(select(busy->threadId()));
    }
    const int shownRow = m_screen->Grid->currentSourceRow();
    m_screen->chk_hide_sleep->setChecked(true);
    ASSERT_NE(m_screen->Grid->currentSourceRow(), shownRow) << "idle sessions above it are hidden";
    EXPECT_EQ(m_screen->CurrentSessionId(), id);
    m_screen->bt_kill_query->click();
    mysql_read_query_result(busy->handle());
    if (MYSQL_RES* res = mysql_store_result(busy->handle()))
        mysql_free_result(res);
    EXPECT_TRUE(sleeper->execute("SELECT 1").ok);
    EXPECT_EQ(busy->scalar("SELECT 7"), "7");
    // The other running statement was left alone.
    EXPECT_TRUE(listed(later->threadId()));
    m_screen->RefreshTimerTimer();
    EXPECT_EQ(m_screen->MyQProc.text(rowWith(m_screen->MyQProc, "Id", QString::number(later->threadId())),
                                     m_screen->MyQProc.fieldIndex("Command")),
              "Query");
    const QByteArray kill = "KILL QUERY " + QByteArray::number(qulonglong(later->threadId()));
    admin().execute(QString::fromLatin1(kill));
    mysql_read_query_result(later->handle());
    if (MYSQL_RES* res = mysql_store_result(later->handle()))
        mysql_free_result(res);
}

TEST_F(ProcessList, FlushTableRunsOnlyAfterTheQuestionAndTheApproval)
{
    // Declined: no request, nothing written.
    m_notifier->answerNext(false);
    m_screen->bt_flush_tables->click();
    EXPECT_EQ(m_notifier->questions, QStringList{"Yakin akan menjalan proses ini ?"});
    EXPECT_TRUE(newRows("rwn_online", "flg_otorisasi", "id").isEmpty());

    m_notifier->answerNext(true);
    approverDecides(true);
    m_screen->bt_flush_tables->click();
    EXPECT_EQ(m_screen->cAksi, "Execute");
    EXPECT_EQ(newRows("rwn_online", "flg_otorisasi", "subject").value(0), "Execute Flush Table");
    EXPECT_EQ(newRows("rwn_online", "user_log", "kd_menu, ket"),
              QStringList{"fr_ProcessList|Execute Flush Table, Tanggal=" + LongDateId(Var().SystemDate) +
                          ", keterangan=CALL rwn_online.sp_flush_lock();"});
    EXPECT_TRUE(newRows("rwn_online", "vasko_logbin", "id").isEmpty());
}

} // namespace
} // namespace tvx::test
