#pragma once

#include "Field.h"
#include "WireValue.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <vector>

typedef struct st_mysql MYSQL;
typedef struct st_mysql_field MYSQL_FIELD;

namespace tvx {

class ConnectionWorker;
class ResultStream;
struct LinkGuard;

// Why an operation failed: the server (or the link) said so; the server did
// not answer within the connection's timeout; the officer cancelled it.
enum class DbErrorKind { Server, NotAnswering, Cancelled };

// A failed server operation: the server's (or client library's) error
// number and message.
class DbError : public std::runtime_error {
public:
    DbError(unsigned code, const QString& message, DbErrorKind kind = DbErrorKind::Server);
    unsigned code() const { return m_code; }
    QString message() const { return QString::fromUtf8(what()); }
    DbErrorKind kind() const { return m_kind; }
    // The connection to the server is gone (server gone away / lost /
    // killed, or it stopped answering).
    bool isConnectionLost() const;
    bool isNotAnswering() const { return m_kind == DbErrorKind::NotAnswering; }
    bool isCancelled() const { return m_kind == DbErrorKind::Cancelled; }

private:
    unsigned m_code;
    DbErrorKind m_kind;
};

bool IsConnectionLostCode(unsigned code);

// What a statement reports that another screen asked for while the
// connection's session holds the state of a screen's work (ConnectionLease).
QString ConnectionInUseMessage(const QString& server);

// What a statement that the officer cancelled ("Batal") reports.
inline const QString kQueryCancelled = QStringLiteral("Query dibatalkan...!");
// What a statement reports when its server does not answer in time: the
// server's name and the seconds waited.
QString ServerNotAnsweringMessage(const QString& server, int seconds);

struct ConnectionSettings {
    QString host = QStringLiteral("localhost");
    unsigned port = 3306;
    QString user;
    QString password;
    QString database;
    bool compress = true;
    int connectTimeoutSeconds = 60;
    // Seconds one read or write waits for the server before the statement
    // counts as not answering (the link is dropped and opened again at its
    // next use); 0 takes the installation's setting (DbTimeouts).
    int readTimeoutSeconds = 0;
    int writeTimeoutSeconds = 0;
    // The server's name in messages; empty: host:port.
    QString label;
    // Encrypted link without client certificate, CA or key; the
    // installation's TLS policy (TlsPolicy.h) overrides it for every link.
    bool tls = false;
    // The session's time zone, set at every connect (the installation's
    // setting; the default is the one the bank's servers keep).
    QString timeZone = QStringLiteral("+07:00");
    // Several statements in one text. The program sends one statement per
    // text; only tools that load whole SQL files (test fixtures) set this.
    bool multiStatements = false;
};

// The installation's read and write timeouts ("ReadTimeoutSeconds",
// "WriteTimeoutSeconds", default 30) and the monitors' shorter one
// ("MonitorTimeoutSeconds", default 10), loaded with the installation
// settings.
struct DbTimeouts {
    int readSeconds = 30;
    int writeSeconds = 30;
    int monitorSeconds = 10;
};
void SetDbTimeouts(const DbTimeouts& timeouts);
DbTimeouts CurrentDbTimeouts();

// The sql_mode of every session: strict for every table, no zero dates, no
// silent engine change; backslash stays an escape (quoting relies on it).
inline const QString kSessionSqlMode =
    QStringLiteral("STRICT_ALL_TABLES,NO_ZERO_IN_DATE,NO_ZERO_DATE,ERROR_FOR_DIVISION_BY_ZERO,"
                   "NO_AUTO_CREATE_USER,NO_ENGINE_SUBSTITUTION");

// Outcome of a text of one or more statements.
struct ExecResult {
    bool ok = true;
    unsigned errorCode = 0;
    QString errorMessage;
    qint64 rowsAffected = 0; // summed over the statements that ran
    int statements = 0;      // statements that succeeded
    // Rows each succeeded statement affected, in order (0 for one that
    // returned rows).
    QList<qint64> statementRows;
    // Index of the first statement after which the server reported no open
    // transaction; -1 when every one left it open (or none was open).
    int transactionEndedAt = -1;
};

// A fully read result set. Values are typed as FieldKind describes; NULL is
// a null QVariant.
struct ResultSet {
    QStringList columns;
    QList<QVariantList> rows;
    int columnIndex(const QString& name) const; // -1 when absent, no case
};

// One MySQL session over MariaDB Connector/C. Never shows anything: every
// failure comes back as a result or a DbError.
//
// Lost connection: when an operation fails because the link is gone and a
// lost handler is set, the handler decides (it may reconnect); when it
// returns true the operation runs once more. An operation that was inside
// a transaction is never repeated (the transaction died with the link), nor
// a text of several statements of which some already ran.
//
// Timeouts: a read or write that waits longer than the settings' timeout
// fails as "not answering" (DbErrorKind::NotAnswering). The link is then
// dropped without asking the lost handler and without repeating anything;
// it is opened again at the connection's next use.
//
// Threads: the connection owns a worker thread. Every operation called on
// the application's (window's) thread runs on that worker, one at a time in
// the order asked, while the window's thread waits for it with its events
// running (WaitForJob: the shell shows a busy strip with "Batal" on the
// screen that waits); post() runs work there without waiting. Called on any
// other thread (an EOD worker, a job already on the worker) an operation
// runs on the calling thread. A handle is thus never used by two threads at
// once; work that must not be interleaved with statements of other callers
// (a transaction) runs as one job: run().
class Connection {
public:
    using LostHandler = std::function<bool(Connection&)>;
    using TraceHook = std::function<void(const QString&)>;

