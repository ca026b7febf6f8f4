#include "AuthorisedExecution.h"

#include "ChangeGuards.h"
#include "RequestStore.h"
#include "SecondApproval.h"
#include "Tfr_OtorisasiCetak.h"

#include "foundation/config/Session.h"
#include "foundation/db/ApprovedScript.h"
#include "foundation/db/BprLink.h"
#include "foundation/db/Query.h"
#include "foundation/db/ScriptChecks.h"
#include "foundation/db/SqlExec.h"
#include "foundation/db/Tdm_bpr1.h"
#include "foundation/util/ChangeHash.h"
#include "foundation/util/Notices.h"
#include "foundation/util/Text.h"
#include "widgets/ModalRunner.h"

#include <QLabel>
#include <QPlainTextEdit>

#include <memory>
#include <optional>

namespace tvx {
namespace {

void refresh(Query* dataset)
{
    if (!dataset || !dataset->isActive())
        return;
    try {
        dataset->refresh();
    } catch (const DbError&) {
        // The list keeps its rows; the change itself is done.
    }
}

// The stored request (what the approver decided on) names the
// fingerprint in full; a failing read counts as not named.
bool storedRequestCarries(const AuthorisedRequest& request, const QString& id, const QString& hash)
{
    const RequestStore store(request.link ? AuthorisationTarget::Bpr(*request.link) : AuthorisationTarget::Core());
    try {
        return ApprovedChangeOfBody(store.body(QString::number(id.toLongLong()))).hash == hash;
    } catch (const DbError&) {
        return false;
    }
}

struct Decided {
    bool approved = false;
    QString approverId;
    QString approverName;
    QString requestId;
};

// One request through the request dialog and its checks: never decided by
// the requester, and the stored request must name the change's hash.
// For a second approval: excludedApprover (the first approver) is left out
// of the authorisers offered, secondOf names the first request and
// extraLine is added to the body.
Decided askApproval(const AuthorisedRequest& request, const SupportExecution& e, std::optional<GateChange> gate,
                    const QString& excludedApprover, const QString& secondOf, const QString& extraLine)
{
    const VaskosoftVAR& v = Var();
    Decided d;
    std::unique_ptr<Tfr_OtorisasiCetak> dialog(request.link ? new Tfr_OtorisasiCetakBPR(*request.link)
                                                            : new Tfr_OtorisasiCetak);
    dialog->Label2->setText(QStringLiteral("Alasan Otorisasi"));
    dialog->setWindowTitle(e.caption);
    dialog->alasan->setPlainText(e.memo);
    dialog->OtorisasiAmountFlag = false;
    dialog->OtorisasiAmount = 0;
    dialog->OtorisasiAmountType = QStringLiteral("O");
    dialog->OtorisasiModul = kSupportModul;
    dialog->OtorisasiTitle = request.title.isEmpty() ? e.transaction : request.title;
    dialog->OtorisasiBody = SupportRecordBody(e, v.UserLogin, v.SystemDate);
    if (!extraLine.isEmpty())
        dialog->OtorisasiBody += QStringLiteral("\r\n") + extraLine;
    dialog->ExcludedApproverId = excludedApprover;
    if (gate) {
        // The gate links the second request to the first one's.
        gate->secondOf = secondOf;
        dialog->SetGateChange(*gate);
    } else if (request.beforeFiling) {
        // Each request (a second approval's too) files its own row preview.
        const AuthorisationTarget target =
            request.link ? AuthorisationTarget::Bpr(*request.link) : AuthorisationTarget::Core();
        dialog->BeforeFiling = [&request, target](const QString& id, QString* error) {
            return request.beforeFiling(target, id, error);
        };
    }
    ExecModal(*dialog);
    d.approved = dialog->Tag() == 2;
    if (d.approved) {
        d.approverId = dialog->ChosenApproverId();
        d.approverName = dialog->ChosenApproverName();
        d.requestId = dialog->cIDCetak;
    }
    // Four eyes: a decision by the requester never runs a change.
    if (d.approved && d.approverName.trimmed().compare(v.UserLogin.trimmed(), Qt::CaseInsensitive) == 0) {
        ShowNotice(NoticeWarning, kSelfApprovalRefused);
        d.approved = false;
    }
    if (d.approved && !e.changeHash.isEmpty() && !storedRequestCarries(request, d.requestId, e.changeHash)) {
        ShowNotice(NoticeWarning, kApprovalWithoutHash);
        d.approved = false;
    }
    return d;
}

} // namespace

bool FingerprintExecution(SupportExecution& e, Connection& target)
{
    if (const QString refused = ApprovedScriptRefusal(e.executeSql); !refused.isEmpty()) {
        ShowNotice(NoticeWarning, refused);
        return false;
    }
    try {
        e.change = ApprovedChangeOn(target, e.executeSql);
    } catch (const DbError& error) {
        ShowNotice(NoticeWarning, error.message());
        return false;
    }
    e.changeHash = ChangeHash(e.change);
    return true;
}

ScriptExpectation ApprovedExpectation(const SupportExecution& e)
{
    ScriptExpectation expected;
    expected.approvedHash = e.changeHash;
    expected.approvedServer = e.change.server;
    expected.approvedDatabase = e.change.database;
    return expected;
}

AuthorisedRequest MaintenanceRequest(const QString& actionWord, const QString& name, const QString& sql,
                                     const QString& menuCode, Query* dataset)
{
    AuthorisedRequest r;
    r.execution.actionWord = actionWord;
    r.execution.transaction = name;
    r.execution.description = name;
    r.execution.auditSql = sql;
    r.execution.executeSql = sql;
    r.execution.caption = QStringLiteral("Permintaan Otorisasi ") + name;
    r.execution.memo = name + QStringLiteral(" >> ") + QString(sql).replace(u'=', QStringLiteral("::"));
    r.execution.processName = QStringLiteral("Proses Eksekusi");
    r.execution.menuCode = menuCode;
    r.title = name;
    r.dataset = dataset;
    return r;
}

AuthorisedOutcome RunAuthorisedExecution(const AuthorisedRequest& request)
{
    VaskosoftVAR& v = Var();
    AuthorisedOutcome outcome;
    SupportExecution e = request.execution;
    if (!request.approvalOnly && !IsBlank(e.executeSql) && e.changeHash.isEmpty() &&
        !FingerprintExecution(e, request.link ? request.link->MyConBPR : CoreConnection()))
        return outcome;
    const AuthorisationTarget target =
        request.link ? AuthorisationTarget::Bpr(*request.link) : AuthorisationTarget::Core();
    // A change is not even sent while a guard refuses (EOD run, replica,
    // hours); it is checked again just before it runs.
    const bool changes = !IsBlank(e.executeSql) || !e.change.isEmpty();
    if (changes && !ChangeGuardsAllow(target, false))
        return outcome;
    // With the approval gate the approved object itself goes to the gate,
    // with the texts of its log and history rows.
    std::optional<GateChange> gate;
    if (!e.change.isEmpty() && GateModeOn(target)) {
        gate = request.gate;
        gate->change = e.change;
        gate->hash = e.changeHash;
        if (gate->actions.isEmpty())
            gate->actions = e.actionWord;
        if (gate->auditTrail.isEmpty())
            gate->auditTrail = e.auditSql;
    }
    const Decided first = askApproval(request, e, gate, QString(), QString(), QString());
    outcome.approved = first.approved;
    outcome.approverId = first.approverId;
    outcome.requestId = first.requestId;
    if (outcome.approved && gate)
        outcome.gateRequestId = first.requestId;
    // A change of a critical table runs only after a second approval, by
    // another approver, of the same change (its own request, whose body and
    // hash are the first one's).
    if (outcome.approved && !e.change.isEmpty()) {
        if (const QStringList critical = CriticalTablesNamed(target, e.change); !critical.isEmpty()) {
            ShowNotice(NoticeInformation, SecondApprovalNotice(critical));
            const Decided second = askApproval(request, e, gate, first.approverId, first.requestId,
                                               SecondApprovalLine(first.requestId, first.approverName));
            outcome.approved = second.approved;
            if (second.approved && (second.approverId == first.approverId || second.approverId == v.UserId)) {
                ShowNotice(NoticeWarning, kSecondApproverNotDistinct);
                outcome.approved = false;
            }
            outcome.secondApproverId = second.approverId;
            outcome.secondRequestId = second.requestId;
            if (outcome.approved && gate)
                outcome.gateSecondRequestId = second.requestId;
        }
    }
    if (!outcome.approved || request.approvalOnly)
        return outcome;
    if (IsBlank(e.executeSql)) {
        refresh(request.dataset);
        return outcome;
    }
    if (!ChangeGuardsAllow(target, true))
        return outcome;
    WriteUserLog(e.menuCode,
                 request.activityText.isEmpty() ? SupportActivityText(e, v.SystemDate) : request.activityText);
    if (gate) {
        const ScriptResult run = RunGateScript(target, outcome.gateRequestId, e.processName);
        outcome.executed = run.ok;
        outcome.rowsAffected = run.rowsAffected;
        if (outcome.executed)
            refresh(request.dataset);
        return outcome;
    }
    v.ScriptList = SupportScriptList(e, v.UserLogin);
    const ScriptExpectation expected = ApprovedExpectation(e);
    const ScriptResult run = request.link ? ExecScriptBPR(*request.link, v.ScriptList, e.processName, expected)
                                          : ExecScriptCore(v.ScriptList, e.processName, expected);
    outcome.executed = run.ok;
    outcome.rowsAffected = run.rowsAffected;
    if (outcome.executed) {
        v.ScriptList.clear();
        refresh(request.dataset);
    }
    return outcome;
}

} // namespace tvx
