#pragma once

#include "ScriptedModalRunner.h"

#include <QString>

#include <functional>

namespace tvx {
class Tfr_OtorisasiCetak;
}

namespace tvx::test {

// The action for the next request dialog: the request goes to "kadivit",
// who decides at once, writing the request row as the approver's copy
// would (on the installation the dialog asks), approving or rejecting with
// the reason. `meanwhile` runs after the request is sent, before the
// decision.
ScriptedModalRunner::Action ApproverDecides(bool approve, const QString& reason = "Belum lengkap",
                                            std::function<void(Tfr_OtorisasiCetak&)> meanwhile = {});

} // namespace tvx::test
