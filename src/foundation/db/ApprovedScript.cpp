#include "ApprovedScript.h"

#include "Connection.h"
#include "ScriptChecks.h"
#include "SqlScript.h"

namespace tvx {
namespace {

// Text outside every token: blanks, comments and ";". A versioned comment
// opens in such text (its content becomes tokens); finding its opener
// anywhere there refuses the script, a plain comment that merely mentions
// one included.
bool versionedCommentBetween(const QString& gap)
{
    return gap.contains(QStringLiteral("/*!")) || gap.contains(QStringLiteral("/*M!"));
}

} // namespace

QString ApprovedScriptRefusal(const QString& script)
{
    qsizetype pos = 0;
    for (const QList<SqlToken>& statement : SqlStatements(script)) {
        for (const SqlToken& token : statement) {
            if (versionedCommentBetween(script.mid(pos, token.begin - pos)))
                return kVersionedCommentRefused;
            pos = token.end;
        }
    }
    if (versionedCommentBetween(script.mid(pos)))
        return kVersionedCommentRefused;
    return QString();
}

ApprovedChange ApprovedChangeOfScript(const QString& server, const QString& database, const QString& script,
                                      const QList<qint64>& rows)
{
    ApprovedChange change;
    change.server = server;
    change.database = database;
    const QList<QList<SqlToken>> statements = SqlStatements(script);
    const bool counted = rows.size() == statements.size();
    for (qsizetype i = 0; i < statements.size(); ++i) {
        const QList<SqlToken>& tokens = statements.at(i);
        const qsizetype begin = tokens.first().begin;
        change.statements << ApprovedStatement{script.mid(begin, tokens.last().end - begin), counted ? rows.at(i) : -1};
    }
    return change;
}

ApprovedChange ApprovedChangeOn(Connection& connection, const QString& script, const QList<qint64>& rows)
{
    return ApprovedChangeOfScript(ServerIdentity(connection), connection.currentDatabase(), script, rows);
}

} // namespace tvx
