#include "AuthorisationInbox.h"

#include "Tfr_KonfirmasiOtorisasi.h"
#include "Tfr_TVXSupport.h"

#include "ModalRunner.h"
#include "config/Session.h"
#include "db/Connection.h"
#include "db/SqlExec.h"
#include "db/BprLink.h"
#include "util/Notices.h"
#include "util/PcFacts.h"
#include "util/SqlQuote.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTimer>
#include <QWidget>

#include <memory>

namespace tvx {

void InstallAuthorisationInbox()
{
    Tfr_TVXSupport::SetInboxStep([](Tfr_TVXSupport&) { RunAuthorisationInbox(); });
}

int HandleAuthorisationRequest(const RequestStore& store, const QString& id)
{
    const bool bpr = store.target().isBpr();
    if (!bpr)
        ShowNotice(NoticeWarning, QStringLiteral("Request Authorization Incoming..., please standby..."));
    const QString body = ConvertForeignBody(store.body(id));
    std::unique_ptr<Tfr_KonfirmasiOtorisasi> dialog(
        bpr ? new Tfr_KonfirmasiOtorisasiBPR(*store.target().link()) : new Tfr_KonfirmasiOtorisasi);
    dialog->SetRequestText(body);
    dialog->Timer1->start();
    ExecModal(*dialog);
    const int tag = dialog->Tag();
    if (tag == 2)
        store.approve(id);
    else if (tag == 3)
        store.reject(id, dialog->alasan->toPlainText());
    return tag;
}

void RunAuthorisationInbox()
{
    VaskosoftVAR& v = Var();
    const RequestStore core(AuthorisationTarget::Core());
    const QString coreId = core.pendingFor(v.UserId, v.FilterOtorisasi, v.SystemDate);
    if (coreId.toLongLong() > 0)
        HandleAuthorisationRequest(core, coreId);

    // The passes count the installations other than the core one; each
    // pass connects to the active app_support row at that position.
    const int installations =
        GetValueCore("SELECT COUNT(*) AS hasil FROM " + v.CoreDatabase +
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
        if (!link.IsOpen()) {
            ShowNotice(NoticeInformation, "Connect ke Server DB " +
                                              link.MyConBPR.settings().database + " GAGAL...!");
            continue;
        }
        const QString id = bpr.pendingFor(v.UserId, v.FilterOtorisasi, v.SystemDate);
        if (id.toLongLong() > 0)
            HandleAuthorisationRequest(bpr, id);
    }
}

} // namespace tvx
