/*
 * Drives the database's approval-gate procedures by building CALL statements against the target's
 * database name. A request is filed in a fixed order: begin, an optional link to a first request,
 * each statement, each history row, then the file call. After that it is read back, decided,
 * withdrawn or run by id. Ids are reduced to bare integers and texts are quoted before they go
 * into the statement text. Failures come back as a false result with a message, as DbError from
 * value-returning calls, or, for a script run, as a logged and shown notice.
 */
#include "ApprovalGate.h"

#include "foundation/db/Connection.h"
#include "foundation/db/GateSetting.h"
#include "foundation/db/ScriptChecks.h"
#include "foundation/db/SqlExec.h"
#include "foundation/util/Dates.h"
#include "foundation/util/Files.h"
#include "foundation/util/Notices.h"
#include "foundation/util/SqlQuote.h"

namespace tvx {
namespace {

// Parses the id and prints it back, so only an integer reaches the SQL: "007" becomes 7, and text
// that is not a whole number becomes 0.
QString number(const QString& id) { return QString::number(id.toLongLong()); }

// Empty text is sent as SQL NULL rather than as an empty string, for example for a row with no
// generated key or a change that undoes nothing.
QString quotedOrNull(const QString& text) { return text.isEmpty() ? QStringLiteral("NULL") : QuotedStr(text); }

} // namespace

bool GateModeOn(const AuthorisationTarget& target)
{
    return ApprovalGateOn(target.database(), [&target](const QString& sql) { return target.getValue(sql); });
}

QString FileGateRequest(const AuthorisationTarget& target, const GateChange& change, const QString& approverId,
                        const QString& pesan, const QString& subject, const QDateTime& tgl, QString* error)
{
    const QString db = target.database();
    QString id;
    // The begin call yields the new draft's id. If it throws, nothing else is sent, and the
    // message goes to error when error is given.
    try {
        id = number(target.getValue("CALL " + db + ".tvx_gate_begin()"));
    } catch (const DbError& e) {
        if (error)
            *error = e.message();
        return QString();
    }
    SqlOutcome outcome;
    bool ok = true;
    // ok chains the calls: the first failure skips every later call, including the rest of the
    // loops, and outcome then holds that call's error. Statements and rows are numbered from 1 (i
    // + 1).
    if (!change.secondOf.isEmpty())
        ok = target.execSql("CALL " + db + ".tvx_gate_second(" + id + "," + number(change.secondOf) + ")", &outcome);
    for (qsizetype i = 0; ok && i < change.change.statements.size(); ++i) {
        const ApprovedStatement& s = change.change.statements.at(i);
        ok = target.execSql("CALL " + db + ".tvx_gate_add_statement(" + id + "," + QString::number(i + 1) + "," +
                                QuotedStr(s.text) + "," + QString::number(s.rows) + ")",
                            &outcome);
    }
    for (qsizetype i = 0; ok && i < change.rows.size(); ++i) {
        const GateRow& r = change.rows.at(i);
        ok = target.execSql("CALL " + db + ".tvx_gate_add_row(" + id + "," + QString::number(i + 1) + "," +
                                QString::number(r.statementNo) + "," + QuotedStr(r.table) + "," + QuotedStr(r.action) +
                                "," + QuotedStr(r.keyValues) + "," + QuotedStr(r.oldValues) + "," +
                                QuotedStr(r.newValues) + "," + QuotedStr(r.fieldKinds) + "," +
                                quotedOrNull(r.generatedKey) + ")",
                            &outcome);
    }
    // The file call comes last, once the draft holds every statement and row; the id is returned
    // only if this call succeeds too.
    if (ok)
        ok = target.execSql("CALL " + db + ".tvx_gate_file(" + id + "," + QuotedStr(approverId) + "," +
                                QuotedStr(pesan) + "," + QuotedStr(subject) + "," + SqlDate(tgl) + "," +
                                QuotedStr(change.hash) + "," + QuotedStr(change.actions) + "," +
                                QuotedStr(change.table) + "," + QuotedStr(change.rfm) + "," +
                                QuotedStr(change.rfmSubject) + "," + QuotedStr(change.auditTrail) + "," +
                                quotedOrNull(change.undoOf) + ")",
                            &outcome);
    if (ok)
        return id;
    if (error)
        *error = outcome.error;
    return QString();
}

bool WithdrawGateRequest(const AuthorisationTarget& target, const QString& id)
{
    return target.execSql("CALL " + target.database() + ".tvx_gate_withdraw(" + number(id) + ")");
}

GateRequestView ReadGateRequest(const AuthorisationTarget& target, const QString& id)
{
    GateRequestView view;
    Connection& c = target.connection();
    const QString db = target.database();
    // When there is no request row, found stays false and the view stays empty. Otherwise the
    // statements are read in seq order, the numbering FileGateRequest gave them.
    const ResultSet request =
        c.select("SELECT state, change_hash FROM " + db + ".tvx_gate_request WHERE request_id=" + number(id));
    if (request.rows.isEmpty())
        return view;
    view.found = true;
    view.state = request.rows.first().value(0).toString();
    view.hash = request.rows.first().value(1).toString();
    view.change.server = ServerIdentity(c);
    view.change.database = db;
    const ResultSet statements = c.select("SELECT stmt, expected_rows FROM " + db +
                                          ".tvx_gate_statement WHERE request_id=" + number(id) + " ORDER BY seq");
    for (const QVariantList& row : statements.rows)
        view.change.statements << ApprovedStatement{row.value(0).toString(), row.value(1).toLongLong()};
    return view;
}

void GateDecide(const AuthorisationTarget& target, const QString& id, bool approve, const QString& reason,
                const QString& reviewedHash)
{
    // Decision code 1 approves and 2 refuses. A reason is sent only on refusal, and an empty
    // reviewed hash is sent as NULL.
    target.getValue("CALL " + target.database() + ".tvx_gate_decide(" + number(id) + "," + (approve ? "1" : "2") + "," +
                    (approve ? QStringLiteral("NULL") : QuotedStr(reason)) + "," + quotedOrNull(reviewedHash) + ")");
}

qint64 RunGateApproved(const AuthorisationTarget& target, const QString& id)
{
    // The procedure's single value is taken as the row count; a value that is not a number yields
    // 0.
    return target.getValue("CALL " + target.database() + ".tvx_run_approved(" + number(id) + ")").toLongLong();
}

ScriptResult RunGateScript(const AuthorisationTarget& target, const QString& id, const QString& caption)
{
    ScriptResult result;
    // On DbError the result stays default-constructed, with ok not set. A blank caption becomes
    // "Proses Save", and the logged call text names the id as given, without the database prefix.
    try {
        result.rowsAffected = RunGateApproved(target, id);
        result.ok = true;
    } catch (const DbError& e) {
        const QString name = caption.trimmed().isEmpty() ? QStringLiteral("Proses Save") : caption;
        AppendToFile(SqlErrorFile(), SqlErrorEntry(e.message(), 0, "CALL tvx_run_approved(" + id + ")"));
        ShowNotice(NoticeWarning, name + QStringLiteral(" Gagal...!\r\n") + e.message());
    }
    return result;
}

} // namespace tvx
