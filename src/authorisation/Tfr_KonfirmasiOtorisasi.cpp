/*
 * The approver's confirmation dialog for an authorisation request. It shows the request body as
 * name/value rows, the statements to run with their hash check, a guard state and a row preview,
 * and takes a rejection reason. Confirm approves and Ditolak rejects, each only after
 * passwordMatches accepts the typed password. The result is kept in m_decision and mirrored in
 * Tag() through DialogTagOf. A one-second timer counts down from AUTO_CLOSE_OTORISASI and closes
 * the dialog undecided; the mouse entering the dialog stops it.
 */
#include "Tfr_KonfirmasiOtorisasi.h"

#include "ApprovedChangeBody.h"
#include "AuthorisationTarget.h"
#include "ChangePreviewPanel.h"
#include "RequestStore.h"

#include "foundation/config/Session.h"
#include "foundation/db/BprLink.h"
#include "foundation/db/SqlExec.h"
#include "foundation/db/SqlLookups.h"
#include "foundation/util/Notices.h"
#include "foundation/util/Text.h"
#include "widgets/KeyValueList.h"
#include "widgets/MessageBox.h"

#include <QFontDatabase>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace tvx {

// approverId() and countdown() return one of these two pairs by reference, chosen by whether the
// dialog has a BPR link. They live outside any instance, and FormCreate resets the chosen pair for
// each new dialog.
QString OtorisasiApproverId;
int OtorisasiCountdown = 0;
QString OtorisasiBprApproverId;
int OtorisasiBprCountdown = 0;

Tfr_KonfirmasiOtorisasi::Tfr_KonfirmasiOtorisasi(QWidget* parent)
    : Tfr_KonfirmasiOtorisasi(nullptr, parent)
{
}

