#pragma once

#include <QString>

#include <atomic>
#include <functional>
#include <memory>

class QObject;

namespace tvx {

// A job of a connection's worker that the window's thread waits for (a
// statement asked for by a handler). Made and waited for by Connection.
class WaitingJob {
public:
    WaitingJob(QString server, std::function<void()> cancel);

    bool finished() const { return m_finished; }
    // Ends the job's statement ("Batal"); the wait goes on until the job
    // reports back.
    void cancel();
    bool cancelRequested() const { return m_cancelRequested; }
    // The server the job waits for, for the busy strip.
    QString server() const { return m_server; }

    // On the worker: the job is over; wakes the waiter on the window's
    // thread.
    void finish();
    // On the window's thread: called once the job is over (the waiter ends
    // its event loop there).
    void setWakeUp(std::function<void()> wake);

private:
    QString m_server;
    std::function<void()> m_cancel;
    std::atomic<bool> m_finished{false};
    bool m_cancelRequested = false;
    std::shared_ptr<std::function<void()>> m_wake;
};

// Waits on the window's thread until a job is over, with the thread's
// events running meanwhile. The shell installs one that shows, on the
// screen whose handler waits, a strip with the seconds waited and "Batal",
// and keeps that screen's input away until the job is over.
class JobWaiter {
public:
    virtual ~JobWaiter() = default;
    virtual void wait(WaitingJob& job) = 0;
};

// Installs the waiter in use; nullptr restores the plain one (an event
// loop, no strip).
void SetJobWaiter(std::unique_ptr<JobWaiter> waiter);
// Waits with the installed waiter. While it waits, a CoreConnectionScope
// of the window's thread is set aside: handlers and timers that run
// meanwhile send their statements over their own connections.
void WaitForJob(WaitingJob& job);
// Waits open on the window's thread now (nested ones each count).
int ActiveJobWaits();

// A screen waiting for a job keeps what is meant for it until the job is
// over: its input, its timers' ticks and the rows of its datasets. The
// waiter holds the screen (any QObject; its children are held with it).
void HoldForWait(QObject* root, WaitingJob* job);
void ReleaseFromWait(QObject* root, WaitingJob* job);
// The object or one of its parents is held.
bool IsHeldByWait(const QObject* object);
// Cancels the jobs waited for by root or a screen inside it (the screen
// closes); with nullptr every job waited for.
void CancelWaitsWithin(const QObject* root);

// Background work under way (datasets opening or refreshing, monitor
// passes): counted from its start to its "done", on the window's thread.
// Tests wait for it to come back to 0 instead of waiting a fixed time.
void BackgroundWorkStarted();
void BackgroundWorkDone();
int BackgroundWorkPending();

} // namespace tvx
