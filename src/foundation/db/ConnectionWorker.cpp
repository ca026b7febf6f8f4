#include "ConnectionWorker.h"

#include "JobWait.h"
#include "SessionKill.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#ifdef _WIN32
#include <winsock2.h>
#else
#include <sys/socket.h>
#endif

#include <thread>

namespace tvx {
namespace {

std::mutex g_timeoutsMutex;
DbTimeouts g_timeouts;

// How long a cancelled statement may take to end after KILL QUERY before
// its link is cut.
constexpr int kCutAfterMs = 2000;

// The side session only sends KILL; it need not wait long for a server
// that does not answer (the cut follows anyway).
ConnectionSettings sideSettings(ConnectionSettings s)
{
    s.connectTimeoutSeconds = qBound(1, s.connectTimeoutSeconds, 5);
    s.readTimeoutSeconds = 5;
    s.writeTimeoutSeconds = 5;
    return s;
}

// Ends a session's statement or the session itself from a side session on
// a thread of its own: the caller never waits for the server.
void killAway(const ConnectionSettings& settings, unsigned long session, KillScope scope)
{
    std::thread([settings = sideSettings(settings), session, scope] {
        try {
            KillSession(settings, session, scope);
        } catch (const DbError&) {
            // The server is away: it ends the session itself when it sees
            // the link gone.
        }
    }).detach();
}

bool stillRunning(LinkGuard& guard, quint64 job)
{
    const std::lock_guard lock(guard.mutex);
    return guard.running == job;
}

} // namespace

void SetDbTimeouts(const DbTimeouts& timeouts)
{
    const std::lock_guard lock(g_timeoutsMutex);
    g_timeouts = timeouts;
}

DbTimeouts CurrentDbTimeouts()
{
    const std::lock_guard lock(g_timeoutsMutex);
    return g_timeouts;
}

QString ConnectionInUseMessage(const QString& server)
{
    return QStringLiteral("Maaf, koneksi ke server ") + server +
           QStringLiteral(" sedang dipakai layar lain, silahkan ulangi sebentar lagi...!");
}

QString ServerNotAnsweringMessage(const QString& server, int seconds)
{
    return QStringLiteral("Server not answering: ") + server + QStringLiteral(", tidak ada jawaban dalam ") +
           QString::number(seconds) + QStringLiteral(" detik...!");
}

void EndQueryAway(const ConnectionSettings& settings, unsigned long session)
{
    killAway(settings, session, KillScope::Statement);
}

void EndSessionAway(const ConnectionSettings& settings, unsigned long session)
{
    killAway(settings, session, KillScope::Session);
}

ConnectionWorker::ConnectionWorker(const QString& name)
    : m_context(new QObject)
{
    m_context->moveToThread(&m_thread);
    QObject::connect(&m_thread, &QThread::finished, m_context, &QObject::deleteLater);
    m_thread.setObjectName(name.isEmpty() ? QStringLiteral("ConnectionWorker") : name);
    m_thread.start();
}

ConnectionWorker::~ConnectionWorker()
{
    // Queued jobs run first: the quit is queued behind them.
    QMetaObject::invokeMethod(
        m_context, [this] { m_thread.quit(); }, Qt::QueuedConnection);
    m_thread.wait();
}

void ConnectionWorker::post(std::function<void()> job)
{
    QMetaObject::invokeMethod(m_context, std::move(job), Qt::QueuedConnection);
}

void CutSocket(qintptr socket)
{
#ifdef _WIN32
    ::shutdown(SOCKET(socket), SD_BOTH);
#else
    ::shutdown(int(socket), SHUT_RDWR);
#endif
}

void EndRunningStatement(const std::shared_ptr<LinkGuard>& guard, quint64 job)
{
    unsigned long thread = 0;
    ConnectionSettings settings;
    {
        const std::lock_guard lock(guard->mutex);
        if (guard->running != job)
            return;
        thread = guard->threadId;
        settings = sideSettings(guard->settings);
    }
    if (thread != 0) {
        std::thread([guard, job, thread, settings] {
            try {
                Connection side(QStringLiteral("KillQuery"));
                side.open(settings);
                // The statement the job runs now, by its query id, so that
                // a statement that began after the job ended is never hit;
                // a server without query ids gets the session's KILL QUERY.
                QString kill = QStringLiteral("KILL QUERY ") + QString::number(thread);
                try {
                    const QString queryId =
                        side.scalar(QStringLiteral("SELECT QUERY_ID FROM information_schema.PROCESSLIST WHERE ID=") +
                                    QString::number(thread));
                    if (!queryId.isEmpty())
                        kill = QStringLiteral("KILL QUERY ID ") + queryId;
                } catch (const DbError&) {
                }
                if (stillRunning(*guard, job))
                    side.execute(kill);
            } catch (const DbError&) {
                // The server does not take the side session: the cut follows.
            }
        }).detach();
    }
    std::thread([guard, job] {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < kCutAfterMs) {
            if (!stillRunning(*guard, job))
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        const std::lock_guard lock(guard->mutex);
        if (guard->running == job && guard->socket >= 0) {
            guard->linkCut = true;
            CutSocket(guard->socket);
        }
    }).detach();
}

// --- Connection: work off the window's thread -------------------------

bool Connection::dispatchesToWorker() const
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

ConnectionWorker& Connection::worker()
{
    if (!m_worker)
        m_worker = std::make_unique<ConnectionWorker>(m_name);
    return *m_worker;
}

// Runs f as job number job: marked as running for cancel, refused when it
// was cancelled before it began, and reporting any server error as
// cancelled when it was cancelled while it ran.
void Connection::runMarked(quint64 job, const std::function<void()>& f)
{
    {
        const std::lock_guard lock(m_guard->mutex);
        if (m_guard->isCancelled(job)) {
            m_guard->cancelled.erase(job);
            throw DbError(0, kQueryCancelled, DbErrorKind::Cancelled);
        }
        m_guard->running = job;
        m_guard->linkCut = false;
    }
    auto over = [this, job] {
        const std::lock_guard lock(m_guard->mutex);
        m_guard->running = 0;
        m_guard->cancelled.erase(job);
    };
    try {
        f();
    } catch (const DbError& e) {
        bool cancelled = false;
        {
            const std::lock_guard lock(m_guard->mutex);
            cancelled = m_guard->isCancelled(job);
        }
        over();
        if (cancelled && !e.isCancelled())
            throw DbError(e.code(), kQueryCancelled, DbErrorKind::Cancelled);
        throw;
    } catch (...) {
        over();
        throw;
    }
    over();
}

void Connection::runJob(const std::function<void()>& job)
{
    if (dispatchesToWorker()) {
        if (m_leaseLevel >= 0 && ActiveJobWaits() > m_leaseLevel)
            throw DbError(0, ConnectionInUseMessage(serverLabel()));
        dispatch(job);
        return;
    }
    if (m_jobDepth > 0) { // an operation inside the job running now
        job();
        return;
    }
    quint64 number = 0;
    {
        const std::lock_guard lock(m_guard->mutex);
        number = m_guard->nextJob++;
    }
    ++m_jobDepth;
    try {
        runMarked(number, job);
    } catch (...) {
        --m_jobDepth;
        throw;
    }
    --m_jobDepth;
}

void Connection::dispatch(const std::function<void()>& job)
{
    quint64 number = 0;
    {
        const std::lock_guard lock(m_guard->mutex);
        number = m_guard->nextJob++;
        ++m_guard->queued;
    }
    std::shared_ptr<LinkGuard> guard = m_guard;
    WaitingJob waiting(serverLabel(), [this, number] { cancelJob(number); });
    std::exception_ptr error;
    worker().post([this, number, &job, &error, &waiting] {
        ++m_jobDepth;
        try {
            runMarked(number, job);
        } catch (...) {
            error = std::current_exception();
        }
        --m_jobDepth;
        {
            const std::lock_guard lock(m_guard->mutex);
            --m_guard->queued;
        }
        waiting.finish();
    });
    // The job refers to what lives on this stack: the wait lasts until it
    // is over, cancelled or not.
    WaitForJob(waiting);
    if (error)
        std::rethrow_exception(error);
}

quint64 Connection::post(std::function<void()> job, std::function<void()> refused)
{
    quint64 number = 0;
    {
        const std::lock_guard lock(m_guard->mutex);
        number = m_guard->nextJob++;
        ++m_guard->queued;
    }
    auto run = [this, number, job = std::move(job), refused = std::move(refused)] {
        bool began = false;
        ++m_jobDepth;
        try {
            runMarked(number, [&] {
                began = true;
                job();
            });
        } catch (...) {
            // A job catches what it throws; a cancelled one ends here.
        }
        --m_jobDepth;
        if (!began && refused)
            refused();
        const std::lock_guard lock(m_guard->mutex);
        --m_guard->queued;
    };
    if (!dispatchesToWorker())
        run();
    else if (m_leaseLevel >= 0)
        m_deferred.push_back(std::move(run));
    else
        worker().post(std::move(run));
    return number;
}

ConnectionLease::ConnectionLease(Connection& connection)
    : m_connection(connection)
{
    if (!connection.dispatchesToWorker() || connection.m_leaseLevel >= 0)
        return;
    m_active = true;
    connection.m_leaseLevel = ActiveJobWaits();
}

ConnectionLease::~ConnectionLease()
{
    if (!m_active)
        return;
    m_connection.m_leaseLevel = -1;
    std::vector<std::function<void()>> deferred;
    deferred.swap(m_connection.m_deferred);
    for (std::function<void()>& job : deferred)
        m_connection.worker().post(std::move(job));
}

bool Connection::isBusy() const
{
    const std::lock_guard lock(m_guard->mutex);
    return m_guard->queued > 0 || m_guard->running != 0;
}

quint64 Connection::currentJob() const
{
    const std::lock_guard lock(m_guard->mutex);
    return m_guard->running;
}

void Connection::cancelRunning()
{
    quint64 running = 0;
    {
        const std::lock_guard lock(m_guard->mutex);
        m_guard->cancelledUpTo = m_guard->nextJob - 1;
        running = m_guard->running;
    }
    if (running != 0)
        EndRunningStatement(m_guard, running);
}

void Connection::cancelJob(quint64 job)
{
    bool running = false;
    {
        const std::lock_guard lock(m_guard->mutex);
        m_guard->cancelled.insert(job);
        running = m_guard->running == job;
    }
    if (running)
        EndRunningStatement(m_guard, job);
}

void RetireConnection(std::unique_ptr<Connection> connection)
{
    if (!connection)
        return;
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || !connection->isBusy())
        return; // closed by the unique_ptr now
    Connection* retired = connection.release();
    retired->cancelRunning();
    // Behind the jobs still queued: by then the worker is free.
    retired->post(
        [retired, app] {
            QMetaObject::invokeMethod(
                app, [retired] { delete retired; }, Qt::QueuedConnection);
        },
        [retired, app] {
            QMetaObject::invokeMethod(
                app, [retired] { delete retired; }, Qt::QueuedConnection);
        });
}

} // namespace tvx
