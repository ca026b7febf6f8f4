/*
 * Lets the window's thread wait for a connection worker's job while its events keep running, and
 * tracks what those waits hold. WaitForJob lists the job and hands it to the installed JobWaiter
 * or to a plain event loop; the worker's finish() queues the wake-up onto the application's thread
 * through a slot shared with the job. Screens held during a wait are listed with their job, so
 * IsHeldByWait can walk an object's parent chain and CancelWaitsWithin can cancel the jobs of a
 * closing screen.
 */
#include "JobWait.h"

#include "Tdm_bpr1.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QList>
#include <QObject>
#include <QPointer>

#include <algorithm>

namespace tvx {
namespace {

// The plain waiter: the window's events run until the job is over.
class LoopWaiter : public JobWaiter {
public:
    void wait(WaitingJob& job) override
    {
        QEventLoop loop;
        job.setWakeUp([&loop] { loop.quit(); });
        // Looping on finished() covers a wake-up that already ran before it was set: exec is then
        // never entered.
        while (!job.finished())
            loop.exec();
        // Cleared so a late queued wake-up finds nothing to call once this loop is gone.
        job.setWakeUp(nullptr);
    }
};

std::unique_ptr<JobWaiter>& waiterSlot()
{
    static std::unique_ptr<JobWaiter> waiter;
    return waiter;
}

int g_waits = 0;
int g_background = 0;

struct Held {
    // Goes null when the screen is destroyed, so IsHeldByWait skips it; rootAddress still lets
    // ReleaseFromWait match the entry.
    QPointer<QObject> root;
    QObject* rootAddress;
    WaitingJob* job;
};

QList<Held>& holds()
{
    static QList<Held> list;
    return list;
}

QList<WaitingJob*>& waiting()
{
    static QList<WaitingJob*> jobs;
    return jobs;
}

bool within(const QObject* object, const QObject* root)
{
    for (const QObject* o = object; o; o = o->parent()) {
        if (o == root)
            return true;
    }
    return false;
}

} // namespace

WaitingJob::WaitingJob(QString server, std::function<void()> cancel)
    : m_server(std::move(server)),
      m_cancel(std::move(cancel)),
      m_wake(std::make_shared<std::function<void()>>())
{
}

void WaitingJob::cancel()
{
    // Cancels at most once, and not after the job is over.
    if (m_cancelRequested || m_finished)
        return;
    m_cancelRequested = true;
    if (m_cancel)
        m_cancel();
}

void WaitingJob::finish()
{
    m_finished = true;
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return;
    // The wake-up is read on the window's thread only; the shared slot
    // outlives the job object should the waiter have gone meanwhile.
    QMetaObject::invokeMethod(
        app,
        [wake = m_wake] {
            if (*wake)
                (*wake)();
        },
        Qt::QueuedConnection);
}

void WaitingJob::setWakeUp(std::function<void()> wake) { *m_wake = std::move(wake); }

void SetJobWaiter(std::unique_ptr<JobWaiter> waiter) { waiterSlot() = std::move(waiter); }

void WaitForJob(WaitingJob& job)
{
    CoreScopeSetAside aside;
    ++g_waits;
    waiting().append(&job);
    // Restores the count and the list however the wait ends, an exception included.
    struct Count {
        WaitingJob* job;
        ~Count()
        {
            --g_waits;
            waiting().removeOne(job);
        }
    } count{&job};
    if (waiterSlot()) {
        waiterSlot()->wait(job);
    } else {
        LoopWaiter plain;
        plain.wait(job);
    }
}

int ActiveJobWaits() { return g_waits; }

void HoldForWait(QObject* root, WaitingJob* job)
{
    if (root)
        holds().append({root, root, job});
}

void ReleaseFromWait(QObject* root, WaitingJob* job)
{
    QList<Held>& list = holds();
    // Searches from the end and removes one entry, so nested holds of the same screen and job are
    // released one at a time.
    for (qsizetype i = list.size() - 1; i >= 0; --i) {
        if (list.at(i).rootAddress == root && list.at(i).job == job) {
            list.removeAt(i);
            return;
        }
    }
}

bool IsHeldByWait(const QObject* object)
{
    for (const Held& h : holds()) {
        if (h.root && within(object, h.root))
            return true;
    }
    return false;
}

void CancelWaitsWithin(const QObject* root)
{
    if (!root) {
        // Loops over a copy, so a list changed while a job cancels does not disturb the loop.
        const QList<WaitingJob*> jobs = waiting();
        for (WaitingJob* job : jobs)
            job->cancel();
        return;
    }
    const QList<Held> list = holds();
    for (const Held& h : list) {
        if (h.root && within(h.root, root))
            h.job->cancel();
    }
}

void BackgroundWorkStarted() { ++g_background; }
// Held at zero: a surplus done does not make the count negative.
void BackgroundWorkDone() { g_background = std::max(0, g_background - 1); }
int BackgroundWorkPending() { return g_background; }

} // namespace tvx
