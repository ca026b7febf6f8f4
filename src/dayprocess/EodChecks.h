#pragma once

#include "EodHost.h"
#include "EodItems.h"
#include "LedgerBalance.h"

#include <optional>

namespace tvx {

// Every amount of the EOD control panel for one office key, date and mode:
// each product's nominative total and ledger balance, the balance sheet,
// profit and loss, the balances that must be zero and the three ratios,
// plus the two queries of the "Cek All" runner. Statements go to the
// calling thread's core connection; one object serves one computation.
class NominativePrefetch;

class EodChecks {
public:
    EodChecks(const EodInputs& inputs, EodHost& host);

    const EodInputs& inputs() const { return m_in; }
    EodHost& host() { return m_host; }
    LedgerBalance& ledger() { return m_ledger; }
    // Full mode takes the nominative totals computed ahead where there are.
    void setPrefetch(NominativePrefetch* prefetch) { m_prefetch = prefetch; }

    // The item buttons: the function in quick mode and, for the items that
    // have one, the transaction-table query in full mode.
    double Nominatif(EodItem item);
    double Neraca(EodItem item);

    // Must be zero at day end (signed).
    double KasKecil();
    double KasTeller();
    double Rab();

    // |assets|.
    double Aktiva();
    struct PasivaParts {
        double pendapatan = 0; // income R (signed)
        double biaya = 0;      // costs and tax B (signed)
        double pasiva = 0;     // liabilities and equity with R - B
    };
    PasivaParts Pasiva();
    // |income| and |costs and tax|.
    double Pendapatan();
    double Biaya();

    // Percentages with two decimals; 0 when the ratio is switched off.
    double Npl();
    double Fid();
    double Cr();

    // Runner queries (full mode), under the connection prompt; none when the
    // user declined.
    std::optional<double> RunnerDeposits();
    struct Accruals {
        double provisi = 0;
        double adm = 0;
        double biaya = 0;
    };
    std::optional<Accruals> RunnerAccruals(double threshold);
    // KRE_BATAS_TU_PROVISI_MASUK_PENDAPATAN_BI as a number.
    static double ProvisionThreshold();
    // SETTING_ACCRUAL_LAPBUL is "RWNLS": the accruals come from the functions.
    static bool AccrualsFromFunctions();

private:
    bool allOffices() const { return m_in.kantor == u"*"; }
    // ".app_kode_kantor WHERE kode_cabang = {kantor})" or ".app_kode_kantor)".
    QString officeSubquery() const;
    QString having() const;
    QString accSql(const QString& codes, bool abs) const;
    double function(const QString& name) const;
    double fullNominatif(EodItem item);
    double hakNominatif();
    double hakNeraca();
    double bmhdAbpNominatif();
    double ratio(const QString& setting, const QString& sql);
    double signedBiaya();

    EodInputs m_in;
    EodHost& m_host;
    LedgerBalance m_ledger;
    QString m_db;
    QString m_tgl;
    QString m_kantor;
    NominativePrefetch* m_prefetch = nullptr;
};

} // namespace tvx
