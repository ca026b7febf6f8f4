#pragma once

#include "Field.h"
#include "WireValue.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <stdexcept>

typedef struct st_mysql MYSQL;
typedef struct st_mysql_field MYSQL_FIELD;

namespace tvx {

class ResultStream;

// A failed server operation: the server's (or client library's) error
// number and message.
class DbError : public std::runtime_error {
public:
    DbError(unsigned code, const QString& message);
    unsigned code() const { return m_code; }
    QString message() const { return QString::fromUtf8(what()); }
    // The connection to the server is gone (server gone away / lost /
    // killed).
    bool isConnectionLost() const;

private:
    unsigned m_code;
};

bool IsConnectionLostCode(unsigned code);

struct ConnectionSettings {
    QString host = QStringLiteral("localhost");
    unsigned port = 3306;
    QString user;
    QString password;
    QString database;
    bool compress = true;
    int connectTimeoutSeconds = 60;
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

// The sql_mode of every session: strict for every table, no zero dates, no
// silent engine change; backslash stays an escape (quoting relies on it).
inline const QString kSessionSqlMode = QStringLiteral(
    "STRICT_ALL_TABLES,NO_ZERO_IN_DATE,NO_ZERO_DATE,ERROR_FOR_DIVISION_BY_ZERO,"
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
class Connection {
public:
    using LostHandler = std::function<bool(Connection&)>;
    using TraceHook = std::function<void(const QString&)>;

    explicit Connection(const QString& name = QString());
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    QString name() const { return m_name; }

    // Settings used by the next open() / reconnect().
    void setSettings(const ConnectionSettings& settings) { m_settings = settings; }
    const ConnectionSettings& settings() const { return m_settings; }

    // Throws DbError when the server cannot be reached or refuses.
    void open(const ConnectionSettings& settings);
    void open();
    void close();
    // Opens again with the settings and database in force.
    void reconnect();
    // Sets the session up as every connect does: utf8mb4, kSessionSqlMode,
    // the settings' time zone, autocommit on. Throws DbError.
    void applySession();
    bool isOpen() const { return m_handle != nullptr; }
    // The database the connection was opened on or switched to.
    QString currentDatabase() const { return m_database; }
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
    // row. Until the stream is finished the connection is busy: see
    // setPendingReader. Throws DbError.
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
    MYSQL* handle() const { return m_handle; }

    void setLostHandler(LostHandler handler) { m_lostHandler = std::move(handler); }
    // Receives every statement text sent (the SQL trace).
    void setTraceHook(TraceHook hook) { m_trace = std::move(hook); }
    // A reader of unread rows that must finish before the connection takes
    // another statement; it is called (once) before the next one.
    void setPendingReader(std::function<void()> reader) { m_pendingReader = std::move(reader); }
    void clearPendingReader() { m_pendingReader = nullptr; }

private:
    DbError lastError() const;
    void throwIfFailed(int rc) const;
    void settle();
    void trace(const QString& sql) const;
    bool handleLost(bool mustNotRepeat);
    ExecResult executeOnce(const QByteArray& sql);
    ResultSet selectOnce(const QByteArray& sql);
    std::unique_ptr<ResultStream> streamOnce(const QByteArray& sql);
    template <class Op>
    auto guarded(Op op) -> decltype(op());

    QString m_name;
    MYSQL* m_handle = nullptr;
    ConnectionSettings m_settings;
    QString m_database;
    bool m_wasOpen = false; // opened and not closed on purpose
    bool m_partlyDone = false; // the last text failed after some statements ran
    LostHandler m_lostHandler;
    TraceHook m_trace;
    std::function<void()> m_pendingReader;
};

FieldInfo MakeFieldInfo(const MYSQL_FIELD& field);

} // namespace tvx
