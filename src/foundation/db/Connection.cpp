#include "Connection.h"

#include "ConnectionWorker.h"
#include "ResultStream.h"
#include "TlsPolicy.h"

#include <QElapsedTimer>

#include <errmsg.h>
#include <mysql.h>

// The life of a connection's link: options, session, close, reconnect and
// what a lost or silent server means. Statements and their results are in
// ConnectionStatements.cpp.
namespace tvx {
namespace {

constexpr unsigned kConnectionKilled = 1927; // ER_CONNECTION_KILLED

} // namespace

DbError::DbError(unsigned code, const QString& message, DbErrorKind kind)
    : std::runtime_error(message.toStdString()),
      m_code(code),
      m_kind(kind)
{
}

bool IsConnectionLostCode(unsigned code)
{
    // A broken encrypted link shows as a TLS error on the next read.
    return code == CR_SERVER_GONE_ERROR || code == CR_SERVER_LOST || code == kConnectionKilled ||
           code == CR_SSL_CONNECTION_ERROR;
}

bool DbError::isConnectionLost() const { return m_kind == DbErrorKind::NotAnswering || IsConnectionLostCode(m_code); }

int ResultSet::columnIndex(const QString& name) const
{
    for (int i = 0; i < columns.size(); ++i) {
        if (columns.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

Connection::Connection(const QString& name)
    : m_name(name),
      m_guard(std::make_shared<LinkGuard>())
{
}

Connection::~Connection()
{
    m_ending = true;
    unsigned long session = 0;
    ConnectionSettings settings;
    {
        // A statement still running (its screen closed) ends now: the link
        // is cut, so the worker is free at once, and the server is told to
        // end the session, so the statement does not run on unseen.
        const std::lock_guard lock(m_guard->mutex);
        m_guard->cancelledUpTo = m_guard->nextJob - 1;
        if (m_guard->running != 0 && m_guard->socket >= 0) {
            m_guard->linkCut = true;
            session = m_guard->threadId;
            settings = m_guard->settings;
            CutSocket(m_guard->socket);
        }
    }
    if (session != 0)
        EndSessionAway(settings, session);
    m_worker.reset();
    m_pendingReader = nullptr;
    closeHere();
}

void Connection::setSettings(const ConnectionSettings& settings)
{
    const std::lock_guard lock(m_stateMutex);
    m_settings = settings;
}

ConnectionSettings Connection::settings() const
{
    const std::lock_guard lock(m_stateMutex);
    return m_settings;
}

QString Connection::serverLabel() const
{
    const ConnectionSettings s = settings();
    if (!s.label.isEmpty())
        return s.label;
    return s.host + u':' + QString::number(s.port);
}

QString Connection::currentDatabase() const
{
    const std::lock_guard lock(m_stateMutex);
    return m_database;
}

void Connection::open(const ConnectionSettings& settings)
{
    setSettings(settings);
    open();
}

void Connection::open()
{
    run([this] { openHere(); });
}

void Connection::openHere()
{
    closeHere();
    const ConnectionSettings s = settings();
    const DbTimeouts defaults = CurrentDbTimeouts();
    MYSQL* h = mysql_init(nullptr);
    if (!h)
        throw DbError(CR_OUT_OF_MEMORY, QStringLiteral("MySQL client out of memory"));
    const unsigned timeout = unsigned(qMax(s.connectTimeoutSeconds, 1));
    const unsigned readTimeout =
        unsigned(qMax(s.readTimeoutSeconds > 0 ? s.readTimeoutSeconds : defaults.readSeconds, 1));
    const unsigned writeTimeout =
        unsigned(qMax(s.writeTimeoutSeconds > 0 ? s.writeTimeoutSeconds : defaults.writeSeconds, 1));
    mysql_optionsv(h, MYSQL_OPT_CONNECT_TIMEOUT, &timeout);
    mysql_optionsv(h, MYSQL_OPT_READ_TIMEOUT, &readTimeout);
    mysql_optionsv(h, MYSQL_OPT_WRITE_TIMEOUT, &writeTimeout);
    mysql_optionsv(h, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    if (s.compress)
        mysql_optionsv(h, MYSQL_OPT_COMPRESS, nullptr);
    ApplyTlsOptions(h, s.tls);
    const QByteArray host = s.host.toUtf8();
    const QByteArray user = s.user.toUtf8();
    const QByteArray pass = s.password.toUtf8();
    const QByteArray db = s.database.toUtf8();
    // Results of several sets (a CALL) are read; several statements in one
    // text are not taken unless asked for.
    const unsigned long flags = CLIENT_MULTI_RESULTS | (s.multiStatements ? CLIENT_MULTI_STATEMENTS : 0UL);
    QElapsedTimer waited;
    waited.start();
    if (!mysql_real_connect(h, host.constData(), user.constData(), pass.constData(),
                            db.isEmpty() ? nullptr : db.constData(), s.port, nullptr, flags)) {
        DbError error(mysql_errno(h), QString::fromUtf8(mysql_error(h)));
        mysql_close(h);
        // A server that takes the connection but never greets (stopped, hung)
        // or a host that never answers uses up the connect timeout.
        if (waited.elapsed() >= qint64(timeout) * 1000 - 250)
            throw DbError(error.code(), ServerNotAnsweringMessage(serverLabel(), int(timeout)),
                          DbErrorKind::NotAnswering);
        throw error;
    }
    m_handle = h;
    m_open = true;
    {
        const std::lock_guard lock(m_stateMutex);
        m_database = s.database;
    }
    {
        const std::lock_guard lock(m_guard->mutex);
        m_guard->socket = qintptr(mysql_get_socket(h));
        m_guard->threadId = mysql_thread_id(h);
        m_guard->settings = s;
    }
    m_wasOpen = true;
    m_reopenOnUse = false;
    try {
        applySession();
    } catch (const DbError&) {
        closeHere();
        throw;
    }
}

void Connection::applySession()
{
    run([this] {
        if (!m_handle)
            throw lastError();
        const QString sql = QStringLiteral("SET NAMES utf8mb4, SESSION sql_mode = '") + kSessionSqlMode +
                            QStringLiteral("', SESSION time_zone = '") + escape(settings().timeZone) +
                            QStringLiteral("', SESSION autocommit = 1");
        trace(sql);
        const QByteArray bytes = sql.toUtf8();
        throwIfFailed(mysql_real_query(m_handle, bytes.constData(), (unsigned long)bytes.size()));
    });
}

void Connection::openOnFirstUse(const ConnectionSettings& settings)
{
    run([&] {
        closeHere();
        setSettings(settings);
        {
            const std::lock_guard lock(m_stateMutex);
            m_database = settings.database;
        }
        m_wasOpen = true;
        m_reopenOnUse = true;
    });
}

void Connection::close()
{
    run([this] { closeHere(); });
}

void Connection::closeHere()
{
    settle();
    m_wasOpen = false;
    m_reopenOnUse = false;
    dropLink();
}

// Lets go of the handle (the link is gone or not wanted).
void Connection::dropLink()
{
    if (!m_handle)
        return;
    {
        const std::lock_guard lock(m_guard->mutex);
        m_guard->socket = -1;
        m_guard->threadId = 0;
    }
    m_open = false;
    mysql_close(m_handle);
    m_handle = nullptr;
}

void Connection::reconnect()
{
    run([this] {
        ConnectionSettings s = settings();
        s.database = currentDatabase();
        try {
            setSettings(s);
            openHere();
        } catch (const DbError&) {
            m_wasOpen = true; // still a lost link, not a closed one
            throw;
        }
    });
}

// A link dropped after a timeout is made again before the next statement.
void Connection::reopenIfDropped()
{
    if (m_handle || !m_reopenOnUse || m_ending)
        return;
    reconnect();
}

DbError Connection::lastError() const
{
    if (!m_handle)
        return DbError(CR_SERVER_GONE_ERROR, QStringLiteral("MySQL server has gone away"));
    return DbError(mysql_errno(m_handle), QString::fromUtf8(mysql_error(m_handle)));
}

void Connection::throwIfFailed(int rc) const
{
    if (rc != 0)
        throw lastError();
}

void Connection::settle()
{
    if (m_pendingReader) {
        const std::function<void()> reader = std::move(m_pendingReader);
        m_pendingReader = nullptr;
        reader();
    }
}

void Connection::trace(const QString& sql) const
{
    if (m_trace)
        m_trace(sql);
}

bool Connection::handleLost(bool mustNotRepeat)
{
    if (!m_lostHandler)
        return false;
    const bool repeat = m_lostHandler(*this);
    return repeat && !mustNotRepeat;
}

bool Connection::runningJobCancelled() const
{
    const std::lock_guard lock(m_guard->mutex);
    return m_guard->running != 0 && m_guard->isCancelled(m_guard->running);
}

// A lost link after the full read or write timeout: the server did not
// answer. The link is dropped and opened again at the next use; nothing is
// repeated and the lost handler is not asked (it would wait for the same
// server again at once).
DbError Connection::notAnswering(const DbError& e, qint64 waitedMs, int timeoutSeconds)
{
    Q_UNUSED(waitedMs);
    const unsigned long session = threadId();
    const ConnectionSettings s = settings();
    dropLink();
    m_reopenOnUse = true;
    // A slow but living server would go on with the statement: it is told
    // to end it.
    if (session != 0)
        EndQueryAway(s, session);
    return DbError(e.code(), ServerNotAnsweringMessage(serverLabel(), timeoutSeconds), DbErrorKind::NotAnswering);
}

} // namespace tvx
