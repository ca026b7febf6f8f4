#pragma once

#include "RequestStore.h"

namespace tvx {

// One pass of the authorisation inbox of an approver's session: the first
// pending request addressed to the user on the core server, then one on
// each other installation, through the pass's own link. Each request is shown in the confirmation dialog, counting
// down, and the decision is written back. A server error reaches the
// caller (the main window's timer), which ends the tick there.
void RunAuthorisationInbox();

// Makes the main window's inbox tick run RunAuthorisationInbox (called by
// main and by tests).
void InstallAuthorisationInbox();

// Told when another approver or copy decided the request first.
inline const QString kAlreadyDecided = QStringLiteral("Maaf, permintaan otorisasi ini sudah diputuskan sebelumnya...!");

// Shows one request in the confirmation dialog and writes the decision.
// Returns the dialog's decision (Approved, Rejected, Pending when left
// undecided); Cancelled without showing anything for the user's own
// request, and Cancelled with a warning when the request was decided
// meanwhile.
Decision HandleAuthorisationRequest(const RequestStore& store, const QString& id);

} // namespace tvx
