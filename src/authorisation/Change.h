#pragma once

#include "RequestStore.h"

#include "foundation/db/RowImage.h"
#include "foundation/db/RowPreview.h"
#include "foundation/db/SqlExec.h"
#include "foundation/util/ChangeHash.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace tvx {

// How an approved change runs: on the program's own session (the client
// path) or through the approval gate's procedure. Decided once, when the
// change is prepared; every later step reads it.
enum class ChangeRoute { Undecided, Client, Gate };

// One change on its road, from the screen that composes it to the script
// that runs it: each step fills its own part and hands the value on.
struct Change {
    // --- Composition: what the officer's screen composed.
    bool queryMode = false;
    bool bpr = false;    // another installation, through the screen's link
    QString table;       // nama_table: database, full stop, table
    QString rfmNumber;   // no_rfm
    QString rfmSubject;  // cnama_rfm
    QString bprDatabase; // the link's database (BprDatabase) on another installation
    QString actions;     // cAksi
    QString auditTrail;  // cAuditTrail
    QString script;      // cScriptSQL
    // Each statement of the script with the rows it must change: 1 each in
    // table mode, the dry run's counts in query mode (none when the dry run
    // could not run).
    ScriptExpectation expected;
    // For the change history: the rows behind the statements (table mode),
    // when the officer asked for approval, and the change this one undoes.
    QList<RowImage> images;
    QDateTime requestedAt;
    QString undoOf;

    // --- Preparation: the approved object (the statements as they run with
    // their expected rows, on the target as the fingerprint names it), its
    // fingerprint, the warning on tables that cannot roll back, the rows the
    // dry run saw (query mode) with their fingerprint, and the route.
    ApprovedChange approvedChange;
    QString hash;
    QString warning;
    ChangePreview preview;
    QString previewHash;
    ChangeRoute route = ChangeRoute::Undecided;

    // --- Approval: the decision on the request (and, for a critical table,
    // the second request by another approver).
    Decision decision = Decision::Pending;
    QString requestId; // the flg_otorisasi row of the request
    QString approverId;
    QString secondRequestId;
    QString secondApproverId;

    // --- Execution: the script lines that ran (kept after a failure), the
    // leading comment of the stored script, and the result.
    QStringList scriptLines;
    QString recordHeader; // reference, request id, hash, warning
    bool executed = false;
    qint64 rowsAffected = 0; // the change statements' own rows

    bool approved() const { return decision == Decision::Approved; }
    bool throughGate() const { return route == ChangeRoute::Gate; }
};

} // namespace tvx
