/*
 * Serves the fixed PC's clock, or the real one when none is set. Each guard installs its facts as
 * the process's PcFacts and clears them again when destroyed.
 */
#include "FixedPcFacts.h"

namespace tvx::test {

QDateTime FixedPcFacts::now() const { return clock.isValid() ? clock : QDateTime::currentDateTime(); }

PcFactsGuard::PcFactsGuard()
{
    auto facts = std::make_unique<FixedPcFacts>();
    m_facts = facts.get();
    SetPcFacts(std::move(facts));
}

PcFactsGuard::~PcFactsGuard() { SetPcFacts(nullptr); }

} // namespace tvx::test