Tfr_KonfirmasiOtorisasi::Tfr_KonfirmasiOtorisasi(BprLink* link, QWidget* parent)
    : Tfr_new_template(parent),
      m_link(link)
{
    // The link's presence decides the object name here and, in PasswordIsRight, which target the
    // password is checked against.
    const bool bpr = link != nullptr;
    setObjectName(bpr ? QStringLiteral("fr_KonfirmasiOtorisasiBPR") : QStringLiteral("fr_KonfirmasiOtorisasi"));
    setWindowTitle(QStringLiteral("Form Konfirmasi Otorisasi"));
    resize(960, 640);

    group = new QGroupBox(QStringLiteral("Konfirmasi Otorisasi"), PanelContent);
    lst_data_konfirmasi = new KeyValueList(group);
    lst_data_konfirmasi->setObjectName(QStringLiteral("lst_data_konfirmasi"));
    lst_data_konfirmasi->setHorizontalHeaderLabels({QStringLiteral("Nama Field"), QStringLiteral("Nilai Field")});
    lst_data_konfirmasi->setColumnWidth(0, 150);
    lst_data_konfirmasi->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
    lst_data_konfirmasi->horizontalHeader()->setStretchLastSection(true);
    lst_data_konfirmasi->setSelectionBehavior(QAbstractItemView::SelectRows);
    lst_data_konfirmasi->setWordWrap(true);
    // The mouse entering this viewport stops the countdown; see eventFilter.
    lst_data_konfirmasi->viewport()->installEventFilter(this);
    // Wrapped values keep fitting when the dialog (and so the value column)
    // changes width.
    connect(lst_data_konfirmasi->horizontalHeader(), &QHeaderView::sectionResized, lst_data_konfirmasi,
            [this](int column) {
                if (column == 1)
                    lst_data_konfirmasi->resizeRowsToContents();
            });

    lbl_statement = new QLabel(QStringLiteral("Statement yang dijalankan"), group);
    lbl_statement->setObjectName(QStringLiteral("lbl_statement"));
    lst_statement = new QTableWidget(0, 3, group);
    lst_statement->setObjectName(QStringLiteral("lst_statement"));
    lst_statement->setHorizontalHeaderLabels(
        {QStringLiteral("No."), QStringLiteral("Statement"), QStringLiteral("Baris")});
    lst_statement->verticalHeader()->hide();
    lst_statement->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lst_statement->setSelectionBehavior(QAbstractItemView::SelectRows);
    lst_statement->setWordWrap(true);
    lst_statement->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    lst_statement->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    lst_statement->horizontalHeader()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    lst_statement->viewport()->installEventFilter(this);
    connect(lst_statement->horizontalHeader(), &QHeaderView::sectionResized, lst_statement, [this](int column) {
        if (column == 1)
            lst_statement->resizeRowsToContents();
    });
    lbl_hash = new QLabel(group);
    lbl_hash->setObjectName(QStringLiteral("lbl_hash"));
    lbl_hash->setWordWrap(true);
    lbl_hash->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // These stay hidden until SetChangeReview is given a review that is present.
    for (QWidget* w : std::initializer_list<QWidget*>{lbl_statement, lst_statement, lbl_hash})
        w->hide();
    lbl_guard = new QLabel(group);
    lbl_guard->setObjectName(QStringLiteral("lbl_guard"));
    lbl_guard->setWordWrap(true);
    lbl_guard->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lbl_guard->hide();
    pnl_preview = new ChangePreviewPanel(group);

    lbl_alasan = new QLabel(QStringLiteral("Alasan Penolakan"), group);
    alasan = new QPlainTextEdit(group);
    alasan->setObjectName(QStringLiteral("alasan"));
    alasan->setMaximumHeight(80);
    alasan->installEventFilter(this);

    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(lst_data_konfirmasi, 2);
    groupLayout->addWidget(lbl_statement);
    groupLayout->addWidget(lst_statement, 2);
    groupLayout->addWidget(lbl_hash);
    groupLayout->addWidget(lbl_guard);
    groupLayout->addWidget(pnl_preview, 3);
    groupLayout->addWidget(lbl_alasan);
    groupLayout->addWidget(alasan);
    auto* content = new QVBoxLayout(PanelContent);
    content->setContentsMargins(8, 8, 8, 8);
    content->addWidget(group);

    btlb_Refresh->hide();
    btlb_Cancel->setText(QStringLiteral("Ditolak"));
    btlb_Cancel->setToolTip(QStringLiteral("Ditolak"));
    btlb_Save = new QPushButton(QStringLiteral("Confirm"));
    btlb_Save->setObjectName(QStringLiteral("btlb_Save"));
    btlb_Save->setToolTip(QStringLiteral("Confirm"));
    AddFooterButton(btlb_Save);
    // Footer order: "Ditolak", "Keluar", "Confirm".
    auto* footer = static_cast<QHBoxLayout*>(PanelFooter->layout());
    footer->removeWidget(btlb_Save);
    footer->addWidget(btlb_Save);
    connect(btlb_Save, &QPushButton::clicked, this, &Tfr_KonfirmasiOtorisasi::btlb_SaveClick);

    Timer1 = new QTimer(this);
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &Tfr_KonfirmasiOtorisasi::Timer1Timer);
    // FormCreate runs last, after Timer1 exists, because it sets the decision and the countdown
    // that Timer1Timer reads.
    FormCreate();
}

Tfr_KonfirmasiOtorisasiBPR::Tfr_KonfirmasiOtorisasiBPR(BprLink& link, QWidget* parent)
    : Tfr_KonfirmasiOtorisasi(&link, parent)
{
}

QString& Tfr_KonfirmasiOtorisasi::approverId() const { return m_link ? OtorisasiBprApproverId : OtorisasiApproverId; }

int& Tfr_KonfirmasiOtorisasi::countdown() const { return m_link ? OtorisasiBprCountdown : OtorisasiCountdown; }

void Tfr_KonfirmasiOtorisasi::setDecision(Decision decision)
{
    m_decision = decision;
    setTag(DialogTagOf(decision));
}

void Tfr_KonfirmasiOtorisasi::FormCreate()
{
    setDecision(Decision::Pending);
    approverId().clear();
    QString start;
    try {
        start = GetParam(QStringLiteral("AUTO_CLOSE_OTORISASI"), QStringLiteral("10"));
    } catch (const DbError&) {
        // Without the parameter table the default applies.
    }
    if (IsBlank(start))
        start = QStringLiteral("10");
    // The parameter defaults to 10, also when it reads blank. A non-numeric value gives 0 through
    // toInt, which closes the dialog on the first tick.
    countdown() = start.trimmed().toInt();
}

