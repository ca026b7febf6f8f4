#pragma once

#include "foundation/db/Connection.h"

#include <QObject>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>

namespace tvx {

// A thread with a connection of its own to the core database, so that long
// EOD computations never hold up the window. Jobs run one after the other
// in the order posted, each with the worker's connection as the thread's
// core connection (CoreConnectionScope), so the SQL helpers they call send
// their statements over it.
//
// The connection takes the settings and database of the session's core
// connection when the worker is made; a job opens it with openConnection()
// (a no-op once open). A lost link is reconnected for the next statement,
// as the core connection does.
class EodWorker {
public:
    EodWorker();
    // A worker whose connection opens with these settings.
    explicit EodWorker(const ConnectionSettings& settings);
    // Stops the running job (as requestStop) and waits for the thread.
    ~EodWorker();
    EodWorker(const EodWorker&) = delete;
    EodWorker& operator=(const EodWorker&) = delete;

    void post(std::function<void()> job);

    // On the worker thread only. Throws DbError when the server cannot be
    // reached.
    void openConnection();

    // From the screen's thread: the running job should end. Sets the flag
    // the job's host reads and ends the statement the worker's connection
    // is running (KILL QUERY from a side session).
    void requestStop();
    // Before the next run.
    void clearStop() { m_stop = false; }
    const std::atomic<bool>& stopFlag() const { return m_stop; }

private:
    QThread m_thread;
    QObject* m_context;                       // lives in the thread
    std::unique_ptr<Connection> m_connection; // used in the thread only
    ConnectionSettings m_settings;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_busy{false};
};

} // namespace tvx
