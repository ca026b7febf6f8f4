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

ScriptResult runThroughGate(const SupportSave& save, const SupportExecution& e, BprLink* link,
                            const QString& gateRequestId)
{
    VaskosoftVAR& v = Var();
    const QString activity = SupportActivityLine(save, v.SystemDate);
    if (save.bpr) {
        if (!link)
            return {};
        ExecSQLBPR(*link, SupportBprUserLogRow(save.bprDatabase, v.UserLogin, activity, v.LocalIP, GetFileVersion()));
        return RunGateScript(AuthorisationTarget::Bpr(*link), gateRequestId, e.processName);
    }
    WriteUserLog(e.menuCode, activity);
    return RunGateScript(AuthorisationTarget::Core(), gateRequestId, e.processName);
}

} // namespace

bool PrepareSupportSave(SupportSave& save, Connection& target)
{
    if (const QString refused = ApprovedScriptRefusal(save.script); !refused.isEmpty()) {
        ShowNotice(NoticeWarning, refused);
        return false;
    }
    try {
        const ScriptTables tables = WrittenTablesOnServer(target, save.script);
        save.warning = tables.rollBack() ? QString() : NonTransactionalWarning(tables, save.queryMode);
        if (save.queryMode) {
            save.expected = {};
            save.preview = {};
            // With the approval gate the officer's account cannot write, so
            // there is no dry run: the counts stay unchecked, and say so.
            const bool gate =
                ApprovalGateOn(target.currentDatabase(), [&target](const QString& sql) { return target.scalar(sql); });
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
        save.change = ApprovedChangeOn(target, save.script, save.expected.rows);
        save.hash = ChangeHash(save.change);
        save.previewHash = save.preview.isEmpty() ? QString() : PreviewHash(save.hash, save.preview);
    } catch (const DbError& e) {
        ShowNotice(NoticeWarning, e.message());
        return false;
    }
    if (!save.warning.isEmpty())
        ShowNotice(NoticeWarning, save.warning);
    return true;
}

ScriptResult RunApprovedSupportSave(const SupportSave& approvedSave, const SupportExecution& approved,
                                    const QString& approverId, BprLink* link, const QString& requestId,
                                    const QString& gateRequestId)
{
    // The guards again, now that the change would run (with the gate, the
    // gate itself checks the EOD run and the hours once more: the replicas
    // only the program can ask).
    if (approvedSave.bpr ? !link || !ChangeGuardsAllow(AuthorisationTarget::Bpr(*link), true)
                         : !ChangeGuardsAllow(AuthorisationTarget::Core(), true))
        return {};
    if (!gateRequestId.isEmpty())
        return runThroughGate(approvedSave, approved, link, gateRequestId);
    VaskosoftVAR& v = Var();
    SupportSave save = approvedSave;
    const QString reference = QUuid::createUuid().toString(QUuid::WithoutBraces);
    save.recordHeader = SupportRecordHeader(reference, requestId, save);
    SupportExecution e = approved;
    e.executeSql = save.script;
    const QString database = save.bpr ? save.bprDatabase : v.CoreDatabase;
    e.extraStatements = {SupportLogRow(save, database, approverId, v.UserId)};
    const QString activity = SupportActivityLine(save, v.SystemDate);
    if (save.bpr)
        e.extraStatements << SupportBprUserLogRow(save.bprDatabase, v.UserLogin, activity, v.LocalIP, GetFileVersion());
    // The change's own history rows come first, while LAST_INSERT_ID() still
    // names the change's last generated key.
    if (const ChangeHistoryHook& history = SupportChangeHistoryHook()) {
        Connection* target = save.bpr ? (link ? &link->MyConBPR : nullptr) : &CoreConnection();
        if (target)
            e.extraStatements = history(save, *target, database, approverId, requestId) + e.extraStatements;
    }
    v.ScriptList = SupportScriptList(e, v.UserLogin);
    ScriptExpectation expected = save.expected;
    expected.approvedHash = save.hash;
    expected.approvedServer = save.change.server;
    expected.approvedDatabase = save.change.database;
    expected.commitProbe = SupportCommitProbe(database, reference);
    ScriptResult done;
    if (save.bpr) {
        if (link)
            done = ExecScriptBPR(*link, v.ScriptList, e.processName, expected);
    } else {
        WriteUserLog(e.menuCode, activity);
        done = ExecScriptCore(v.ScriptList, e.processName, expected);
    }
    if (done) {
        v.ScriptList.clear();
        // The rows of the change itself, not of its log rows.
        const qsizetype changeStatements = done.statementRows.size() - e.extraStatements.size();
        done.rowsAffected = 0;
        for (qsizetype i = 0; i < changeStatements; ++i)
            done.rowsAffected += done.statementRows.at(i);
    }
    return done;
}

} // namespace tvx
