/*
 * Test fixture for the core data layer. Once per test program it rebuilds the core and BPR
 * databases from the demo SQL through the mariadb client, and it switches the server's general log
 * into mysql.general_log. Before each test it points the session at a scratch directory and writes
 * the server configuration. It then empties the shared tables and the log, and connects the data
 * module. sentBy reads that log per server connection, and kill ends a connection and waits for
 * the server to drop it.
 */
#include "CoreFixture.h"

#include "foundation/config/IniFile.h"
#include "foundation/config/InstallSettings.h"
#include "foundation/config/Session.h"
#include "foundation/util/Cipher.h"

#include <QFile>
#include <QProcess>
#include <QThread>

namespace tvx::test {
namespace {

// Builds db from the demo's core schema and routines with the command-line
// client (the files use its DELIMITER syntax).
void loadCoreSchema(Connection& c, const QString& db)
{
    // Dropping and recreating the database means each build starts only from the schema files.
    ASSERT_TRUE(
        c.execute(QStringLiteral("DROP DATABASE IF EXISTS %1; CREATE DATABASE %1 CHARACTER SET utf8mb4").arg(db)).ok);
    // TVX_SOURCE_DIR must point at the source tree, or the files are not found and the assert
    // fails.
    const QString dir = qEnvironmentVariable("TVX_SOURCE_DIR") + QStringLiteral("/demo/sql/");
    QByteArray script;
    // The routines file follows the schema, and the newline keeps the two files' boundary lines
    // apart.
    for (const char* name : {"10_core_schema.sql", "20_core_routines.sql"}) {
        QFile f(dir + QLatin1String(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << qPrintable(f.fileName());
        script += f.readAll() + '\n';
    }
    const ConnectionSettings s = ServerSettings();
    QProcess client;
    // The script is fed on standard input with the credentials from ServerSettings; --protocol=TCP
    // makes the client connect over the network.
    client.start(QStringLiteral("mariadb"),
                 {QStringLiteral("--host=") + s.host, QStringLiteral("--port=") + QString::number(s.port),
                  QStringLiteral("--protocol=TCP"), QStringLiteral("--user=") + s.user,
                  QStringLiteral("--password=") + s.password, QStringLiteral("--default-character-set=utf8mb4"), db});
    ASSERT_TRUE(client.waitForStarted());
    client.write(script);
    client.closeWriteChannel();
    // The load may take up to 120 s; a nonzero exit reports the client's stderr.
    ASSERT_TRUE(client.waitForFinished(120000));
    ASSERT_EQ(client.exitCode(), 0) << client.readAllStandardError().toStdString();
}

void run(Connection& c, const QString& sql)
{
    const ExecResult r = c.execute(sql);
    ASSERT_TRUE(r.ok) << r.errorMessage.toStdString();
}

} // namespace

void CoreFixture::SetUpTestSuite()
{
    // Built once per test program; each test empties what it uses.
    static bool built = false;
    if (built)
        return;
    built = true;
    auto c = OpenServer();
    loadCoreSchema(*c, kCoreDb);
    loadCoreSchema(*c, kBprDb);
    // The general_log settings are global and record every connection's statements into
    // mysql.general_log, which sentBy reads.
    run(*c, QStringLiteral("CREATE DATABASE IF NOT EXISTS ticket_support;"
                           "CREATE DATABASE IF NOT EXISTS sync_cbs;"
                           "CREATE TABLE IF NOT EXISTS sync_cbs.vasko_logbin ("
                           " id BIGINT NOT NULL AUTO_INCREMENT PRIMARY KEY, waktu VARCHAR(20) NOT NULL DEFAULT '',"
                           " source_bin LONGTEXT NULL, AppVer VARCHAR(20) NULL, error_msg TEXT NULL);"
                           "SET GLOBAL log_output='TABLE'; SET GLOBAL general_log=1"));
}

void CoreFixture::SetUp()
{
    m_dir = ScratchDir(QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    ResetSession();
    VaskosoftVAR& v = Var();
    v.AppDir = m_dir;
    v.IniFileName = m_dir + QStringLiteral("TVXSupport.ini");
    v.CoreDatabase = kCoreDb;
    // Authorisation requests are stored in the same core database.
    v.OtorisasiDatabase = kCoreDb;
    v.UserLogin = QStringLiteral("officer1");
    v.UserId = QStringLiteral("21");

    WriteServerConfiguration(v.IniFileName, kCoreDb);

    m_admin = OpenServer();
    // Both databases are emptied table by table, so a table a test writes to must be in this list
    // to start each test empty.
    for (const QString& db : {kCoreDb, kBprDb}) {
        for (const char* table : {"parameter", "hari_libur", "user_log", "vasko_logbin", "daftar_dblock", "app_support",
                                  "user", "app_kode_kantor", "neraca_saldo"})
            run(admin(), QStringLiteral("DELETE FROM %1.`%2`").arg(db, QLatin1String(table)));
    }
    // Truncating the log lets sentBy see only this test's statements.
    run(admin(), QStringLiteral("DELETE FROM sync_cbs.vasko_logbin; TRUNCATE TABLE mysql.general_log"));

    // The data module connects only after the configuration file exists and the tables are empty.
    CreateDataModule().ConnectCore();
}

void CoreFixture::TearDown()
{
    FreeDataModule();
    m_admin.reset();
    ResetSession();
}

QString CoreFixture::readFile(const QString& name) const
{
    QFile f(m_dir + name);
    // A missing file gives an empty string, the same as an empty file.
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

QStringList CoreFixture::sentBy(unsigned long threadId) const
{
    const ResultSet rs = m_admin->select(
        QStringLiteral("SELECT argument FROM mysql.general_log WHERE command_type='Query' AND thread_id=%1 "
                       "ORDER BY event_time")
            .arg(threadId));
    QStringList out;
    for (const QVariantList& row : rs.rows)
        out << (row.value(0).typeId() == QMetaType::QByteArray ? QString::fromUtf8(row.value(0).toByteArray())
                                                               : row.value(0).toString());
    return out;
}

void CoreFixture::kill(Connection& victim)
{
    const unsigned long id = victim.threadId();
    run(admin(), QStringLiteral("KILL %1").arg(id));
    // Wait until the server has really ended the session.
    for (int i = 0; i < 100; ++i) {
        if (admin().scalar(QStringLiteral("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID=%1").arg(id)) ==
            u"0")
            return;
        QThread::msleep(20);
    }
}

} // namespace tvx::test
