#pragma once

#include "ApprovalGate.h"
#include "RequestStore.h"
#include "shell/Tfr_new_template.h"

#include "foundation/db/Query.h"
#include "foundation/db/RowPreview.h"

#include <functional>
#include <optional>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTimer;

namespace tvx {

class BprLink;
class ChangePreviewPanel;

// The request dialog: the officer picks an authoriser and either sends the
// request ("Kirim": a pending flg_otorisasi row, optional phone push, a poll
// every 5 seconds) or has it approved on the spot ("Otorisasi": the
// authoriser types their password here). decision(): Cancelled while idle
// (or withdrawn), Pending while waiting, Approved, Rejected. Callers fill the
// request descriptor, the reason label, the caption and the memo, show it
// modally and read the decision and the chosen authoriser
// (MyQDaftarOtorisasi's current user_id).
class Tfr_OtorisasiCetak : public Tfr_new_template {
    Q_OBJECT
public:
    explicit Tfr_OtorisasiCetak(QWidget* parent = nullptr);

    // The request descriptor (the same names on the dialog for another
    // installation).
    QString OtorisasiTitle;
    QString OtorisasiBody;
    QString OtorisasiModul;
    double OtorisasiAmount = 0;
    QString OtorisasiAmountType;
    bool OtorisasiAmountFlag = false;
    // Runs with the new request's id before its row is written; false with
    // the reason: the request is not written.
    std::function<bool(const QString& id, QString* error)> BeforeFiling;

    // An authoriser not offered (the first approver of a change that needs
    // a second one); empty: none.
    QString ExcludedApproverId;

    QString cIDCetak;
    QString cIdOtorisatorCetak;
    QString cIdOtorisatorCetakName; // the chosen authoriser's user name
    QString cAlasanTolakCetak;

    QGroupBox* group;
    QLabel* lbl_otorisator;
    QComboBox* cb_otorisator;
    QLabel* Label2;
    QPlainTextEdit* alasan;
    QLabel* lbl_status;
    QLineEdit* status;
    QPushButton* btlb_Print;
    QPushButton* btlb_Save;
    QTimer* Timer1;
    ChangePreviewPanel* pnl_preview;
    Query MyQDaftarOtorisasi;

    bool IsBpr() const { return m_link != nullptr; }
    Decision decision() const { return m_decision; }
    BprLink* Link() const { return m_link; }
    // The user name of the authoriser the request went to.
    QString ChosenApproverName() const;
    // The chosen authoriser's user_id.
    QString ChosenApproverId() const;
    // With the approval gate: "Kirim" also hands the change to the gate
    // (withdrawing the request when the gate refuses it). Approval on the
    // spot is off, since the decision must come from the approver's own
    // account.
    void SetGateChange(const GateChange& change);
    // Shows the rows the change touches (the officer's dry run) below the
    // request; hidden without a preview.
    void SetChangePreview(const ChangePreview& preview);

public slots:
    void FormShow() override;
    void btlb_RefreshClick();
    void btlb_SaveClick();
    void btlb_PrintClick();
    void Timer1Timer();
    void btlb_CancelClick() override;
    void cb_otorisatorChange(int index);

protected:
    Tfr_OtorisasiCetak(BprLink* link, QWidget* parent);
    bool FormCloseQuery() override;
    // The caller frees the dialog after reading the decision.
    void FormClose() override {}

private:
    void FormCreate();
    bool InputsAreFilled();
    void fillApprovers();
    void setWaiting(bool waiting);
    void setDecision(Decision decision);
    void decided(Decision decision, const QString& statusText);
    RequestRow newRow(const QString& approverId, const QString& pesan) const;
    RequestStore store() const;

    ChangePreview m_preview; // the rows of the change, shown on the spot too

    BprLink* m_link; // another installation; nullptr on the core
    std::optional<GateChange> m_gate;
    Decision m_decision = Decision::Cancelled;
};

// The request dialog against the database of another installation, through
// the link of the screen that asks.
class Tfr_OtorisasiCetakBPR : public Tfr_OtorisasiCetak {
    Q_OBJECT
public:
    explicit Tfr_OtorisasiCetakBPR(BprLink& link, QWidget* parent = nullptr);
};

// Shown when the requester chooses themselves as the authoriser.
inline const QString kSelfApprovalRefused =
    QStringLiteral("Maaf, permintaan otorisasi tidak dapat disetujui oleh pemohon sendiri...!");

// The authoriser list of the request dialog, with its macros.
inline const QString kDaftarOtorisasiSql =
    QStringLiteral("SELECT user_id, `user_name`, `kode_kantor` AS unit_kerja, penerimaan, pengeluaran, \n"
                   "  kode_perk_kas, penerimaan_ob, pengeluaran_ob, ip_address, email, no_hp\n"
                   "FROM `bpr_user`\n"
                   "WHERE (  (tgl_expired > CURDATE() AND otorisator_id>1 AND flg_block=0 &WHERE1 ) \n"
                   "               OR (tgl_expired > CURDATE() AND user_id=2090 AND flg_block=0 &WHERE1 )\n"
                   "               OR (tgl_expired > CURDATE() AND flg_block=0 AND otorisator_id=3 &WHERE2 )\n"
                   "            )\n"
                   "&WHERE3\n"
                   "&HAVING\n"
                   "ORDER BY `user_name`");

} // namespace tvx
