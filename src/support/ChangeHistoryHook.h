#pragma once

#include "SupportSaveTexts.h"

#include <functional>

namespace tvx {

class Connection;

// Statements that record an approved support change in the change history,
// run in the change's own script right after its statements. Given the change,
// the connection and database the script runs on, the approver's user_id
// and the approval's flg_otorisasi id; an empty list records nothing. Set by the change-history area
// at start-up; without it the support table saves as it always has.
using ChangeHistoryHook = std::function<QStringList(const Change& change, Connection& target, const QString& database,
                                                    const QString& approverId, const QString& approvalId)>;

void SetSupportChangeHistoryHook(ChangeHistoryHook hook);
const ChangeHistoryHook& SupportChangeHistoryHook();

// With the approval gate the gate writes the history itself; the request
// hands it the change's before-images. Set by the change-history area.
using GateRowsHook = std::function<QList<GateRow>(const Change& change)>;
void SetSupportGateRowsHook(GateRowsHook hook);
const GateRowsHook& SupportGateRowsHook();

} // namespace tvx
