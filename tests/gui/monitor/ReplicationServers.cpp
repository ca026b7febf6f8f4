/*
 * Brings up a MariaDB primary and replica on loopback through the project's start and stop
 * scripts. It points the replica at the primary's current binary log position and waits until the
 * replica has caught up. Primary, Replica and SlaveValue each open a new connection per call, so
 * nothing is held between calls except the servers and their data folders. Start comes before the
 * other calls, and Stop resumes a paused replica before shutting both servers down.
 */
#include "ReplicationServers.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>

namespace tvx::test {
namespace {

QString script(const char* name)
{
    return qEnvironmentVariable("TVX_SOURCE_DIR") + QStringLiteral("/scripts/") + QString::fromLatin1(name);
}

// Beside the test server's own folder, under the build tree.
QString dataDir(const char* name)
{
    return QDir(qEnvironmentVariable("TVX_TEST_DB_DIR") + QStringLiteral("/.."))
        .absoluteFilePath(QString::fromLatin1(name));
}

void runScript(const QStringList& args)
{
    // QProcess::execute returns the exit code, or a negative value when the program cannot start
    // or crashes, so each case fails with the full command line shown.
    const int rc = QProcess::execute(args.first(), args.mid(1));
    // A failed ASSERT returns only from this function; callers keep running, with the test already
    // marked failed.
    ASSERT_EQ(rc, 0) << args.join(u' ').toStdString();
}

void startServer(const char* dir, unsigned port, unsigned id)
{
    runScript({script("mariadb-start"), dataDir(dir), QString::number(port), QString::number(id)});
}

} // namespace

unsigned ReplicationServers::PrimaryPort()
{
    // For example, TVX_TEST_DB_PORT=40000 gives 40020 here and 40022 for the replica. A value that
    // is not a number parses as 0 and gives 20.
    return qEnvironmentVariable("TVX_TEST_DB_PORT", QStringLiteral("33061")).toUInt() + 20;
}

unsigned ReplicationServers::ReplicaPort() { return PrimaryPort() + 2; }

ConnectionSettings ReplicationServers::Settings(unsigned port)
{
    ConnectionSettings s;
    s.host = QStringLiteral("127.0.0.1");
    s.port = port;
    s.user = QStringLiteral("tvx");
    s.password = QStringLiteral("tvx");
    s.compress = false;
    s.connectTimeoutSeconds = 10;
    s.multiStatements = true; // the fixture sets servers up with several statements a text
    return s;
}

std::unique_ptr<Connection> ReplicationServers::Primary()
{
    auto c = std::make_unique<Connection>();
    c->open(Settings(PrimaryPort()));
    return c;
}

std::unique_ptr<Connection> ReplicationServers::Replica()
{
    auto c = std::make_unique<Connection>();
    c->open(Settings(ReplicaPort()));
    return c;
}

QString ReplicationServers::SlaveValue(const QString& column)
{
    const ResultSet rs = Replica()->select(QStringLiteral("SHOW SLAVE STATUS"));
    const int at = rs.columnIndex(column);
    // Gives an empty string when replication is not configured (no row) or when the column is not
    // in the result.
    return rs.rows.isEmpty() || at < 0 ? QString() : rs.rows.first().at(at).toString();
}

void ReplicationServers::Start()
{
    startServer("monitor-primary", PrimaryPort(), kPrimaryId);
    startServer("monitor-replica", ReplicaPort(), kReplicaId);
    // The replica reads the primary from its current position on.
    auto primary = Primary();
    // The position is read before the replica is configured, so the replica replays only what the
    // primary writes from here on.
    const ResultSet master = primary->select(QStringLiteral("SHOW MASTER STATUS"));
    ASSERT_EQ(master.rows.size(), 1);
    auto replica = Replica();
    // RESET SLAVE ALL drops master settings left in the replica's folder by an earlier run;
    // MASTER_CONNECT_RETRY=1 retries a lost primary every second.
    for (const QString& sql :
         {QStringLiteral("STOP SLAVE"), QStringLiteral("RESET SLAVE ALL"),
          QStringLiteral("CHANGE MASTER TO MASTER_HOST='127.0.0.1', MASTER_PORT=") + QString::number(PrimaryPort()) +
              QStringLiteral(", MASTER_USER='tvx', MASTER_PASSWORD='tvx', MASTER_CONNECT_RETRY=1, MASTER_LOG_FILE='") +
              master.rows[0][0].toString() + QStringLiteral("', MASTER_LOG_POS=") + master.rows[0][1].toString(),
          QStringLiteral("START SLAVE")}) {
        const ExecResult r = replica->execute(sql);
        ASSERT_TRUE(r.ok) << r.errorMessage.toStdString();
    }
    // This write moves the primary's position past the replica's start point, giving
    // EnsureReplicating something to wait for. REPLACE keeps it repeatable.
    const ExecResult r = primary->execute(QStringLiteral(
        "CREATE DATABASE IF NOT EXISTS repl_uji; CREATE TABLE IF NOT EXISTS repl_uji.t (id INT PRIMARY KEY); "
        "REPLACE INTO repl_uji.t VALUES (1)"));
    ASSERT_TRUE(r.ok) << r.errorMessage.toStdString();
    EnsureReplicating();
}

void ReplicationServers::EnsureReplicating()
{
    startServer("monitor-replica", ReplicaPort(), kReplicaId);
    ASSERT_TRUE(Replica()->execute(QStringLiteral("START SLAVE")).ok);
    // The target position is read once; writes made while polling are not waited for.
    const ResultSet master = Primary()->select(QStringLiteral("SHOW MASTER STATUS"));
    const QString file = master.rows[0][0].toString();
    const QString pos = master.rows[0][1].toString();
    QElapsedTimer clock;
    clock.start();
    // Polls every 100 ms for up to 30 s. All five fields must hold on the same pass, and each is
    // read over its own connection.
    while (clock.elapsed() < 30000) {
        if (SlaveValue(QStringLiteral("Slave_IO_Running")) == u"Yes" &&
            SlaveValue(QStringLiteral("Slave_SQL_Running")) == u"Yes" &&
            SlaveValue(QStringLiteral("Relay_Master_Log_File")) == file &&
            SlaveValue(QStringLiteral("Exec_Master_Log_Pos")) == pos &&
            SlaveValue(QStringLiteral("Seconds_Behind_Master")) == u"0")
            return;
        QThread::msleep(100);
    }
    FAIL() << "the replica did not catch up: " << SlaveValue(QStringLiteral("Last_IO_Error")).toStdString()
           << SlaveValue(QStringLiteral("Last_SQL_Error")).toStdString();
}

void ReplicationServers::StopReplicaServer() { runScript({script("mariadb-stop"), dataDir("monitor-replica")}); }

namespace {

qint64 replicaPid()
{
    QFile f(dataDir("monitor-replica") + QStringLiteral("/mysqld.pid"));
    // A missing pid file gives 0, and so does content that is not a number.
    return f.open(QIODevice::ReadOnly) ? f.readAll().trimmed().toLongLong() : 0;
}

} // namespace

void ReplicationServers::PauseReplicaServer()
{
    const qint64 pid = replicaPid();
    ASSERT_GT(pid, 0);
    // SIGSTOP freezes the process: its sockets stay open but no query gets an answer.
    ASSERT_EQ(::kill(pid_t(pid), SIGSTOP), 0);
}

void ReplicationServers::ResumeReplicaServer()
{
    if (const qint64 pid = replicaPid())
        ::kill(pid_t(pid), SIGCONT);
}

void ReplicationServers::Stop()
{
    // A stopped process does not run until it is continued, so it is resumed before the stop
    // script asks it to shut down. Exit codes are ignored so that the primary is stopped as well.
    ResumeReplicaServer();
    QProcess::execute(script("mariadb-stop"), {dataDir("monitor-replica")});
    QProcess::execute(script("mariadb-stop"), {dataDir("monitor-primary")});
}

} // namespace tvx::test
