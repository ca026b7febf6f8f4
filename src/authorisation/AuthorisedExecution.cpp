/*
 * Carries a change along the shared authorised road. First it prepares the change by
 * fingerprinting executeSql on the target and choosing the gate or client route, then it checks
 * the guards. Next it asks an approver through the request dialog, asks a second, different
 * approver when critical tables are touched, and finally runs the change and refreshes the
 * screen's dataset. One Change value is filled step by step with the decision, the request and
 * approver ids and the run's result. Preparation must come before the dialog, because the request
 * body carries the hash, and an approval counts only once ApprovalStands confirms the stored
 * request names that hash.
 */
#include "AuthorisedExecution.h"

#include "ChangeGuards.h"
#include "RequestFiling.h"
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

// A null or inactive dataset is left alone, and a refresh error is swallowed, because the change
// has already run.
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
bool storedRequestCarries(const AuthorisationTarget& target, const QString& id, const QString& hash)
{
    const RequestStore store(target);
    try {
        // The id is normalised through toLongLong, so a non-numeric id reads request "0". The
        // whole stored hash must equal the change's hash exactly.
        return ApprovedChangeOfBody(store.body(QString::number(id.toLongLong()))).hash == hash;
    } catch (const DbError&) {
        return false;
    }
}

// Defaults to Cancelled, so a dialog left without a decision counts as not approved.
struct Decided {
    Decision decision = Decision::Cancelled;
    QString approverId;
    QString approverName;
    QString requestId;
    bool approved() const { return decision == Decision::Approved; }
};

// One request through the request dialog and its checks: never decided by
// the requester, and the stored request must name the change's hash.
// For a second approval: excludedApprover (the first approver) is left out
// of the authorisers offered, secondOf names the first request and
// extraLine is added to the body.
Decided askApproval(const AuthorisedRequest& request, const Change& change, const QString& excludedApprover,
                    const QString& secondOf, const QString& extraLine)
{
    const SupportExecution& e = request.execution;
    Decided d;
    // The BPR dialog variant is used when the request targets another installation through its
    // link.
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
    // The body is built from the prepared change, so it carries the hash that ApprovalStands later
    // looks for.
    dialog->OtorisasiBody = ApprovalRequestBody(request, change, Var().UserLogin, Var().SystemDate);
    // CRLF puts the extra line (the second-approval marker) on a body line of its own.
    if (!extraLine.isEmpty())
        dialog->OtorisasiBody += QStringLiteral("\r\n") + extraLine;
    dialog->ExcludedApproverId = excludedApprover;
    if (!change.preview.isEmpty())
        dialog->SetChangePreview(change.preview);
    // Gate route and beforeFiling are exclusive; the gate files the request itself.
    if (change.throughGate()) {
        // The gate links the second request to the first one's.
        GateChange gate = GateChangeOf(request, change);
        gate.secondOf = secondOf;
        dialog->SetGateChange(gate);
    } else if (request.beforeFiling) {
        // Each request (a second approval's too) files its own row preview.
        dialog->BeforeFiling = [&request, target = RequestTarget(request)](const QString& id, QString* error) {
            // The callback holds request by reference; the dialog is destroyed when this function
            // returns, so the reference stays valid while the dialog can call it.
            return request.beforeFiling(target, id, error);
        };
    }
    ExecModal(*dialog);
    d.decision = dialog->decision();
    if (d.approved()) {
        d.approverId = dialog->ChosenApproverId();
        d.approverName = dialog->ChosenApproverName();
        d.requestId = dialog->cIDCetak;
        // A failed check turns the approval into Rejected while the approver and request ids stay
        // recorded.
        if (!ApprovalStands(RequestTarget(request), change, d.requestId, d.approverName))
            d.decision = Decision::Rejected;
    }
    return d;
}

void refreshAfterRun(const AuthorisedRequest& request, const Change& change)
{
    // Only a run that actually executed refreshes the screen's list.
    if (change.executed)
        refresh(request.dataset);
}

} // namespace

AuthorisationTarget RequestTarget(const AuthorisedRequest& request)
{
    return request.link ? AuthorisationTarget::Bpr(*request.link) : AuthorisationTarget::Core();
}

