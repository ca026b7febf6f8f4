#pragma once

#include "EodHost.h"
#include "EodItems.h"

#include "foundation/util/Decimal.h"

#include <memory>
#include <optional>

namespace tvx {

class EodWorker;

// The nominative totals of a full-mode run, computed ahead on a second
// connection (a worker of their own) in the order the run takes them,
// while the run's own connection reads the journal. The run takes each
// total at its step; a total that failed ahead is computed again at its
// step, so an error shows where it would without the second connection.
class NominativePrefetch {
public:
    NominativePrefetch(EodWorker& lane, const EodInputs& inputs, const EodHost& runHost);
    // The lane stops after the total it is computing.
    ~NominativePrefetch();
    NominativePrefetch(const NominativePrefetch&) = delete;
    NominativePrefetch& operator=(const NominativePrefetch&) = delete;

    // The total computed ahead (waits for it); none when it failed ahead or
    // is not among those computed ahead. Throws EodCancelled on a stop.
    std::optional<Decimal> take(EodItem item);

    struct State;

private:
    std::shared_ptr<State> m_state;
    const EodHost& m_runHost;
};

} // namespace tvx
