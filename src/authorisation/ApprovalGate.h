#pragma once

#include "AuthorisationTarget.h"

#include "foundation/db/SqlExec.h"
#include "foundation/util/ChangeHash.h"

#include <QDateTime>
#include <QList>
#include <QString>

// The approval gate: an installation mode (scripts/install-approval-gate) in
// which the database itself holds each request's statements and runs an
// approved change through its own procedure, so an officer's account needs
// no right to write production tables, nor flg_otorisasi. Without the mode
// nothing here is used.
namespace tvx {

// A before-image of a table change, for the history record the gate writes
// when it runs the change (JSON texts as the history keeps them).
struct GateRow {
    int statementNo = 0; // 1-based
    QString table;
    QString action; // "Insert", "Update", "Delete"
    QString keyValues;
    QString oldValues;
    QString newValues;
    QString fieldKinds;
    QString generatedKey; // the key column the server fills on insert; empty when none
};

// What a request hands to the gate: the approved object (whose hash the
// request body carries) and the texts of its log and history rows.
struct GateChange {
    ApprovedChange change;
    QString hash;
    QString actions; // log_support.aksi
    QString table;   // log_support.tabel
    QString rfm;     // log_support.no_rfm
    QString rfmSubject;
    QString auditTrail;
    QString undoOf; // the history record an undo reverses
    // A second approval of a critical table's change: the first request,
    // to which the gate links this one.
    QString secondOf;
    QList<GateRow> rows;
    bool isEmpty() const { return change.isEmpty(); }
};

// True when the target's database has the gate installed and switched on.
// A failing question counts as off.
bool GateModeOn(const AuthorisationTarget& target);

// Files a request through the gate: a draft with the change's statements
// and rows, then the pending flg_otorisasi row with the body, addressed to
// approverId (the requester is the session's own account). The request's
// id; empty on failure, with the gate's message in error.
QString FileGateRequest(const AuthorisationTarget& target, const GateChange& change, const QString& approverId,
                        const QString& pesan, const QString& subject, const QDateTime& tgl, QString* error);

// Withdraws the session's own pending request. False when the gate refused.
bool WithdrawGateRequest(const AuthorisationTarget& target, const QString& id);

// The change a request holds in the gate, as it will run: its statements
// from the gate's tables on the target's server and database, and the hash
// the gate stored for it. found is false when the request has no gate
// request. Throws DbError.
struct GateRequestView {
    bool found = false;
    QString state;
    QString hash;
    ApprovedChange change;
};
GateRequestView ReadGateRequest(const AuthorisationTarget& target, const QString& id);

// The decision on request id through the gate (the approver is the
// session's own account); an approval names the hash of what the approver
// was shown. Throws DbError with the gate's message.
void GateDecide(const AuthorisationTarget& target, const QString& id, bool approve, const QString& reason,
                const QString& reviewedHash);

// Runs approved request id through the gate; its rows on success. Throws
// DbError with the gate's message (nothing was changed then).
qint64 RunGateApproved(const AuthorisationTarget& target, const QString& id);

// RunGateApproved as the script helpers report a script: a refusal is
// logged to the error file and shown (caption + " Gagal...!" and the
// gate's message) without the retry question, since running the same
// approval again cannot change the answer.
ScriptResult RunGateScript(const AuthorisationTarget& target, const QString& id, const QString& caption);

} // namespace tvx
