#include "TestDb.h"

#include "foundation/config/IniFile.h"
#include "foundation/config/InstallSettings.h"
#include "foundation/util/Cipher.h"

#include <QDir>

namespace tvx::test {

ConnectionSettings ServerSettings(const QString& database)
{
    ConnectionSettings s;
    s.host = qEnvironmentVariable("TVX_TEST_DB_HOST", QStringLiteral("127.0.0.1"));
    s.port = qEnvironmentVariable("TVX_TEST_DB_PORT", QStringLiteral("33061")).toUInt();
    s.user = qEnvironmentVariable("TVX_TEST_DB_USER", QStringLiteral("tvx"));
    s.password = qEnvironmentVariable("TVX_TEST_DB_PASSWORD", QStringLiteral("tvx"));
    s.database = database;
    s.connectTimeoutSeconds = 10;
    // The throwaway server's own zone, in which the demo books were dated.
    s.timeZone = QStringLiteral("SYSTEM");
    return s;
}

std::unique_ptr<Connection> OpenServer(const QString& database)
{
    auto c = std::make_unique<Connection>();
    // The fixtures' own connection loads and cleans with texts of several
    // statements; the program's connections never take them.
    ConnectionSettings s = ServerSettings(database);
    s.multiStatements = true;
    c->open(s);
    return c;
}

void WriteServerConfiguration(const QString& ini, const QString& coreDatabase)
{
    const ConnectionSettings server = ServerSettings();
    const QString s = QStringLiteral("KONEKSI_01");
    WriteIni(ini, s, QStringLiteral("Name"), QStringLiteral("Test server"));
    WriteIni(ini, s, QStringLiteral("Host"), server.host);
    WriteIni(ini, s, QStringLiteral("Port"), QString::number(server.port));
    WriteIni(ini, s, QStringLiteral("UserName"), EncryptText(server.user));
    WriteIni(ini, s, QStringLiteral("Password"), EncryptText(server.password));
    WriteIni(ini, s, QStringLiteral("DatabaseName"), coreDatabase);
    SetInstallValue(ini, QStringLiteral("TicketHost"), server.host);
    SetInstallValue(ini, QStringLiteral("TicketPort"), QString::number(server.port));
    SetInstallValue(ini, QStringLiteral("TicketUser"), server.user);
    SetInstallValue(ini, QStringLiteral("TicketPassword"), server.password);
    // The program's sessions keep the test server's own zone too, so "today"
    // is the same day for the program and the fixtures.
    SetInstallValue(ini, QStringLiteral("TimeZone"), server.timeZone);
}

QString ScratchDir(const QString& name)
{
    // Under the folder the test started in: every form's creation moves the
    // current folder to the program's (a test's scratch folder), so later
    // tests would otherwise nest ever deeper until the path is too long.
    static const QString base = QDir::currentPath() + QStringLiteral("/scratch/");
    QDir dir(base + name);
    dir.removeRecursively();
    dir.mkpath(QStringLiteral("."));
    return dir.absolutePath() + u'/';
}

} // namespace tvx::test
