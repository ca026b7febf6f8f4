/*
 * Writes a demo connection into the configuration file one key at a time through WriteIni and
 * SetInstallValue, and returns true only when every single write succeeded.
 */
#include "DemoConfiguration.h"

#include "foundation/config/IniFile.h"
#include "foundation/config/InstallSettings.h"
#include "foundation/util/Cipher.h"

namespace tvx {

bool WriteDemoConfiguration(const QString& iniFile, const DemoServer& server)
{
    const QString s = QStringLiteral("KONEKSI_01");
    bool ok = true;
    auto write = [&](const QString& section, const char* key, const QString& value) {
        // The write is called before "&& ok", so one failed key never skips the later ones; ok
        // only records that something failed.
        ok = WriteIni(iniFile, section, QString::fromLatin1(key), value) && ok;
    };
    write(s, "Name", QStringLiteral("Demo Lokal"));
    write(s, "Host", server.host);
    write(s, "Port", server.port);
    // With personal accounts both account keys are written empty, so the file keeps no core
    // account.
    write(s, "UserName", server.personalAccounts ? QString() : EncryptText(server.user));
    write(s, "Password", server.personalAccounts ? QString() : EncryptText(server.password));
    write(s, "AkunPribadi", server.personalAccounts ? QStringLiteral("Y") : QStringLiteral("N"));
    write(s, "DatabaseName", QStringLiteral("rwn_online"));
    write(s, "DatabaseTemp", QStringLiteral("test"));
    write(s, "Id", QStringLiteral("DEMO"));
    write(s, "Online", QStringLiteral("N"));
    // The login offers the demo officer until someone else logs in.
    if (ReadIni(iniFile, s, QStringLiteral("User"), QString()).isEmpty())
        write(s, "User", QStringLiteral("officer"));
    write(QStringLiteral("Configuration"), "KoneksiDefault", QStringLiteral("0"));
    // The ticket server always gets the demo server's host and port; only its account can differ.
    ok = SetInstallValue(iniFile, QStringLiteral("TicketHost"), server.host) && ok;
    ok = SetInstallValue(iniFile, QStringLiteral("TicketPort"), server.port) && ok;
    // An empty ticketUser makes the ticket server use server.user and server.password as given,
    // also under personalAccounts, where the core account keys were written empty.
    const bool ownTicketAccount = !server.ticketUser.isEmpty();
    ok = SetInstallValue(iniFile, QStringLiteral("TicketUser"), ownTicketAccount ? server.ticketUser : server.user) &&
         ok;
    ok = SetInstallValue(iniFile, QStringLiteral("TicketPassword"),
                         ownTicketAccount ? server.ticketPassword : server.password) &&
         ok;
    return ok;
}

} // namespace tvx
