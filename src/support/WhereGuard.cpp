#include "WhereGuard.h"

#include "foundation/db/SqlScript.h"

#include "foundation/config/InstallSettings.h"
#include "foundation/config/Session.h"
#include "foundation/db/Connection.h"

#include <QLocale>

namespace tvx {
namespace {

constexpr unsigned kStatementTimeout = 1969; // ER_STATEMENT_TIMEOUT

qint64 positiveSetting(const QString& key)
{
    bool ok = false;
    const qint64 v = InstallValue(Var().IniFileName, key).trimmed().toLongLong(&ok);
    if (ok && v > 0)
        return v;
    return InstallDefault(key).toLongLong();
}

bool isWord(const SqlToken& t, const char* word)
{
    return t.kind == SqlToken::Word && t.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

// The name a token stands for: a word as written, a `name` without its quotes.
QString nameOf(const SqlToken& t)
{
    if (t.kind == SqlToken::Word)
        return t.text.toLower();
    if (t.kind == SqlToken::Name && t.text.size() >= 2)
        return t.text.mid(1, t.text.size() - 2).replace(QStringLiteral("``"), QStringLiteral("`")).toLower();
    return QString();
}

// The row count of a LIMIT at tokens[i] ("LIMIT n", "LIMIT o, n",
// "LIMIT n OFFSET o"); -1 when it is not a plain number.
qint64 limitRows(const QList<SqlToken>& tokens, qsizetype i)
{
    auto number = [&](qsizetype at) -> qint64 {
        if (at >= tokens.size() || tokens.at(at).kind != SqlToken::Word)
            return -1;
        bool ok = false;
        const qint64 v = tokens.at(at).text.toLongLong(&ok);
        return ok ? v : -1;
    };
    const qint64 first = number(i + 1);
    if (i + 2 < tokens.size() && tokens.at(i + 2).kind == SqlToken::Symbol && tokens.at(i + 2).text == u",")
        return first < 0 ? -1 : number(i + 3);
    return first;
}

QString refused(const QString& what)
{
    return QStringLiteral("Maaf, Script WHERE tidak boleh memuat ") + what +
           QStringLiteral(", data tidak dibuka...!");
}

} // namespace

WhereLimits SupportWhereLimits()
{
    WhereLimits limits;
    limits.seconds = int(qMin<qint64>(positiveSetting(QStringLiteral("WhereTimeLimitSeconds")), 86400));
    limits.rows = positiveSetting(QStringLiteral("WhereRowLimit"));
    return limits;
}

QSet<QString> StoredFunctionNames(Connection& connection)
{
    const ResultSet rs = connection.select(QStringLiteral(
        "SELECT DISTINCT LOWER(ROUTINE_NAME) FROM information_schema.ROUTINES "
        "WHERE ROUTINE_TYPE='FUNCTION'"));
    QSet<QString> names;
    for (const QVariantList& row : rs.rows)
        names.insert(row.value(0).toString());
    return names;
}

QString RefusedWhereCondition(const QString& condition, const QSet<QString>& storedFunctions,
                              qint64 rowCap)
{
    const QList<QList<SqlToken>> statements = SqlStatements(condition);
    if (statements.size() > 1)
        return refused(QStringLiteral("tanda ; (lebih dari satu perintah)"));
    if (statements.isEmpty())
        return QString();
    const QList<SqlToken>& tokens = statements.first();
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const SqlToken& t = tokens.at(i);
        if (isWord(t, "UNION") || isWord(t, "INTERSECT") || isWord(t, "EXCEPT"))
            return refused(t.text.toUpper());
        if (isWord(t, "INTO")) {
            const QString target = i + 1 < tokens.size() ? tokens.at(i + 1).text.toUpper() : QString();
            return refused(target == u"OUTFILE" || target == u"DUMPFILE" ? QStringLiteral("INTO ") + target
                                                                        : QStringLiteral("INTO"));
        }
        const bool call = i + 1 < tokens.size() && tokens.at(i + 1).kind == SqlToken::Symbol &&
                          tokens.at(i + 1).text == u"(";
        if (call && storedFunctions.contains(nameOf(t)))
            return refused(QStringLiteral("pemanggilan fungsi tersimpan (stored function) ") + nameOf(t));
        if (t.depth == 0 && isWord(t, "LIMIT")) {
            const qint64 rows = limitRows(tokens, i);
            if (rows < 0 || rows > rowCap)
                return refused(QStringLiteral("LIMIT di atas batas ") + QLocale(QLocale::English).toString(rowCap) +
                               QStringLiteral(" baris"));
        }
    }
    return QString();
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
    try {
        m_connection.execute(QStringLiteral("ROLLBACK"));
        m_connection.execute(m_restore);
    } catch (const DbError&) {
        // Nothing was written; the next statement meets the lost link.
    }
}

} // namespace tvx
