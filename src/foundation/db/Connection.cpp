#include "Connection.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <mysql.h>
#include <errmsg.h>

namespace tvx {

DbError::DbError(unsigned code, const QString& message)
    : std::runtime_error(message.toStdString()), m_code(code)
{
}

bool DbError::isConnectionLost() const
{
    return m_code == CR_SERVER_GONE_ERROR || m_code == CR_SERVER_LOST ||
           m_code == 1927 /* ER_CONNECTION_KILLED */;
}

int ResultSet::columnIndex(const QString& name) const
{
    for (int i = 0; i < columns.size(); ++i) {
        if (columns.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

Connection::Connection() = default;

Connection::~Connection() { close(); }

void Connection::open(const ConnectionSettings& settings)
{
    close();
    m_settings = settings;
    MYSQL* h = mysql_init(nullptr);
    if (!h)
        throw DbError(CR_OUT_OF_MEMORY, QStringLiteral("MySQL client out of memory"));
    const unsigned timeout = unsigned(qMax(settings.connectTimeoutSeconds, 1));
    mysql_optionsv(h, MYSQL_OPT_CONNECT_TIMEOUT, &timeout);
    mysql_optionsv(h, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    if (settings.compress)
        mysql_optionsv(h, MYSQL_OPT_COMPRESS, nullptr);
    if (settings.tls) {
        mysql_ssl_set(h, nullptr, nullptr, nullptr, nullptr, nullptr);
        const my_bool verify = 0;
        mysql_optionsv(h, MYSQL_OPT_SSL_VERIFY_SERVER_CERT, &verify);
    }
    const QByteArray host = settings.host.toUtf8();
    const QByteArray user = settings.user.toUtf8();
    const QByteArray pass = settings.password.toUtf8();
    const QByteArray db = settings.database.toUtf8();
    const unsigned long flags = CLIENT_MULTI_STATEMENTS | CLIENT_MULTI_RESULTS;
    if (!mysql_real_connect(h, host.constData(), user.constData(), pass.constData(),
                            db.isEmpty() ? nullptr : db.constData(), settings.port, nullptr,
                            flags)) {
        DbError error(mysql_errno(h), QString::fromUtf8(mysql_error(h)));
        mysql_close(h);
        throw error;
    }
    m_handle = h;
    m_database = settings.database;
}

void Connection::close()
{
    if (m_handle) {
        mysql_close(m_handle);
        m_handle = nullptr;
    }
}

DbError Connection::lastError() const
{
    if (!m_handle)
        return DbError(CR_SERVER_GONE_ERROR, QStringLiteral("Not connected"));
    return DbError(mysql_errno(m_handle), QString::fromUtf8(mysql_error(m_handle)));
}

void Connection::throwIfFailed(int rc) const
{
    if (rc != 0)
        throw lastError();
}

void Connection::selectDatabase(const QString& database)
{
    if (!m_handle)
        throw lastError();
    throwIfFailed(mysql_select_db(m_handle, database.toUtf8().constData()));
    m_database = database;
}

ExecResult Connection::execute(const QString& sql)
{
    ExecResult result;
    if (!m_handle) {
        const DbError e = lastError();
        return {false, e.code(), e.message(), 0};
    }
    const QByteArray bytes = sql.toUtf8();
    int status = mysql_real_query(m_handle, bytes.constData(), bytes.size());
    while (true) {
        if (status != 0) {
            result.ok = false;
            result.errorCode = mysql_errno(m_handle);
            result.errorMessage = QString::fromUtf8(mysql_error(m_handle));
            // Drain what the server still sends so the session stays usable.
            while (mysql_more_results(m_handle) && mysql_next_result(m_handle) == 0) {
                if (MYSQL_RES* rest = mysql_store_result(m_handle))
                    mysql_free_result(rest);
            }
            return result;
        }
        if (MYSQL_RES* res = mysql_store_result(m_handle)) {
            mysql_free_result(res);
        } else if (mysql_field_count(m_handle) == 0) {
            const my_ulonglong n = mysql_affected_rows(m_handle);
            if (n != my_ulonglong(-1))
                result.rowsAffected += qint64(n);
        } else {
            status = 1;
            continue;
        }
        const int next = mysql_next_result(m_handle);
        if (next == -1)
            return result;
        status = next;
    }
}

QVariant ConvertField(int mysqlType, unsigned fieldFlags, const char* data, unsigned long length)
{
    if (!data)
        return QVariant();
    const QByteArray raw = QByteArray::fromRawData(data, qsizetype(length));
    switch (mysqlType) {
    case MYSQL_TYPE_TINY:
    case MYSQL_TYPE_SHORT:
    case MYSQL_TYPE_LONG:
    case MYSQL_TYPE_INT24:
    case MYSQL_TYPE_LONGLONG:
    case MYSQL_TYPE_YEAR:
        if (fieldFlags & UNSIGNED_FLAG)
            return QVariant::fromValue(raw.toULongLong());
        return QVariant::fromValue(raw.toLongLong());
    case MYSQL_TYPE_DATE:
    case MYSQL_TYPE_NEWDATE: {
        const QDate d = QDate::fromString(QString::fromLatin1(raw), u"yyyy-MM-dd");
        return d.isValid() ? QVariant(d) : QVariant(QMetaType(QMetaType::QDate));
    }
    case MYSQL_TYPE_DATETIME:
    case MYSQL_TYPE_TIMESTAMP: {
        const QString text = QString::fromLatin1(raw);
        QDateTime dt = QDateTime::fromString(text.left(19), u"yyyy-MM-dd HH:mm:ss");
        if (dt.isValid() && text.size() > 20)
            dt = dt.addMSecs(qint64(text.mid(20, 3).leftJustified(3, u'0').toInt()));
        return dt.isValid() ? QVariant(dt) : QVariant(QMetaType(QMetaType::QDateTime));
    }
    case MYSQL_TYPE_TIME: {
        const QTime t = QTime::fromString(QString::fromLatin1(raw).left(8), u"HH:mm:ss");
        return t.isValid() ? QVariant(t) : QVariant(QString::fromLatin1(raw));
    }
    case MYSQL_TYPE_BIT: {
        quint64 v = 0;
        for (char c : raw)
            v = (v << 8) | quint8(c);
        return QVariant::fromValue(v);
    }
    case MYSQL_TYPE_TINY_BLOB:
    case MYSQL_TYPE_MEDIUM_BLOB:
    case MYSQL_TYPE_LONG_BLOB:
    case MYSQL_TYPE_BLOB:
        if (fieldFlags & BINARY_FLAG)
            return QVariant(QByteArray(data, qsizetype(length)));
        return QVariant(QString::fromUtf8(raw));
    default:
        // Decimals stay text so that no digit is lost; the grid formats them.
        return QVariant(QString::fromUtf8(raw));
    }
}

ResultSet Connection::select(const QString& sql)
{
    if (!m_handle)
        throw lastError();
    const QByteArray bytes = sql.toUtf8();
    throwIfFailed(mysql_real_query(m_handle, bytes.constData(), bytes.size()));
    ResultSet rs;
    MYSQL_RES* res = mysql_store_result(m_handle);
    if (!res && mysql_field_count(m_handle) != 0)
        throw lastError();
    if (res) {
        const unsigned n = mysql_num_fields(res);
        MYSQL_FIELD* fields = mysql_fetch_fields(res);
        for (unsigned i = 0; i < n; ++i)
            rs.columns << QString::fromUtf8(fields[i].name);
        rs.rows.reserve(qsizetype(mysql_num_rows(res)));
        while (MYSQL_ROW row = mysql_fetch_row(res)) {
            const unsigned long* lengths = mysql_fetch_lengths(res);
            QVariantList values;
            values.reserve(n);
            for (unsigned i = 0; i < n; ++i)
                values << ConvertField(fields[i].type, fields[i].flags, row[i], lengths[i]);
            rs.rows << values;
        }
        mysql_free_result(res);
    }
    // Further results (a CALL's status) are read and dropped.
    while (mysql_more_results(m_handle)) {
        const int next = mysql_next_result(m_handle);
        if (next > 0)
            throw lastError();
        if (next < 0)
            break;
        if (MYSQL_RES* more = mysql_store_result(m_handle))
            mysql_free_result(more);
    }
    return rs;
}

QString Connection::scalar(const QString& sql)
{
    const ResultSet rs = select(sql);
    if (rs.rows.isEmpty() || rs.rows.first().isEmpty() || rs.rows.first().first().isNull())
        return QString();
    const QVariant v = rs.rows.first().first();
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(u"yyyy-MM-dd");
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().toString(u"yyyy-MM-dd HH:mm:ss");
    if (v.typeId() == QMetaType::QTime)
        return v.toTime().toString(u"HH:mm:ss");
    return v.toString();
}

void Connection::startTransaction()
{
    const ExecResult r = execute(QStringLiteral("START TRANSACTION"));
    if (!r.ok)
        throw DbError(r.errorCode, r.errorMessage);
}

void Connection::commit()
{
    if (!m_handle)
        throw lastError();
    throwIfFailed(mysql_commit(m_handle) ? 1 : 0);
}

void Connection::rollback()
{
    if (!m_handle)
        throw lastError();
    throwIfFailed(mysql_rollback(m_handle) ? 1 : 0);
}

bool Connection::inTransaction() const
{
    if (!m_handle)
        return false;
    unsigned int status = 0;
    mariadb_get_infov(m_handle, MARIADB_CONNECTION_SERVER_STATUS, &status);
    return (status & SERVER_STATUS_IN_TRANS) != 0;
}

QString Connection::serverVersion() const
{
    return m_handle ? QString::fromUtf8(mysql_get_server_info(m_handle)) : QString();
}

unsigned long Connection::threadId() const { return m_handle ? mysql_thread_id(m_handle) : 0; }

QString Connection::escape(const QString& text) const
{
    const QByteArray in = text.toUtf8();
    QByteArray out(in.size() * 2 + 1, Qt::Uninitialized);
    unsigned long n = 0;
    if (m_handle)
        n = mysql_real_escape_string(m_handle, out.data(), in.constData(), in.size());
    else
        n = mysql_escape_string(out.data(), in.constData(), in.size());
    out.truncate(qsizetype(n));
    return QString::fromUtf8(out);
}

} // namespace tvx
