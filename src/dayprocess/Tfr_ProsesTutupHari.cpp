/*
 * Implements the end-of-day check panel's behaviour. The constructor builds the controls, creates
 * three worker threads and an EodPanelRun over the first two, and wires buttons, run signals and
 * timers; FormCreate then fills the office list according to the user's rights. Each single-amount
 * button posts one EodChecks computation to the item worker, which queues its result back to the
 * screen thread to be written through m_run. Timer1 times a balance-sheet computation and Timer2 a
 * whole run; each shows the seconds since a start stamp set just before it starts.
 */
#include "Tfr_ProsesTutupHari.h"

#include "AmountField.h"
#include "EodRatioChart.h"
#include "EodWorker.h"
#include "ThreadedRun.h"
#include "shell/ApplicationTitle.h"
#include "shell/ScreenRegistry.h"
#include "shell/Tfr_TVXSupport.h"

#include "foundation/config/Session.h"
#include "foundation/db/SqlLookups.h"
#include "foundation/db/Tdm_bpr1.h"
#include "foundation/util/Notices.h"
#include "foundation/util/PcFacts.h"
#include "foundation/util/SqlQuote.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTime>
#include <QTimer>

namespace tvx {
namespace {

// Screens of the main window that two buttons of the panel open.
const QString kStatusEodMenu = QStringLiteral("Status EOD");
const QString kParameterMenu = QStringLiteral("Setting Parameter Global");

} // namespace

// Seconds modulo one day are added to midnight: 3725 gives "01:02:05", and 90000 wraps to 3600,
// giving "01:00:00".
QString ElapsedText(qint64 seconds)
{
    return QTime(0, 0).addSecs(int(seconds % 86400)).toString(QStringLiteral("hh:mm:ss"));
}

Tfr_ProsesTutupHari::Tfr_ProsesTutupHari(QWidget* parent)
    : Tfr_template(parent)
{
    buildControls();
    // The query only gets its text here; FormCreate fills its &WHERE macro and opens it.
    MyQKodeKantor.setConnection(&RequireDataModule().MyCon2);
    MyQKodeKantor.setSql(
        QStringLiteral("SELECT kode_kantor, CONCAT(kode_kantor,\" - \",nama_kantor) AS nama_kantor, nama_database\n"
                       "FROM app_kode_kantor\n&WHERE\nORDER BY kode_kantor"));
    // m_run works on the run and lane workers, while m_itemWorker serves only the single-amount
    // buttons, so a button can compute on its own connection.
    m_runWorker = std::make_unique<EodWorker>();
    m_laneWorker = std::make_unique<EodWorker>();
    m_itemWorker = std::make_unique<EodWorker>();
    m_run = std::make_unique<EodPanelRun>(*m_runWorker, *m_laneWorker);

    connect(bt_cek, &QPushButton::clicked, this, &Tfr_ProsesTutupHari::bt_cekClick);
    connect(bt_batal, &QPushButton::clicked, this, &Tfr_ProsesTutupHari::bt_batalClick);
    connect(bt_setting, &QPushButton::clicked, this, &Tfr_ProsesTutupHari::bt_settingClick);
    connect(bt_monitorEOD, &QPushButton::clicked, this, &Tfr_ProsesTutupHari::bt_monitorEODClick);
    connect(bt_email_it, &QPushButton::clicked, this, &Tfr_ProsesTutupHari::bt_email_itClick);
    connect(bt_grafik, &QPushButton::clicked, this, &Tfr_ProsesTutupHari::bt_grafikClick);
    // activated fires only on a user's choice, so the programmatic selection in FormCreate does
    // not call FormActivate.
    connect(cb_kantor, &QComboBox::activated, this, &Tfr_ProsesTutupHari::cb_kantorClick);
    connect(Timer1, &QTimer::timeout, this, &Tfr_ProsesTutupHari::Timer1Timer);
    connect(Timer2, &QTimer::timeout, this, &Tfr_ProsesTutupHari::Timer2Timer);
    // connectRun and connectAmountButtons need the workers, m_run and the buttons in m_buttons
    // built above, so they must come after buildControls and the make_unique calls.
    connectRun();
    connectAmountButtons();
    FormCreate();
}

Tfr_ProsesTutupHari::~Tfr_ProsesTutupHari()
{
    // Stop and join the workers while the screen is whole: what they still
    // send it is dropped with its pending events.
    m_runWorker.reset();
    m_laneWorker.reset();
    m_itemWorker.reset();
    m_run.reset();
}

void Tfr_ProsesTutupHari::FormCreate()
{
    const VaskosoftVAR& v = Var();
    GetParamDefault(QStringLiteral("SYS"), QStringLiteral("SYS_AKTIF_EOM_OTOMATIS"), QStringLiteral("TIDAK"));
    const bool level1 = GetUserLevel(v.UserLogin);
    const bool allBranches = level1 || UserInGroupMenu(v.UserLogin, QStringLiteral("IT;ACCOUNTING;PUSAT"));
    // Users who may see every branch get each row whose office is its own branch; others get only
    // their own branch code, quoted.
    MyQKodeKantor.setMacro(QStringLiteral("WHERE"),
                           allBranches ? QStringLiteral("WHERE kode_kantor=kode_cabang")
                                       : QStringLiteral("WHERE kode_kantor=") + QuotedStr(v.UserBranch));
    // Refreshes when already open, so a second call re-reads with the new macro instead of failing
    // to open.
    if (MyQKodeKantor.isActive())
        MyQKodeKantor.refresh();
    else
        MyQKodeKantor.open();
    // Cleared first so a repeated fill does not duplicate entries.
    cb_kantor->clear();
    // Users who see every branch may also check all offices together,
    // the key "*" of the computations.
    if (allBranches)
        cb_kantor->addItem(QStringLiteral("* - Konsolidasi"), QStringLiteral("*"));
    // Column 1 ("code - name") is shown and column 0, the bare code, is stored as item data;
    // officeKey returns the latter.
    for (int r = 0; r < MyQKodeKantor.rowCount(); ++r)
        cb_kantor->addItem(MyQKodeKantor.text(r, 1), MyQKodeKantor.text(r, 0));
    // When the user's branch is not in the list, findData gives -1 and nothing is selected, so
    // officeKey is empty and officeChosen refuses every computation.
    cb_kantor->setCurrentIndex(cb_kantor->findData(GetBranchOfOffice(v.UserOffice)));

    // Users who are neither level 1 nor in IT or ACCOUNTING keep their own branch and the system
    // date; a PUSAT-only user therefore sees every branch listed but cannot change the choice.
    if (!level1 && !UserInGroupMenu(v.UserLogin, QStringLiteral("IT;ACCOUNTING;"))) {
        cb_kantor->setEnabled(false);
        tgl_tutup_hari->setEnabled(false);
        bt_setting->hide();
    }
    // Only level 1 or IT users get the EOD monitor button.
    if (!level1 && !UserInGroupMenu(v.UserLogin, QStringLiteral("IT")))
        bt_monitorEOD->hide();
    tgl_tutup_hari->setDate(v.SystemDate.date());

    // Screens the panel opens, until they are built, say so on their button.
    if (!ScreenFactoryFor(kStatusEodMenu))
        bt_monitorEOD->setText(QStringLiteral("Monitor EOD (belum tersedia)"));
    if (!ScreenFactoryFor(kParameterMenu))
        bt_setting->setText(QStringLiteral("Setting Parameter (belum tersedia)"));
}

QString Tfr_ProsesTutupHari::officeKey() const { return cb_kantor->currentData().toString(); }

EodPanelInputs Tfr_ProsesTutupHari::panelInputs() const
{
    // The combo's tooltip ("Kantor") serves as the office's caption in messages.
    return {tgl_tutup_hari->date(),      officeKey(),   cb_kantor->currentText(), cb_kantor->toolTip(),
            chk_cara_cepat->isChecked(), windowTitle(), ApplicationTitle()};
}

bool Tfr_ProsesTutupHari::officeChosen()
{
    // Trimmed, so a key of spaces counts as no office.
    if (!officeKey().trimmed().isEmpty())
        return true;
    ShowNotice(NoticeWarning, QStringLiteral("Maaf, ") + cb_kantor->toolTip() + QStringLiteral(" masih kosong...!"));
    return false;
}

void Tfr_ProsesTutupHari::setAmount(const QString& name, const Decimal& value) { m_run->setAmount(name, value); }

QPushButton* Tfr_ProsesTutupHari::amountButton(const QString& name) const { return m_buttons.value(name); }

// ---------------------------------------------------------------- the run's signals

void Tfr_ProsesTutupHari::connectRun()
{
    EodPanelRun* run = m_run.get();
    connect(run, &EodPanelRun::amountChanged, this, &Tfr_ProsesTutupHari::showAmount);
    connect(run, &EodPanelRun::runStarted, this, &Tfr_ProsesTutupHari::runStarted);
    // Each step adds 10 to a bar of maximum 360 (set in runStarted), so 36 steps fill it.
    connect(run, &EodPanelRun::advanced, this, [this] { sGauge1->setValue(sGauge1->value() + 10); });
    connect(run, &EodPanelRun::balanceSheetBegan, this, &Tfr_ProsesTutupHari::balanceSheetStarted);
    connect(run, &EodPanelRun::balanceSheetEnded, this, &Tfr_ProsesTutupHari::balanceSheetFinished);
    connect(run, &EodPanelRun::computationsEnded, Timer2, &QTimer::stop);
    // Both elapsed-time timers stop when the run reports its timers stopped, the same slot the
    // single-amount host calls.
    connect(run, &EodPanelRun::timersStopped, this, &Tfr_ProsesTutupHari::connectionDeclined);
    connect(run, &EodPanelRun::evaluating, this, &Tfr_ProsesTutupHari::evaluating);
    connect(run, &EodPanelRun::differencesFound, this, &Tfr_ProsesTutupHari::saveScreenshot);
    connect(run, &EodPanelRun::runEnded, this, &Tfr_ProsesTutupHari::endRun);
}

// A field shows its amount and its difference flag.
void Tfr_ProsesTutupHari::showAmount(const QString& name)
{
    // Names with no field are skipped.
    if (AmountField* f = field(name)) {
        f->setValue(m_run->amount(name));
        f->setFlag(m_run->flag(name));
    }
}

// ---------------------------------------------------------------- single amounts

void Tfr_ProsesTutupHari::connectAmountButtons()
{
    // Only the aktiva and pasiva buttons pass balanceSheet true, which makes them run Timer1
    // around their computation.
    auto on = [this](const QString& button, std::function<Amounts(EodChecks&)> compute, bool balanceSheet = false) {
        connect(amountButton(button), &QPushButton::clicked, this,
                [this, button, compute, balanceSheet] { computeAmounts(button, compute, balanceSheet); });
    };
    for (const EodItemInfo& info : EodItems()) {
        const EodItem item = info.item;
        // The names bt_nom_<key> and bt_ner_<key> must match those buildControls registers, or
        // amountButton returns null for the connect.
        on(QStringLiteral("bt_nom_") + info.key, [item](EodChecks& c) {
            return Amounts{{NominatifField(item), c.Nominatif(item)}};
        });
        on(QStringLiteral("bt_ner_") + info.key, [item](EodChecks& c) {
            return Amounts{{NeracaField(item), c.Neraca(item)}};
        });
    }
    on(QStringLiteral("bt_kas_kecil"), [](EodChecks& c) {
        return Amounts{{QStringLiteral("jml_kas_kecil"), c.KasKecil()}};
    });
    on(QStringLiteral("bt_kas_teller"), [](EodChecks& c) {
        return Amounts{{QStringLiteral("jml_kas_teller"), c.KasTeller()}};
    });
    on(QStringLiteral("bt_rab"), [](EodChecks& c) { return Amounts{{QStringLiteral("jml_rab"), c.Rab()}}; });
    on(
        QStringLiteral("bt_aktiva"),
        [](EodChecks& c) {
            return Amounts{{QStringLiteral("jml_neraca_aktiva"), c.Aktiva()}};
        },
        true);
    on(
        QStringLiteral("bt_pasiva"),
        [](EodChecks& c) {
            // One pasiva computation yields income, costs and liabilities, written together.
            const EodChecks::PasivaParts p = c.Pasiva();
            return Amounts{{QStringLiteral("jml_pendapatan"), p.pendapatan},
                           {QStringLiteral("jml_biaya"), p.biaya},
                           {QStringLiteral("jml_neraca_pasiva"), p.pasiva}};
        },
        true);
    on(QStringLiteral("bt_pendapatan"), [](EodChecks& c) {
        return Amounts{{QStringLiteral("jml_pendapatan"), c.Pendapatan()}};
    });
    on(QStringLiteral("bt_biaya"), [](EodChecks& c) { return Amounts{{QStringLiteral("jml_biaya"), c.Biaya()}}; });
    on(QStringLiteral("bt_npl"), [](EodChecks& c) { return Amounts{{QStringLiteral("npl_persen"), c.Npl()}}; });
    on(QStringLiteral("bt_fid"), [](EodChecks& c) { return Amounts{{QStringLiteral("fid_persen"), c.Fid()}}; });
    on(QStringLiteral("bt_cr"), [](EodChecks& c) { return Amounts{{QStringLiteral("cr_persen"), c.Cr()}}; });
}

// One amount (three for pasiva) on the button worker; the fields are
// written on the screen's thread when it is done. Outside a run nothing
// else changes; during a run the amount is written between the run's own.
void Tfr_ProsesTutupHari::computeAmounts(const QString& button, std::function<Amounts(EodChecks&)> compute,
                                         bool balanceSheet)
{
    // Checked before Timer1 starts, so a refused request leaves the timers alone.
    if (!officeChosen())
        return;
    if (balanceSheet)
        balanceSheetStarted();
    const EodPanelInputs panel = panelInputs();
    // The inputs are read here on the screen thread and copied into the task; the worker must not
    // touch the widgets.
    const EodInputs in{panel.tgl, panel.officeKey, panel.quick};
    const EodPanelRun::Shown shown{panel.tgl, panel.officeText};
    EodWorker* worker = m_itemWorker.get();
    worker->post([this, worker, button, compute, balanceSheet, in, shown] {
        QString error;
        Amounts values;
        try {
            worker->openConnection();
            // The host receives this screen, a callback that stops both timers, and the worker's
            // stop flag.
            ThreadedHost host(
                this, [this] { connectionDeclined(); }, worker->stopFlag());
            EodChecks checks(in, host);
            values = compute(checks);
        } catch (const EodCancelled&) {
            return;
        } catch (const std::exception& e) {
            // Any other failure leaves values empty and keeps its message for the screen thread.
            error = QString::fromUtf8(e.what());
        }
        // Queued so that the fields, the run's amounts and the notice are touched only on the
        // screen thread.
        QMetaObject::invokeMethod(
            this,
            [this, button, values, balanceSheet, error, shown] {
                for (const auto& [name, value] : values)
                    m_run->setAmount(name, value);
                // The shown date and office change only when something was computed; a failure
                // leaves the previous ones.
                if (!values.isEmpty())
                    m_run->setShown(shown);
                if (balanceSheet)
                    balanceSheetFinished();
                if (!error.isEmpty())
                    ShowNotice(NoticeWarning, error);
                // Emitted after both success and failure.
                emit amountComputed(button);
            },
            Qt::QueuedConnection);
    });
}

// ---------------------------------------------------------------- timers

void Tfr_ProsesTutupHari::Timer1Timer()
{
    // With m_balanceSheetStart at 1000 and now 1075, the label reads "Durasi : 00:01:15".
    lb_durasi->setText(QStringLiteral("Durasi : ") + ElapsedText(Now().toSecsSinceEpoch() - m_balanceSheetStart));
}

void Tfr_ProsesTutupHari::Timer2Timer()
{
    lb_durasi_all->setText(QStringLiteral("Durasi All : ") + ElapsedText(Now().toSecsSinceEpoch() - m_runStart));
}

void Tfr_ProsesTutupHari::balanceSheetStarted()
{
    // Stamped before starting, so the first tick, one interval later, shows 00:00:01.
    m_balanceSheetStart = Now().toSecsSinceEpoch();
    Timer1->start();
}

void Tfr_ProsesTutupHari::balanceSheetFinished() { Timer1->stop(); }

void Tfr_ProsesTutupHari::connectionDeclined()
{
    Timer1->stop();
    Timer2->stop();
}

// ---------------------------------------------------------------- other buttons

void Tfr_ProsesTutupHari::cb_kantorClick() { FormActivate(); }

void Tfr_ProsesTutupHari::openMenuScreen(const QString& caption)
{
    // Returns quietly when no screen is registered, matching the "(belum tersedia)" captions set
    // in FormCreate.
    if (!ScreenFactoryFor(caption))
        return;
    // Walks up the parents to the first main window; if there is none, nothing opens.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        if (auto* main = qobject_cast<Tfr_TVXSupport*>(w)) {
            main->OpenMenu(caption);
            return;
        }
    }
}

void Tfr_ProsesTutupHari::bt_settingClick() { openMenuScreen(kParameterMenu); }

void Tfr_ProsesTutupHari::bt_monitorEODClick() { openMenuScreen(kStatusEodMenu); }

void Tfr_ProsesTutupHari::bt_grafikClick()
{
    ShowRatioChart(this, officeKey(), cb_kantor->currentText(), tgl_tutup_hari->date());
}

} // namespace tvx
