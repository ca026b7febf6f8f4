#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <stdexcept>

typedef struct st_mysql MYSQL;

namespace tvx {

// A failed server operation: the server's (or client library's) error
// number and message.
class DbError : public std::runtime_error {
public:
    DbError(unsigned code, const QString& message);
    unsigned code() const { return m_code; }
    QString message() const { return QString::fromUtf8(what()); }
    // The connection to the server is gone (server gone away / lost).
    bool isConnectionLost() const;

private:
    unsigned m_code;
};

struct ConnectionSettings {
    QString host = QStringLiteral("localhost");
    unsigned port = 3306;
    QString user;
    QString password;
    QString database;
    bool compress = true;
    int connectTimeoutSeconds = 60;
    bool tls = false; // encrypted link without client certificate, CA or key
};

// Outcome of a text of one or more statements.
struct ExecResult {
    bool ok = true;
    unsigned errorCode = 0;
    QString errorMessage;
    qint64 rowsAffected = 0; // summed over the statements that ran
};

// A fully read result set. Values are QVariant: NULL is an invalid-typed
// null QVariant; integers are qint64/quint64, decimals and text QString,
// dates QDate, date-times QDateTime, times QTime.
struct ResultSet {
    QStringList columns;
    QList<QVariantList> rows;
    int columnIndex(const QString& name) const; // -1 when absent, no case
};

// One MySQL session over MariaDB Connector/C. Never shows anything: every
// failure comes back as a result or a DbError.
class Connection {
public:
    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Throws DbError when the server cannot be reached or refuses.
    void open(const ConnectionSettings& settings);
    void close();
    bool isOpen() const { return m_handle != nullptr; }
    const ConnectionSettings& settings() const { return m_settings; }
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
    QString scalar(const QString& sql);

    void startTransaction(); // throws DbError
    void commit();
    void rollback();
    bool inTransaction() const;

    QString serverVersion() const;
    unsigned long threadId() const;
    // Escapes text for a single-quoted literal with the connection's rules.
    QString escape(const QString& text) const;
    MYSQL* handle() const { return m_handle; }

private:
    DbError lastError() const;
    void throwIfFailed(int rc) const;

    MYSQL* m_handle = nullptr;
    ConnectionSettings m_settings;
    QString m_database;
};

// Converts one text cell of the wire protocol to its QVariant by MySQL type.
QVariant ConvertField(int mysqlType, unsigned fieldFlags, const char* data, unsigned long length);

} // namespace tvx