ChangeRoute RouteOn(const ApprovedChange& approved, bool gateOn)
{
    // Both an approved object and a switched-on gate are needed; for example, an empty object with
    // the gate on still goes the client way.
    return !approved.isEmpty() && gateOn ? ChangeRoute::Gate : ChangeRoute::Client;
}

bool PrepareExecution(Change& change, const QString& executeSql, const AuthorisationTarget& target)
{
    // A change handed in with a hash (prepared by a screen) keeps its approved object and is not
    // fingerprinted again.
    if (change.hash.isEmpty()) {
        if (const QString refused = ApprovedScriptRefusal(executeSql); !refused.isEmpty()) {
            ShowNotice(NoticeWarning, refused);
            return false;
        }
        try {
            change.approvedChange = ApprovedChangeOn(target.connection(), executeSql);
        } catch (const DbError& error) {
            ShowNotice(NoticeWarning, error.message());
            return false;
        }
        // The hash covers the approved object as read on the target's own connection, which ties
        // it to that server and database.
        change.hash = ChangeHash(change.approvedChange);
    }
    if (change.route == ChangeRoute::Undecided)
        change.route = RouteOn(change.approvedChange, !change.approvedChange.isEmpty() && GateModeOn(target));
    return true;
}

QString ApprovalRequestBody(const AuthorisedRequest& request, const Change& change, const QString& userLogin,
                            const QDateTime& systemDate)
{
    // The body carries the approved object as the change holds it.
    SupportExecution e = request.execution;
    // The request's own change fields are replaced by the prepared change's, so the body shows
    // what will actually run.
    e.change = change.approvedChange;
    e.changeHash = change.hash;
    e.warning = change.warning;
    e.previewHash = change.previewHash;
    return SupportRecordBody(e, userLogin, systemDate);
}

GateChange GateChangeOf(const AuthorisedRequest& request, const Change& change)
{
    GateChange gate;
    gate.change = change.approvedChange;
    gate.hash = change.hash;
    // Empty change texts fall back to the request's action word and audit statement.
    gate.actions = change.actions.isEmpty() ? request.execution.actionWord : change.actions;
    gate.table = change.table;
    gate.rfm = change.rfmNumber;
    gate.rfmSubject = change.rfmSubject;
    gate.auditTrail = change.auditTrail.isEmpty() ? request.execution.auditSql : change.auditTrail;
    gate.undoOf = change.undoOf;
    gate.rows = request.gateRows;
    return gate;
}

QString FileApprovalRequest(const AuthorisedRequest& request, const Change& change, const QString& approverId,
                            const QString& reason, QString* error)
{
    const AuthorisationTarget target = RequestTarget(request);
    RequestFiling filing;
    filing.approverId = approverId;
    // The reason goes on its own "Alasan" line through BodyValue, so a line break in it cannot
    // start a line such as a hash line.
    filing.pesan = ApprovalRequestBody(request, change, Var().UserLogin, Var().SystemDate) +
                   QStringLiteral("\r\nAlasan=") + BodyValue(reason);
    filing.subject = request.title.isEmpty() ? request.execution.transaction : request.title;
    filing.modul = kSupportModul;
    if (change.throughGate())
        filing.gate = GateChangeOf(request, change);
    else if (request.beforeFiling)
        filing.beforeFiling = [&request, target](const QString& id, QString* why) {
            // Same filing hook as in askApproval, bound to this request's target.
            return request.beforeFiling(target, id, why);
        };
    return FilePendingRequest(RequestStore(target), filing, error);
}

bool ApprovalStands(const AuthorisationTarget& target, const Change& change, const QString& requestId,
                    const QString& approverName)
{
    // Four eyes: a decision by the requester never runs a change.
    if (approverName.trimmed().compare(Var().UserLogin.trimmed(), Qt::CaseInsensitive) == 0) {
        // Names are compared trimmed and case-insensitively, so " Budi" and "budi" count as the
        // same user.
        ShowNotice(NoticeWarning, kSelfApprovalRefused);
        return false;
    }
    // A change without a hash skips the stored-body check.
    if (!change.hash.isEmpty() && !storedRequestCarries(target, requestId, change.hash)) {
        ShowNotice(NoticeWarning, kApprovalWithoutHash);
        return false;
    }
    return true;
}

