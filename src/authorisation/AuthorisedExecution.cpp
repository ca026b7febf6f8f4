#include "AuthorisedExecution.h"

#include "Tfr_OtorisasiCetak.h"

#include "widgets/ModalRunner.h"
#include "foundation/config/Session.h"
#include "foundation/db/Query.h"
#include "foundation/db/SqlExec.h"
#include "foundation/util/Notices.h"
#include "foundation/util/Text.h"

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

} // namespace

AuthorisedOutcome RunAuthorisedExecution(const AuthorisedRequest& request)
{
    const SupportExecution& e = request.execution;
    VaskosoftVAR& v = Var();
    AuthorisedOutcome outcome;
    const AuthorisationTarget target =
        request.link ? AuthorisationTarget::Bpr(*request.link) : AuthorisationTarget::Core();
    std::optional<GateChange> gate;
    if (GateModeOn(target)) {
        gate = request.gate;
        if (gate->script.isEmpty() && !request.approvalOnly) {
            gate->script = e.executeSql;
            gate->actions = e.actionWord;
        }
        if (IsBlank(gate->script))
            gate.reset();
        else
            PrepareGateChange(*gate, GateServerName(target), target.database());
    }
    {
        std::unique_ptr<Tfr_OtorisasiCetak> dialog(
            request.link ? new Tfr_OtorisasiCetakBPR(*request.link) : new Tfr_OtorisasiCetak);
        dialog->Label2->setText(QStringLiteral("Alasan Otorisasi"));
        dialog->setWindowTitle(e.caption);
        dialog->alasan->setPlainText(e.memo);
        dialog->OtorisasiAmountFlag = false;
        dialog->OtorisasiAmount = 0;
        dialog->OtorisasiAmountType = QStringLiteral("O");
        dialog->OtorisasiModul = kSupportModul;
        dialog->OtorisasiTitle = request.title.isEmpty() ? e.transaction : request.title;
        dialog->OtorisasiBody = SupportRecordBody(e, v.UserLogin, v.SystemDate);
        if (gate)
            dialog->SetGateChange(*gate);
        ExecModal(*dialog);
        outcome.approved = dialog->Tag() == 2;
        if (outcome.approved)
            outcome.approverId = dialog->ChosenApproverId();
        // Four eyes: a decision by the requester never runs a change.
        if (outcome.approved &&
            dialog->ChosenApproverName().trimmed().compare(v.UserLogin.trimmed(), Qt::CaseInsensitive) == 0) {
            ShowNotice(NoticeWarning, kSelfApprovalRefused);
            outcome.approved = false;
        }
        if (outcome.approved && gate)
            outcome.gateRequestId = dialog->cIDCetak;
    }
    if (!outcome.approved || request.approvalOnly)
        return outcome;
    if (IsBlank(e.executeSql)) {
        refresh(request.dataset);
        return outcome;
    }
    WriteUserLog(e.menuCode, request.activityText.isEmpty()
                                 ? SupportActivityText(e, v.SystemDate)
                                 : request.activityText);
    if (gate) {
        const ScriptResult run = RunGateScript(target, outcome.gateRequestId, e.processName);
        outcome.executed = run.ok;
        outcome.rowsAffected = run.rowsAffected;
        if (outcome.executed)
            refresh(request.dataset);
        return outcome;
    }
    v.ScriptList = SupportScriptList(e, v.UserLogin);
    const ScriptResult run = request.link ? ExecScriptBPR(*request.link, v.ScriptList, e.processName)
                                          : ExecScriptCore(v.ScriptList, e.processName);
    outcome.executed = run.ok;
    outcome.rowsAffected = run.rowsAffected;
    if (outcome.executed) {
        v.ScriptList.clear();
        refresh(request.dataset);
    }
    return outcome;
}

} // namespace tvx
