#include "EodRun.h"

#include "NominativePrefetch.h"

#include "foundation/util/Text.h"

namespace tvx {

// Field names are a prefix plus the item's key; for example, the item with key "tab" gives
// "jml_nominatif_tab".
QString NominatifField(EodItem item) { return QStringLiteral("jml_nominatif_") + InfoOf(item).key; }
QString NeracaField(EodItem item) { return QStringLiteral("jml_neraca_") + InfoOf(item).key; }
QString SelisihField(EodItem item) { return QStringLiteral("jml_selisih_") + InfoOf(item).key; }

namespace {

class Runner {
public:
    Runner(EodChecks& checks, EodRunView& view)
        : c(checks),
          v(view),
          quick(checks.inputs().quick)
    {
    }

    EodRunResult run();

private:
    void nominatif(EodItem item) { v.setAmount(NominatifField(item), c.Nominatif(item)); }
    void neraca(EodItem item) { v.setAmount(NeracaField(item), c.Neraca(item)); }
    void step() { v.advance(); }

    EodChecks& c;
    EodRunView& v;
    // The mode is taken once, when the runner is made. Quick and full mode take different paths
    // only for the deposit nominative and the accruals.
    const bool quick;
};

EodRunResult Runner::run()
{
    EodRunResult result;
    const QString crlf = QStringLiteral("\r\n");

    // Balances that must be zero.
    const Decimal kasKecil = c.KasKecil();
    v.setAmount(QStringLiteral("jml_kas_kecil"), kasKecil);
    step();
    const Decimal kasTeller = c.KasTeller();
    v.setAmount(QStringLiteral("jml_kas_teller"), kasTeller);
    step();
    const Decimal rab = c.Rab();
    v.setAmount(QStringLiteral("jml_rab"), rab);
    step();
    if (!kasKecil.isZero())
        result.findings += QStringLiteral("Saldo Kas Kecil=Belum Nol...!") + crlf;
    if (!kasTeller.isZero())
        result.findings += QStringLiteral("Saldo Kas Teller=Belum Nol...!") + crlf;
    if (!rab.isZero())
        result.findings += QStringLiteral("Saldo RAB=Belum Nol...!") + crlf;
    // The question is asked only when there are findings. A No ends the run with the findings kept
    // in the result; a Yes keeps them too and goes on.
    if (!IsBlank(result.findings) && !v.ask(result.findings + QStringLiteral(", Lanjutkan Cek EOD ?"))) {
        result.end = EodRunEnd::StoppedAtMustBeZero;
        return result;
    }
    // These steps write no amount; each still moves the progress bar by 10.
    step();
    step();
    step();

    nominatif(EodItem::Tab);
    step();
    neraca(EodItem::Tab);
    step();

    // In full mode RunnerDeposits gives an empty optional when the connection prompt is declined.
    // The run then ends, with only the amounts written so far shown.
    if (quick) {
        nominatif(EodItem::Dep);
    } else {
        const std::optional<Decimal> deposits = c.RunnerDeposits();
        if (!deposits) {
            result.end = EodRunEnd::ConnectionDeclined;
            return result;
        }
        v.setAmount(NominatifField(EodItem::Dep), *deposits);
    }
    nominatif(EodItem::Bmhd);
    neraca(EodItem::Bmhd);
    step();
    // The deposit balance follows BMHD's pair, so no step lies between the deposit nominative and
    // the BMHD amounts.
    neraca(EodItem::Dep);
    step();
    nominatif(EodItem::Kre);
    step();
    neraca(EodItem::Kre);
    step();

    // Provision, administration and cost accruals.
    if (quick) {
        nominatif(EodItem::Provisi);
    } else {
        const Decimal threshold = EodChecks::ProvisionThreshold();
        // With function accruals each of the three nominatives is read on its own further down.
        // Otherwise one RunnerAccruals call fills all three here, and the Adm and Biaya reads
        // below are skipped by the same condition.
        if (EodChecks::AccrualsFromFunctions()) {
            nominatif(EodItem::Provisi);
        } else {
            const std::optional<EodChecks::Accruals> a = c.RunnerAccruals(threshold);
            if (!a) {
                result.end = EodRunEnd::ConnectionDeclined;
                return result;
            }
            v.setAmount(NominatifField(EodItem::Provisi), a->provisi);
            v.setAmount(NominatifField(EodItem::Adm), a->adm);
            v.setAmount(NominatifField(EodItem::Biaya), a->biaya);
        }
    }
    step();
    neraca(EodItem::Provisi);
    step();
    if (quick || EodChecks::AccrualsFromFunctions())
        nominatif(EodItem::Adm);
    step();
    neraca(EodItem::Adm);
    step();
    if (quick || EodChecks::AccrualsFromFunctions())
        nominatif(EodItem::Biaya);
    step();
    neraca(EodItem::Biaya);
    step();

    nominatif(EodItem::Pyad);
    step();
    neraca(EodItem::Pyad);
    step();
    step();
    step();
    // Each of these six items gets its nominative and its balance, with a step after each: twelve
    // steps in all.
    for (const EodItem item :
         {EodItem::Wo, EodItem::Ayda, EodItem::Aba, EodItem::Abp, EodItem::BmhdAbp, EodItem::Ati}) {
        nominatif(item);
        step();
        neraca(item);
        step();
    }

    // Hak and Ppka share the steps of the balance sheet and take none of their own.
    nominatif(EodItem::Hak);
    neraca(EodItem::Hak);
    nominatif(EodItem::Ppka);
    neraca(EodItem::Ppka);

    // Each balance-sheet part is wrapped in balanceSheetStarted/balanceSheetFinished: once for
    // aktiva, once for the three pasiva parts.
    v.balanceSheetStarted();
    v.setAmount(QStringLiteral("jml_neraca_aktiva"), c.Aktiva());
    v.balanceSheetFinished();
    step();
    v.balanceSheetStarted();
    const EodChecks::PasivaParts p = c.Pasiva();
    v.setAmount(QStringLiteral("jml_pendapatan"), p.pendapatan);
    v.setAmount(QStringLiteral("jml_biaya"), p.biaya);
    v.setAmount(QStringLiteral("jml_neraca_pasiva"), p.pasiva);
    v.balanceSheetFinished();
    step();
    // Reached only when every item was computed, so end is still Computed.
    v.computationsFinished();
    return result;
}

} // namespace

EodRunResult RunEodComputations(EodChecks& checks, EodRunView& view, EodWorker* lane)
{
    std::optional<NominativePrefetch> ahead;
    // Prefetching needs both a lane and full mode; quick mode never prefetches.
    if (lane && !checks.inputs().quick) {
        ahead.emplace(*lane, checks.inputs(), checks.host());
        checks.setPrefetch(&*ahead);
    }
    // The guard is declared after ahead, so it is destroyed first. This clears the checks' pointer
    // before the prefetch goes, also when run() throws EodCancelled or a database error.
    struct Detach {
        EodChecks& checks;
        ~Detach() { checks.setPrefetch(nullptr); }
    } detach{checks};
    return Runner(checks, view).run();
}

} // namespace tvx
