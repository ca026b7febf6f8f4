#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The connection sections "KONEKSI_01" ... "KONEKSI_25" of the configuration
// file and the clean-up the login form does at every start.
namespace tvx {

inline constexpr int kMaxConnections = 25;

// "KONEKSI_" + two-digit n; n counts from 1.
QString ConnectionSection(int n);

enum class ListingMode {
    Login,  // "KONEKSI_01 Empty" for a nameless first section; erase nameless 02-25
    Editor, // only the named sections, nothing erased
};

// The names of the connections in section order.
QStringList ListConnections(const QString& iniFile, ListingMode mode);

// A named connection section and its Name.
struct ConnectionEntry {
    QString section;
    QString name;
};
// The named sections in section order (nothing erased).
QList<ConnectionEntry> ConnectionEntries(const QString& iniFile);

// The first section number a new connection may take, 0 when all 25 are
// taken. A section is free when it has no Name; section 01 only while it
// holds no key at all, because the login keeps a nameless first section
// that holds settings as its "KONEKSI_01 Empty" entry.
int FirstFreeConnection(const QString& iniFile);

// Login form start-up: list (erasing nameless sections 02-25), drop the keys
// of older versions from every section and from "Configuration", erase "SID".
// Returns the login's connection list.
QStringList CleanUpConfigurationAtStart(const QString& iniFile);

} // namespace tvx

namespace tvx {

// The first enciphered value of a connection section ("UserName",
// "Password") that is set but cannot be deciphered; empty when both read.
QString UnreadableConnectionSetting(const QString& iniFile, const QString& section);

// The message naming such a value, for the login and the connect errors.
QString UnreadableSettingMessage(const QString& section, const QString& key);

} // namespace tvx
