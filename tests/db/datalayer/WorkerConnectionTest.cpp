// Statements run on the connection's worker while the asking thread keeps
// its events running: "Batal", timeouts against a server that stopped
// answering, background reads, and one job per transaction.

#include "CoreFixture.h"

#include "foundation/db/JobWait.h"
#include "foundation/db/Query.h"
#include "foundation/db/SqlExec.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QThread>
#include <QTimer>

#include <csignal>

using namespace tvx;
using namespace tvx::test;

namespace {

// Statements of the session holding text, as the server lists them.
int runningStatements(Connection& admin, unsigned long session, const QString& text)
{
    return admin
        .scalar("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID=" + QString::number(session) +
                " AND INFO LIKE '%" + text + "%'")
        .toInt();
}

// Runs the window's events until done() or maxMs (a safety net).
bool waitFor(const std::function<bool()>& done, int maxMs = 60000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > maxMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    }
    return true;
}

// Presses "Batal" once the server runs the statement: a watcher that keeps
// looking while the statement is waited for.
class CancelWhenRunning {
public:
    CancelWhenRunning(Connection& admin, unsigned long session, const QString& text, std::function<void()> cancel)
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this, &admin, session, text, cancel] {
            if (m_pressed || runningStatements(admin, session, text) == 0)
                return;
            m_pressed = true;
            cancel();
        });
        m_timer.start(20);
    }
    bool pressed() const { return m_pressed; }

private:
    QTimer m_timer;
    bool m_pressed = false;
};

class WorkerConnection : public CoreFixture {};

TEST_F(WorkerConnection, StatementsOfTheWindowsThreadRunOnTheWorkerWhileItsEventsGoOn)
{
    Connection& c = dm().MyCon2;
    int ticks = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] { ++ticks; });
    tick.start(10);
    EXPECT_EQ(c.scalar("SELECT SLEEP(0.5)"), "0");
    EXPECT_GT(ticks, 5); // the events ran while the statement did
    EXPECT_EQ(ActiveJobWaits(), 0);
}

TEST_F(WorkerConnection, BatalEndsTheStatementOnTheServerAndKeepsTheSessionUsable)
{
    Connection& c = dm().MyCon2;
    const unsigned long session = c.threadId();
    CancelWhenRunning batal(admin(), session, "SELECT SLEEP(30)", [&] { c.cancelRunning(); });
    try {
        c.scalar("SELECT SLEEP(30)");
        ADD_FAILURE() << "the statement ran to its end";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.isCancelled());
        EXPECT_EQ(e.message(), kQueryCancelled);
    }
    EXPECT_TRUE(batal.pressed());
    // Gone from the server's list (it clears the row just after answering).
    EXPECT_TRUE(waitFor([&] { return runningStatements(admin(), session, "SELECT SLEEP") == 0; }, 5000));
    // The same session goes on: KILL QUERY ended the statement only.
    EXPECT_EQ(c.threadId(), session);
    EXPECT_EQ(c.scalar("SELECT 7"), "7");
}

// A read ended by "Batal" is cancelled however the server ends it: with
// "interrupted", or (a SLEEP in the WHERE returns 1 when killed) with no
// error and no rows, which must not pass for "nothing matched".
TEST_F(WorkerConnection, ADatasetReadEndedByBatalIsCancelledNotAnEmptyResult)
{
    Connection& c = dm().MyCon2;
    const unsigned long session = c.threadId();
    for (const char* sql : {"SELECT seq FROM dl_core.seq_1_to_3 WHERE SLEEP(30) = 0", "SELECT SLEEP(30)"}) {
        SCOPED_TRACE(sql);
        Query q(&c, sql);
        CancelWhenRunning batal(admin(), session, "SLEEP(30)", [&] { c.cancelRunning(); });
        try {
            q.open();
            ADD_FAILURE() << "the read came back as a result of " << q.rowCount() << " rows";
        } catch (const DbError& e) {
            EXPECT_TRUE(e.isCancelled());
            EXPECT_EQ(e.message(), kQueryCancelled);
        }
        EXPECT_TRUE(batal.pressed());
        EXPECT_EQ(q.lastOutcome().kind, DbErrorKind::Cancelled);
        EXPECT_EQ(c.scalar("SELECT 7"), "7");
    }
}

