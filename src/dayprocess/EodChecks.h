#pragma once

#include "EodHost.h"
#include "EodItems.h"
#include "LedgerBalance.h"

#include "foundation/util/Decimal.h"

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
    Decimal Nominatif(EodItem item);
    Decimal Neraca(EodItem item);

    // Must be zero at day end (signed).
    Decimal KasKecil();
    Decimal KasTeller();
    Decimal Rab();

    // |assets|.
    Decimal Aktiva();
    struct PasivaParts {
        Decimal pendapatan; // income R (signed)
        Decimal biaya;      // costs and tax B (signed)
        Decimal pasiva;     // liabilities and equity with R - B
    };
    PasivaParts Pasiva();
    // |income| and |costs and tax|.
    Decimal Pendapatan();
    Decimal Biaya();

    // Percentages with two decimals; 0 when the ratio is switched off.
    Decimal Npl();
    Decimal Fid();
    Decimal Cr();

    // Runner queries (full mode), under the connection prompt; none when the
    // user declined.
    std::optional<Decimal> RunnerDeposits();
    struct Accruals {
        Decimal provisi;
        Decimal adm;
        Decimal biaya;
    };
    std::optional<Accruals> RunnerAccruals(Decimal threshold);
    // KRE_BATAS_TU_PROVISI_MASUK_PENDAPATAN_BI as a number.
    static Decimal ProvisionThreshold();
    // SETTING_ACCRUAL_LAPBUL is "RWNLS": the accruals come from the functions.
    static bool AccrualsFromFunctions();

private:
    bool allOffices() const { return m_in.kantor == u"*"; }
    // ".app_kode_kantor WHERE kode_cabang = {kantor})" or ".app_kode_kantor)".
    QString officeSubquery() const;
    QString having() const;
    QString tellerCashCodes() const;
    QString accSql(const QString& codes, bool abs) const;
    Decimal function(const QString& name) const;
    Decimal fullNominatif(EodItem item);
    Decimal hakNominatif();
    Decimal hakNeraca();
    Decimal bmhdAbpNominatif();
    Decimal ratio(const QString& setting, const QString& sql);
    Decimal signedBiaya();

    EodInputs m_in;
    EodHost& m_host;
    LedgerBalance m_ledger;
    QString m_db;
    QString m_tgl;
    QString m_kantor;
    NominativePrefetch* m_prefetch = nullptr;
};

} // namespace tvx
