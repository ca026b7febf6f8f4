#pragma once

#include "ApprovalGate.h"
#include "Change.h"
#include "SupportRecord.h"

#include "foundation/db/SqlExec.h"

#include <functional>

namespace tvx {

class BprLink;
class Query;

struct AuthorisedRequest {
    // The texts of the request (body, caption, memo, activity) and, unless
    // the request is approval only, the statements to run (executeSql).
    SupportExecution execution;
    // The change on its road. A screen that prepared it (the support table,
    // an undo) hands it in prepared, with its route; otherwise
    // RunAuthorisedExecution prepares executeSql on the target.
    Change change;
    QString title;            // OtorisasiTitle; the transaction name when empty
    QString activityText;     // user_log text; the standard one when empty
    BprLink* link = nullptr;  // another installation: the request and the script go there
    Query* dataset = nullptr; // refreshed after a successful run
    // Only the approval: the screen runs its own statement or script
    // afterwards (nothing is logged or run here).
    bool approvalOnly = false;
    // With the approval gate: the before-images the gate writes into its
    // history record when it runs the change.
    QList<GateRow> gateRows;
    // Runs with the request's id before its flg_otorisasi row is written
    // (the row preview goes first); false with the reason stops the request.
    std::function<bool(const AuthorisationTarget&, const QString& id, QString* error)> beforeFiling;
};

// The request to run one maintenance statement on the core server (the
// process list's flush, the binary logs' retention): name is the action and
// the button's caption, the statement is both shown and run, the menu code
// is the screen's, the dataset refreshed afterwards.
AuthorisedRequest MaintenanceRequest(const QString& actionWord, const QString& name, const QString& sql,
                                     const QString& menuCode, Query* dataset);

// The authorised execution every approving screen shares: the request
// dialog with the record body, and after approval the activity row and the
// script (comment item naming the user, the statements, the extras) in one
// transaction with the retry question. Nothing is written or run unless
// the request was approved. The screen asks its own question first.
//
// The script is fingerprinted on its target before the request is sent (the
// body carries the short form); an approval counts only when the stored
// request carries that fingerprint, and the script runs only while it still
// hashes to it on the same server and database. Returns the change with its
// decision, approval ids and, when it ran, its result.
Change RunAuthorisedExecution(const AuthorisedRequest& request);

// The steps of the road without the dialogs, for callers and tests that
// have the decision by other means.

// Where the request goes and its change runs: the link's installation or
// the core.
AuthorisationTarget RequestTarget(const AuthorisedRequest& request);

// Prepares the change of a request that is not approval only: fingerprints
// executeSql on the target unless the change already carries a hash, and
// decides the route (the gate when the target has it and there is an
// approved object). False (with the reason shown) when the script has no
// approved form or the target cannot be asked.
bool PrepareExecution(Change& change, const QString& executeSql, const AuthorisationTarget& target);

// The route of a prepared change: the gate when the approved object is not
// empty and the target's database has the gate switched on.
ChangeRoute RouteOn(const ApprovedChange& approved, bool gateOn);

// The record body the approver reads: the request's texts with the
// change's approved object, warning and preview fingerprint, requested by
// userLogin on the system date.
QString ApprovalRequestBody(const AuthorisedRequest& request, const Change& change, const QString& userLogin,
                            const QDateTime& systemDate);

// The change handed to the gate with a request: the approved object and the
// texts of its log and history rows.
GateChange GateChangeOf(const AuthorisedRequest& request, const Change& change);

// Files the request of a prepared change as the request dialog's "Kirim"
// does, addressed to approverId with the reason: through the gate on the
// gate route. The request's id; empty with the reason in error.
QString FileApprovalRequest(const AuthorisedRequest& request, const Change& change, const QString& approverId,
                            const QString& reason, QString* error);

// An approval of requestId (decided by approverName) stands only when the
// approver is not the requester and the stored request names the change's
// hash in full; otherwise the reason is shown and false returned.
bool ApprovalStands(const AuthorisationTarget& target, const Change& change, const QString& requestId,
                    const QString& approverName);

// Runs an approved change of a request that is not approval only, on the
// change's route: the activity row, then the script (client path) or the
// gate's procedure. Fills executed, rowsAffected and scriptLines.
void ExecuteApproved(const AuthorisedRequest& request, Change& change);

// Shown when the stored request does not carry the change's fingerprint.
inline const QString kApprovalWithoutHash =
    QStringLiteral("Maaf, otorisasi yang disetujui tidak memuat hash perubahan ini...!");

} // namespace tvx
