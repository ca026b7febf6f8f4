#pragma once

#include "ChangeComposition.h"

#include "authorisation/AuthorisedExecution.h"
#include "foundation/db/RowPreview.h"
#include "foundation/db/SqlExec.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

// The texts of one save of the support table: the approval request, the
// script that runs after approval (with its log_support row) and the
// activity text. No widget is involved.
namespace tvx {

struct SupportSave {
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
    // The approved object (the statements as they run with their expected
    // rows, on the target as the fingerprint names it) and its fingerprint.
    ApprovedChange change;
    QString hash;
    QString warning; // tables whose changes cannot be rolled back
    // The rows the dry run saw each statement touch (query mode), sent with
    // the request, and its fingerprint bound to the change's.
    ChangePreview preview;
    QString previewHash;
    QString recordHeader; // leading comment of the stored script: reference, hash, warning
    // A change of a critical table: its second approval (request and
    // approver), recorded with the first on the change's history.
    QString secondApprovalId;
    QString secondApproverId;
};

// "Jumlah Baris=": the rows each statement must change, as the approver
// reads them.
QString SupportRowCounts(const SupportSave& save);

// The leading comment of the stored script: the request's unique reference,
// its flg_otorisasi id, the fingerprint and any warning.
QString SupportRecordHeader(const QString& reference, const QString& requestId, const SupportSave& save);
// Counts more than 0 once the log_support row of that reference exists.
QString SupportCommitProbe(const QString& database, const QString& reference);

// N: "Query" in query mode or without a table, else "Table " + table.
QString SupportChangeName(const SupportSave& save);

// The approval request: caption, memo, title and the record body. Its
// execute text is left empty, so the shared execution only asks for the
// approval; the support table runs its own script afterwards. On another
// installation the request goes through link (ignored on the core).
AuthorisedRequest SupportApprovalRequest(const SupportSave& save, BprLink* link = nullptr);

// L: the activity text of the save.
QString SupportActivityLine(const SupportSave& save, const QDateTime& systemDate);

// The log_support row written in the same script as the change; its
// stored script begins with the record header.
QString SupportLogRow(const SupportSave& save, const QString& database, const QString& approverId,
                      const QString& userId);

// The activity row that goes into the script on a BPR connection.
QString SupportBprUserLogRow(const QString& database, const QString& userLogin, const QString& activity,
                             const QString& localIp, const QString& version);

} // namespace tvx
