/*
 * Helpers for the scratch configuration file named by Var().IniFileName: writeConnection writes
 * Name, Host and Port to the section ConnectionSection(n) gives, and iniValue reads a key back.
 */
#include "ShellFixture.h"

#include "foundation/config/Connections.h"
#include "foundation/config/IniFile.h"
#include "foundation/config/Session.h"

namespace tvx::test {

void ShellFixture::writeConnection(int n, const QString& name, const QString& host, const QString& port)
{
    const QString s = ConnectionSection(n);
    WriteIni(Var().IniFileName, s, QStringLiteral("Name"), name);
    WriteIni(Var().IniFileName, s, QStringLiteral("Host"), host);
    WriteIni(Var().IniFileName, s, QStringLiteral("Port"), port);
}

QString ShellFixture::iniValue(const QString& section, const QString& key)
{
    // A missing key reads as an empty string.
    return ReadIni(Var().IniFileName, section, key, QString());
}

} // namespace tvx::test
