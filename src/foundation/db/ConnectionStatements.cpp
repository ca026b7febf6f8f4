/*
 * Runs SQL on the connection's handle and reads the results back. execute, select, scalar and
 * stream each wrap a one-shot body in run, and in guarded, which repeats the body after a lost
 * link as long as no statement would run twice. executeOnce drains every result of a
 * multi-statement text, selectOnce copies all rows into memory converted per column, and
 * streamOnce leaves rows on the server for a ResultStream. MakeFieldInfo and FieldKindOf map a
 * column's type, flags and character set to a FieldKind.
 */
#include "Connection.h"

#include "ConnectionWorker.h"
#include "ResultStream.h"

#include <QDate>
#include <QDateTime>
#include <QElapsedTimer>
#include <QTime>

#include <errmsg.h>
#include <mysql.h>

// The statements of a connection and the reading of their results; the
// link's life (open, session, close, reconnect) is in Connection.cpp.
namespace tvx {
namespace {

constexpr unsigned kBinaryCharset = 63;

// Fixed text forms for scalar: dates as year-month-day with dashes, date-times with a space and
// 24-hour time with seconds, anything else through QVariant::toString.
QString fieldTextOf(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::QDate:
        return v.toDate().toString(u"yyyy-MM-dd");
    case QMetaType::QDateTime:
        return v.toDateTime().toString(u"yyyy-MM-dd HH:mm:ss");
    case QMetaType::QTime:
        return v.toTime().toString(u"HH:mm:ss");
    default:
        return v.toString();
    }
}

} // namespace

// Only connection-lost errors of the Server kind are caught; every other error propagates. Each
// pass settles the handle and reopens a dropped link first, then records whether the link was open
// and a transaction active, because handleLost is told whether a retry could repeat work.
template <class Op> auto Connection::guarded(Op op) -> decltype(op())
{
    while (true) {
        settle();
        reopenIfDropped();
        const bool wasOpen = m_wasOpen;
        const bool wasInTransaction = inTransaction();
        // executeOnce sets this when a multi-statement text fails after some statements finished,
        // so that text counts as not repeatable.
        m_partlyDone = false;
        QElapsedTimer waited;
        waited.start();
        try {
            return op();
        } catch (const DbError& e) {
            if (!e.isConnectionLost() || e.kind() != DbErrorKind::Server)
                throw;
            // A job cancelled by the user is not retried; the link is dropped and reopened on next
            // use only if it had been open.
            if (runningJobCancelled()) {
                // Cut by "Batal": opened again at the next use.
                dropLink();
                m_reopenOnUse = wasOpen;
                throw;
            }
            const ConnectionSettings s = settings();
            const DbTimeouts defaults = CurrentDbTimeouts();
            // The smaller of the effective read and write timeouts, each falling back to the
            // global default when the setting is zero or less. Example: read 30, write 0 with a
            // default write of 60 gives 30.
            const int timeout = qMin(s.readTimeoutSeconds > 0 ? s.readTimeoutSeconds : defaults.readSeconds,
                                     s.writeTimeoutSeconds > 0 ? s.writeTimeoutSeconds : defaults.writeSeconds);
            // A loss that comes within 250 ms of the full timeout is reported as the server not
            // answering instead of being retried. With a 30 s timeout, any wait of 29750 ms or
            // more.
            if (m_handle && waited.elapsed() >= qint64(timeout) * 1000 - 250)
                throw notAnswering(e, waited.elapsed(), timeout);
            // Statements that already ran must not run twice.
            if (!wasOpen || !handleLost(wasInTransaction || m_partlyDone))
                throw;
        }
    }
}

// m_database changes, under the state mutex, only after the server has accepted the USE; the
// returned 0 only gives guarded a value to return.
void Connection::selectDatabase(const QString& database)
{
    run([&] {
        guarded([&] {
            if (!m_handle)
                throw lastError();
            trace(QStringLiteral("USE ") + database);
            throwIfFailed(mysql_select_db(m_handle, database.toUtf8().constData()));
            const std::lock_guard lock(m_stateMutex);
            m_database = database;
            return 0;
        });
    });
}

