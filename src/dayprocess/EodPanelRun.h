#pragma once

#include "EodRun.h"

#include "foundation/util/Decimal.h"

#include <QDate>
#include <QHash>
#include <QObject>
#include <QString>

namespace tvx {

class EodWorker;

// What a "Cek All" starts from: the date and office of the panel's
// controls, the mode, and the texts a report names.
struct EodPanelInputs {
    QDate tgl;
    QString officeKey;  // "*" for all offices
    QString officeText; // as the office box shows it
    QString officeHint; // the office box's name in the "empty" warning
    bool quick = true;
    QString caption;          // the screen's caption
    QString applicationTitle; // the program's title
};

// The EOD control panel's "Cek All" without its widgets. It holds the
// amounts the panel shows with their change rules (each pair's difference
// and flag, the balance sheet's, the must-be-zero balances' flags, profit
// and loss) and runs a check: the guard (no date after the server's, an
// office chosen, the closing range asked for), the run on the workers with
// the date and office fixed at its start, the stop that puts back what was
// shown before, the evaluation with its findings and verdict, and the
// report to the IT unit. Questions and notices go through the notifier.
//
// The panel mirrors amountChanged into its fields and the run's steps into
// its progress bar and timers; it saves its picture on differencesFound.
class EodPanelRun : public QObject, public EodRunView {
    Q_OBJECT
public:
    // The run's workers: one for the run, one that computes a full-mode
    // run's nominative totals ahead.
    EodPanelRun(EodWorker& run, EodWorker& lane, QObject* parent = nullptr);

    Decimal amount(const QString& field) const { return m_amounts.value(field); }
    // 1 where the field is part of a difference (or a balance that must be
    // zero is not), else 0.
    int flag(const QString& field) const { return m_flags.value(field); }
    QHash<QString, Decimal> amounts() const { return m_amounts; }

    bool isRunning() const { return m_running; }
    // The findings of the run (or of the last one), each ended by CR LF.
    QString findings() const { return m_findings; }

    // The date and office the shown amounts were computed for: what a
    // report names, whatever the controls show meanwhile.
    struct Shown {
        QDate tgl;
        QString officeText;
    };
    Shown shown() const { return m_shown; }
    void setShown(const Shown& shown) { m_shown = shown; }

    // "Cek All": the guard and the question, then the run in the
    // background. False when nothing started (the reason was told).
    bool start(const EodPanelInputs& in);
    // "Batal": the running computation ends; what was shown comes back.
    void stop();
    // The findings of the amounts as they stand, reported on demand with
    // the same question as after a run.
    void reportOnDemand(const EodPanelInputs& current);

    // The findings of the amounts as they stand.
    QString mustBeZeroFindings() const;
    QString pairFindings() const;

    // EodRunView, on the panel's thread.
    void setAmount(const QString& field, const Decimal& value) override;
    void advance() override;
    bool ask(const QString& question) override;
    void balanceSheetStarted() override;
    void balanceSheetFinished() override;
    void computationsFinished() override;
    // The connection prompt of a run was declined (or the run ended on a
    // stop or an error): the timers stop.
    void connectionDeclined();

signals:
    void amountChanged(const QString& field);
    void runStarted();
    void advanced();
    void balanceSheetBegan();
    void balanceSheetEnded();
    void computationsEnded();
    void timersStopped();
    // Computing is over; the verdict follows (nothing can be stopped now).
    void evaluating();
    // Before the question about reporting the differences.
    void differencesFound();
    // Any end of a run; hideProgress when it was evaluated or stopped (a
    // declined question leaves the progress where it was).
    void runEnded(bool hideProgress);

private:
    void write(const QString& field, const Decimal& value);
    void setFlag(const QString& field, int flag);
    void applyRules(const QString& field);
    void startRun(const EodPanelInputs& in);
    void runComputed(const EodRunResult& result);
    void runStopped();
    void runFailed(const QString& message);
    void evaluate();
    void endRun(bool hideProgress);
    void sendReport(const QString& findings);

    EodWorker& m_runWorker;
    EodWorker& m_laneWorker;
    QHash<QString, Decimal> m_amounts;
    QHash<QString, int> m_flags;
    bool m_running = false;
    QString m_findings;
    Shown m_shown;
    EodPanelInputs m_inputs;
    // What the panel showed before the run, put back when it is stopped.
    QHash<QString, Decimal> m_beforeRun;
    QHash<QString, int> m_flagsBeforeRun;
    Shown m_shownBeforeRun;
};

// The fields a run starts from zero; the hak and ppka pairs and two ratios
// keep their values until recomputed.
QStringList EodFieldsZeroedAtStart();

} // namespace tvx
