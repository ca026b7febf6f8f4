#pragma once

#include <QString>

#include <functional>

namespace tvx {

// Whether an installation's database has the approval gate switched on
// (scripts/install-approval-gate): its setting reads ON and its execution
// procedure exists. getValue runs one statement on that installation's
// connection; a failing question (no gate table) counts as off.
bool ApprovalGateOn(const QString& database, const std::function<QString(const QString&)>& getValue);

} // namespace tvx
