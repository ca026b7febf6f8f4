#pragma once

#include "AuthorisationTarget.h"

#include "foundation/db/SqlExec.h"

#include <QList>
#include <QString>

// The approval gate: an installation mode (scripts/install-approval-gate) in
// which the database itself holds each request's statements and runs an
// approved change through its own procedure, so an officer's account needs
// no right to write production tables. Without the mode nothing here is used.
namespace tvx {

struct GateStatement {
    QString lead;          // the script's text between the previous statement and this one
    QString text;          // the statement, without its ";"
    qint64 expected = -1;  // approved rows; -1: not checked
};

// What a request sends to the gate. The script is the one the approver
// approves; lead + text of every statement, then tail, rebuild it exactly.
struct GateChange {
    QString script;
    QList<qint64> expected; // rows per statement when known (else all -1)
    QString actions;        // log_support.aksi
    QString table;          // log_support.tabel
    QString rfm;            // log_support.no_rfm

    // Filled when the request is made.
    QString server;
    QString database;
    QList<GateStatement> statements;
    QString tail;
    QString hash;
};

// Splits the script into its statements (quotes and comments as the server
// reads them) and computes the hash over server, database and script.
// Expected counts are taken when they are given for every statement.
void PrepareGateChange(GateChange& change, const QString& server, const QString& database);

// "host:port" of the target's connection: the server named in the hash.
QString GateServerName(const AuthorisationTarget& target);

// True when the target's database has the gate installed and switched on.
// A failing question counts as off.
bool GateModeOn(const AuthorisationTarget& target);

// Writes the change of the pending request id through the gate's
// procedures (the requester is the session's own account). On failure the
// server's message is in error.
bool SubmitGateChange(const AuthorisationTarget& target, const QString& id,
                      const GateChange& change, QString* error);

// The decision on request id through the gate (the approver is the
// session's own account). Throws DbError with the gate's message.
void GateDecide(const AuthorisationTarget& target, const QString& id, bool approve,
                const QString& reason);

// Runs approved request id through the gate; its rows on success. Throws
// DbError with the gate's message (nothing was changed then).
qint64 RunGateApproved(const AuthorisationTarget& target, const QString& id);

// RunGateApproved as the script helpers report a script: a refusal is
// logged to the error file and shown (caption + " Gagal...!" and the
// gate's message) without the retry question, since running the same
// approval again cannot change the answer.
ScriptResult RunGateScript(const AuthorisationTarget& target, const QString& id,
                           const QString& caption);

} // namespace tvx
