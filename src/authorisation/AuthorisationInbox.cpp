#include "AuthorisationInbox.h"

#include "Tfr_KonfirmasiOtorisasi.h"
#include "Tfr_TVXSupport.h"

#include "ModalRunner.h"
#include "config/Session.h"
#include "db/Connection.h"
#include "db/SqlExec.h"
#include "db/Tdm_bpr1.h"
#include "util/Notices.h"
#include "util/PcFacts.h"
#include "util/SqlQuote.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTimer>
#include <QWidget>

#include <memory>

namespace tvx {
namespace {

// The program links the authorisation area whole, so the main window's
// inbox tick runs this pass from the start.
const bool kInboxInstalled = [] {
    InstallAuthorisationInbox();
    return true;
}();

} // namespace

void InstallAuthorisationInbox()
{
    Tfr_TVXSupport::SetInboxStep([](Tfr_TVXSupport&) { RunAuthorisationInbox(); });
}

bool FormExists(const QString& objectName)
{
    const QWidgetList widgets = QApplication::allWidgets();
    return std::any_of(widgets.begin(), widgets.end(),
                       [&](const QWidget* w) { return w->objectName() == objectName; });
}

int HandleAuthorisationRequest(const RequestStore& store, const QString& id)
{
    const bool bpr = store.target().isBpr();
    if (!bpr)
        ShowNotice(NoticeWarning, QStringLiteral("Request Authorization Incoming..., please standby..."));
    const QString body = ConvertForeignBody(store.body(id));
    std::unique_ptr<Tfr_KonfirmasiOtorisasi> dialog(
        bpr ? new Tfr_KonfirmasiOtorisasiBPR : new Tfr_KonfirmasiOtorisasi);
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

    // The support table screen owns the BPR connection while it is open.
    if (FormExists(QStringLiteral("fr_SupportTable")))
        return;

    // The passes count the installations other than the core one; each
    // pass connects to the active app_support row at that position.
    const int installations =
        GetValueCore("SELECT COUNT(*) AS hasil FROM " + v.CoreDatabase +
                     ".`app_support` WHERE con_db_cbs <> " + QuotedStr(v.CoreDatabase))
            .toInt();
    Tdm_bpr1& dm = CreateDataModule();
    const RequestStore bpr(AuthorisationTarget::Bpr());
    for (int i = 0; i < installations; ++i) {
        v.BprConnectionIndex = i;
        if (!IsOnline())
            break;
        dm.MyConBPR.close();
        try {
            dm.ConnectBPR();
        } catch (const DbError&) {
        }
        if (!dm.MyConBPR.isOpen()) {
            ShowNotice(NoticeInformation, "Connect ke Server DB " +
                                              dm.MyConBPR.settings().database + " GAGAL...!");
            continue;
        }
        v.BprDatabase = dm.MyConBPR.currentDatabase();
        const QString id = bpr.pendingFor(v.UserId, v.FilterOtorisasi, v.SystemDate);
        if (id.toLongLong() > 0)
            HandleAuthorisationRequest(bpr, id);
    }
}

} // namespace tvx
