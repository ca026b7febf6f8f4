/*
 * Computes the Nominatif totals of a fixed list of items ahead of time on a worker lane, then
 * hands them to the run one at a time. The constructor posts one job, which opens the lane's
 * connection and works through kAhead in order. After each item the job records either the total
 * or none under the shared mutex, then wakes any waiter. take() blocks on that record and polls
 * the run's cancel flag every 50 ms. State is held by shared_ptr, so the job can outlive this
 * object. Destruction only raises the abandoned flag, and the job then records the remaining items
 * as none without computing them.
 */
#include "NominativePrefetch.h"

#include "EodChecks.h"
#include "EodWorker.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace tvx {

// Shared by this object and the lane job. The mutex guards every field, and ready is notified
// after each insert and once more when the job ends.
struct NominativePrefetch::State {
    std::mutex mutex;
    std::condition_variable ready;
    QHash<int, std::optional<Decimal>> done; // item -> total (none: failed)
    bool abandoned = false;
    bool finished = false;
};

namespace {

// The totals a full-mode run takes with Nominatif, in its order (the
// deposits and, unless configured so, the accruals come from the run's own
// queries; the accruals computed ahead are then left unused).
const EodItem kAhead[] = {EodItem::Tab,   EodItem::Bmhd,    EodItem::Kre, EodItem::Provisi, EodItem::Adm,
                          EodItem::Biaya, EodItem::Pyad,    EodItem::Wo,  EodItem::Ayda,    EodItem::Aba,
                          EodItem::Abp,   EodItem::BmhdAbp, EodItem::Ati, EodItem::Hak,     EodItem::Ppka};

// No prompt on the lane: what fails there is done again by the run.
class LaneHost : public EodHost {
public:
    explicit LaneHost(std::shared_ptr<NominativePrefetch::State> state, const std::atomic<bool>& stop)
        : m_state(std::move(state)),
          m_stop(stop)
    {
    }
    bool retryAfterConnectionError() override { return false; }
    void connectionDeclined() override {}
    // True once the worker's stop flag is set or the prefetch has been destroyed. The lane loop
    // checks it before each item, and EodChecks is also given this host.
    bool cancelRequested() const override
    {
        const std::lock_guard lock(m_state->mutex);
        return m_stop || m_state->abandoned;
    }

private:
    std::shared_ptr<NominativePrefetch::State> m_state;
    const std::atomic<bool>& m_stop;
};

} // namespace

NominativePrefetch::NominativePrefetch(EodWorker& lane, const EodInputs& inputs, const EodHost& runHost)
    : m_state(std::make_shared<State>()),
      m_runHost(runHost)
{
    // The lambda captures copies: a second owner of State, the worker pointer and a copy of the
    // inputs. The job therefore does not depend on this object staying alive.
    EodWorker* worker = &lane;
    lane.post([state = m_state, worker, inputs] {
        LaneHost host(state, worker->stopFlag());
        bool connected = true;
        try {
            worker->openConnection();
        } catch (const std::exception&) {
            // A failed connection does not end the job. Every item is still recorded (as none), so
            // take never waits on an entry that will not come, and the run computes those totals
            // itself.
            connected = false;
        }
        EodChecks checks(inputs, host);
        for (const EodItem item : kAhead) {
            std::optional<Decimal> value;
            if (connected && !host.cancelRequested()) {
                try {
                    value = checks.Nominatif(item);
                } catch (const std::exception&) {
                }
            }
            // A failed or skipped total is inserted as none too, which lets take tell "not yet"
            // apart from "failed ahead".
            const std::lock_guard lock(state->mutex);
            state->done.insert(int(item), value);
            state->ready.notify_all();
        }
        const std::lock_guard lock(state->mutex);
        state->finished = true;
        state->ready.notify_all();
    });
}

NominativePrefetch::~NominativePrefetch()
{
    const std::lock_guard lock(m_state->mutex);
    m_state->abandoned = true;
}

std::optional<Decimal> NominativePrefetch::take(EodItem item)
{
    // Items outside kAhead return none at once, without waiting.
    if (std::find(std::begin(kAhead), std::end(kAhead), item) == std::end(kAhead))
        return std::nullopt;
    std::unique_lock lock(m_state->mutex);
    for (;;) {
        const auto it = m_state->done.constFind(int(item));
        if (it != m_state->done.cend())
            return *it;
        if (m_state->finished)
            return std::nullopt;
        if (m_runHost.cancelRequested())
            throw EodCancelled();
        // The timed wait bounds how long a run cancel goes unseen to about 50 ms when no notify
        // arrives. The loop re-checks after every wake.
        m_state->ready.wait_for(lock, std::chrono::milliseconds(50));
    }
}

} // namespace tvx
