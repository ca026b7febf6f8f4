#include "ApprovalGate.h"

#include "foundation/db/Connection.h"
#include "foundation/db/GateSetting.h"
#include "foundation/db/SqlExec.h"
#include "foundation/util/ChangeHash.h"
#include "foundation/util/Files.h"
#include "foundation/util/Notices.h"
#include "foundation/util/SqlQuote.h"
#include "foundation/db/SqlScript.h"

namespace tvx {

void PrepareGateChange(GateChange& change, const QString& server, const QString& database)
{
    change.server = server;
    change.database = database;
    change.statements.clear();
    const QList<QList<SqlToken>> statements = SqlStatements(change.script);
    const bool counted = change.expected.size() == statements.size();
    qsizetype pos = 0;
    for (qsizetype i = 0; i < statements.size(); ++i) {
        const QList<SqlToken>& tokens = statements.at(i);
        const qsizetype begin = tokens.first().begin;
        const qsizetype end = tokens.last().end;
        change.statements << GateStatement{change.script.mid(pos, begin - pos),
                                           change.script.mid(begin, end - begin),
                                           counted ? change.expected.at(i) : -1};
        pos = end;
    }
    change.tail = change.script.mid(pos);
    change.hash = ChangeHash(server, database, change.script);
}

QString GateServerName(const AuthorisationTarget& target)
{
    const ConnectionSettings& s = target.connection().settings();
    return s.host + u':' + QString::number(s.port);
}

bool GateModeOn(const AuthorisationTarget& target)
{
    return ApprovalGateOn(target.database(),
                          [&target](const QString& sql) { return target.getValue(sql); });
}

bool SubmitGateChange(const AuthorisationTarget& target, const QString& id,
                      const GateChange& change, QString* error)
{
    const QString db = target.database();
    const QString number = QString::number(id.toLongLong());
    SqlOutcome outcome;
    bool ok = target.execSql("CALL " + db + ".tvx_gate_submit(" + number + "," +
                                 QuotedStr(change.server) + "," + QuotedStr(change.database) + "," +
                                 QuotedStr(change.script) + "," + QuotedStr(change.hash) + "," +
                                 QuotedStr(change.tail) + "," + QuotedStr(change.actions) + "," +
                                 QuotedStr(change.table) + "," + QuotedStr(change.rfm) + ")",
                             &outcome);
    for (qsizetype i = 0; ok && i < change.statements.size(); ++i) {
        const GateStatement& s = change.statements.at(i);
        ok = target.execSql("CALL " + db + ".tvx_gate_add_statement(" + number + "," +
                                QString::number(i + 1) + "," + QuotedStr(s.lead) + "," +
                                QuotedStr(s.text) + "," + QString::number(s.expected) + ")",
                            &outcome);
    }
    if (!ok && error)
        *error = outcome.error;
    return ok;
}

void GateDecide(const AuthorisationTarget& target, const QString& id, bool approve,
                const QString& reason)
{
    target.getValue("CALL " + target.database() + ".tvx_gate_decide(" +
                    QString::number(id.toLongLong()) + "," + (approve ? "1" : "2") + "," +
                    (approve ? QStringLiteral("NULL") : QuotedStr(reason)) + ")");
}

qint64 RunGateApproved(const AuthorisationTarget& target, const QString& id)
{
    return target
        .getValue("CALL " + target.database() + ".tvx_run_approved(" +
                  QString::number(id.toLongLong()) + ")")
        .toLongLong();
}

ScriptResult RunGateScript(const AuthorisationTarget& target, const QString& id,
                           const QString& caption)
{
    ScriptResult result;
    try {
        result.rowsAffected = RunGateApproved(target, id);
        result.ok = true;
    } catch (const DbError& e) {
        const QString name = caption.trimmed().isEmpty() ? QStringLiteral("Proses Save") : caption;
        AppendToFile(SqlErrorFile(),
                     SqlErrorEntry(e.message(), 0, "CALL tvx_run_approved(" + id + ")"));
        ShowNotice(NoticeWarning, name + QStringLiteral(" Gagal...!\r\n") + e.message());
    }
    return result;
}

} // namespace tvx