// Never throws DbError: any error, including one left after guarded's retries, becomes a failed
// ExecResult with transactionEndedAt -1.
ExecResult Connection::execute(const QString& sql)
{
    const QByteArray bytes = sql.toUtf8();
    try {
        return run([&] {
            trace(sql);
            return guarded([&] {
                ExecResult r = executeOnce(bytes);
                // A connection-lost code is turned into an exception here so guarded can decide
                // whether to retry.
                if (!r.ok && IsConnectionLostCode(r.errorCode))
                    throw DbError(r.errorCode, r.errorMessage);
                return r;
            });
        });
    } catch (const DbError& e) {
        return {false, e.code(), e.message(), 0, 0, {}, -1};
    }
}

// Sends the whole text in one round trip and walks every result. statementRows gets one entry per
// finished statement (0 for a result set, the affected rows otherwise), rowsAffected sums them,
// and statements counts them.
ExecResult Connection::executeOnce(const QByteArray& bytes)
{
    ExecResult result;
    if (!m_handle) {
        const DbError e = lastError();
        return {false, e.code(), e.message(), 0, 0, {}, -1};
    }
    // Taken before the text runs, so the first statement that leaves the transaction is recorded
    // in transactionEndedAt as its index.
    const bool transactionOpen = inTransaction();
    int status = mysql_real_query(m_handle, bytes.constData(), (unsigned long)bytes.size());
    while (true) {
        if (status != 0) {
            m_partlyDone = result.statements > 0;
            result.ok = false;
            result.errorCode = mysql_errno(m_handle);
            result.errorMessage = QString::fromUtf8(mysql_error(m_handle));
            // The server stops at the failing statement; read whatever it
            // still sends so the session stays usable.
            while (mysql_more_results(m_handle) && mysql_next_result(m_handle) == 0) {
                if (MYSQL_RES* rest = mysql_store_result(m_handle))
                    mysql_free_result(rest);
            }
            return result;
        }
        if (MYSQL_RES* res = mysql_store_result(m_handle)) {
            mysql_free_result(res);
            result.statementRows << 0;
        } else if (mysql_field_count(m_handle) == 0) {
            const my_ulonglong n = mysql_affected_rows(m_handle);
            // mysql_affected_rows gives all bits set when there is no count; that counts as 0
            // rows.
            const qint64 rows = n != my_ulonglong(-1) ? qint64(n) : 0;
            result.rowsAffected += rows;
            result.statementRows << rows;
        } else {
            // The statement had result columns but no result could be stored, so it failed while
            // reading; status 1 sends the loop to the error branch.
            status = 1;
            continue;
        }
        if (transactionOpen && result.transactionEndedAt < 0 && !inTransaction())
            result.transactionEndedAt = result.statements;
        ++result.statements;
        // -1 means no result is left, 0 means another result follows, and a positive value is an
        // error taken up at the top of the loop.
        const int next = mysql_next_result(m_handle);
        if (next == -1)
            return result;
        status = next;
    }
}

ResultSet Connection::select(const QString& sql)
{
    const QByteArray bytes = sql.toUtf8();
    return run([&] {
        trace(sql);
        return guarded([&] { return selectOnce(bytes); });
    });
}

// A statement with no result columns gives an empty ResultSet without columns. FieldInfo is built
// once per column and reused for every row.
ResultSet Connection::selectOnce(const QByteArray& bytes)
{
    if (!m_handle)
        throw lastError();
    throwIfFailed(mysql_real_query(m_handle, bytes.constData(), (unsigned long)bytes.size()));
    ResultSet rs;
    MYSQL_RES* res = mysql_store_result(m_handle);
    // No result set even though columns were expected means storing it failed.
    if (!res && mysql_field_count(m_handle) != 0)
        throw lastError();
    if (res) {
        const unsigned n = mysql_num_fields(res);
        MYSQL_FIELD* fields = mysql_fetch_fields(res);
        QList<FieldInfo> infos;
        for (unsigned i = 0; i < n; ++i) {
            rs.columns << QString::fromUtf8(fields[i].name);
            infos << MakeFieldInfo(fields[i]);
        }
        rs.rows.reserve(qsizetype(mysql_num_rows(res)));
        while (MYSQL_ROW row = mysql_fetch_row(res)) {
            // Cell lengths are passed to ConvertCell because binary cells may hold NUL bytes.
            const unsigned long* lengths = mysql_fetch_lengths(res);
            QVariantList values;
            values.reserve(n);
            for (unsigned i = 0; i < n; ++i)
                values << ConvertCell(infos[i], row[i], lengths[i]);
            rs.rows << values;
        }
        mysql_free_result(res);
    }
    // Further results (a CALL's status) are read and dropped.
    while (mysql_more_results(m_handle)) {
        const int next = mysql_next_result(m_handle);
        // An error in a later result fails the whole select even though its rows were already
        // read.
        if (next > 0)
            throw lastError();
        if (next < 0)
            break;
        if (MYSQL_RES* more = mysql_store_result(m_handle))
            mysql_free_result(more);
    }
    return rs;
}

