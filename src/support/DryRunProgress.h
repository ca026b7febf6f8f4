#pragma once

#include "foundation/db/ScriptChecks.h"

namespace tvx {

// Runs the dry run of a query-mode script on a session of its own, on a
// thread beside the window, while a window says so with "Batal"; "Batal"
// (or closing that window) ends the session. The window is modal: nothing
// else of the program takes input meanwhile. Throws DbError when the
// session cannot be opened. previewCap: as DryRunScript.
DryRunResult DryRunWithProgress(const Connection& target, const QString& script, int seconds, int previewCap = 0);

} // namespace tvx
