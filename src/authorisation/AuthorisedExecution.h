#pragma once

#include "SupportRecord.h"

namespace tvx {

class BprLink;
class Query;

struct AuthorisedOutcome {
    bool approved = false;
    bool executed = false; // the script ran and was committed
    qint64 rowsAffected = 0; // rows the script reported when executed
    QString approverId;    // the chosen authoriser's user_id when approved
};

struct AuthorisedRequest {
    SupportExecution execution;
    QString title;        // OtorisasiTitle; the transaction name when empty
    QString activityText; // user_log text; the standard one when empty
    BprLink* link = nullptr; // another installation: the request and the script go there
    Query* dataset = nullptr; // refreshed after a successful run
};

// The authorised execution every approving screen shares: the request
// dialog with the record body, and after approval the activity row and the
// script (comment item naming the user, the statements, the extras) in one
// transaction with the retry question. Nothing is written or run unless
// the request was approved. The screen asks its own question first.
AuthorisedOutcome RunAuthorisedExecution(const AuthorisedRequest& request);

} // namespace tvx
