#pragma once

#include "SupportSaveTexts.h"

#include "foundation/db/SqlExec.h"

namespace tvx {

class BprLink;
class Connection;

// Before the request is sent: fingerprints the script on its target
// connection, checks the engine of every table it writes and decides the
// change's route (the approval gate when the target's database has it on).
// A table that cannot roll back gives the warning (shown to the officer
// here, to the approver in the body, kept on the record) and, in query
// mode, no dry run; so does a script whose written tables cannot all be
// told. Otherwise query mode runs the script in a transaction that is
// always rolled back, on a session of its own within the dry run's time
// limit, and its rows per statement become the expected counts. False
// (with the reason shown) when the target cannot be asked, the dry run
// fails or the officer stops it: nothing is sent then.
bool PrepareSupportChange(Change& change, Connection& target);

inline const QString kNoDryRunWithGate =
    QStringLiteral("Perhatian, dengan gate otorisasi database uji coba script tidak dijalankan (akun anda tidak dapat "
                   "mengubah data): jumlah baris tiap statement tidak diperiksa...!");

// Runs an approved support change (its approverId and requestId filled)
// on the route its preparation decided. Client path: the user-naming
// comment, the change script and its log_support row (naming the approver;
// its stored script begins with a comment carrying a reference unique to
// this run, the request id and the fingerprint) as one script in one
// transaction, with the retry question; the script runs only while it
// hashes to the approved fingerprint and every statement changes the
// expected rows. On the core connection the activity row is written first;
// on a BPR connection it is part of the script, in that installation's
// user_log (link: the installation's link, required when change.bpr). Gate
// path: the gate's procedure runs the approved request and writes the
// log_support row itself; the activity row is written beside it. texts:
// the request's texts (process name, menu code). Fills executed,
// rowsAffected (the change statements' own rows) and scriptLines.
ScriptResult RunApprovedSupportChange(Change& change, const SupportExecution& texts, BprLink* link);

} // namespace tvx
