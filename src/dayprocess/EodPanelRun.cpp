#include "EodPanelRun.h"

#include "EodCalendar.h"
#include "EodItems.h"
#include "EodReport.h"
#include "EodWorker.h"
#include "ThreadedRun.h"

#include "foundation/config/Session.h"
#include "foundation/db/SqlExec.h"
#include "foundation/util/Notices.h"
#include "foundation/util/Text.h"

#include <QSet>

namespace tvx {
namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kReportQuestion = QStringLiteral("Laporankan hal ini ke Unit IT via email ?");

struct MustBeZero {
    const char* field;
    const char* finding;
};
const MustBeZero kMustBeZero[] = {
    {"jml_kas_kecil", "Saldo Kas Kecil=Belum Nol...!"},
    {"jml_kas_teller", "Saldo Kas Teller=Belum Nol...!"},
    {"jml_rab", "Saldo RAB=Belum Nol...!"},
};

// The item whose nominative or ledger field this is.
const EodItemInfo* pairOf(const QString& field)
{
    for (const EodItemInfo& info : EodItems()) {
        if (field == NominatifField(info.item) || field == NeracaField(info.item))
            return &info;
    }
    return nullptr;
}

} // namespace

QStringList EodFieldsZeroedAtStart()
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

EodPanelRun::EodPanelRun(EodWorker& run, EodWorker& lane, QObject* parent)
    : QObject(parent),
      m_runWorker(run),
      m_laneWorker(lane)
{
}

// ---------------------------------------------------------------- amounts and their rules

void EodPanelRun::write(const QString& field, const Decimal& value)
{
    m_amounts.insert(field, value);
    emit amountChanged(field);
}

void EodPanelRun::setFlag(const QString& field, int flag)
{
    m_flags.insert(field, flag);
    emit amountChanged(field);
}

void EodPanelRun::setAmount(const QString& field, const Decimal& value)
{
    write(field, value);
    applyRules(field);
}

// Exact comparisons of the amounts as the server gave them: no tolerance,
// no rounding (a difference below a cent still differs).
void EodPanelRun::applyRules(const QString& field)
{
    if (const EodItemInfo* info = pairOf(field)) {
        const QString n = NominatifField(info->item);
        const QString l = NeracaField(info->item);
        const int differs = amount(n) != amount(l) ? 1 : 0;
        setFlag(n, differs);
        setFlag(l, differs);
        write(SelisihField(info->item), (amount(n) - amount(l)).abs());
        return;
    }
    const QString aktiva = QStringLiteral("jml_neraca_aktiva");
    const QString pasiva = QStringLiteral("jml_neraca_pasiva");
    if (field == aktiva || field == pasiva) {
        const int differs = amount(aktiva) != amount(pasiva) ? 1 : 0;
        setFlag(aktiva, differs);
        setFlag(pasiva, differs);
        write(QStringLiteral("jml_selisih_neraca"), (amount(aktiva) - amount(pasiva)).abs());
        return;
    }
    for (const MustBeZero& m : kMustBeZero) {
        if (field == QLatin1String(m.field)) {
            setFlag(field, amount(field).isZero() ? 0 : 1);
            return;
        }
    }
    if (field == u"jml_pendapatan" || field == u"jml_biaya")
        write(QStringLiteral("jml_laba_rugi"),
              amount(QStringLiteral("jml_pendapatan")) - amount(QStringLiteral("jml_biaya")));
}

QString EodPanelRun::mustBeZeroFindings() const
{
    QString out;
    for (const MustBeZero& m : kMustBeZero) {
        if (!amount(QString::fromLatin1(m.field)).isZero())
            out += QString::fromUtf8(m.finding) + kCrLf;
    }
    return out;
}

// The differing pairs in their order, the balance sheet after ayda.
QString EodPanelRun::pairFindings() const
{
    QString out;
    const QList<EodItem> order = EodFindingOrder();
    for (int i = 0; i < order.size(); ++i) {
        if (i == kBalanceSheetFindingPosition &&
            amount(QStringLiteral("jml_neraca_aktiva")) != amount(QStringLiteral("jml_neraca_pasiva")))
            out += kBalanceSheetFinding + kCrLf;
        if (amount(NominatifField(order[i])) != amount(NeracaField(order[i])))
            out += InfoOf(order[i]).finding + kCrLf;
    }
    return out;
}

// ---------------------------------------------------------------- the run

bool EodPanelRun::start(const EodPanelInputs& in)
{
    if (m_running)
        return false;
    const QString s =
        GetValueCore(QStringLiteral("SELECT CONCAT(") + Var().CoreDatabase + QStringLiteral(".`get_tgl`(),\"\")"));
    const QDate server(CopySafe(s, 1, 4).toInt(), CopySafe(s, 6, 2).toInt(), CopySafe(s, 9, 2).toInt());
    if (in.tgl > server) {
        ShowNotice(NoticeWarning, QStringLiteral("Anda tidak diperbolehkan EOD melebihi Tanggal Server...!"));
        return false;
    }
    // An office missing from the list would compute every amount over no
    // office at all.
    if (in.officeKey.trimmed().isEmpty()) {
        ShowNotice(NoticeWarning, QStringLiteral("Maaf, ") + in.officeHint + QStringLiteral(" masih kosong...!"));
        return false;
    }
    if (!ShowNotice(NoticeQuestion, ClosingRangeQuestion(in.tgl, ClosingRangeEnd(in.tgl))))
        return false;
    startRun(in);
    return true;
}

