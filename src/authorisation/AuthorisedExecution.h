#pragma once

#include "ApprovalGate.h"
#include "SupportRecord.h"

#include "foundation/db/SqlExec.h"

#include <functional>

namespace tvx {

class BprLink;
class Query;

struct AuthorisedOutcome {
    bool approved = false;
    bool executed = false;   // the script ran and was committed
    qint64 rowsAffected = 0; // rows the script reported when executed
    QString approverId;      // the chosen authoriser's user_id when approved
    // With the approval gate: the approved request, to be run through
    // RunGateApproved (empty otherwise).
    QString gateRequestId;
    QString requestId; // the flg_otorisasi row of the request
    // A change of a critical table: the second approval (another approver,
    // its own request of the same change); empty otherwise.
    QString secondApproverId;
    QString secondRequestId;
    QString gateSecondRequestId;
};

struct AuthorisedRequest {
    SupportExecution execution;
    QString title;            // OtorisasiTitle; the transaction name when empty
    QString activityText;     // user_log text; the standard one when empty
    BprLink* link = nullptr;  // another installation: the request and the script go there
    Query* dataset = nullptr; // refreshed after a successful run
    // Only the approval: the screen runs its own statement afterwards
    // (nothing is logged or run here).
    bool approvalOnly = false;
    // The texts the approval gate keeps with the request (log and history
    // rows), when the installation has the gate; the approved object itself
    // is the execution's.
    GateChange gate;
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
// hashes to it on the same server and database.
AuthorisedOutcome RunAuthorisedExecution(const AuthorisedRequest& request);

// Fills the approved object of execution.executeSql on the target
// connection and its fingerprint. False (with the reason shown) when the
// script has no approved form or the target cannot be asked.
bool FingerprintExecution(SupportExecution& execution, Connection& target);

// The rows the approval expects of the script: its fingerprint, for the
// executor to check.
ScriptExpectation ApprovedExpectation(const SupportExecution& execution);

// Shown when the stored request does not carry the change's fingerprint.
inline const QString kApprovalWithoutHash =
    QStringLiteral("Maaf, otorisasi yang disetujui tidak memuat hash perubahan ini...!");

} // namespace tvx
