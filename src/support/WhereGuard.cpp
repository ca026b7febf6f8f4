/*
 * Prepares and guards the run of an officer's typed WHERE. SupportWhereLimits and
 * SupportWhereRules gather the time limit, the row cap and the table whitelist. ReadOnlyWhereScope
 * holds the session in a limited read-only transaction around the SELECT. WithoutDataValues,
 * RowCapMessage and IsStatementTimeout shape what is shown after a failed or capped read. The
 * scope changes that session's settings, so it must wrap the SELECT on the same connection.
 */
#include "WhereGuard.h"

#include "ChangeValues.h"

#include "foundation/config/InstallSettings.h"
#include "foundation/config/Session.h"
#include "foundation/db/Connection.h"

#include <QLocale>

namespace tvx {
namespace {

constexpr unsigned kStatementTimeout = 1969; // ER_STATEMENT_TIMEOUT

// A blank, non-numeric, zero or negative entry falls back to InstallDefault; for example " 20 "
// yields 20 after trimming, while "-5" yields the default.
qint64 positiveSetting(const QString& key)
{
    bool ok = false;
    const qint64 v = InstallValue(Var().IniFileName, key).trimmed().toLongLong(&ok);
    if (ok && v > 0)
        return v;
    return InstallDefault(key).toLongLong();
}

} // namespace

WhereLimits SupportWhereLimits()
{
    WhereLimits limits;
    // The setting can only lower the bound, so 90 seconds becomes 60 and 15 stays 15; the clamp is
    // done in qint64 before the value is narrowed to int.
    limits.seconds = int(qMin<qint64>(positiveSetting(QStringLiteral("WhereTimeLimitSeconds")), kWhereSecondsBound));
    limits.rows = qMin(positiveSetting(QStringLiteral("WhereRowLimit")), kWhereRowsBound);
    return limits;
}

WhereRules SupportWhereRules(Connection& connection, const QString& database, qint64 rowCap)
{
    WhereRules rules;
    rules.database = connection.currentDatabase();
    rules.rowCap = rowCap;
    // Any nonzero lower_case_table_names counts as case-insensitive, so the whitelist names are
    // stored in lower case.
    rules.namesIgnoreCase = connection.scalar(QStringLiteral("SELECT @@lower_case_table_names")).toInt() != 0;
    // Each active row becomes "db.table"; for example, db acc with nama_tabel kredit gives
    // acc.kredit.
    const ResultSet rs = connection.select(QStringLiteral("SELECT db, nama_tabel FROM ") + SqlName(database) +
                                           QStringLiteral(".sys_tabel_support WHERE flg_aktif=1"));
    for (const QVariantList& row : rs.rows) {
        const QString name = row.value(0).toString() + u'.' + row.value(1).toString();
        rules.tables.insert(rules.namesIgnoreCase ? name.toLower() : name);
    }
    return rules;
}

QString WithoutDataValues(const QString& message, const QString& sql)
{
    // The server names the part of the statement an error is about.
    static const QStringList clauses = {
        QStringLiteral("WHERE"),           QStringLiteral("where clause"), QStringLiteral("field list"),
        QStringLiteral("on clause"),       QStringLiteral("order clause"), QStringLiteral("having clause"),
        QStringLiteral("group statement"), QStringLiteral("ORDER BY"),     QStringLiteral("GROUP BY"),
        QStringLiteral("HAVING"),          QStringLiteral("SELECT"),       QStringLiteral("ON")};
    QString out;
    qsizetype i = 0;
    // Quote pairs are taken in order. A quoted span is kept when it is empty, appears in the sent
    // SQL or is a clause name; otherwise it becomes '...'. For example, value: 'abc123' becomes
    // value: '...' when abc123 is absent from the SQL. An unmatched last quote ends the scan, and
    // the rest of the message is kept as it is.
    while (i < message.size()) {
        const qsizetype open = message.indexOf(u'\'', i);
        if (open < 0)
            break;
        const qsizetype close = message.indexOf(u'\'', open + 1);
        if (close < 0)
            break;
        const QString quoted = message.mid(open + 1, close - open - 1);
        out += message.mid(i, open - i);
        out += quoted.isEmpty() || sql.contains(quoted) || clauses.contains(quoted) ? u'\'' + quoted + u'\''
                                                                                    : QStringLiteral("'...'");
        i = close + 1;
    }
    return out + message.mid(i);
}

QString RowCapMessage(qint64 rowCap)
{
    return QStringLiteral("Jumlah data mencapai batas ") + QLocale(QLocale::English).toString(rowCap) +
           QStringLiteral(" baris, yang tampil hanya ") + QLocale(QLocale::English).toString(rowCap) +
           QStringLiteral(" baris pertama. Persempit kondisi WHERE untuk melihat data lainnya...!");
}

bool IsStatementTimeout(unsigned code) { return code == kStatementTimeout; }

ReadOnlyWhereScope::ReadOnlyWhereScope(Connection& connection, const WhereLimits& limits)
    : m_connection(connection)
{
    const ResultSet old =
        connection.select(QStringLiteral("SELECT @@session.max_statement_time, @@session.sql_select_limit"));
    const QVariantList values = old.rows.value(0);
    m_restore = QStringLiteral("SET SESSION max_statement_time=") + values.value(0).toString() +
                QStringLiteral(", sql_select_limit=") + values.value(1).toString();
    const QString limit = QStringLiteral("SET SESSION max_statement_time=") + QString::number(limits.seconds) +
                          QStringLiteral(", sql_select_limit=") + QString::number(limits.rows);
    // If either statement fails, the saved values are put back before throwing, because no
    // destructor runs for an object whose constructor threw.
    for (const QString& sql : {limit, QStringLiteral("START TRANSACTION READ ONLY")}) {
        const ExecResult r = connection.execute(sql);
        if (!r.ok) {
            connection.execute(m_restore);
            throw DbError(r.errorCode, r.errorMessage);
        }
    }
}

ReadOnlyWhereScope::~ReadOnlyWhereScope()
{
    // A link lost meanwhile comes back as a new session with its own values.
    if (!m_connection.isOpen())
        return;
    // ROLLBACK ends the read-only transaction before the saved limits come back; a destructor must
    // not throw, so DbError is swallowed here.
    try {
        m_connection.execute(QStringLiteral("ROLLBACK"));
        m_connection.execute(m_restore);
    } catch (const DbError&) {
        // Nothing was written; the next statement meets the lost link.
    }
}

} // namespace tvx