void ExecuteApproved(const AuthorisedRequest& request, Change& change)
{
    VaskosoftVAR& v = Var();
    const SupportExecution& e = request.execution;
    const AuthorisationTarget target = RequestTarget(request);
    // Reset first, so a guard refusal reports nothing executed and no rows.
    change.executed = false;
    change.rowsAffected = 0;
    // On refusal nothing is logged or run.
    if (!ChangeGuardsAllow(target, true))
        return;
    // The activity row is written before the run, so it exists even when the script then fails.
    WriteUserLog(e.menuCode,
                 request.activityText.isEmpty() ? SupportActivityText(e, v.SystemDate) : request.activityText);
    if (change.throughGate()) {
        // On the gate route the gate runs the stored request by its id; no local script is built.
        const ScriptResult run = RunGateScript(target, change.requestId, e.processName);
        change.executed = run.ok;
        change.rowsAffected = run.rowsAffected;
        return;
    }
    change.scriptLines = SupportScriptList(e, v.UserLogin);
    // The runner compares the script against the approved hash, server and database before running
    // it.
    ScriptExpectation expected;
    expected.approvedHash = change.hash;
    expected.approvedServer = change.approvedChange.server;
    expected.approvedDatabase = change.approvedChange.database;
    const ScriptResult run = request.link ? ExecScriptBPR(*request.link, change.scriptLines, e.processName, expected)
                                          : ExecScriptCore(change.scriptLines, e.processName, expected);
    change.executed = run.ok;
    change.rowsAffected = run.rowsAffected;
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
    // '=' becomes "::" in the memo; "a = 1" shows as "a :: 1".
    r.execution.memo = name + QStringLiteral(" >> ") + QString(sql).replace(u'=', QStringLiteral("::"));
    r.execution.processName = QStringLiteral("Proses Eksekusi");
    r.execution.menuCode = menuCode;
    r.title = name;
    r.dataset = dataset;
    return r;
}

Change RunAuthorisedExecution(const AuthorisedRequest& request)
{
    const VaskosoftVAR& v = Var();
    const SupportExecution& e = request.execution;
    // Works on a copy of the request's change. The decision starts as Cancelled, so every early
    // return reports Cancelled.
    Change change = request.change;
    change.decision = Decision::Cancelled;
    const AuthorisationTarget target = RequestTarget(request);
    // Approval-only requests skip preparation; their screen runs its own statement afterwards.
    if (!request.approvalOnly && !PrepareExecution(change, e.executeSql, target))
        return change;
    // A change is not even sent while a guard refuses (EOD run, replica,
    // hours); it is checked again just before it runs.
    const bool changes = !IsBlank(e.executeSql) || !change.approvedChange.isEmpty();
    // Guards apply only when there is something to change, either statements or an approved
    // object.
    if (changes && !ChangeGuardsAllow(target, false))
        return change;
    // The first request excludes no approver and links to no earlier request.
    const Decided first = askApproval(request, change, QString(), QString(), QString());
    change.decision = first.decision;
    change.approverId = first.approverId;
    change.requestId = first.requestId;
    // A change of a critical table runs only after a second approval, by
    // another approver, of the same change (its own request, whose body and
    // hash are the first one's).
    if (change.approved() && !change.approvedChange.isEmpty()) {
        // A change that touches critical tables on the target needs a second request; otherwise
        // the first decision stands.
        if (const QStringList critical = CriticalTablesNamed(target, change.approvedChange); !critical.isEmpty()) {
            ShowNotice(NoticeInformation, SecondApprovalNotice(critical));
            // The second request leaves out the first approver, names the first request and
            // carries the marker line.
            const Decided second = askApproval(request, change, first.approverId, first.requestId,
                                               SecondApprovalLine(first.requestId, first.approverName));
            change.decision = second.decision;
            // The second approver must differ from the first and from the requesting user;
            // otherwise the decision becomes Rejected.
            if (second.approved() && (second.approverId == first.approverId || second.approverId == v.UserId)) {
                ShowNotice(NoticeWarning, kSecondApproverNotDistinct);
                change.decision = Decision::Rejected;
            }
            // The second ids are kept even when the second approval was refused.
            change.secondApproverId = second.approverId;
            change.secondRequestId = second.requestId;
        }
    }
    // Nothing runs unless approved, and nothing runs for approval-only requests.
    if (!change.approved() || request.approvalOnly)
        return change;
    ExecuteApproved(request, change);
    refreshAfterRun(request, change);
    return change;
}

} // namespace tvx