    explicit Connection(const QString& name = QString());
    // Cuts a statement still running (its screen went away) and ends the
    // worker.
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    QString name() const { return m_name; }

    // Settings used by the next open() / reconnect().
    void setSettings(const ConnectionSettings& settings);
    ConnectionSettings settings() const;
    // The server's name in messages: the settings' label, else host:port.
    QString serverLabel() const;

    // Throws DbError when the server cannot be reached or refuses.
    void open(const ConnectionSettings& settings);
    void open();
    // Takes the settings and opens the link at the first statement (a
    // connection made only when it is first needed).
    void openOnFirstUse(const ConnectionSettings& settings);
    void close();
    // Opens again with the settings and database in force.
    void reconnect();
    // Sets the session up as every connect does: utf8mb4, kSessionSqlMode,
    // the settings' time zone, autocommit on. Throws DbError.
    void applySession();
    bool isOpen() const { return m_open; }
    // The database the connection was opened on or switched to.
    QString currentDatabase() const;
    void selectDatabase(const QString& database); // throws DbError

    // Runs a text of one or more statements, walking every result; stops at
    // the first failing statement and reports it with the rows affected by
    // the statements before it.
    ExecResult execute(const QString& sql);
    // Runs one statement and reads its whole result. Throws DbError.
    ResultSet select(const QString& sql);
    // First column of the first row as text; empty when no row or NULL.
    // Dates as yyyy-MM-dd, date-times yyyy-MM-dd HH:mm:ss. Throws DbError.
    QString scalar(const QString& sql);
    // Runs one statement and returns its rows unread, to be read row by
    // row on the thread that asked (the worker, for a query's job). Until
    // the stream is finished the connection is busy: see setPendingReader.
    // Throws DbError.
    std::unique_ptr<ResultStream> stream(const QString& sql);

    void startTransaction(); // throws DbError
    void commit();           // throws DbError
    void rollback();         // throws DbError
    bool inTransaction() const;

    QString serverVersion() const;
    unsigned long threadId() const;
    // TLS cipher of the link; empty for a plain link.
    QString tlsCipher() const;
    // Escapes text for a single-quoted literal with the connection's rules.
    QString escape(const QString& text) const;
    // The handle, for tests that drive the protocol themselves while the
    // connection is idle.
    MYSQL* handle() const { return m_handle; }

    void setLostHandler(LostHandler handler) { m_lostHandler = std::move(handler); }
    // Receives every statement text sent (the SQL trace), on the thread
    // that sends it.
    void setTraceHook(TraceHook hook) { m_trace = std::move(hook); }
    // A reader of unread rows that must finish before the connection takes
    // another statement; it is called (once) before the next one, on the
    // thread that runs that statement.
    void setPendingReader(std::function<void()> reader) { m_pendingReader = std::move(reader); }
    void clearPendingReader() { m_pendingReader = nullptr; }