// Returns a null QString when there is no row, no column, or a NULL first cell; other rows and
// columns are ignored.
QString Connection::scalar(const QString& sql)
{
    const ResultSet rs = select(sql);
    if (rs.rows.isEmpty() || rs.rows.first().isEmpty() || rs.rows.first().first().isNull())
        return QString();
    return fieldTextOf(rs.rows.first().first());
}

std::unique_ptr<ResultStream> Connection::stream(const QString& sql)
{
    const QByteArray bytes = sql.toUtf8();
    return run([&] {
        trace(sql);
        return guarded([&] { return streamOnce(bytes); });
    });
}

// mysql_use_result leaves the rows on the server for the ResultStream to fetch. For a statement
// without rows the stream is finished at once, and any error it collects is thrown.
std::unique_ptr<ResultStream> Connection::streamOnce(const QByteArray& bytes)
{
    if (!m_handle)
        throw lastError();
    throwIfFailed(mysql_real_query(m_handle, bytes.constData(), (unsigned long)bytes.size()));
    MYSQL_RES* res = mysql_use_result(m_handle);
    if (!res && mysql_field_count(m_handle) != 0)
        throw lastError();
    auto s = std::make_unique<ResultStream>(m_handle, res);
    if (!res) {
        s->finish();
        if (s->errorCode() != 0)
            throw DbError(s->errorCode(), s->errorMessage());
    }
    return s;
}

// Goes through execute, so it gets guarded's retry; a failed result is turned back into an
// exception.
void Connection::startTransaction()
{
    const ExecResult r = execute(QStringLiteral("START TRANSACTION"));
    if (!r.ok)
        throw DbError(r.errorCode, r.errorMessage);
}

// Not wrapped in guarded: a lost link during COMMIT is not retried.
void Connection::commit()
{
    run([this] {
        settle();
        if (!m_handle)
            throw lastError();
        trace(QStringLiteral("COMMIT"));
        // mysql_commit returns nonzero on failure; that is mapped to 1 for throwIfFailed.
        throwIfFailed(mysql_commit(m_handle) ? 1 : 0);
    });
}

void Connection::rollback()
{
    run([this] {
        settle();
        if (!m_handle)
            throw lastError();
        trace(QStringLiteral("ROLLBACK"));
        throwIfFailed(mysql_rollback(m_handle) ? 1 : 0);
    });
}

// The handle's state is the worker's: the window's thread asks it there.
bool Connection::inTransaction() const
{
    // const_cast only because run is not const; the lambda reads the handle without changing it.
    return const_cast<Connection*>(this)->run([this] {
        if (!m_handle)
            return false;
        unsigned int status = 0;
        // Reads the server status flags held by the handle; SERVER_STATUS_IN_TRANS set means a
        // transaction is open.
        mariadb_get_infov(m_handle, MARIADB_CONNECTION_SERVER_STATUS, &status);
        return (status & SERVER_STATUS_IN_TRANS) != 0;
    });
}

QString Connection::serverVersion() const
{
    return const_cast<Connection*>(this)->run(
        [this] { return m_handle ? QString::fromUtf8(mysql_get_server_info(m_handle)) : QString(); });
}

unsigned long Connection::threadId() const
{
    // Read from the shared guard under its mutex rather than through run, so any thread gets it
    // without waiting for the worker.
    const std::lock_guard lock(m_guard->mutex);
    return m_guard->threadId;
}

