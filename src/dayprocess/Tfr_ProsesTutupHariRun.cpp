// "Cek All": the date guard and the closing range question, the run on the
// run worker, the evaluation with its verdict, screenshot and report.

#include "AmountField.h"
#include "EodCalendar.h"
#include "EodReport.h"
#include "EodWorker.h"
#include "Tfr_ProsesTutupHari.h"
#include "ThreadedRun.h"
#include "shell/ApplicationTitle.h"
#include "widgets/SaveWindowJpeg.h"

#include "foundation/config/Session.h"
#include "foundation/db/ServerClock.h"
#include "foundation/db/SqlExec.h"
#include "foundation/util/Notices.h"
#include "foundation/util/PcFacts.h"
#include "foundation/util/Text.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

namespace tvx {
namespace {

const QString kCrLf = QStringLiteral("\r\n");

// The fields a run starts from zero; the hak and ppka pairs and two ratios
// keep their values until recomputed.
QStringList fieldsZeroedAtStart()
{
    QStringList names = {QStringLiteral("npl_persen")};
    for (const EodItemInfo& info : EodItems()) {
        if (info.item != EodItem::Hak && info.item != EodItem::Ppka)
            names << NominatifField(info.item) << NeracaField(info.item);
    }
    names << QStringLiteral("jml_neraca_aktiva") << QStringLiteral("jml_neraca_pasiva")
          << QStringLiteral("jml_pendapatan") << QStringLiteral("jml_biaya") << QStringLiteral("jml_kas_kecil")
          << QStringLiteral("jml_kas_teller") << QStringLiteral("jml_rab");
    return names;
}

struct MustBeZero {
    const char* field;
    const char* finding;
};
const MustBeZero kMustBeZero[] = {
    {"jml_kas_kecil", "Saldo Kas Kecil=Belum Nol...!"},
    {"jml_kas_teller", "Saldo Kas Teller=Belum Nol...!"},
    {"jml_rab", "Saldo RAB=Belum Nol...!"},
};

} // namespace

void Tfr_ProsesTutupHari::bt_cekClick()
{
    if (m_running)
        return;
    const QDate d = tgl_tutup_hari->date();
    const QString s =
        GetValueCore(QStringLiteral("SELECT CONCAT(") + Var().CoreDatabase + QStringLiteral(".`get_tgl`(),\"\")"));
    const QDate server(CopySafe(s, 1, 4).toInt(), CopySafe(s, 6, 2).toInt(), CopySafe(s, 9, 2).toInt());
    if (d > server) {
        ShowNotice(NoticeWarning, QStringLiteral("Anda tidak diperbolehkan EOD melebihi Tanggal Server...!"));
        return;
    }
    if (!officeChosen())
        return;
    if (!ShowNotice(NoticeQuestion, ClosingRangeQuestion(d, ClosingRangeEnd(d))))
        return;
    startRun();
}

// While a run lasts, a second one cannot start (both would write the same
// fields and findings) and the report on demand waits for its findings.
void Tfr_ProsesTutupHari::startRun()
{
    m_running = true;
    // The run, its findings and its report belong to the date and office
    // it started with: they cannot change until it ends.
    m_dateWasEnabled = tgl_tutup_hari->isEnabled();
    m_officeWasEnabled = cb_kantor->isEnabled();
    tgl_tutup_hari->setEnabled(false);
    cb_kantor->setEnabled(false);
    m_beforeRun = amounts();
    m_shownBeforeRun = m_shown;
    m_shown = current();
    chk_cara_cepat->setEnabled(false);
    bt_cek->setEnabled(false);
    bt_email_it->setEnabled(false);
    bt_batal->setEnabled(true);
    sGauge1->setMaximum(360);
    sGauge1->setValue(0);
    sGauge1->show();
    m_runStart = Now().toSecsSinceEpoch();
    Timer2->start();
    for (const QString& name : fieldsZeroedAtStart())
        field(name)->setValue(Decimal());
    m_findings.clear();

    const EodInputs in = inputs();
    EodWorker* worker = m_runWorker.get();
    EodWorker* lane = m_laneWorker.get();
    worker->clearStop();
    lane->clearStop();
    worker->post([this, worker, lane, in] {
        enum { Computed, Stopped, Failed } outcome = Computed;
        EodRunResult result;
        QString error;
        try {
            worker->openConnection();
            ThreadedHost host(
                this, [this] { connectionDeclined(); }, worker->stopFlag());
            ThreadedRunView view(this, *this, worker->stopFlag());
            EodChecks checks(in, host);
            result = RunEodComputations(checks, view, lane);
        } catch (const EodCancelled&) {
            outcome = Stopped;
        } catch (const std::exception& e) {
            // A statement killed by "Batal" fails like any other.
            outcome = worker->stopFlag() ? Stopped : Failed;
            error = QString::fromUtf8(e.what());
        }
        QMetaObject::invokeMethod(
            this,
            [this, outcome, result, error] {
                if (outcome == Computed)
                    runComputed(result);
                else if (outcome == Stopped)
                    runStopped();
                else
                    runFailed(error);
            },
            Qt::QueuedConnection);
    });
}

void Tfr_ProsesTutupHari::bt_batalClick()
{
    if (m_running) {
        m_runWorker->requestStop();
        m_laneWorker->requestStop();
    }
}

// ---------------------------------------------------------------- what the runner writes

void Tfr_ProsesTutupHari::setAmount(const QString& name, const Decimal& value)
{
    if (AmountField* f = field(name))
        f->setValue(value);
}

void Tfr_ProsesTutupHari::advance() { sGauge1->setValue(sGauge1->value() + 10); }

bool Tfr_ProsesTutupHari::ask(const QString& question) { return ShowNotice(NoticeQuestion, question); }

void Tfr_ProsesTutupHari::computationsFinished() { Timer2->stop(); }

// ---------------------------------------------------------------- ends of a run

void Tfr_ProsesTutupHari::endRun(bool hideProgress)
{
    Timer2->stop();
    if (hideProgress)
        sGauge1->hide();
    chk_cara_cepat->setEnabled(true);
    tgl_tutup_hari->setEnabled(m_dateWasEnabled);
    cb_kantor->setEnabled(m_officeWasEnabled);
    bt_cek->setEnabled(true);
    bt_email_it->setEnabled(true);
    bt_batal->setEnabled(false);
    m_running = false;
    emit runEnded();
}

void Tfr_ProsesTutupHari::runComputed(const EodRunResult& result)
{
    m_findings = result.findings;
    if (result.end != EodRunEnd::Computed) {
        // Declined at the must-be-zero question or at the connection
        // prompt: the bar stays where it was.
        endRun(false);
        return;
    }
    evaluate();
}

// "Batal" ends the run as declining the connection prompt does. What the
// run had computed so far (the zeroed fields, a pair half recomputed) would
// read as results: the panel shows again what it showed before the run,
// and says so.
void Tfr_ProsesTutupHari::runStopped()
{
    connectionDeclined();
    for (auto it = m_beforeRun.cbegin(); it != m_beforeRun.cend(); ++it)
        field(it.key())->setValue(it.value());
    m_shown = m_shownBeforeRun;
    m_findings.clear();
    sGauge1->hide();
    endRun(false);
    ShowNotice(NoticeInformation, QStringLiteral("Cek EOD dibatalkan...!\r\nAngka yang tampil adalah hasil sebelum "
                                                 "Cek All dijalankan."));
}

// Any other server error ends the run where it happened; the screen says
// why and is ready for the next one.
void Tfr_ProsesTutupHari::runFailed(const QString& message)
{
    connectionDeclined();
    endRun(false);
    ShowNotice(NoticeWarning, message);
}

QString Tfr_ProsesTutupHari::mustBeZeroFindings() const
{
    QString out;
    for (const MustBeZero& m : kMustBeZero) {
        if (!field(QString::fromLatin1(m.field))->value().isZero())
            out += QString::fromUtf8(m.finding) + kCrLf;
    }
    return out;
}

// The differing pairs in their order, the balance sheet after ayda.
QString Tfr_ProsesTutupHari::pairFindings() const
{
    QString out;
    const QList<EodItem> order = EodFindingOrder();
    for (int i = 0; i < order.size(); ++i) {
        if (i == kBalanceSheetFindingPosition &&
            field(QStringLiteral("jml_neraca_aktiva"))->value() != field(QStringLiteral("jml_neraca_pasiva"))->value())
            out += kBalanceSheetFinding + kCrLf;
        if (field(NominatifField(order[i]))->value() != field(NeracaField(order[i]))->value())
            out += InfoOf(order[i]).finding + kCrLf;
    }
    return out;
}

void Tfr_ProsesTutupHari::evaluate()
{
    // Computing is over; what follows cannot be stopped.
    bt_batal->setEnabled(false);
    // Bold exactly the fields that are part of a difference now; those of an
    // earlier run's differences go back to normal.
    for (AmountField* f : std::as_const(m_fields))
        f->setBold(f->flag() == 1);
    const QString pairs = pairFindings();
    m_findings += pairs;
    sGauge1->hide();
    if (pairs.isEmpty() && mustBeZeroFindings().isEmpty()) {
        ShowNotice(NoticeInformation, QStringLiteral("Proses Perhitungan telah selesai...! dan Semua Pos BALANCE..."));
        endRun(true);
        return;
    }
    saveScreenshot();
    if (ShowNotice(NoticeQuestion, m_findings + QStringLiteral("Laporankan hal ini ke Unit IT via email ?")))
        sendReport(m_findings);
    endRun(true);
}

// The picture of the window in front (the program's main window when the
// panel is in its tab) as "cek_eod" + yyyyMMddHHmm + ".jpg" beside the
// program. The window is grabbed as it renders itself, so it need not be
// raised above others first.
void Tfr_ProsesTutupHari::saveScreenshot()
{
    QWidget* front = QApplication::activeWindow();
    if (!front)
        front = window();
    SaveWindowJpeg(front, Var().AppDir + QStringLiteral("cek_eod") +
                              ServerNow().toString(QStringLiteral("yyyyMMddHHmm")) + QStringLiteral(".jpg"));
}

// The report names the date and office the amounts were computed for.
void Tfr_ProsesTutupHari::sendReport(const QString& findings)
{
    const Shown shown = m_shown.tgl.isValid() ? m_shown : current();
    SendEodReport({shown.tgl, windowTitle(), shown.kantorText, findings, ApplicationTitle()});
}

// The findings of the fields as they stand, reported on demand with the
// same question and message as after a run; with no finding there is
// nothing to report (the message says there is a difference).
void Tfr_ProsesTutupHari::bt_email_itClick()
{
    if (m_running)
        return;
    const QString findings = mustBeZeroFindings() + pairFindings();
    if (findings.isEmpty()) {
        ShowNotice(NoticeInformation, QStringLiteral("Semua Pos BALANCE, tidak ada selisih yang perlu dilaporkan...!"));
        return;
    }
    if (ShowNotice(NoticeQuestion, findings + QStringLiteral("Laporankan hal ini ke Unit IT via email ?")))
        sendReport(findings);
}

} // namespace tvx
