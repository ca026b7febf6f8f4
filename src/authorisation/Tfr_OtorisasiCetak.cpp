/*
 * Runs the dialog by which an officer asks an authoriser to approve a transaction, on the core
 * database or, given a link, on another installation's. FormShow loads MyQDaftarOtorisasi with
 * macros built from the module, the amount and the user's branch, and the combo box mirrors that
 * query. "Kirim" files a pending request and Timer1 then polls the store every 5 seconds until it
 * is decided. "Otorisasi" instead opens Tfr_KonfirmasiOtorisasi modally and, once approved, writes
 * an already approved row. m_decision, mirrored in the dialog tag, is what the caller reads, and
 * cancelling or closing while it is Pending withdraws the request.
 */
#include "Tfr_OtorisasiCetak.h"

#include "ApprovedChangeBody.h"
#include "ChangePreviewPanel.h"
#include "ChangeReview.h"
#include "RequestFiling.h"
#include "Tfr_KonfirmasiOtorisasi.h"

#include "foundation/config/Session.h"
#include "foundation/db/BprLink.h"
#include "foundation/db/Connection.h"
#include "foundation/db/Tdm_bpr1.h"
#include "foundation/net/PushNotification.h"
#include "foundation/util/Notices.h"
#include "foundation/util/SqlQuote.h"
#include "foundation/util/Text.h"
#include "widgets/ModalRunner.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QVBoxLayout>

#include <optional>

