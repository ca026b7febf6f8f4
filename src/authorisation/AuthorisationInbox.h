#pragma once

#include "RequestStore.h"

namespace tvx {

// One pass of the authorisation inbox of an approver's session: the first
// pending request addressed to the user on the core server, then (unless
// the support table screen holds the BPR connection) one on each other
// installation. Each request is shown in the confirmation dialog, counting
// down, and the decision is written back. A server error reaches the
// caller (the main window's timer), which ends the tick there.
void RunAuthorisationInbox();

// Makes the main window's inbox tick run RunAuthorisationInbox.
void InstallAuthorisationInbox();

// Shows one request in the confirmation dialog and writes the decision.
// Returns the dialog's Tag (2 approved, 3 rejected, else undecided).
int HandleAuthorisationRequest(const RequestStore& store, const QString& id);

// A top-level or child widget of the application with that object name.
bool FormExists(const QString& objectName);

} // namespace tvx
