#pragma once

#include "Connection.h"

#include <QThread>

#include <functional>
#include <mutex>
#include <set>

namespace tvx {

// The thread that owns a connection's handle: jobs run one after the other
// in the order posted. Ending it runs the jobs still queued first.
class ConnectionWorker {
public:
    explicit ConnectionWorker(const QString& name);
    ~ConnectionWorker();
    ConnectionWorker(const ConnectionWorker&) = delete;
    ConnectionWorker& operator=(const ConnectionWorker&) = delete;

    void post(std::function<void()> job);
    bool isCurrentThread() const { return QThread::currentThread() == &m_thread; }

private:
    QThread m_thread;
    QObject* m_context; // lives in the thread
};

// What a connection shares with the threads that cancel its statements:
// the job running, the link's socket and server session, and the settings
// a side session needs. Everything under the mutex.
struct LinkGuard {
    std::mutex mutex;
    qintptr socket = -1;        // of the open link; -1 when none
    unsigned long threadId = 0; // the link's server session
    ConnectionSettings settings;
    quint64 running = 0;         // job running now; 0 when none
    quint64 cancelledUpTo = 0;   // jobs up to this number are cancelled
    std::set<quint64> cancelled; // further cancelled jobs
    bool linkCut = false;        // the running job's link was cut
    int queued = 0;              // jobs posted and not yet over
    quint64 nextJob = 1;

    bool isCancelled(quint64 job) const { return job <= cancelledUpTo || cancelled.count(job) > 0; }
};

// Shuts the link's socket in both directions: a read or write blocked on it
// returns at once (the handle is closed later by its own thread).
void CutSocket(qintptr socket);

// Ends the job's running statement: KILL QUERY of the link's server session
// from a side session, made on a thread of its own; when the job still runs
// 2 s later the link is cut (the worker's read ends at once). Nothing
// happens when the job is no longer running by then.
void EndRunningStatement(const std::shared_ptr<LinkGuard>& guard, quint64 job);
// From a side session on a thread of its own, without waiting: KILL QUERY
// of a session whose link the program dropped (a timeout), or KILL of the
// whole session (its connection went away with a statement running).
void EndQueryAway(const ConnectionSettings& settings, unsigned long session);
void EndSessionAway(const ConnectionSettings& settings, unsigned long session);

} // namespace tvx
