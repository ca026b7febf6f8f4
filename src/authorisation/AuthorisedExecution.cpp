#include "AuthorisedExecution.h"

#include "Tfr_OtorisasiCetak.h"

#include "ModalRunner.h"
#include "config/Session.h"
#include "db/Query.h"
#include "db/SqlExec.h"
#include "util/Text.h"

#include <QLabel>
#include <QPlainTextEdit>

#include <memory>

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
        ExecModal(*dialog);
        outcome.approved = dialog->Tag() == 2;
        if (outcome.approved)
            outcome.approverId = dialog->ChosenApproverId();
    }
    if (!outcome.approved)
        return outcome;
    if (IsBlank(e.executeSql)) {
        refresh(request.dataset);
        return outcome;
    }
    v.ScriptList = SupportScriptList(e, v.UserLogin);
    WriteUserLog(e.menuCode, request.activityText.isEmpty()
                                 ? SupportActivityText(e, v.SystemDate)
                                 : request.activityText);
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
