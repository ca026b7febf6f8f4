#include "SupportSaveRun.h"

#include "ChangeHistoryHook.h"
#include "DryRunProgress.h"

#include "authorisation/ApprovalGate.h"
#include "authorisation/ChangeGuards.h"
#include "authorisation/ChangePreviewStore.h"
#include "foundation/config/Session.h"
#include "foundation/db/ApprovedScript.h"
#include "foundation/db/BprLink.h"
#include "foundation/db/GateSetting.h"
#include "foundation/db/ScriptChecks.h"
#include "foundation/db/SqlExec.h"
#include "foundation/db/Tdm_bpr1.h"
#include "foundation/util/ChangeHash.h"
#include "foundation/util/Files.h"
#include "foundation/util/Notices.h"

#include <QUuid>

namespace tvx {

namespace {

ScriptResult runThroughGate(const Change& change, const SupportExecution& e, BprLink* link)
{
    VaskosoftVAR& v = Var();
    const QString activity = SupportActivityLine(change, v.SystemDate);
    if (change.bpr) {
        if (!link)
            return {};
        ExecSQLBPR(*link, SupportBprUserLogRow(change.bprDatabase, v.UserLogin, activity, v.LocalIP, GetFileVersion()));
        return RunGateScript(AuthorisationTarget::Bpr(*link), change.requestId, e.processName);
    }
    WriteUserLog(e.menuCode, activity);
    return RunGateScript(AuthorisationTarget::Core(), change.requestId, e.processName);
}

ScriptResult runOnClient(Change& change, const SupportExecution& approved, BprLink* link)
{
    VaskosoftVAR& v = Var();
    const QString reference = QUuid::createUuid().toString(QUuid::WithoutBraces);
    change.recordHeader = SupportRecordHeader(reference, change.requestId, change);
    SupportExecution e = approved;
    e.executeSql = change.script;
    const QString database = change.bpr ? change.bprDatabase : v.CoreDatabase;
    e.extraStatements = {SupportLogRow(change, database, change.approverId, v.UserId)};
    const QString activity = SupportActivityLine(change, v.SystemDate);
    if (change.bpr)
        e.extraStatements << SupportBprUserLogRow(change.bprDatabase, v.UserLogin, activity, v.LocalIP,
                                                  GetFileVersion());
    // The change's own history rows come first, while LAST_INSERT_ID() still
    // names the change's last generated key.
    if (const ChangeHistoryHook& history = SupportChangeHistoryHook()) {
        Connection* target = change.bpr ? (link ? &link->MyConBPR : nullptr) : &CoreConnection();
        if (target)
            e.extraStatements =
                history(change, *target, database, change.approverId, change.requestId) + e.extraStatements;
    }
    change.scriptLines = SupportScriptList(e, v.UserLogin);
    ScriptExpectation expected = change.expected;
    expected.approvedHash = change.hash;
    expected.approvedServer = change.approvedChange.server;
    expected.approvedDatabase = change.approvedChange.database;
    expected.commitProbe = SupportCommitProbe(database, reference);
    ScriptResult done;
    if (change.bpr) {
        if (link)
            done = ExecScriptBPR(*link, change.scriptLines, e.processName, expected);
    } else {
        WriteUserLog(e.menuCode, activity);
        done = ExecScriptCore(change.scriptLines, e.processName, expected);
    }
    if (done) {
        // The rows of the change itself, not of its log rows.
        const qsizetype changeStatements = done.statementRows.size() - e.extraStatements.size();
        done.rowsAffected = 0;
        for (qsizetype i = 0; i < changeStatements; ++i)
            done.rowsAffected += done.statementRows.at(i);
    }
    return done;
}

} // namespace

bool PrepareSupportChange(Change& save, Connection& target)
{
    if (const QString refused = ApprovedScriptRefusal(save.script); !refused.isEmpty()) {
        ShowNotice(NoticeWarning, refused);
        return false;
    }
    try {
        const ScriptTables tables = WrittenTablesOnServer(target, save.script);
        save.warning = tables.rollBack() ? QString() : NonTransactionalWarning(tables, save.queryMode);
        // The route, decided here once: with the approval gate the gate
        // files and runs the change.
        const bool gate =
            ApprovalGateOn(target.currentDatabase(), [&target](const QString& sql) { return target.scalar(sql); });
        if (save.queryMode) {
            save.expected = {};
            save.preview = {};
            // With the approval gate the officer's account cannot write, so
            // there is no dry run: the counts stay unchecked, and say so.
            if (gate)
                ShowNotice(NoticeWarning, kNoDryRunWithGate);
            if (tables.rollBack() && !gate) {
                // The rows it touches travel with the request where the
                // request's database has the preview table (installed with
                // the change history); elsewhere only the counts do.
                const int previewCap = PreviewTableExists(target) ? PreviewRowLimit() : 0;
                const DryRunResult dry = DryRunWithProgress(target, save.script, DryRunSeconds(), previewCap);
                if (dry.cancelled) {
                    ShowNotice(NoticeInformation,
                               QStringLiteral("Uji coba script dibatalkan, permintaan otorisasi tidak dikirim...!"));
                    return false;
                }
                if (!dry.ok) {
                    ShowNotice(NoticeWarning, QStringLiteral("Maaf, uji coba script gagal, permintaan "
                                                             "otorisasi tidak dikirim...!\r\n") +
                                                  dry.error);
                    return false;
                }
                save.expected.statements = dry.statements;
                save.expected.rows = dry.rows;
                save.preview = dry.preview;
            }
        }
        // The approved object: the statements with the rows now expected.
        save.approvedChange = ApprovedChangeOn(target, save.script, save.expected.rows);
        save.hash = ChangeHash(save.approvedChange);
        save.previewHash = save.preview.isEmpty() ? QString() : PreviewHash(save.hash, save.preview);
        save.route = RouteOn(save.approvedChange, gate);
    } catch (const DbError& e) {
        ShowNotice(NoticeWarning, e.message());
        return false;
    }
    if (!save.warning.isEmpty())
        ShowNotice(NoticeWarning, save.warning);
    return true;
}

ScriptResult RunApprovedSupportChange(Change& change, const SupportExecution& texts, BprLink* link)
{
    change.executed = false;
    change.rowsAffected = 0;
    // The guards again, now that the change would run (with the gate, the
    // gate itself checks the EOD run and the hours once more: the replicas
    // only the program can ask).
    if (change.bpr ? !link || !ChangeGuardsAllow(AuthorisationTarget::Bpr(*link), true)
                   : !ChangeGuardsAllow(AuthorisationTarget::Core(), true))
        return {};
    const ScriptResult done =
        change.throughGate() ? runThroughGate(change, texts, link) : runOnClient(change, texts, link);
    change.executed = done.ok;
    change.rowsAffected = done.rowsAffected;
    return done;
}

} // namespace tvx
