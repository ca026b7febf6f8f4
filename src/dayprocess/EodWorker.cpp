#include "EodWorker.h"

#include "foundation/config/Session.h"
#include "foundation/db/Tdm_bpr1.h"

namespace tvx {

namespace {

ConnectionSettings sessionCoreSettings()
{
    ConnectionSettings s = RequireDataModule().MyCon2.settings();
    s.database = Var().CoreDatabase;
    return s;
}

} // namespace

EodWorker::EodWorker()
    : EodWorker(sessionCoreSettings())
{
}

EodWorker::EodWorker(const ConnectionSettings& settings)
    : m_context(new QObject),
      m_connection(std::make_unique<Connection>(QStringLiteral("MyConEOD"))),
      m_settings(settings)
{
    m_connection->setLostHandler(ReconnectAndNote);
    m_context->moveToThread(&m_thread);
    QObject::connect(&m_thread, &QThread::finished, m_context, &QObject::deleteLater);
    m_thread.setObjectName(QStringLiteral("EodWorker"));
    m_thread.start();
}

EodWorker::~EodWorker()
{
    requestStop();
    m_thread.quit();
    m_thread.wait();
    // The connection closes on the screen's thread; the worker is gone.
    m_connection.reset();
}

void EodWorker::post(std::function<void()> job)
{
    QMetaObject::invokeMethod(
        m_context,
        [this, job = std::move(job)] {
            m_busy = true;
            {
                CoreConnectionScope scope(*m_connection);
                job();
            }
            m_busy = false;
        },
        Qt::QueuedConnection);
}

void EodWorker::openConnection()
{
    if (!m_connection->isOpen())
        m_connection->open(m_settings);
}

void EodWorker::requestStop()
{
    m_stop = true;
    // Ends the running statement at once, from a side session of its own
    // (the core connection may be busy with a screen); the job sees the flag.
    if (m_busy)
        m_connection->cancelRunning();
}

} // namespace tvx
