#include "TestDb.h"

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
    return s;
}

std::unique_ptr<Connection> OpenServer(const QString& database)
{
    auto c = std::make_unique<Connection>();
    c->open(ServerSettings(database));
    return c;
}

QString ScratchDir(const QString& name)
{
    QDir dir(QDir::currentPath() + QStringLiteral("/scratch/") + name);
    dir.removeRecursively();
    dir.mkpath(QStringLiteral("."));
    return dir.absolutePath() + u'/';
}

} // namespace tvx::test
