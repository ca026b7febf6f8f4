#pragma once

#include "EodChecks.h"
#include "EodRun.h"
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
// painting, the elapsed-time labels tick and "Batal" stops a run.
class Tfr_ProsesTutupHari : public Tfr_template, public EodRunView {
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
    QString findings() const { return m_findings; }
    bool isRunning() const { return m_running; }
    // The office key of cb_kantor.
    QString officeKey() const;

    // EodRunView: what the runner writes, on the screen's thread.
    void setAmount(const QString& field, const Decimal& value) override;
    void advance() override;
    bool ask(const QString& question) override;
    void balanceSheetStarted() override;
    void balanceSheetFinished() override;
    void computationsFinished() override;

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
    void connectChangeRules();
    void pairChanged(const QString& key);
    void mustBeZeroChanged(const QString& name);
    void balanceSheetChanged();
    void profitChanged();

    // Single amounts.
    using Amounts = QList<QPair<QString, Decimal>>;
    void computeAmounts(const QString& button, std::function<Amounts(EodChecks&)> compute, bool balanceSheet);
    void connectAmountButtons();

    // Runs.
    EodInputs inputs() const;
    // False, after saying so, when no office is chosen (an office missing
    // from the list would compute every amount over no office at all).
    bool officeChosen();
    // The date and office the shown amounts were computed for: what a
    // report names, whatever the controls show meanwhile.
    struct Shown {
        QDate tgl;
        QString kantorText;
    };
    Shown current() const;
    QHash<QString, Decimal> amounts() const;
    void startRun();
    void runComputed(const EodRunResult& result);
    void runStopped();
    void runFailed(const QString& message);
    void endRun(bool hideProgress);
    void evaluate();
    QString mustBeZeroFindings() const;
    QString pairFindings() const;
    void saveScreenshot();
    void sendReport(const QString& findings);
    void connectionDeclined();
    // Opens a screen of the main window's menu, when one is registered.
    void openMenuScreen(const QString& caption);

    QHash<QString, AmountField*> m_fields;
    QHash<QString, QPushButton*> m_buttons; // button name -> button
    std::unique_ptr<EodWorker> m_runWorker;
    std::unique_ptr<EodWorker> m_laneWorker; // totals computed ahead in full mode
    std::unique_ptr<EodWorker> m_itemWorker;
    bool m_running = false;
    QString m_findings;
    Shown m_shown;
    // What the panel showed before the run, put back when it is cancelled.
    QHash<QString, Decimal> m_beforeRun;
    Shown m_shownBeforeRun;
    // The inputs are fixed while a run lasts; their state before it.
    bool m_dateWasEnabled = true;
    bool m_officeWasEnabled = true;
    qint64 m_runStart = 0;
    qint64 m_balanceSheetStart = 0;
};

// Elapsed seconds as a time of day, "hh:nn:ss" (restarts after 24 hours).
QString ElapsedText(qint64 seconds);

} // namespace tvx
