#include "QueryScriptCheck.h"

#include "ChangeComposition.h"

#include "foundation/db/SqlScript.h"
#include "foundation/util/Text.h"

#include <QStringList>

namespace tvx {
namespace {

const QString kRefusedStatement =
    QStringLiteral("Script Query hanya boleh berisi INSERT, UPDATE, DELETE atau REPLACE: %1 tidak diizinkan...!");

const QString kVersionedComment = QStringLiteral(
    "Script Query tidak boleh memuat komentar berversi %1: server menjalankan atau melewatinya menurut versinya "
    "sendiri...!");

} // namespace

ScriptCheckResult CheckQueryScript(const QString& script, const QString& rfmNumber)
{
    ScriptCheckResult result;
    auto refuse = [&result](const char* message) {
        result.message = QString::fromUtf8(message);
        return result;
    };
    if (IsBlank(script))
        return refuse("Script Query masih kosong...!");
    if (IsBlank(rfmNumber))
        return refuse("No RFM masih kosong...!");
    if (!script.endsWith(u';'))
        return refuse("Jangan lupa pakai tanda ; diakhir statement...!");

    const QString upper = script.toUpper();
    QString actions;
    if (upper.contains(u"INSERT"))
        AddAction(actions, QStringLiteral("Insert"));

    // Statements are the texts between the ";" separators. One that begins
    // with UPDATE or DELETE and has no WHERE at all would change every row of
    // its table, so it is refused like an empty condition.
    const QStringList statements = script.split(u';');
    auto lacksWhere = [&statements](const QString& verb) {
        for (qsizetype i = 0; i + 1 < statements.size(); ++i) {
            const QString s = statements.at(i).trimmed().toUpper();
            if (s.startsWith(verb) && !s.contains(u"WHERE"))
                return true;
        }
        return false;
    };

    if (upper.contains(u"UPDATE")) {
        for (qsizetype i = 0; i + 1 < statements.size(); ++i) {
            const QString statement = statements.at(i).trimmed();
            const int w = PosOf(QStringLiteral("WHERE"), statement.toUpper());
            if (w == 0)
                continue;
            // From one character after "WHERE" up to, not including, the
            // statement's last character.
            const int from = w + 6;
            const QString condition = CopySafe(statement, from, int(statement.size()) - from);
            if (int(statement.size()) - from <= 0 || IsBlank(condition))
                return refuse("Kondisi Script UPDATE tidak memiliki kondisi WHERE...!");
        }
        if (lacksWhere(QStringLiteral("UPDATE")))
            return refuse("Kondisi Script UPDATE tidak memiliki kondisi WHERE...!");
        AddAction(actions, QStringLiteral("Update"));
    }

    if (upper.contains(u"DELETE")) {
        const int w = PosOf(QStringLiteral("WHERE"), upper);
        const int from = w + 7;
        const int length = int(script.size()) - from;
        const QString condition = length > 0 ? CopySafe(script, from, length) : QString();
        if (w == 0 || IsBlank(condition) || lacksWhere(QStringLiteral("DELETE")))
            return refuse("Kondisi Script DELETE tidak memiliki kondisi WHERE...!");
        AddAction(actions, QStringLiteral("Delete"));
    }

    // Read as the server reads it: comments cannot hide a statement or its
    // missing condition, and nothing may end the one transaction, change the
    // session or reach beyond the database.
    for (const QList<SqlToken>& statement : SqlStatements(script)) {
        const QString refused = RefusedStatement(statement);
        if (!refused.isEmpty()) {
            result.message = kRefusedStatement.arg(refused);
            return result;
        }
        const QString verb = StatementVerb(statement);
        if (verb == u"UPDATE" && !HasWhereCondition(statement))
            return refuse("Kondisi Script UPDATE tidak memiliki kondisi WHERE...!");
        if (verb == u"DELETE" && !HasWhereCondition(statement))
            return refuse("Kondisi Script DELETE tidak memiliki kondisi WHERE...!");
    }

    QStringList versioned;
    SqlTokens(script, &versioned);
    if (!versioned.isEmpty()) {
        result.message = kVersionedComment.arg(versioned.first());
        return result;
    }

    result.ok = true;
    result.actions = actions;
    return result;
}

} // namespace tvx
