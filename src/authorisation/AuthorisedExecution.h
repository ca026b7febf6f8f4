#pragma once

#include "ApprovalGate.h"
#include "SupportRecord.h"

namespace tvx {

class BprLink;
class Query;

struct AuthorisedOutcome {
    bool approved = false;
    bool executed = false; // the script ran and was committed
    qint64 rowsAffected = 0; // rows the script reported when executed
    QString approverId;    // the chosen authoriser's user_id when approved
    // With the approval gate: the approved request, to be run through
    // RunGateApproved (empty otherwise).
    QString gateRequestId;
};

struct AuthorisedRequest {
    SupportExecution execution;
    QString title;        // OtorisasiTitle; the transaction name when empty
    QString activityText; // user_log text; the standard one when empty
    BprLink* link = nullptr; // another installation: the request and the script go there
    Query* dataset = nullptr; // refreshed after a successful run
    // Only the approval: the screen runs its own statement afterwards
    // (nothing is logged or run here).
    bool approvalOnly = false;
    // The change the approval gate holds for the request, when the
    // installation has the gate: its script is executeSql unless set here
    // (screens that run their own script after the approval set it).
    GateChange gate;
};

// The authorised execution every approving screen shares: the request
// dialog with the record body, and after approval the activity row and the
// script (comment item naming the user, the statements, the extras) in one
// transaction with the retry question. Nothing is written or run unless
// the request was approved. The screen asks its own question first.
AuthorisedOutcome RunAuthorisedExecution(const AuthorisedRequest& request);

} // namespace tvx
