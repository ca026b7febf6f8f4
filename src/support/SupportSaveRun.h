#pragma once

#include "SupportSaveTexts.h"

#include "foundation/db/SqlExec.h"

namespace tvx {

class BprLink;
class Connection;

// Before the request is sent: fingerprints the script on its target
// connection and checks the engine of every table it writes. A table that
// cannot roll back gives the warning (shown to the officer here, to the
// approver in the body, kept on the record) and, in query mode, no dry run;
// so does a script whose written tables cannot all be told. Otherwise query
// mode runs the script in a transaction that is always rolled back, on a
// session of its own within the dry run's time limit, and its rows per
// statement become the expected counts. False (with the reason shown) when
// the target cannot be asked, the dry run fails or the officer stops it:
// nothing is sent then.
bool PrepareSupportSave(SupportSave& save, Connection& target);

inline const QString kNoDryRunWithGate =
    QStringLiteral("Perhatian, dengan gate otorisasi database uji coba script tidak dijalankan (akun anda tidak dapat "
                   "mengubah data): jumlah baris tiap statement tidak diperiksa...!");

// Runs an approved save of the support table: the user-naming comment, the
// change script and its log_support row (naming the approver; its stored
// script begins with a comment carrying a reference unique to this run, the
// request id and the fingerprint) as one script in one transaction, with
// the retry question. The script runs only while it hashes to the approved
// fingerprint and every statement changes the expected rows. On the core
// connection the activity row is written first; on a BPR connection it is
// part of the script, in that installation's user_log (link: the
// installation's link, required when save.bpr). Ok when the script was
// committed (ScriptList is then cleared); the rows are then the change
// statements' own. With the approval gate (gateRequestId not empty) the
// change runs through the gate's procedure, which writes the log_support
// row itself; the activity row is written beside it.
ScriptResult RunApprovedSupportSave(const SupportSave& save, const SupportExecution& approved,
                                    const QString& approverId, BprLink* link, const QString& requestId = QString(),
                                    const QString& gateRequestId = QString());

} // namespace tvx