// The name column is at least 150 pixels and as wide as its longest name,
// so names stay on one line ("Tanggal Transaksi", "Script Audit Trail SQL ");
// the values wrap and their rows grow to show them whole.
void Tfr_KonfirmasiOtorisasi::SetRequestText(const QString& text)
{
    QStringList lines;
    for (const QString& line : text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")))) {
        // A line is dropped only when its key belongs to the approved change and it holds an "=";
        // those statements are shown by SetChangeReview instead, and any line without "=" is kept.
        if (!IsApprovedChangeKey(line.section(u'=', 0, 0)) || !line.contains(u'='))
            lines << line;
    }
    // A trailing line break would otherwise leave an empty last row.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    lst_data_konfirmasi->setLines(lines);
    const QFontMetrics fm(lst_data_konfirmasi->font());
    int names = 150;
    for (int r = 0; r < lst_data_konfirmasi->rowCount(); ++r)
        names = std::max(names, fm.horizontalAdvance(lst_data_konfirmasi->key(r)) + 24);
    lst_data_konfirmasi->setColumnWidth(0, names);
    lst_data_konfirmasi->resizeRowsToContents();
}

void Tfr_KonfirmasiOtorisasi::SetChangeReview(const ChangeReview& review)
{
    // The review is kept so that btlb_SaveClick checks the same review later.
    m_review = review;
    for (QWidget* w : std::initializer_list<QWidget*>{lbl_statement, lst_statement, lbl_hash})
        w->setVisible(review.present);
    // Rows are cleared before the present check, so an earlier request's statements never remain
    // when the new review has none.
    lst_statement->setRowCount(0);
    if (!review.present)
        return;
    lbl_statement->setText(review.fromGate ? QStringLiteral("Statement yang dijalankan (dari gate database)")
                                           : QStringLiteral("Statement yang dijalankan (dari permintaan tersimpan)"));
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    const QList<ApprovedStatement>& statements = review.change.statements;
    lst_statement->setRowCount(int(statements.size()));
    for (int i = 0; i < int(statements.size()); ++i) {
        const ApprovedStatement& st = statements.at(i);
        auto* number = new QTableWidgetItem(QString::number(i + 1));
        number->setTextAlignment(Qt::AlignRight | Qt::AlignTop);
        auto* text = new QTableWidgetItem(StatementAsShown(st.text));
        text->setFont(fixed);
        text->setTextAlignment(Qt::AlignLeft | Qt::AlignTop);
        // A negative expected row count means the rows were not checked.
        auto* rows = new QTableWidgetItem(st.rows < 0 ? QStringLiteral("tidak diperiksa") : QString::number(st.rows));
        rows->setTextAlignment(Qt::AlignRight | Qt::AlignTop);
        lst_statement->setItem(i, 0, number);
        lst_statement->setItem(i, 1, text);
        lst_statement->setItem(i, 2, rows);
    }
    lst_statement->resizeRowsToContents();
    if (review.approvable()) {
        lbl_hash->setStyleSheet(QString());
        lbl_hash->setText(QStringLiteral("Hash Perubahan ") + review.hash +
                          QStringLiteral(" cocok dengan permintaan (") + review.change.server + u'/' +
                          review.change.database + u')');
    } else {
        lbl_hash->setStyleSheet(QStringLiteral("color: #b00020; font-weight: bold;"));
        lbl_hash->setText(ReviewRefusal(review));
    }
    // btlb_SaveClick refuses a review that is not approvable even when it is reached, so the check
    // does not rest on this button state alone.
    btlb_Save->setEnabled(review.approvable());
}

void Tfr_KonfirmasiOtorisasi::SetGuardState(const GuardState& state)
{
    // The label turns red unless the state is clear, and is hidden when there are no lines.
    lbl_guard->setStyleSheet(state.clear() ? QString() : QStringLiteral("color: #b00020; font-weight: bold;"));
    lbl_guard->setText(state.lines.join(u'\n'));
    lbl_guard->setVisible(!state.lines.isEmpty());
}

void Tfr_KonfirmasiOtorisasi::SetChangePreview(const PreviewReview& preview) { pnl_preview->SetPreview(preview); }

void Tfr_KonfirmasiOtorisasi::Timer1Timer()
{
    // The button shows the value before it is decremented. With countdown 3 it reads Keluar (3),
    // (2), (1), (0) on successive ticks and closes on the tick that shows 0, the decision still
    // Pending.
    btlb_Close->setText(QStringLiteral("Keluar (") + QString::number(countdown()) + QStringLiteral(")"));
    if (countdown() == 0) {
        Timer1->stop();
        btlb_CloseClick();
    }
    --countdown();
}