QString Connection::tlsCipher() const
{
    return const_cast<Connection*>(this)->run([this] {
        const char* cipher = m_handle ? mysql_get_ssl_cipher(m_handle) : nullptr;
        return cipher ? QString::fromLatin1(cipher) : QString();
    });
}

QString Connection::escape(const QString& text) const
{
    const QByteArray in = text.toUtf8();
    // Twice the input plus one covers every byte being escaped plus the terminator; 10 bytes give
    // 21.
    QByteArray out(in.size() * 2 + 1, Qt::Uninitialized);
    unsigned long n = 0;
    // With a handle, escaping follows the connection's character set; without one, the variant
    // that ignores the character set is used.
    if (m_handle)
        n = mysql_real_escape_string(m_handle, out.data(), in.constData(), (unsigned long)in.size());
    else
        n = mysql_escape_string(out.data(), in.constData(), (unsigned long)in.size());
    out.truncate(qsizetype(n));
    return QString::fromUtf8(out);
}

FieldInfo MakeFieldInfo(const MYSQL_FIELD& field)
{
    FieldInfo info;
    info.name = QString::fromUtf8(field.name);
    // org_table, the underlying table, is preferred over table, which may be an alias.
    info.table = QString::fromUtf8(field.org_table ? field.org_table : field.table);
    info.mysqlType = int(field.type);
    info.flags = field.flags;
    info.length = qint64(field.length);
    info.decimals = int(field.decimals);
    info.nullable = !(field.flags & NOT_NULL_FLAG);
    info.primaryKey = (field.flags & PRI_KEY_FLAG) != 0;
    info.kind = FieldKindOf(info.mysqlType, info.flags);
    // Text columns with a binary collation carry BINARY_FLAG too; only the
    // binary character set makes bytes.
    if (info.kind == FieldKind::Bytes && field.charsetnr != kBinaryCharset)
        info.kind = FieldKind::Text;
    // String and blob types in the binary character set become Bytes again only when they come
    // from a real table (non-empty org_table); computed expressions stay Text.
    if (info.kind == FieldKind::Text && field.charsetnr == kBinaryCharset &&
        (field.type == MYSQL_TYPE_STRING || field.type == MYSQL_TYPE_VAR_STRING || field.type == MYSQL_TYPE_VARCHAR ||
         field.type == MYSQL_TYPE_BLOB || field.type == MYSQL_TYPE_TINY_BLOB || field.type == MYSQL_TYPE_MEDIUM_BLOB ||
         field.type == MYSQL_TYPE_LONG_BLOB) &&
        field.org_table && *field.org_table)
        info.kind = FieldKind::Bytes;
    return info;
}

// BIT and YEAR count as Integer. Only the blob types and GEOMETRY consult BINARY_FLAG; other
// string types and unknown types fall to Text.
FieldKind FieldKindOf(int mysqlType, unsigned flags)
{
    switch (mysqlType) {
    case MYSQL_TYPE_TINY:
    case MYSQL_TYPE_SHORT:
    case MYSQL_TYPE_LONG:
    case MYSQL_TYPE_INT24:
    case MYSQL_TYPE_LONGLONG:
    case MYSQL_TYPE_YEAR:
    case MYSQL_TYPE_BIT:
        return FieldKind::Integer;
    case MYSQL_TYPE_DECIMAL:
    case MYSQL_TYPE_NEWDECIMAL:
        return FieldKind::Decimal;
    case MYSQL_TYPE_FLOAT:
    case MYSQL_TYPE_DOUBLE:
        return FieldKind::Float;
    case MYSQL_TYPE_DATE:
    case MYSQL_TYPE_NEWDATE:
        return FieldKind::Date;
    case MYSQL_TYPE_DATETIME:
    case MYSQL_TYPE_TIMESTAMP:
        return FieldKind::DateTime;
    case MYSQL_TYPE_TIME:
        return FieldKind::Time;
    case MYSQL_TYPE_TINY_BLOB:
    case MYSQL_TYPE_MEDIUM_BLOB:
    case MYSQL_TYPE_LONG_BLOB:
    case MYSQL_TYPE_BLOB:
    case MYSQL_TYPE_GEOMETRY:
        return (flags & BINARY_FLAG) ? FieldKind::Bytes : FieldKind::Text;
    default:
        return FieldKind::Text;
    }
}

} // namespace tvx
