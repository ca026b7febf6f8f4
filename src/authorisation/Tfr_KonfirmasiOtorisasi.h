#pragma once

#include "ChangeGuards.h"
#include "ChangeReview.h"
#include "RequestStore.h"

#include "shell/Tfr_new_template.h"

class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QTableWidget;
class QTimer;

namespace tvx {

// Said when "Ditolak" is pressed with the reason left blank.
inline const QString kRejectReasonMissing = QStringLiteral("Maaf, Alasan Penolakan masih kosong...!");

class BprLink;
class ChangePreviewPanel;
class KeyValueList;
struct PreviewReview;

// Shared with the callers of the confirmation dialogs. The approver id is
// emptied when a dialog is made; only the on-the-spot approval fills it
// (then the password asked for is that user's, else the logged-in user's).
extern QString OtorisasiApproverId;
extern int OtorisasiCountdown;
extern QString OtorisasiBprApproverId;
extern int OtorisasiBprCountdown;

// "Form Konfirmasi Otorisasi": the approver reads the request as a
// name/value list and approves ("Confirm") or rejects ("Ditolak") with
// their own password. Writes nothing itself: decision() tells the caller
// (Pending while undecided, Approved, Rejected). Opened by the inbox it counts down
// from AUTO_CLOSE_OTORISASI and closes undecided unless the mouse comes by.
class Tfr_KonfirmasiOtorisasi : public Tfr_new_template {
    Q_OBJECT
public:
    explicit Tfr_KonfirmasiOtorisasi(QWidget* parent = nullptr);

    QGroupBox* group = nullptr;
    KeyValueList* lst_data_konfirmasi = nullptr;
    // The statements of the request exactly as they will run, with the rows
    // each must change, and the verdict on their hash.
    QLabel* lbl_statement = nullptr;
    QTableWidget* lst_statement = nullptr;
    QLabel* lbl_hash = nullptr;
    // The change guards as they stand while the approver decides.
    QLabel* lbl_guard = nullptr;
    // The rows the change touches, from the officer's dry run.
    ChangePreviewPanel* pnl_preview = nullptr;
    QLabel* lbl_alasan = nullptr;
    QPlainTextEdit* alasan = nullptr;
    QPushButton* btlb_Save = nullptr;
    QTimer* Timer1 = nullptr;

    // The request body as name=value lines (the change's own lines are
    // shown in the statement list instead).
    void SetRequestText(const QString& text);
    // The change as it will run (ReviewRequestChange / ReviewBodyChange):
    // shown statement by statement; "Confirm" is refused when its hash
    // differs from the request's.
    void SetChangeReview(const ChangeReview& review);
    const ChangeReview& Review() const { return m_review; }
    // Shows the guards' state (EOD run, replicas, hours); one that refuses
    // now is shown in red (the change is checked again before it runs).
    void SetGuardState(const GuardState& state);
    // The request's row preview (ReviewChangePreview), below the statements.
    void SetChangePreview(const PreviewReview& preview);
    bool IsBpr() const { return m_link != nullptr; }
    Decision decision() const { return m_decision; }
    // Wrong passwords after which the prompt closes undecided.
    static constexpr int kMaxWrongPasswords = 3;

public slots:
    void Timer1Timer();
    void FormMouseEnter();
    void btlb_SaveClick();
    void btlb_CancelClick() override;
    void btlb_CloseClick() override;

protected:
    Tfr_KonfirmasiOtorisasi(BprLink* link, QWidget* parent);
    bool FormCloseQuery() override;
    // The caller frees the dialog after reading the decision.
    void FormClose() override {}
    bool FormKeyPress(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void enterEvent(QEnterEvent* event) override;

private:
    void FormCreate();
    bool PasswordIsRight();
    QString& approverId() const;
    int& countdown() const;
    void setDecision(Decision decision);

    BprLink* m_link; // another installation; nullptr on the core
    int m_wrongPasswords = 0;
    Decision m_decision = Decision::Pending;
    ChangeReview m_review;
};

// The dialog for requests stored in the database of another installation
// (BPR): the same steps through that installation's link.
class Tfr_KonfirmasiOtorisasiBPR : public Tfr_KonfirmasiOtorisasi {
    Q_OBJECT
public:
    explicit Tfr_KonfirmasiOtorisasiBPR(BprLink& link, QWidget* parent = nullptr);
};

} // namespace tvx
