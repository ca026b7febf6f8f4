#pragma once

#include "ChangeComposition.h"

#include "authorisation/AuthorisedExecution.h"
#include "authorisation/Change.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

// The texts of one support change (a save of the support table, an undo):
// the approval request, the script that runs after approval (with its
// log_support row) and the activity text. No widget is involved.
namespace tvx {

// "Jumlah Baris=": the rows each statement must change, as the approver
// reads them.
QString SupportRowCounts(const Change& change);

// The leading comment of the stored script: the request's unique reference,
// its flg_otorisasi id, the fingerprint and any warning.
QString SupportRecordHeader(const QString& reference, const QString& requestId, const Change& change);
// Counts more than 0 once the log_support row of that reference exists.
QString SupportCommitProbe(const QString& database, const QString& reference);

// N: "Query" in query mode or without a table, else "Table " + table.
QString SupportChangeName(const Change& change);

// The approval request of a prepared change: caption, memo, title and the
// record body's texts. It is approval only: the shared execution asks for
// the approval and the caller runs the change afterwards
// (RunApprovedSupportChange). On another installation the request goes
// through link (ignored on the core).
AuthorisedRequest SupportApprovalRequest(const Change& change, BprLink* link = nullptr);

// L: the activity text of the save.
QString SupportActivityLine(const Change& change, const QDateTime& systemDate);

// The log_support row written in the same script as the change; its
// stored script begins with the record header.
QString SupportLogRow(const Change& change, const QString& database, const QString& approverId, const QString& userId);

// The activity row that goes into the script on a BPR connection.
QString SupportBprUserLogRow(const QString& database, const QString& userLogin, const QString& activity,
                             const QString& localIp, const QString& version);

} // namespace tvx
