#pragma once

#include "Connection.h"

#include <QtGlobal>

#include <QString>
#include <QStringList>

#include <functional>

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
    QList<qint64> statementRows; // per statement, in order
    explicit operator bool() const { return ok; }
};

// What one statement did, for callers that need more than success: the
// rows it affected, or the server's message when it failed.
struct SqlOutcome {
    qint64 rowsAffected = 0;
    QString error;
};

// The rows the first statements of a script must affect, checked inside its
// transaction: a difference rolls everything back and is reported with the
// statement and both counts, without the retry question (running it again
// cannot change the answer).
//
// An approved change also carries its fingerprint: the item changeItem of
// the script's lines, as its approved object (its statements with the
// expected rows, on the connection's server (ServerIdentity) and database),
// must hash (ChangeHash) to approvedHash, or nothing runs. And a
// statement that counts more than 0 once the script's commit has landed (its
// log row, found by a reference unique to it): when the link drops during
// COMMIT, the executor reconnects and asks it, so the change is known done
// or not done; without it the outcome is reported as unknown and not
// offered again.
struct ScriptExpectation {
    QStringList statements; // their texts, to name the one that differs
    QList<qint64> rows;     // expected rows of each
    QString approvedHash;
    QString approvedServer;   // what the hash was computed with, to name
    QString approvedDatabase; // what differs
    int changeItem = 1;       // after the comment item naming the user
    QString commitProbe;
};

// Test seam: called with the script's connection just before its COMMIT
// (committed false) and just after the server confirmed it (committed
// true); returning true there makes the executor treat the confirmation as
// lost with the link. Empty in production.
// What the officer is told when the link dropped during COMMIT.
inline const QString kCommitLostDone =
    QStringLiteral("Koneksi ke server terputus saat COMMIT; perubahan dipastikan SUDAH tersimpan...!");
inline const QString kCommitLostNotDone =
    QStringLiteral("Maaf, koneksi ke server terputus saat COMMIT; perubahan dipastikan BELUM tersimpan...!");
inline const QString kCommitLostUnknown =
    QStringLiteral("Maaf, koneksi ke server terputus saat COMMIT dan status perubahan tidak dapat dipastikan, "
                   "periksa data sebelum mengulang...!");

using CommitSeam = std::function<bool(Connection& connection, bool committed)>;
void SetCommitSeam(CommitSeam seam);

// Core connection: the tagged statement; on failure a vasko_logbin row in
// CoreDatabase (statement without tag), no file entry.
bool ExecSQLCore(const QString& sql, SqlOutcome* outcome = nullptr);
// A link to another installation: on failure the file entry and, when
// online, the vasko_logbin row in the link's database (tagged statement).
bool ExecSQLBPR(BprLink& link, const QString& sql, SqlOutcome* outcome = nullptr);
// Ticket connection: on failure the file entry and, when online, the row
// in sync_cbs.vasko_logbin (its date from the installation's BPR database).
bool ExecSQLSurrounding(const QString& sql, SqlOutcome* outcome = nullptr);

// A script (the lines, each ended by CR LF) in one transaction on the core
// connection or a link, sent one statement at a time; after each the server
// must still report the transaction open. A failure is logged, rolled back
// and offered again ("<caption> Gagal...!, Coba lagi (Retry n) ?") as often
// as the user answers Yes. The session's settings are applied again
// afterwards.
ScriptResult ExecScriptCore(const QStringList& lines, const QString& caption = QString(),
                            const ScriptExpectation& expected = {});
ScriptResult ExecScriptBPR(BprLink& link, const QStringList& lines, const QString& caption = QString(),
                           const ScriptExpectation& expected = {});

// The message for a statement whose rows differ from the expected count;
// empty when every expected count was met.
QString ExpectationMismatch(const ScriptExpectation& expected, const QList<qint64>& actual);

// Why an approved script may not run on the connection: empty when its
// change item hashes to the approved fingerprint; else a message naming what
// differs (server, database or script). Throws DbError.
QString ApprovalMismatch(Connection& connection, const QStringList& lines, const ScriptExpectation& expected);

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
