#pragma once

#include <QString>

// The fingerprint that binds an approval to what runs: SHA-256 (lower-case
// hex) of the server, the database and the script joined by line feeds, as
// UTF-8. The database computes the same value as
//   SHA2(CONCAT_WS(CHAR(10), server, db, script), 256)
// on utf8mb4 text, so a check inside the server and one in the program agree.
namespace tvx {

QString ChangeHash(const QString& server, const QString& database, const QString& script);

// The short form shown to people (the first 12 hex digits).
QString ShortChangeHash(const QString& hash);

} // namespace tvx
