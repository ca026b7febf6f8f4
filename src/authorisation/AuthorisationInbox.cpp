#include "AuthorisationInbox.h"

#include "ChangePreviewStore.h"
#include "Tfr_KonfirmasiOtorisasi.h"
#include "shell/Tfr_TVXSupport.h"

#include "foundation/config/Session.h"
#include "foundation/db/BprLink.h"
#include "foundation/db/Connection.h"
#include "foundation/db/SqlExec.h"
#include "foundation/db/Tdm_bpr1.h"
#include "foundation/util/Notices.h"
#include "foundation/util/PcFacts.h"
#include "foundation/util/SqlQuote.h"
#include "widgets/ModalRunner.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QSet>
#include <QTimer>
#include <QWidget>

#include <memory>

namespace tvx {

void InstallAuthorisationInbox()
{
    Tfr_TVXSupport::SetInboxStep([](Tfr_TVXSupport&) { RunAuthorisationInbox(); });
}

Decision HandleAuthorisationRequest(const RequestStore& store, const QString& id)
{
    const bool bpr = store.target().isBpr();
    const QString stored = store.body(id);
    // Four eyes: a request is never shown to the user who made it.
    if (RequesterOfBody(stored).compare(Var().UserLogin.trimmed(), Qt::CaseInsensitive) == 0)
        return Decision::Cancelled;
    if (!bpr)
        ShowNotice(NoticeWarning, QStringLiteral("Request Authorization Incoming..., please standby..."));
    const QString body = ConvertForeignBody(stored);
    std::unique_ptr<Tfr_KonfirmasiOtorisasi> dialog(bpr ? new Tfr_KonfirmasiOtorisasiBPR(*store.target().link())
                                                        : new Tfr_KonfirmasiOtorisasi);
    dialog->SetRequestText(body);
    // The statements as they will run, from the gate or the stored request,
    // and the rows they touch.
    ChangeReview review = ReviewRequestChange(store.target(), id, stored);
    const PreviewReview preview = ReviewChangePreview(store.target(), id, stored, review);
    dialog->SetChangeReview(review);
    dialog->SetChangePreview(preview);
    if (review.present)
        dialog->SetGuardState(CheckChangeGuards(store.target()));
    dialog->Timer1->start();
    ExecModal(*dialog);
    const Decision decision = dialog->decision();
    DecisionWrite written = DecisionWrite::Written;
    if (decision == Decision::Approved)
        written = store.approve(id, dialog->Review().hash);
    else if (decision == Decision::Rejected)
        written = store.reject(id, dialog->alasan->toPlainText());
    if (written == DecisionWrite::AlreadyDecided) {
        ShowNotice(NoticeWarning, kAlreadyDecided);
        return Decision::Cancelled;
    }
    return decision;
}

void RunAuthorisationInbox()
{
    // Installations (by position) whose last connection attempt failed.
    static QSet<int> failing;
    // The inbox talks to the core server over a session of its own: a
    // screen busy on the core connection never holds it up.
    CoreConnectionScope decisions(RequireDataModule().DecisionConnection());
    VaskosoftVAR& v = Var();
    const RequestStore core(AuthorisationTarget::Core());
    const QString coreId = core.pendingFor(v.UserId, v.FilterOtorisasi, v.SystemDate);
    if (coreId.toLongLong() > 0)
        HandleAuthorisationRequest(core, coreId);

    // The passes count the installations other than the core one; each
    // pass connects to the active app_support row at that position.
    const int installations = GetValueCore("SELECT COUNT(*) AS hasil FROM " + v.CoreDatabase +
                                           ".`app_support` WHERE con_db_cbs <> " + QuotedStr(v.CoreDatabase))
                                  .toInt();
    // The pass opens its own link to each installation (closed again at
    // the end of the pass), so a screen working on another installation
    // keeps its connection.
    BprLink link;
    const RequestStore bpr(AuthorisationTarget::Bpr(link));
    for (int i = 0; i < installations; ++i) {
        if (!IsOnline())
            break;
        try {
            link.Connect(i);
        } catch (const DbError&) {
        }
        const QString database = link.MyConBPR.settings().database;
        if (!link.IsOpen()) {
            // A warning once per failure streak: the next passes stay quiet
            // until the installation was reached again.
            if (!failing.contains(i))
                ShowNotice(NoticeWarning, "Connect ke Server DB " + database + " GAGAL...!");
            failing.insert(i);
            continue;
        }
        failing.remove(i);
        const QString id = bpr.pendingFor(v.UserId, v.FilterOtorisasi, v.SystemDate);
        if (id.toLongLong() > 0)
            HandleAuthorisationRequest(bpr, id);
    }
}

} // namespace tvx
