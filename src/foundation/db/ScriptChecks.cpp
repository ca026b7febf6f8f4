#include "ScriptChecks.h"

#include "Connection.h"
#include "SqlScript.h"

#include "foundation/util/SqlQuote.h"

#include <QSet>

namespace tvx {
namespace {

struct TableName {
    QString schema;
    QString name;
    bool operator==(const TableName&) const = default;
};

size_t qHash(const TableName& t, size_t seed = 0) { return ::qHash(t.schema + u'.' + t.name, seed); }

TableName resolve(const QString& written, const QString& database)
{
    const qsizetype dot = written.indexOf(u'.');
    if (dot < 0)
        return {database, written};
    return {written.left(dot), written.mid(dot + 1)};
}

// Every table that a text of statements writes; a trigger's body holds its
// statements inside BEGIN ... END, so each INSERT, REPLACE, UPDATE and
// DELETE word starts a statement of its own.
QStringList tablesWrittenBy(const QString& text)
{
    QStringList tables;
    for (const SqlStatement& statement : SplitSqlScript(text)) {
        const QList<SqlToken>& t = statement.tokens;
        for (qsizetype i = 0; i < t.size(); ++i) {
            const QString word = t.at(i).kind == SqlToken::Word ? t.at(i).text.toUpper() : QString();
            if (word == u"INSERT" || word == u"REPLACE" || word == u"UPDATE" || word == u"DELETE")
                tables << WrittenTables(t.mid(i));
        }
    }
    return tables;
}

QString tupleList(const QList<TableName>& tables)
{
    QStringList items;
    for (const TableName& t : tables)
        items << u'(' + QuotedStr(t.schema) + u',' + QuotedStr(t.name) + u')';
    return items.join(u',');
}

} // namespace

QString ServerIdentity(Connection& connection)
{
    return connection.scalar(QStringLiteral("SELECT CONCAT(@@hostname, ':', @@port)"));
}

QStringList NonTransactionalTables(Connection& connection, const QString& script)
{
    QSet<TableName> seen;
    QList<TableName> next;
    for (const QString& written : tablesWrittenBy(script)) {
        const TableName t = resolve(written, connection.currentDatabase());
        if (!seen.contains(t)) {
            seen.insert(t);
            next << t;
        }
    }
    QStringList refused;
    // Triggers may write further tables, whose triggers may write more.
    while (!next.isEmpty()) {
        const QString list = tupleList(next);
        const ResultSet engines = connection.select(
            QStringLiteral("SELECT t.TABLE_SCHEMA, t.TABLE_NAME, IFNULL(t.ENGINE, t.TABLE_TYPE), "
                           "IFNULL(e.TRANSACTIONS, 'NO') FROM information_schema.TABLES t "
                           "LEFT JOIN information_schema.ENGINES e ON e.ENGINE = t.ENGINE "
                           "WHERE (t.TABLE_SCHEMA, t.TABLE_NAME) IN (") + list + u')');
        for (const QVariantList& row : engines.rows) {
            if (row.at(3).toString().compare(u"YES", Qt::CaseInsensitive) != 0)
                refused << row.at(0).toString() + u'.' + row.at(1).toString() + QStringLiteral(" (") +
                               row.at(2).toString() + u')';
        }
        const ResultSet triggers = connection.select(
            QStringLiteral("SELECT TRIGGER_SCHEMA, ACTION_STATEMENT FROM information_schema.TRIGGERS "
                           "WHERE (EVENT_OBJECT_SCHEMA, EVENT_OBJECT_TABLE) IN (") + list + u')');
        next.clear();
        for (const QVariantList& row : triggers.rows) {
            for (const QString& written : tablesWrittenBy(row.at(1).toString())) {
                const TableName t = resolve(written, row.at(0).toString());
                if (!seen.contains(t)) {
                    seen.insert(t);
                    next << t;
                }
            }
        }
    }
    refused.sort();
    return refused;
}

QString NonTransactionalWarning(const QStringList& tables, bool countsUnknown)
{
    return QStringLiteral("Perhatian, table ") + tables.join(QStringLiteral(", ")) +
           QStringLiteral(" tidak mendukung transaksi: perubahannya tidak dapat dibatalkan (rollback)") +
           (countsUnknown ? QStringLiteral(", uji coba tidak dijalankan dan jumlah baris tidak diketahui")
                          : QString()) +
           QStringLiteral("...!");
}

namespace {

DryRunResult dryRunHere(Connection& connection, const QString& script)
{
    DryRunResult result;
    if (connection.inTransaction())
        connection.rollback();
    connection.startTransaction();
    const QList<SqlStatement> statements = SplitSqlScript(script);
    for (qsizetype i = 0; i < statements.size(); ++i) {
        const QString& text = statements.at(i).text;
        const ExecResult r = connection.execute(text);
        const QString which = QStringLiteral("Statement ") + QString::number(i + 1);
        if (!r.ok) {
            result.error = which + QStringLiteral(" gagal: ") + r.errorMessage;
            break;
        }
        if (!connection.inTransaction()) {
            result.error = which + QStringLiteral(" mengakhiri transaksi");
            break;
        }
        result.statements << text;
        result.rows << r.rowsAffected;
    }
    try {
        connection.rollback();
    } catch (const DbError& e) {
        // A lost link took the transaction with it: nothing stays either.
        if (result.error.isEmpty())
            result.error = e.message();
    }
    result.ok = result.error.isEmpty();
    return result;
}

} // namespace

// One job of the connection: no statement of another caller comes between
// the dry run's statements.
DryRunResult DryRunScript(Connection& connection, const QString& script)
{
    return connection.run([&] { return dryRunHere(connection, script); });
}

} // namespace tvx