void Tfr_KonfirmasiOtorisasi::FormMouseEnter()
{
    Timer1->stop();
    btlb_Close->setText(QStringLiteral("Keluar"));
}

bool Tfr_KonfirmasiOtorisasi::PasswordIsRight()
{
    QString typed;
    // A cancelled prompt counts as an empty password, so it is checked the same way and counts as
    // a wrong try if it fails.
    if (!InputDialog(QStringLiteral("Password Otorisasi"), QStringLiteral("Password"), typed))
        typed.clear();
    RequestStore store(m_link ? AuthorisationTarget::Bpr(*m_link) : AuthorisationTarget::Core());
    const bool right = store.passwordMatches(approverId(), Var().UserLogin, typed);
    if (!right) {
        // The count lasts across both Confirm and Ditolak for the life of the dialog.
        ++m_wrongPasswords;
        // Every failure is on record; the third ends the prompt.
        WriteUserLog(objectName(),
                     QStringLiteral("Password otorisasi salah (") + QString::number(m_wrongPasswords) +
                         QStringLiteral(") untuk user ") +
                         (IsBlank(approverId()) ? Var().UserLogin : QStringLiteral("id ") + approverId()));
        ShowMessageBox(QStringLiteral("Salah Password"), QStringLiteral("Password salah !"), QMessageBox::Warning);
    }
    return right;
}

void Tfr_KonfirmasiOtorisasi::btlb_SaveClick()
{
    // Nothing is approved whose statements do not match the request's hash.
    if (!m_review.approvable()) {
        FormMouseEnter();
        ShowNotice(NoticeWarning, ReviewRefusal(m_review));
        return;
    }
    if (PasswordIsRight())
        setDecision(Decision::Approved);
    // A wrong password below kMaxWrongPasswords leaves the dialog open for another try, with the
    // decision still Pending.
    if (m_decision == Decision::Approved || m_wrongPasswords >= kMaxWrongPasswords)
        close();
}

void Tfr_KonfirmasiOtorisasi::btlb_CancelClick()
{
    // A rejection needs its reason: without one the dialog stays open (and
    // stops counting down) with the focus on the reason. Otherwise "Ditolak"
    // ends the dialog: rejected with the right password, undecided with a
    // wrong one.
    if (IsBlank(alasan->toPlainText())) {
        FormMouseEnter();
        ShowNotice(NoticeWarning, kRejectReasonMissing);
        alasan->setFocus();
        return;
    }
    if (PasswordIsRight())
        setDecision(Decision::Rejected);
    close();
}

void Tfr_KonfirmasiOtorisasi::btlb_CloseClick() { close(); }

// Closing is never refused, so each close() call in this dialog ends it.
bool Tfr_KonfirmasiOtorisasi::FormCloseQuery() { return true; }

// While the reason memo has the focus, Enter makes a new line in it and
// Esc closes the dialog.
bool Tfr_KonfirmasiOtorisasi::FormKeyPress(QKeyEvent* event)
{
    // While the memo has focus, keys other than Esc are not passed to the template's handler.
    if (alasan && alasan->hasFocus()) {
        if (event->key() == Qt::Key_Escape) {
            close();
            return true;
        }
        return false;
    }
    return Tfr_new_template::FormKeyPress(event);
}

bool Tfr_KonfirmasiOtorisasi::eventFilter(QObject* watched, QEvent* event)
{
    // Both lists' viewports get this filter in the constructor; entering either stops the
    // countdown, as the dialog's own enterEvent does.
    if (event->type() == QEvent::Enter && ((lst_data_konfirmasi && watched == lst_data_konfirmasi->viewport()) ||
                                           (lst_statement && watched == lst_statement->viewport())))
        FormMouseEnter();
    // Wrapped statements take their height from the width the list has once
    // shown, not from the narrow one it had when filled.
    if (event->type() == QEvent::Resize && lst_statement && watched == lst_statement->viewport())
        lst_statement->resizeRowsToContents();
    // Every event still reaches the template's filter after the checks above.
    return Tfr_new_template::eventFilter(watched, event);
}

void Tfr_KonfirmasiOtorisasi::enterEvent(QEnterEvent* event)
{
    FormMouseEnter();
    Tfr_new_template::enterEvent(event);
}

} // namespace tvx
