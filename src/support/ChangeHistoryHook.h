#pragma once

#include "SupportSaveTexts.h"

#include <functional>

namespace tvx {

class Connection;

// Statements that record an approved support change in the change history,
// run in the change's own script right after its statements. Given the save,
// the connection and database the script runs on, and the approver's
// user_id; an empty list records nothing. Set by the change-history area
// at start-up; without it the support table saves as it always has.
using ChangeHistoryHook = std::function<QStringList(const SupportSave& save, Connection& target,
                                                    const QString& database, const QString& approverId)>;

void SetSupportChangeHistoryHook(ChangeHistoryHook hook);
const ChangeHistoryHook& SupportChangeHistoryHook();

} // namespace tvx