TEST_F(WorkerConnection, ATransactionRunsAsOneJobSoNoOtherStatementComesBetween)
{
    ASSERT_TRUE(admin()
                    .execute("DROP TABLE IF EXISTS dl_core.pair; CREATE TABLE dl_core.pair (id INT PRIMARY KEY) "
                             "ENGINE=InnoDB")
                    .ok);
    Connection& c = dm().MyCon2;
    // Another screen asks for a statement on the same connection while the
    // script's transaction runs: it runs after the transaction, not inside.
    QString seenInside;
    CancelWhenRunning other(admin(), c.threadId(), "DO SLEEP",
                            [&] { seenInside = c.scalar("SELECT @@in_transaction"); });
    const ScriptResult r = ExecScriptCore(
        {"INSERT INTO dl_core.pair VALUES (1);", "DO SLEEP(0.3);", "INSERT INTO dl_core.pair VALUES (2);"});
    EXPECT_TRUE(r.ok);
    ASSERT_TRUE(waitFor([&] { return !seenInside.isEmpty(); }));
    EXPECT_EQ(seenInside, "0");
    EXPECT_EQ(admin().scalar("SELECT COUNT(*) FROM dl_core.pair"), "2");
}

TEST_F(WorkerConnection, ALeasedSessionRefusesOtherHandlersAndHoldsBackgroundReads)
{
    Connection& c = dm().MyCon2;
    Query background(&c, "SELECT @@session.sql_select_limit");
    QString refused;
    {
        ConnectionLease lease(c);
        c.execute("SET SESSION sql_select_limit=5");
        QTimer other;
        other.setSingleShot(true);
        QObject::connect(&other, &QTimer::timeout, [&] {
            try {
                c.scalar("SELECT 1");
            } catch (const DbError& e) {
                refused = e.message();
            }
            background.openInBackground();
        });
        other.start(0);
        c.scalar("SELECT SLEEP(0.3)"); // the lease holder's own statement waits
        EXPECT_EQ(refused, ConnectionInUseMessage(c.serverLabel()));
        EXPECT_TRUE(background.isBusy());
        c.execute("SET SESSION sql_select_limit=DEFAULT");
    }
    ASSERT_TRUE(waitFor([&] { return !background.isBusy(); }));
    EXPECT_NE(background.text(0, 0), "5"); // read after the lease, never inside it
}

TEST_F(WorkerConnection, ABackgroundRefreshKeepsItsRowsUntilTheNewOnesComeAndBatalKeepsThem)
{
    Query q(&dm().MyCon2, "SELECT seq FROM dl_core.seq_1_to_3 WHERE SLEEP(&PAUSE) = 0 ORDER BY seq");
    q.setMacro("PAUSE", "0");
    QSignalSpy done(&q, &Query::done);
    q.openInBackground();
    EXPECT_TRUE(q.isBusy());
    EXPECT_FALSE(q.isActive());
    ASSERT_TRUE(waitFor([&] { return !q.isBusy(); }));
    ASSERT_EQ(done.count(), 1);
    EXPECT_TRUE(done.at(0).at(0).toBool());
    EXPECT_EQ(q.rowCount(), 3);

    q.setCurrentRow(2);
    q.setMacro("PAUSE", "10");
    q.refreshInBackground();
    EXPECT_EQ(q.rowCount(), 3); // shown meanwhile
    CancelWhenRunning batal(admin(), dm().MyCon2.threadId(), "SELECT seq", [&] { q.cancelRunning(); });
    ASSERT_TRUE(waitFor([&] { return batal.pressed() && !q.isBusy(); }));
    EXPECT_EQ(done.count(), 2);
    EXPECT_FALSE(done.at(1).at(0).toBool());
    EXPECT_EQ(q.lastOutcome().kind, DbErrorKind::Cancelled);
    EXPECT_EQ(q.rowCount(), 3);
    EXPECT_EQ(q.currentRow(), 2);
    ASSERT_TRUE(waitFor([&] { return runningStatements(admin(), dm().MyCon2.threadId(), "SELECT seq") == 0; }));
    EXPECT_EQ(GetValueCore("SELECT 1"), "1");
}

