#pragma once

#include <QString>

namespace tvx {

// Points the configuration file at a local server holding the demo
// databases: KONEKSI_01 "Demo Lokal" on host:port with the account
// enciphered (or personal accounts), the ticket server on the same server,
// KoneksiDefault 0, and
// the demo officer as the login name offered when none was used yet.
// Other sections and keys are kept.
struct DemoServer {
    QString host = QStringLiteral("127.0.0.1");
    QString port = QStringLiteral("33306");
    QString user;
    QString password;
    // Each user connects with their own account (the demo with the approval
    // gate): no account is stored for the core server.
    bool personalAccounts = false;
    QString ticketUser; // the ticket server's account; user when empty
    QString ticketPassword;
};

bool WriteDemoConfiguration(const QString& iniFile, const DemoServer& server);

} // namespace tvx