namespace tvx {
namespace {

// FormShow shows this after loading the list whenever OtorisasiAmountFlag is false.
const QString kWarningOnShow =
    QStringLiteral("Maaf, Transaksi tidak dapat dilanjutkan..!\r\nTransaksi ini membutuhkan otoritasi pihak "
                   "berwenang !");

} // namespace

Tfr_OtorisasiCetak::Tfr_OtorisasiCetak(QWidget* parent)
    : Tfr_OtorisasiCetak(nullptr, parent)
{
}

// m_link decides the object name, the title, and which connection the authoriser query uses.
Tfr_OtorisasiCetak::Tfr_OtorisasiCetak(BprLink* link, QWidget* parent)
    : Tfr_new_template(parent),
      m_link(link)
{
    const bool bpr = link != nullptr;
    setObjectName(bpr ? QStringLiteral("fr_OtorisasiCetakBPR") : QStringLiteral("fr_OtorisasiCetak"));
    setWindowTitle(bpr ? QStringLiteral("Form Permintaan Otorisasi Cetak Ulang BPR")
                       : QStringLiteral("Form Permintaan Otorisasi Cetak Ulang"));
    resize(620, 400);

    group = new QGroupBox(QStringLiteral("Otorisasi"), PanelContent);
    lbl_otorisator = new QLabel(QStringLiteral("Nama User Otorisator"), group);
    cb_otorisator = new QComboBox(group);
    cb_otorisator->setObjectName(QStringLiteral("cb_otorisator"));
    SetRequired(cb_otorisator, QStringLiteral("Nama User Otorisator"));
    Label2 = new QLabel(QStringLiteral("Alasan Cetak Ulang"), group);
    Label2->setObjectName(QStringLiteral("Label2"));
    alasan = new QPlainTextEdit(group);
    alasan->setObjectName(QStringLiteral("alasan"));
    alasan->setReadOnly(true);
    SetRequired(alasan, QStringLiteral("Alasan Otorisasi"));
    lbl_status = new QLabel(QStringLiteral("Status Otorisasi"), group);
    status = new QLineEdit(group);
    status->setObjectName(QStringLiteral("status"));
    status->setReadOnly(true);

    auto* form = new QFormLayout(group);
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->addRow(lbl_otorisator, cb_otorisator);
    form->addRow(Label2, alasan);
    form->addRow(lbl_status, status);
    // The rows the change touches, from the officer's dry run: the officer
    // sees them before sending, an approver deciding here sees them too.
    pnl_preview = new ChangePreviewPanel(PanelContent);
    auto* content = new QVBoxLayout(PanelContent);
    content->setContentsMargins(8, 8, 8, 8);
    content->addWidget(group);
    content->addWidget(pnl_preview, 1);

    btlb_Print = new QPushButton(QStringLiteral("Otorisasi"));
    btlb_Print->setObjectName(QStringLiteral("btlb_Print"));
    btlb_Save = new QPushButton(QStringLiteral("Kirim"));
    btlb_Save->setObjectName(QStringLiteral("btlb_Save"));
    // The dialog is left through btlb_Cancel, which decided() relabels "Lanjut" once a decision is
    // in.
    btlb_Close->hide();
    // Footer, left to right: "Refresh", "Otorisasi", "Kirim", "Batal", on the
    // request of another installation too, so that a button is where the
    // officer's hand expects it on either form.
    AddFooterButton(btlb_Print);
    AddFooterButton(btlb_Save);
    connect(btlb_Refresh, &QPushButton::clicked, this, &Tfr_OtorisasiCetak::btlb_RefreshClick);
    connect(btlb_Save, &QPushButton::clicked, this, &Tfr_OtorisasiCetak::btlb_SaveClick);
    connect(btlb_Print, &QPushButton::clicked, this, &Tfr_OtorisasiCetak::btlb_PrintClick);
    // Keeps the query's current row on the chosen item, so ChosenApproverId reads that row's
    // user_id.
    connect(cb_otorisator, &QComboBox::currentIndexChanged, this, &Tfr_OtorisasiCetak::cb_otorisatorChange);

    // Timer1Timer stops the timer before each poll and restarts it only while undecided, so one
    // poll never overlaps the next.
    Timer1 = new QTimer(this);
    Timer1->setInterval(5000);
    connect(Timer1, &QTimer::timeout, this, &Tfr_OtorisasiCetak::Timer1Timer);

    // On another installation the list is read over the link's connection, on the core over the
    // data module's MyCon2.
    MyQDaftarOtorisasi.setConnection(bpr ? &link->MyConBPR : &CreateDataModule().MyCon2);
    MyQDaftarOtorisasi.setSql(kDaftarOtorisasiSql);
    FormCreate();
}

Tfr_OtorisasiCetakBPR::Tfr_OtorisasiCetakBPR(BprLink& link, QWidget* parent)
    : Tfr_OtorisasiCetak(&link, parent)
{
}

void Tfr_OtorisasiCetak::FormCreate()
{
    // Runs in the constructor, so callers must set these fields after construction and before the
    // dialog is shown.
    OtorisasiAmountFlag = false;
    OtorisasiAmount = 0;
    OtorisasiModul.clear();
}

// The preview is also kept in m_preview so that btlb_PrintClick can hand it to the confirmation
// dialog. The resize only grows the dialog: a 620x400 one becomes 900x640, and one already 1000
// wide stays 1000 wide.
void Tfr_OtorisasiCetak::SetChangePreview(const ChangePreview& preview)
{
    m_preview = preview;
    PreviewReview review;
    review.present = true;
    review.preview = preview;
    pnl_preview->SetPreview(review);
    // The rows get the room; the reason keeps a few lines.
    alasan->setMaximumHeight(alasan->fontMetrics().lineSpacing() * 4 + 12);
    resize(qMax(width(), 900), qMax(height(), 640));
}

RequestStore Tfr_OtorisasiCetak::store() const
{
    // A new RequestStore on each call, aimed at the other installation whenever m_link is set.
    return RequestStore(m_link ? AuthorisationTarget::Bpr(*m_link) : AuthorisationTarget::Core());
}

void Tfr_OtorisasiCetak::FormShow()
{
    // An open query means the list is already loaded, so a later show keeps the macros, the
    // request id and the decision as they are.
    if (MyQDaftarOtorisasi.isActive())
        return;
    const QString db = store().target().database();
    // With a module set, only users listed for that jenis in bpr_user_otorisasi are offered; a
    // blank module adds no condition.
    const QString restriction = IsBlank(OtorisasiModul)
                                    ? QString()
                                    : " AND `user_id` IN (SELECT `user_id` FROM " + db +
                                          ".bpr_user_otorisasi WHERE jenis=" + QuotedStr(OtorisasiModul) + ") ";
    const VaskosoftVAR& v = Var();
    // Limits the list to offices of the user's branch; when the user's office is the branch
    // itself, only the branch's own office (kode_kantor=kode_cabang).
    const QString office = " AND kode_kantor IN (SELECT kode_kantor FROM " + db +
                           ".app_kode_kantor WHERE kode_cabang=" + QuotedStr(v.UserBranch) +
                           (v.UserOffice == v.UserBranch ? QStringLiteral(" AND kode_kantor=kode_cabang") : QString()) +
                           ") ";
    // The requester is never offered as an authoriser of their own request.
    MyQDaftarOtorisasi.setMacro(
        QStringLiteral("WHERE3"),
        " AND `user_name` <> " + QuotedStr(v.UserLogin) +
            (IsBlank(ExcludedApproverId) ? QString() : " AND `user_id` <> " + QuotedStr(ExcludedApproverId)));
    // On another installation no amount limit is applied; on the core both WHERE1 and WHERE2 carry
    // it.
    if (m_link) {
        MyQDaftarOtorisasi.setMacro(QStringLiteral("WHERE1"), restriction);
        MyQDaftarOtorisasi.setMacro(QStringLiteral("WHERE2"), office + restriction);
    } else {
        // Two decimals, then a trailing point and zeros are cut: 1500.00 gives "1500" and 1500.50
        // gives "1500.5". Only users whose pengeluaran_ob reaches the amount are kept.
        const QString limit =
            " AND pengeluaran_ob >= " + QString::number(OtorisasiAmount, 'f', 2).remove(QRegularExpression("\\.?0+$"));
        MyQDaftarOtorisasi.setMacro(QStringLiteral("WHERE1"), limit + restriction);
        MyQDaftarOtorisasi.setMacro(QStringLiteral("WHERE2"), limit + office + restriction);
    }
    // A failed open is shown as a notice but does not stop the show; fillApprovers leaves the list
    // empty when the query is not active.
    try {
        MyQDaftarOtorisasi.open();
    } catch (const DbError& e) {
        ShowNotice(NoticeWarning, e.message());
    }
    fillApprovers();
    // "0" marks that no request has been filed yet, and Cancelled is what the caller reads if the
    // dialog closes untouched.
    cIDCetak = QStringLiteral("0");
    setDecision(Decision::Cancelled);
    if (!OtorisasiAmountFlag)
        ShowNotice(NoticeWarning, kWarningOnShow);
}

void Tfr_OtorisasiCetak::fillApprovers()
{
    // Signals are blocked so that clearing and refilling do not run cb_otorisatorChange. Index -1
    // leaves nobody chosen, which InputsAreFilled refuses.
    const QSignalBlocker block(cb_otorisator);
    cb_otorisator->clear();
    if (!MyQDaftarOtorisasi.isActive())
        return;
    MyQDaftarOtorisasi.fetchAll();
    const int id = MyQDaftarOtorisasi.fieldIndex(QStringLiteral("user_id"));
    const int name = MyQDaftarOtorisasi.fieldIndex(QStringLiteral("user_name"));
    for (int row = 0; row < MyQDaftarOtorisasi.rowCount(); ++row)
        cb_otorisator->addItem(MyQDaftarOtorisasi.text(row, name), MyQDaftarOtorisasi.text(row, id));
    cb_otorisator->setCurrentIndex(-1);
}

void Tfr_OtorisasiCetak::cb_otorisatorChange(int index)
{
    if (index >= 0)
        MyQDaftarOtorisasi.setCurrentRow(index);
}

QString Tfr_OtorisasiCetak::ChosenApproverId() const
{
    // Read from the query's current row, which cb_otorisatorChange keeps in step with the combo;
    // blank when the query is not open.
    return MyQDaftarOtorisasi.isActive() ? MyQDaftarOtorisasi.fieldText(QStringLiteral("user_id")) : QString();
}

// Reloads the list (opening it if it never opened), clears the choice and resets the request id to
// "0".
void Tfr_OtorisasiCetak::btlb_RefreshClick()
{
    try {
        if (MyQDaftarOtorisasi.isActive())
            MyQDaftarOtorisasi.refresh();
        else
            MyQDaftarOtorisasi.open();
    } catch (const DbError& e) {
        ShowNotice(NoticeWarning, e.message());
    }
    fillApprovers();
    cIDCetak = QStringLiteral("0");
}

bool Tfr_OtorisasiCetak::InputsAreFilled()
{
    // Checked in order: authoriser, reason, then self-approval. The names are trimmed and compared
    // case-insensitively, so "ADMIN " chosen by login "admin" is refused.
    if (IsBlank(cb_otorisator->currentText())) {
        ShowNotice(NoticeWarning, "Maaf, " + cb_otorisator->toolTip() + " masih kosong...!");
        return false;
    }
    if (IsBlank(alasan->toPlainText())) {
        ShowNotice(NoticeWarning, "Maaf, " + alasan->toolTip() + " masih kosong...!");
        return false;
    }
    if (cb_otorisator->currentText().trimmed().compare(Var().UserLogin.trimmed(), Qt::CaseInsensitive) == 0) {
        ShowNotice(NoticeWarning, kSelfApprovalRefused);
        return false;
    }
    return true;
}

QString Tfr_OtorisasiCetak::ChosenApproverName() const { return cIdOtorisatorCetakName; }

RequestRow Tfr_OtorisasiCetak::newRow(const QString& approverId, const QString& pesan) const
{
    return NewRequestRow(store(), approverId, pesan, OtorisasiModul, OtorisasiTitle);
}

// "Otorisasi" stays disabled whenever a gate change is set, whatever the waiting state.
void Tfr_OtorisasiCetak::setWaiting(bool waiting)
{
    cb_otorisator->setEnabled(!waiting);
    btlb_Save->setEnabled(!waiting);
    btlb_Refresh->setEnabled(!waiting);
    btlb_Print->setEnabled(!waiting && !m_gate);
}

// With a gate the on-the-spot path is closed twice over: the button is disabled, and
// btlb_PrintClick returns early.
void Tfr_OtorisasiCetak::SetGateChange(const GateChange& change)
{
    m_gate = change;
    btlb_Print->setEnabled(false);
}

// The dialog tag carries the decision for callers that read the result from the tag.
void Tfr_OtorisasiCetak::setDecision(Decision decision)
{
    m_decision = decision;
    setTag(DialogTagOf(decision));
}

// Leaves Pending, so cancel and close no longer withdraw; the enabled "Lanjut" button just closes.
void Tfr_OtorisasiCetak::decided(Decision decision, const QString& statusText)
{
    setDecision(decision);
    status->setText(statusText);
    btlb_Cancel->setText(QStringLiteral("Lanjut"));
    btlb_Cancel->setEnabled(true);
}

void Tfr_OtorisasiCetak::btlb_SaveClick()
{
    if (!InputsAreFilled())
        return;
    // The item data is the user_id that fillApprovers stored with each name.
    const QString approver = cb_otorisator->currentData().toString();
    RequestFiling filing;
    filing.approverId = approver;
    // The reason goes into the body as an "Alasan=" line after the caller's body.
    filing.pesan = OtorisasiBody + QStringLiteral("\r\nAlasan=") + BodyValue(alasan->toPlainText());
    filing.subject = OtorisasiTitle;
    filing.modul = OtorisasiModul;
    filing.gate = m_gate;
    filing.beforeFiling = BeforeFiling;
    QString error;
    // An empty id means nothing was filed, and error holds the reason to show.
    const QString id = FilePendingRequest(store(), filing, &error);
    if (id.isEmpty()) {
        ShowNotice(NoticeWarning, error);
        return;
    }
    cIDCetak = id;
    cIdOtorisatorCetak = approver;
    cIdOtorisatorCetakName = cb_otorisator->currentText();
    // The phone push is sent only when the OtorisasiAndroid setting is "YA"; a DbError from it is
    // swallowed so the request stays filed.
    if (Var().OtorisasiAndroid == u"YA") {
        const QStringList fields{QStringLiteral("title=") + OtorisasiTitle, QStringLiteral("body=") + OtorisasiBody,
                                 QStringLiteral("id_otorisasi=") + cIDCetak};
        try {
            SendPushNotification(fields, approver, cIDCetak);
        } catch (const DbError&) {
            // With the approval gate the phone tokens cannot be read: no
            // push, the approver's inbox still finds the request.
        }
    }
    // From here the first poll comes 5 seconds later.
    setDecision(Decision::Pending);
    status->setText(QStringLiteral("Menunggu Otorisasi..."));
    setWaiting(true);
    Timer1->start();
}

void Tfr_OtorisasiCetak::Timer1Timer()
{
    Timer1->stop();
    cAlasanTolakCetak.clear();
    const RequestStore s = store();
    // The wait for the decision reads over a session of its own: a screen
    // busy on the core connection never holds it up.
    std::optional<CoreConnectionScope> decisions;
    // Only the core holds a DecisionConnection scope for the poll; the optional ends it when the
    // method returns.
    if (!m_link)
        decisions.emplace(RequireDataModule().DecisionConnection());
    // Pending and Cancelled both mean "not yet", so the timer restarts; Approved and Rejected end
    // the wait.
    switch (s.poll(cIDCetak, cIdOtorisatorCetak, OtorisasiModul)) {
    case Decision::Approved:
        decided(Decision::Approved, QStringLiteral("Otorisasi DISETUJUI..."));
        return;
    case Decision::Rejected:
        // If the reason cannot be read it stays empty, but the rejection still stands.
        try {
            cAlasanTolakCetak = s.rejectionReason(cIDCetak);
        } catch (const DbError&) {
            cAlasanTolakCetak.clear();
        }
        alasan->appendPlainText(QString());
        alasan->appendPlainText(QStringLiteral("----- Ditolak dengan alasan -----"));
        alasan->appendPlainText(cAlasanTolakCetak);
        decided(Decision::Rejected, QStringLiteral("Otorisasi DITOLAK..."));
        return;
    case Decision::Pending:
    case Decision::Cancelled:
        Timer1->start();
        return;
    }
}

void Tfr_OtorisasiCetak::btlb_PrintClick()
{
    if (m_gate || !InputsAreFilled())
        return;
    // The reason's name here is Label2's text, whereas "Kirim" always writes "Alasan".
    const QString pesan =
        OtorisasiBody + QStringLiteral("\r\n") + Label2->text() + u'=' + BodyValue(alasan->toPlainText());
    // The body length is checked before the dialog opens, because the row is written only after
    // approval.
    if (const QString tooLong = store().bodyTooLong(pesan); !tooLong.isEmpty()) {
        ShowNotice(NoticeWarning, tooLong);
        return;
    }
    setDecision(Decision::Pending);
    status->setText(QStringLiteral("Menunggu Otorisasi..."));
    setWaiting(true);
    Timer1->stop();

    const QString approver = cb_otorisator->currentData().toString();
    std::unique_ptr<Tfr_KonfirmasiOtorisasi> confirm(m_link ? new Tfr_KonfirmasiOtorisasiBPR(*m_link, this)
                                                            : new Tfr_KonfirmasiOtorisasi(this));
    confirm->btlb_Cancel->setEnabled(false); // on the spot a request can only be approved
    confirm->SetRequestText(OtorisasiBody);
    confirm->SetChangeReview(ReviewBodyChange(store().target(), OtorisasiBody));
    if (confirm->Review().present)
        confirm->SetGuardState(CheckChangeGuards(store().target()));
    // The rows the change touches, as this dialog shows them.
    if (!m_preview.isEmpty()) {
        PreviewReview review;
        review.present = true;
        review.preview = m_preview;
        confirm->SetChangePreview(review);
    }
    (m_link ? OtorisasiBprApproverId : OtorisasiApproverId) = approver;
    // The approver id set just above, after the dialog's constructor emptied it, makes the
    // password asked for the chosen authoriser's rather than the logged-in user's.
    ExecModal(*confirm);

    // A refusal by BeforeFiling or a failed insert is turned into a DbError, so both take the same
    // path: a notice and no approval.
    bool approved = confirm->decision() == Decision::Approved;
    if (approved) {
        try {
            RequestRow row = newRow(approver, pesan);
            QString error;
            if ((BeforeFiling && !BeforeFiling(row.id, &error)) || !store().insertApprovedOnTheSpot(row, &error))
                throw DbError(0, error);
            cIDCetak = row.id;
            cIdOtorisatorCetak = approver;
            cIdOtorisatorCetakName = cb_otorisator->currentText();
        } catch (const DbError& e) {
            ShowNotice(NoticeWarning, e.message());
            approved = false;
        }
    }
    if (approved) {
        decided(Decision::Approved, QStringLiteral("Otorisasi DISETUJUI..."));
    } else {
        // Back to idle so the officer can choose again or send instead.
        setDecision(Decision::Cancelled);
        status->clear();
        setWaiting(false);
    }
    Timer1->stop();
}

void Tfr_OtorisasiCetak::btlb_CancelClick()
{
    // Only a pending request is withdrawn; after a decision this button is "Lanjut" and just
    // closes.
    if (m_decision == Decision::Pending) {
        store().withdrawQuoted(cIDCetak);
        status->clear();
        setWaiting(false);
        Timer1->stop();
    }
    close();
}

// Closing while Pending asks first. "No" keeps the dialog and the request waiting, "yes" withdraws
// it and stops the poll.
bool Tfr_OtorisasiCetak::FormCloseQuery()
{
    if (m_decision != Decision::Pending)
        return true;
    if (!ShowNotice(NoticeQuestion, QStringLiteral("Yakin membatalkan Permintaan Otorisasi ?")))
        return false;
    store().withdraw(cIDCetak);
    Timer1->stop();
    return true;
}

} // namespace tvx