// A server of its own, stopped with SIGSTOP: it takes connections but never
// answers, like a hung host.
class StoppedServer : public CoreFixture {
protected:
    static unsigned port() { return qEnvironmentVariable("TVX_TEST_DB_PORT", QStringLiteral("33061")).toUInt() + 22; }
    static QString dir()
    {
        return QDir(qEnvironmentVariable("TVX_TEST_DB_DIR") + QStringLiteral("/..")).absoluteFilePath("stopped-server");
    }
    static qint64 pid()
    {
        QFile f(dir() + "/mysqld.pid");
        return f.open(QIODevice::ReadOnly) ? f.readAll().trimmed().toLongLong() : 0;
    }
    static void SetUpTestSuite()
    {
        CoreFixture::SetUpTestSuite();
        const QString script = qEnvironmentVariable("TVX_SOURCE_DIR") + "/scripts/mariadb-start";
        ASSERT_EQ(QProcess::execute(script, {dir(), QString::number(port()), "92"}), 0);
    }
    static void TearDownTestSuite()
    {
        if (const qint64 p = pid())
            ::kill(pid_t(p), SIGCONT);
        QProcess::execute(qEnvironmentVariable("TVX_SOURCE_DIR") + "/scripts/mariadb-stop", {dir()});
    }
    void TearDown() override
    {
        resume();
        CoreFixture::TearDown();
    }
    void stop() { ASSERT_EQ(::kill(pid_t(pid()), SIGSTOP), 0); }
    void resume() { ::kill(pid_t(pid()), SIGCONT); }
    static ConnectionSettings settings(int seconds)
    {
        ConnectionSettings s = ServerSettings();
        s.port = port();
        s.connectTimeoutSeconds = seconds;
        s.readTimeoutSeconds = seconds;
        s.writeTimeoutSeconds = seconds;
        s.label = "Cabang Uji";
        return s;
    }
};

TEST_F(StoppedServer, AStatementIsServerNotAnsweringAfterItsTimeoutAndTheLinkIsMadeAgainAtTheNextUse)
{
    Connection c("MyConBPR");
    int asked = 0;
    c.setLostHandler([&](Connection&) {
        ++asked;
        return true;
    });
    c.open(settings(2));
    const unsigned long before = c.threadId();
    stop();
    try {
        c.scalar("SELECT 1");
        ADD_FAILURE() << "a stopped server answered";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.isNotAnswering());
        EXPECT_EQ(e.message(), ServerNotAnsweringMessage("Cabang Uji", 2));
    }
    EXPECT_EQ(asked, 0); // no blind retry, no reconnect question
    EXPECT_FALSE(c.isOpen());
    resume();
    EXPECT_EQ(c.scalar("SELECT 1"), "1");
    EXPECT_NE(c.threadId(), before);
    EXPECT_EQ(asked, 0);
}

TEST_F(StoppedServer, ConnectingToAStoppedServerIsServerNotAnsweringAfterTheConnectTimeout)
{
    stop();
    Connection c;
    try {
        c.open(settings(2));
        ADD_FAILURE() << "a stopped server took the session";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.isNotAnswering());
        EXPECT_EQ(e.message(), ServerNotAnsweringMessage("Cabang Uji", 2));
    }
    EXPECT_FALSE(c.isOpen());
}

TEST_F(StoppedServer, BatalOnAStoppedServerCutsTheLinkAndTheNextUseMakesItAgain)
{
    Connection c;
    c.open(settings(30));
    stop();
    // Pressed once the statement waits for the server.
    QTimer batal;
    QObject::connect(&batal, &QTimer::timeout, [&] {
        if (c.currentJob() != 0) {
            batal.stop();
            c.cancelRunning();
        }
    });
    batal.start(20);
    try {
        c.scalar("SELECT 1");
        ADD_FAILURE() << "a stopped server answered";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.isCancelled());
    }
    EXPECT_FALSE(c.isOpen());
    resume();
    EXPECT_EQ(c.scalar("SELECT 2"), "2");
}

} // namespace
