/*
 * Works out which tables a change script writes and runs it as a rolled-back trial.
 * WrittenTablesOnServer reads the script's own written tables and stored-function calls, then
 * walks triggers through information_schema, round by round, until no new table turns up. It sorts
 * each table into rollback-capable, non-transactional, or uncertain. NonTransactionalWarning turns
 * that into text. DryRunScript executes the statements inside one transaction, optionally
 * recording row previews, and DryRunSession does this on a separate connection whose thread can be
 * killed from elsewhere.
 */
#include "ScriptChecks.h"

#include "RowPreviewRecorder.h"
#include "SessionKill.h"
#include "SqlScript.h"

#include "foundation/config/InstallSettings.h"
#include "foundation/config/Session.h"
#include "foundation/util/SqlQuote.h"

#include <QSet>

#include <optional>

namespace tvx {
namespace {

constexpr unsigned kStatementTimeout = 1969; // ER_STATEMENT_TIMEOUT

// Key of the set of tables already visited; schema and name compare exactly as given.
struct TableName {
    QString schema;
    QString name;
    bool operator==(const TableName&) const = default;
};

// Hashes the same joined text for equal schema and name, keeping it consistent with operator==.
size_t qHash(const TableName& t, size_t seed = 0) { return ::qHash(t.schema + u'.' + t.name, seed); }

// Splits at the first dot: "db.t" gives {"db","t"}, while "t" with database "shop" gives
// {"shop","t"}.
TableName resolve(const QString& written, const QString& database)
{
    const qsizetype dot = written.indexOf(u'.');
    if (dot < 0)
        return {database, written};
    return {written.left(dot), written.mid(dot + 1)};
}

QString unquoted(const SqlToken& t)
{
    if (t.kind != SqlToken::Name)
        return t.text;
    // Drops the first and last character and undoes doubled backticks: `a``b` becomes a`b.
    return t.text.mid(1, t.text.size() - 2).replace(QStringLiteral("``"), QStringLiteral("`"));
}

bool isSymbol(const SqlToken& t, char16_t c)
{
    return t.kind == SqlToken::Symbol && t.text.size() == 1 && t.text.at(0) == c;
}

// Lower-case "schema.name" of every stored function the account can see.
QSet<QString> storedFunctions(Connection& connection)
{
    QSet<QString> names;
    // Lower-casing here and in calledFunctions makes the lookup ignore case.
    const ResultSet rs = connection.select(
        QStringLiteral("SELECT LOWER(CONCAT(ROUTINE_SCHEMA, '.', ROUTINE_NAME)) FROM information_schema.ROUTINES "
                       "WHERE ROUTINE_TYPE='FUNCTION'"));
    for (const QVariantList& row : rs.rows)
        names.insert(row.value(0).toString());
    return names;
}

// The stored functions a statement calls ("schema.name"; unqualified
// names are those of the database).
QStringList calledFunctions(const QList<SqlToken>& t, const QString& database, const QSet<QString>& functions)
{
    QStringList called;
    // A Word or Name directly followed by "(" is a candidate call; built-ins such as COUNT( drop
    // out unless the database holds a stored function of that name.
    for (qsizetype i = 0; i + 1 < t.size(); ++i) {
        if ((t.at(i).kind != SqlToken::Word && t.at(i).kind != SqlToken::Name) || !isSymbol(t.at(i + 1), u'('))
            continue;
        const bool qualified = i >= 2 && isSymbol(t.at(i - 1), u'.') &&
                               (t.at(i - 2).kind == SqlToken::Word || t.at(i - 2).kind == SqlToken::Name);
        // Example: "shop.total(" gives "shop.total"; "total(" with database "shop" gives
        // "shop.total" too.
        const QString name = ((qualified ? unquoted(t.at(i - 2)) : database) + u'.' + unquoted(t.at(i))).toLower();
        if (functions.contains(name))
            called << name;
    }
    return called;
}

struct Writes {
    QStringList tables;
    // Starts true and is cleared by any call, dynamic SQL or uncertain reference found in the
    // body.
    bool certain = true;
};

// What the statements of a trigger's body write: each INSERT, REPLACE,
// UPDATE and DELETE word starts a statement of its own (the body holds
// them inside BEGIN ... END); a CALL, dynamic SQL or a stored function may
// write anything.
Writes bodyWrites(const QString& body, const QString& database, const QSet<QString>& functions)
{
    Writes out;
    for (const SqlStatement& statement : SplitSqlScript(body)) {
        const QList<SqlToken>& t = statement.tokens;
        if (!calledFunctions(t, database, functions).isEmpty())
            out.certain = false;
        for (qsizetype i = 0; i < t.size(); ++i) {
            const QString word = t.at(i).kind == SqlToken::Word ? t.at(i).text.toUpper() : QString();
            if (word == u"CALL" || word == u"PREPARE" || word == u"EXECUTE")
                out.certain = false;
            // Keeps the UPDATE of ON DUPLICATE KEY UPDATE from being read as a new statement.
            const bool afterKey = i > 0 && t.at(i - 1).kind == SqlToken::Word &&
                                  t.at(i - 1).text.compare(u"KEY", Qt::CaseInsensitive) == 0;
            if ((word == u"INSERT" || word == u"REPLACE" || word == u"UPDATE" || word == u"DELETE") && !afterKey) {
                // Reads the written tables from this word to the end of the body statement.
                const WrittenTableList w = WrittenTables(t.mid(i));
                out.tables << w.tables;
                out.certain = out.certain && w.certain;
            }
        }
    }
    return out;
}

QString tupleList(const QList<TableName>& tables)
{
    QStringList items;
    // Produces "('db','t'),('db','u')" for the row-constructor IN lists below, each value passed
    // through QuotedStr.
    for (const TableName& t : tables)
        items << u'(' + QuotedStr(t.schema) + u',' + QuotedStr(t.name) + u')';
    return items.join(u',');
}

} // namespace

QString ServerIdentity(Connection& connection)
{
    // One query whose text the server builds from its own variables.
    return connection.scalar(QStringLiteral("SELECT CONCAT(@@hostname, ':', @@port)"));
}

ScriptTables WrittenTablesOnServer(Connection& connection, const QString& script)
{
    ScriptTables out;
    const QString database = connection.currentDatabase();
    const QSet<QString> functions = storedFunctions(connection);
    // Every table enters seen once, so its triggers are queried once and trigger cycles end the
    // walk.
    QSet<TableName> seen;
    QList<TableName> next;
    // schema is the default for unqualified names: the connection's database for the script, the
    // trigger's own schema for trigger bodies.
    auto add = [&](const QString& written, const QString& schema) {
        const TableName t = resolve(written, schema);
        if (!seen.contains(t)) {
            seen.insert(t);
            next << t;
        }
    };
    const QList<QList<SqlToken>> statements = SqlStatements(script);
    for (qsizetype i = 0; i < statements.size(); ++i) {
        const WrittenTableList w = WrittenTables(statements.at(i));
        if (!w.certain)
            out.uncertain << QStringLiteral("statement ") + QString::number(i + 1);
        for (const QString& table : w.tables)
            add(table, database);
        for (const QString& f : calledFunctions(statements.at(i), database, functions))
            out.uncertain << QStringLiteral("fungsi ") + f;
    }
    // Triggers may write further tables, whose triggers may write more.
    while (!next.isEmpty()) {
        // Each round asks only about the tables found in the previous round.
        const QString list = tupleList(next);
        // The LEFT JOIN keeps views and engine-less rows: they show TABLE_TYPE as their label and
        // 'NO' for transactions, so they count as non-transactional.
        const ResultSet engines =
            connection.select(QStringLiteral("SELECT t.TABLE_SCHEMA, t.TABLE_NAME, IFNULL(t.ENGINE, t.TABLE_TYPE), "
                                             "IFNULL(e.TRANSACTIONS, 'NO') FROM information_schema.TABLES t "
                                             "LEFT JOIN information_schema.ENGINES e ON e.ENGINE = t.ENGINE "
                                             "WHERE (t.TABLE_SCHEMA, t.TABLE_NAME) IN (") +
                              list + u')');
        QSet<TableName> found;
        for (const QVariantList& row : engines.rows) {
            found.insert({row.at(0).toString(), row.at(1).toString()});
            // Anything other than YES, including NO, is listed.
            if (row.at(3).toString().compare(u"YES", Qt::CaseInsensitive) != 0)
                out.nonTransactional << row.at(0).toString() + u'.' + row.at(1).toString() + QStringLiteral(" (") +
                                            row.at(2).toString() + u')';
        }
        // A table the account cannot see, or none of that name: what the
        // statement would write is not known.
        for (const TableName& t : next) {
            // Compares against the names as the server returned them.
            if (!found.contains(t))
                out.uncertain << QStringLiteral("table ") + t.schema + u'.' + t.name +
                                     QStringLiteral(" tidak ditemukan");
        }
        // Only triggers defined on this round's tables; their bodies supply the next round.
        const ResultSet triggers = connection.select(
            QStringLiteral("SELECT TRIGGER_SCHEMA, TRIGGER_NAME, ACTION_STATEMENT FROM information_schema.TRIGGERS "
                           "WHERE (EVENT_OBJECT_SCHEMA, EVENT_OBJECT_TABLE) IN (") +
            list + u')');
        // Cleared before the trigger bodies refill it through add().
        next.clear();
        for (const QVariantList& row : triggers.rows) {
            const QString schema = row.at(0).toString();
            const Writes w = bodyWrites(row.at(2).toString(), schema, functions);
            if (!w.certain)
                out.uncertain << QStringLiteral("trigger ") + schema + u'.' + row.at(1).toString();
            for (const QString& table : w.tables)
                add(table, schema);
        }
    }
    // Tables are sorted for a stable warning; uncertain reasons lose duplicates, such as one
    // function called by two statements.
    out.nonTransactional.sort();
    out.uncertain.removeDuplicates();
    return out;
}

QString NonTransactionalWarning(const ScriptTables& tables, bool countsUnknown)
{
    // The same clause ends each sentence when the trial run was skipped.
    const QString unknown =
        countsUnknown ? QStringLiteral(", uji coba tidak dijalankan dan jumlah baris tidak diketahui") : QString();
    QStringList parts;
    if (!tables.nonTransactional.isEmpty())
        parts << QStringLiteral("Perhatian, table ") + tables.nonTransactional.join(QStringLiteral(", ")) +
                     QStringLiteral(" tidak mendukung transaksi: perubahannya tidak dapat dibatalkan (rollback)") +
                     unknown + QStringLiteral("...!");
    if (!tables.uncertain.isEmpty())
        parts << QStringLiteral("Perhatian, table yang ditulis script tidak dapat dipastikan (") +
                     tables.uncertain.join(QStringLiteral(", ")) +
                     QStringLiteral("): perubahannya mungkin tidak dapat dibatalkan (rollback)") + unknown +
                     QStringLiteral("...!");
    // Up to two sentences joined by a space; empty when every table can roll back for certain.
    return parts.join(u' ');
}

int DryRunSeconds()
{
    const QString key = QStringLiteral("DryRunTimeLimitSeconds");
    bool ok = false;
    // Surrounding spaces are ignored: " 30 " gives 30, while "abc", "0" or "-5" fall back to the
    // installation default.
    const int seconds = InstallValue(Var().IniFileName, key).trimmed().toInt(&ok);
    return ok && seconds > 0 ? seconds : InstallDefault(key).toInt();
}

namespace {

DryRunResult dryRunHere(Connection& connection, const QString& script, int seconds, int previewCap)
{
    DryRunResult result;
    // Any transaction already open is rolled back first, so the trial starts a transaction of its
    // own and the final rollback takes only its changes.
    if (connection.inTransaction())
        connection.rollback();
    connection.startTransaction();
    // Constructed only when previews are wanted; every later use checks it.
    std::optional<RowPreviewRecorder> recorder;
    if (previewCap > 0)
        recorder.emplace(connection, previewCap);
    const QList<SqlStatement> statements = SplitSqlScript(script);
    for (qsizetype i = 0; i < statements.size(); ++i) {
        const QString& text = statements.at(i).text;
        const QString which = QStringLiteral("Statement ") + QString::number(i + 1);
        // The recorder is told of each 1-based statement before it runs; a false answer stops the
        // run before executing it.
        if (recorder && !recorder->before(int(i + 1), text)) {
            result.error = which + QStringLiteral(": pratinjau baris tidak dapat dibatalkan");
            break;
        }
        const ExecResult r = connection.execute(text);
        if (!r.ok) {
            // Only the statement-timeout code gets the time-limit message; any other failure
            // carries the server's text.
            result.error = r.errorCode == kStatementTimeout
                               ? which + QStringLiteral(" dihentikan karena melebihi batas waktu uji coba ") +
                                     QString::number(seconds) + QStringLiteral(" detik")
                               : which + QStringLiteral(" gagal: ") + r.errorMessage;
            break;
        }
        // A statement that ended the transaction stops the run, so no later statement runs outside
        // it.
        if (!connection.inTransaction()) {
            result.error = which + QStringLiteral(" mengakhiri transaksi");
            break;
        }
        // Only statements that succeeded are recorded, so statements and rows stay parallel and
        // equally long.
        result.statements << text;
        result.rows << r.rowsAffected;
        if (recorder)
            recorder->after(r.rowsAffected);
    }
    // Taken even after an early stop, holding what was recorded up to that point.
    if (recorder)
        result.preview = recorder->preview();
    try {
        // Runs whether the loop finished or stopped early.
        connection.rollback();
    } catch (const DbError& e) {
        // A lost link took the transaction with it: nothing stays either.
        if (result.error.isEmpty())
            result.error = e.message();
    }
    // ok follows from the error text alone; an earlier error is kept over a rollback failure.
    result.ok = result.error.isEmpty();
    return result;
}

} // namespace

// One job of the connection: no statement of another caller comes between
// the dry run's statements.
DryRunResult DryRunScript(Connection& connection, const QString& script, int seconds, int previewCap)
{
    // The result of dryRunHere is returned as-is.
    return connection.run([&] { return dryRunHere(connection, script, seconds, previewCap); });
}

DryRunSession::DryRunSession(const Connection& target, int seconds, int previewCap)
    : m_session(QStringLiteral("MyConDryRun")),
      m_settings(target.settings()),
      m_seconds(seconds),
      m_previewCap(previewCap)
{
    // The session opens on the screen's current database, so unqualified names resolve as they
    // would on the target.
    m_settings.database = target.currentDatabase();
    m_session.open(m_settings);
    // Saved so that cancel() can name this session's thread to the server.
    m_threadId = m_session.threadId();
    // With 0 or less no statement time limit is set on the session.
    if (seconds > 0) {
        const ExecResult r =
            m_session.execute(QStringLiteral("SET SESSION max_statement_time = ") + QString::number(seconds));
        if (!r.ok)
            throw DbError(r.errorCode, r.errorMessage);
    }
}

DryRunResult DryRunSession::run(const QString& script)
{
    DryRunResult result;
    // A DbError thrown during the run becomes a failed result instead of leaving run().
    try {
        result = DryRunScript(m_session, script, m_seconds, m_previewCap);
    } catch (const DbError& e) {
        result.ok = false;
        result.error = e.message();
    }
    // Checked after the run: the kill makes the running statement fail, and that error is replaced
    // by the cancellation message.
    if (m_cancelled) {
        result.ok = false;
        result.cancelled = true;
        result.error = QStringLiteral("Uji coba script dibatalkan");
    }
    // Closed after every run, which is why run() is called only once.
    m_session.close();
    return result;
}

void DryRunSession::cancel()
{
    // Set before the kill so that run(), returning from the killed statement, sees it.
    m_cancelled = true;
    try {
        // Kills the thread saved at opening through a side session built from m_settings.
        KillSession(m_settings, m_threadId, KillScope::Session);
    } catch (const DbError&) {
        // The statement then ends at its time limit; the run is cancelled all the same.
    }
}

} // namespace tvx
