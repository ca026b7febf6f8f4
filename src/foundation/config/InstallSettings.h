#pragma once

#include <QString>

// Values of the installation rather than of the user: the credential pass
// phrase, the update host, the ticket server, the built-in settings of the
// BPR and testing connections, the notification server, and the accounts of
// the test-server refresh. They live in the section "Installation" of the
// configuration file; account names are plain, passwords are stored
// enciphered with the credential cipher. A missing key reads as its default.
namespace tvx {

inline const QString kInstallSection = QStringLiteral("Installation");

// Reads a value by key ("TicketHost", "TicketPassword", ...); enciphered
// values come back deciphered. Unknown keys read as empty text.
QString InstallValue(const QString& iniFile, const QString& key);
// Writes a value, enciphering it when the key holds a secret.
bool SetInstallValue(const QString& iniFile, const QString& key, const QString& value);
// The built-in default of a key.
QString InstallDefault(const QString& key);
bool IsInstallSecret(const QString& key);

// The time zone of every database session ("TimeZone"; the default when
// the value is blank).
QString SessionTimeZone(const QString& iniFile);

// Loads what must be in force before anything else: the cipher pass phrase
// and the TLS policy of every database link.
void LoadInstallSettings(const QString& iniFile);

} // namespace tvx