// While a run lasts, a second one cannot start (both would write the same
// fields and findings). The run, its findings and its report belong to the
// date and office it started with.
void EodPanelRun::startRun(const EodPanelInputs& in)
{
    m_running = true;
    m_inputs = in;
    m_beforeRun = m_amounts;
    m_flagsBeforeRun = m_flags;
    m_shownBeforeRun = m_shown;
    m_shown = {in.tgl, in.officeText};
    emit runStarted();
    for (const QString& name : EodFieldsZeroedAtStart())
        setAmount(name, Decimal());
    m_findings.clear();

    const EodInputs checksInputs{in.tgl, in.officeKey, in.quick};
    EodWorker* worker = &m_runWorker;
    EodWorker* lane = &m_laneWorker;
    worker->clearStop();
    lane->clearStop();
    worker->post([this, worker, lane, checksInputs] {
        enum { Computed, Stopped, Failed } outcome = Computed;
        EodRunResult result;
        QString error;
        try {
            worker->openConnection();
            ThreadedHost host(
                this, [this] { connectionDeclined(); }, worker->stopFlag());
            ThreadedRunView view(this, *this, worker->stopFlag());
            EodChecks checks(checksInputs, host);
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

void EodPanelRun::stop()
{
    if (!m_running)
        return;
    m_runWorker.requestStop();
    m_laneWorker.requestStop();
}

void EodPanelRun::advance() { emit advanced(); }

bool EodPanelRun::ask(const QString& question) { return ShowNotice(NoticeQuestion, question); }

void EodPanelRun::balanceSheetStarted() { emit balanceSheetBegan(); }

void EodPanelRun::balanceSheetFinished() { emit balanceSheetEnded(); }

void EodPanelRun::computationsFinished() { emit computationsEnded(); }

void EodPanelRun::connectionDeclined() { emit timersStopped(); }

void EodPanelRun::endRun(bool hideProgress)
{
    m_running = false;
    emit runEnded(hideProgress);
}

void EodPanelRun::runComputed(const EodRunResult& result)
{
    m_findings = result.findings;
    if (result.end != EodRunEnd::Computed) {
        // Declined at the must-be-zero question or at the connection
        // prompt: the progress stays where it was.
        endRun(false);
        return;
    }
    evaluate();
}

// A stop ends the run as declining the connection prompt does. What the
// run had computed so far (the zeroed fields, a pair half recomputed) would
// read as results: what was shown before the run comes back, and the
// notice says so.
void EodPanelRun::runStopped()
{
    connectionDeclined();
    QSet<QString> names(m_amounts.keyBegin(), m_amounts.keyEnd());
    for (auto it = m_beforeRun.cbegin(); it != m_beforeRun.cend(); ++it)
        names.insert(it.key());
    m_amounts = m_beforeRun;
    m_flags = m_flagsBeforeRun;
    for (const QString& name : std::as_const(names))
        emit amountChanged(name);
    m_shown = m_shownBeforeRun;
    m_findings.clear();
    endRun(true);
    ShowNotice(NoticeInformation, QStringLiteral("Cek EOD dibatalkan...!\r\nAngka yang tampil adalah hasil sebelum "
                                                 "Cek All dijalankan."));
}

// Any other server error ends the run where it happened; the notice says
// why and the panel is ready for the next run.
void EodPanelRun::runFailed(const QString& message)
{
    connectionDeclined();
    endRun(false);
    ShowNotice(NoticeWarning, message);
}

void EodPanelRun::evaluate()
{
    emit evaluating();
    const QString pairs = pairFindings();
    m_findings += pairs;
    if (pairs.isEmpty() && mustBeZeroFindings().isEmpty()) {
        ShowNotice(NoticeInformation, QStringLiteral("Proses Perhitungan telah selesai...! dan Semua Pos BALANCE..."));
        endRun(true);
        return;
    }
    emit differencesFound();
    if (ShowNotice(NoticeQuestion, m_findings + kReportQuestion))
        sendReport(m_findings);
    endRun(true);
}

// The report names the date and office the amounts were computed for.
void EodPanelRun::sendReport(const QString& findings)
{
    const Shown shown = m_shown.tgl.isValid() ? m_shown : Shown{m_inputs.tgl, m_inputs.officeText};
    SendEodReport({shown.tgl, m_inputs.caption, shown.officeText, findings, m_inputs.applicationTitle});
}

// With no finding there is nothing to report (the report's text says there
// is a difference).
void EodPanelRun::reportOnDemand(const EodPanelInputs& current)
{
    if (m_running)
        return;
    const QString findings = mustBeZeroFindings() + pairFindings();
    if (findings.isEmpty()) {
        ShowNotice(NoticeInformation, QStringLiteral("Semua Pos BALANCE, tidak ada selisih yang perlu dilaporkan...!"));
        return;
    }
    if (ShowNotice(NoticeQuestion, findings + kReportQuestion)) {
        m_inputs = current;
        sendReport(findings);
    }
}

} // namespace tvx