    // --- work off the window's thread ---------------------------------
    // Runs f with the connection to itself: on the worker, waited for, when
    // called on the window's thread; on the calling thread otherwise.
    // Exceptions reach the caller.
    template <class F> auto run(F f) -> decltype(f());
    // Runs job on the worker without waiting (on the calling thread when
    // the process has no event loop, or when called off the window's
    // thread); returns its number (for cancelJob). The job must catch what
    // it throws; a job cancelled before it began does not run: refused
    // runs instead (on the worker).
    quint64 post(std::function<void()> job, std::function<void()> refused = {});
    // A job is queued or running.
    bool isBusy() const;
    // Ends what the worker runs now and drops the jobs queued before this
    // call: the running statement is ended with KILL QUERY from a short-lived
    // side session, which leaves the connection usable; a link that still
    // runs it 2 s later (a server that does not answer) is cut and opened
    // again at the next use. The ended statements fail as cancelled.
    void cancelRunning();
    // The job running now (0 when none).
    quint64 currentJob() const;
    // Cancels one job: it does not run when it has not begun; its statement
    // ends as cancelRunning ends it when it runs.
    void cancelJob(quint64 job);
    // The job running now was cancelled. Its statement may still end
    // without an error (a SLEEP ended by KILL QUERY returns 1) or with the
    // server's "interrupted": a reader reports either as cancelled.
    bool runningJobCancelled() const;

private:
    friend class ConnectionLease;
    DbError lastError() const;
    void throwIfFailed(int rc) const;
    void settle();
    void trace(const QString& sql) const;
    bool handleLost(bool mustNotRepeat);
    void openHere();
    void closeHere();
    void reopenIfDropped();
    DbError notAnswering(const DbError& e, qint64 waitedMs, int timeoutSeconds);
    void dropLink();
    ExecResult executeOnce(const QByteArray& sql);
    ResultSet selectOnce(const QByteArray& sql);
    std::unique_ptr<ResultStream> streamOnce(const QByteArray& sql);
    template <class Op> auto guarded(Op op) -> decltype(op());
    // The window's thread waits for its operations on the worker.
    bool dispatchesToWorker() const;
    void runJob(const std::function<void()>& job);
    void dispatch(const std::function<void()>& job);
    void runMarked(quint64 job, const std::function<void()>& f);
    ConnectionWorker& worker();

    QString m_name;
    MYSQL* m_handle = nullptr;
    std::atomic<bool> m_open{false};
    mutable std::mutex m_stateMutex; // settings and database, read from any thread
    ConnectionSettings m_settings;
    QString m_database;
    bool m_wasOpen = false;     // opened and not closed on purpose
    bool m_reopenOnUse = false; // dropped after a timeout: open again first
    bool m_partlyDone = false;  // the last text failed after some statements ran
    LostHandler m_lostHandler;
    TraceHook m_trace;
    std::function<void()> m_pendingReader;
    std::unique_ptr<ConnectionWorker> m_worker;
    std::shared_ptr<LinkGuard> m_guard;
    int m_jobDepth = 0;                            // operations nested in the job running now
    std::atomic<bool> m_ending{false};             // the destructor runs: nothing reopens
    int m_leaseLevel = -1;                         // waits open when the lease began; -1: no lease
    std::vector<std::function<void()>> m_deferred; // posted during the lease
};

// While it lives, the connection belongs to the code that made it on the
// window's thread: the session holds state across several statements
// (session limits, a transaction). Handlers that run during that code's
// waits (another screen, a timer) are refused with ConnectionInUseMessage
// instead of running inside that state; background work posted meanwhile
// waits until the lease ends. Off the window's thread it does nothing.
class ConnectionLease {
public:
    explicit ConnectionLease(Connection& connection);
    ~ConnectionLease();
    ConnectionLease(const ConnectionLease&) = delete;
    ConnectionLease& operator=(const ConnectionLease&) = delete;

private:
    Connection& m_connection;
    bool m_active = false;
};

template <class F> auto Connection::run(F f) -> decltype(f())
{
    if constexpr (std::is_void_v<decltype(f())>) {
        runJob([&] { f(); });
    } else {
        std::optional<decltype(f())> result;
        runJob([&] { result.emplace(f()); });
        return std::move(*result);
    }
}

// Lets go of a connection whose owner goes away: an idle one is closed at
// once; one still running a job (a server that does not answer, a connect
// under way) has its statement cancelled and is closed once its worker is
// free, so that the owner never waits for its server.
void RetireConnection(std::unique_ptr<Connection> connection);

FieldInfo MakeFieldInfo(const MYSQL_FIELD& field);

} // namespace tvx
