/*
 * Each support hook lives in one function-local static: setters replace it, getters return a
 * reference to it.
 */
#include "ChangeHistoryHook.h"

namespace tvx {
namespace {

ChangeHistoryHook& hook()
{
    // Built on first use and empty until set.
    static ChangeHistoryHook h;
    return h;
}

GateRowsHook& rowsHook()
{
    static GateRowsHook h;
    return h;
}

} // namespace

void SetSupportGateRowsHook(GateRowsHook h) { rowsHook() = std::move(h); }

const GateRowsHook& SupportGateRowsHook() { return rowsHook(); }

void SetSupportChangeHistoryHook(ChangeHistoryHook h) { hook() = std::move(h); }

const ChangeHistoryHook& SupportChangeHistoryHook() { return hook(); }

} // namespace tvx
