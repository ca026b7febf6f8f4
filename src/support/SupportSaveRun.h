#pragma once

#include "SupportSaveTexts.h"

#include "foundation/db/SqlExec.h"

namespace tvx {

class BprLink;

// Runs an approved save of the support table: the user-naming comment, the
// change script and its log_support row (naming the approver) as one
// script in one transaction, with the retry question. On the core
// connection the activity row is written first; on a BPR connection it is
// part of the script, in that installation's user_log (link: the
// installation's link, required when save.bpr). Ok when the script was
// committed (ScriptList is then cleared). With the approval gate
// (gateRequestId not empty) the change runs through the gate's procedure,
// which writes the log_support row itself; the activity row is written
// beside it.
ScriptResult RunApprovedSupportSave(const SupportSave& save, const SupportExecution& approved,
                                    const QString& approverId, BprLink* link,
                                    const QString& gateRequestId = QString());

} // namespace tvx
