#pragma once

#include "EodChecks.h"
#include "EodPanelRun.h"
#include "shell/Tfr_template.h"

#include "foundation/db/Query.h"

#include <QDate>
#include <QHash>
#include <QString>

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

namespace tvx {

class AmountField;
class EodWorker;

// "Proses Tutup Hari (End Of Day)": the control panel checked before a
// business day is closed. For a branch (or all offices, "*") and a date it
// shows each product's nominative total beside its ledger balance and
// their difference, the balance sheet, profit and loss and the balances
// that must be zero; "Cek All" computes them all, flags the differences,
// saves a screenshot and offers to report them to the IT unit. It closes
// nothing itself.
//
// The computations run on worker threads with connections of their own
// (a run's, a second one that computes a full-mode run's nominative totals
// ahead, and one for the single-amount buttons), so the window keeps
// painting, the elapsed-time labels tick and "Batal" stops a run. The
// amounts, their rules and the run itself are an EodPanelRun; the panel
// shows them.
class Tfr_ProsesTutupHari : public Tfr_template {
    Q_OBJECT
public:
    explicit Tfr_ProsesTutupHari(QWidget* parent = nullptr);
    ~Tfr_ProsesTutupHari() override;

    QDateEdit* tgl_tutup_hari;
    QComboBox* cb_kantor;
    QCheckBox* chk_cara_cepat;
    QPushButton* bt_cek;
    QPushButton* bt_batal;
    QPushButton* bt_setting;
    QPushButton* bt_monitorEOD;
    QPushButton* bt_email_it;
    QPushButton* bt_grafik;
    QProgressBar* sGauge1;
    QLabel* lb_durasi_all;
    QLabel* lb_durasi;
    QTimer* Timer1;
    QTimer* Timer2;
    Query MyQKodeKantor;

    // The amount fields by name (jml_nominatif_tab, npl_persen, ...) and
    // the button that recomputes each.
    AmountField* field(const QString& name) const { return m_fields.value(name); }
    QPushButton* amountButton(const QString& name) const;

    // The findings of the run (or of the last one).
    QString findings() const { return m_run->findings(); }
    bool isRunning() const { return m_run->isRunning(); }
    EodPanelRun& run() const { return *m_run; }
    // The office key of cb_kantor.
    QString officeKey() const;

    // Writes an amount (and what its rules derive from it).
    void setAmount(const QString& field, const Decimal& value);
    // Timer1 around a balance-sheet computation.
    void balanceSheetStarted();
    void balanceSheetFinished();

public slots:
    void bt_cekClick();
    void bt_batalClick();
    void bt_settingClick();
    void bt_monitorEODClick();
    void bt_email_itClick();
    void bt_grafikClick();
    void cb_kantorClick();
    void Timer1Timer();
    void Timer2Timer();

signals:
    // A run ended (any of its ends).
    void runEnded();
    // A single-amount button's computation is written (or failed).
    void amountComputed(const QString& button);

private:
    void buildControls();
    void FormCreate();
    void connectRun();
    void showAmount(const QString& name);

    // Single amounts.
    using Amounts = QList<QPair<QString, Decimal>>;
    void computeAmounts(const QString& button, std::function<Amounts(EodChecks&)> compute, bool balanceSheet);
    void connectAmountButtons();

    // Runs.
    EodPanelInputs panelInputs() const;
    // False, after saying so, when no office is chosen (an office missing
    // from the list would compute every amount over no office at all).
    bool officeChosen();
    void runStarted();
    void evaluating();
    void endRun(bool hideProgress);
    void saveScreenshot();
    void connectionDeclined();
    // Opens a screen of the main window's menu, when one is registered.
    void openMenuScreen(const QString& caption);

    QHash<QString, AmountField*> m_fields;
    QHash<QString, QPushButton*> m_buttons; // button name -> button
    std::unique_ptr<EodWorker> m_runWorker;
    std::unique_ptr<EodWorker> m_laneWorker; // totals computed ahead in full mode
    std::unique_ptr<EodWorker> m_itemWorker;
    std::unique_ptr<EodPanelRun> m_run;
    // The inputs are fixed while a run lasts; their state before it.
    bool m_dateWasEnabled = true;
    bool m_officeWasEnabled = true;
    qint64 m_runStart = 0;
    qint64 m_balanceSheetStart = 0;
};

// Elapsed seconds as a time of day, "hh:nn:ss" (restarts after 24 hours).
QString ElapsedText(qint64 seconds);

} // namespace tvx
