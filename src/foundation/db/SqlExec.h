#pragma once

#include "Connection.h"

#include <QtGlobal>

#include <QString>
#include <QStringList>

// Running statements and scripts through the data module's connections.
// The execution helpers never throw for a failing statement: they log it
// (error file "MySQLError.sql" beside the program and the table
// vasko_logbin) and return false. The single-value helpers let a server
// error reach the caller as DbError.
namespace tvx {

class BprLink;

// The outcome of a script: true when it ran and was committed, with the
// rows its statements reported.
struct ScriptResult {
    bool ok = false;
    qint64 rowsAffected = 0;
    explicit operator bool() const { return ok; }
};

// Core connection: the tagged statement; on failure a vasko_logbin row in
// CoreDatabase (statement without tag), no file entry.
bool ExecSQLCore(const QString& sql);
// A link to another installation: on failure the file entry and, when
// online, the vasko_logbin row in the link's database (tagged statement).
bool ExecSQLBPR(BprLink& link, const QString& sql);
// Ticket connection: on failure the file entry and, when online, the row
// in sync_cbs.vasko_logbin (its date from the installation's BPR database).
bool ExecSQLSurrounding(const QString& sql);

// A script (the lines, each ended by CR LF) in one transaction on the core
// connection or a link. A failure is logged, rolled back and offered again
// ("<caption> Gagal...!, Coba lagi (Retry n) ?") as often as the user
// answers Yes.
ScriptResult ExecScriptCore(const QStringList& lines, const QString& caption = QString());
ScriptResult ExecScriptBPR(BprLink& link, const QStringList& lines, const QString& caption = QString());

// A user_log row in CoreDatabase; blank ket is stored as NULL.
bool WriteUserLog(const QString& formName, const QString& ket);

// First column of the first row of the tagged statement as text; empty
// when there is no row. Throw DbError.
QString GetValueCore(const QString& sql);
QString GetValueBPR(BprLink& link, const QString& sql);
QString GetValueTesting(const QString& sql);
QString GetValueSurrounding(const QString& sql);

// The entry appended to the error file for a failed statement.
QString SqlErrorEntry(const QString& message, int retry, const QString& sql);
// Path of the error file.
QString SqlErrorFile();

} // namespace tvx
