#include "ChangeHistoryHook.h"

namespace tvx {
namespace {

ChangeHistoryHook& hook()
{
    static ChangeHistoryHook h;
    return h;
}

} // namespace

void SetSupportChangeHistoryHook(ChangeHistoryHook h) { hook() = std::move(h); }

const ChangeHistoryHook& SupportChangeHistoryHook() { return hook(); }

} // namespace tvx
