#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

// Texts around the SQL the helpers send: query templates' macros, the
// session tag and the masking of passwords before a statement reaches a
// log.
namespace tvx {

// Expands &NAME references of a template with the given values (keys in
// upper case). Unknown and empty macros expand to nothing.
QString ExpandMacros(const QString& sqlTemplate, const QHash<QString, QString>& upperCaseValues);

// "#" + login + CR LF + " " + sql: the first line is a comment that shows
// the program user in the server's process list and logs. Line breaks in
// the login name are blanked so the name can never end the comment.
QString TagSql(const QString& sql);

// The statement with every password literal replaced by '***':
// IDENTIFIED BY '...', IDENTIFIED BY PASSWORD '...', IDENTIFIED VIA/WITH
// ... USING/AS '...', PASSWORD('...') and SET PASSWORD ... = '...'.
QString MaskSecrets(const QString& sql);
// The password literals MaskSecrets would hide (their text between the
// quotes, as written in the statement).
QStringList SecretLiterals(const QString& sql);
// A server message about the statement, with the statement's password
// literals hidden too.
QString MaskMessage(const QString& message, const QString& sql);

} // namespace tvx
