/*
 * Turns one row of the daily-process monitor into the SQL that queues the process to run again. A
 * fixed table keyed by process code gives each code its module, whether it also keeps a
 * sys_proses_daily row, its stored procedures and how they are called. ReprocessStatements looks
 * the code up, clears the old rows, then writes one sys_jobtodo entry per procedure that CALLs it.
 */
#include "DailyReprocess.h"

#include "foundation/util/Dates.h"
#include "foundation/util/SqlQuote.h"

namespace tvx {
namespace {

// One table entry. Unused slots in procedures hold nullptr.
struct Reprocess {
    const char* proses;
    bool deletesDailyRow;
    const char* modul;
    const char* procedures[2];
    bool dateOnly; // called with the date alone
};

// Seventeen codes in all. Only the five daily interest, provision and accrual runs also clear
// their sys_proses_daily row. Only the two DAS entries name a second procedure and are called with
// the date alone.
constexpr Reprocess kTable[] = {
    {"LAP_NERACA_LR", false, "NS", {"sp_update_saldo_neraca", nullptr}, false},
    {"LAP_NERACA_LR_ETAP", false, "NS", {"sp_update_saldo_neraca_etap", nullptr}, false},
    {"ABA_NOMINATIF", false, "ABA", {"sp_update_aba_nominatif", nullptr}, false},
    {"ABP_NOMINATIF", false, "ABP", {"sp_update_abp_tab_nominatif", nullptr}, false},
    {"ABP_PIN_NOMINATIF", false, "ABP", {"sp_update_abp_pin_nominatif", nullptr}, false},
    {"TAB_NOMINATIF", false, "TAB", {"sp_update_tab_nominatif", nullptr}, false},
    {"DEP_NOMINATIF", false, "DEP", {"sp_update_dep_nominatif", nullptr}, false},
    {"KRE_NOMINATIF_NEW", false, "KRE", {"sp_update_kre_nominatif_new", nullptr}, false},
    {"KRE_MONITOR_KWS", false, "KRE", {"sp_update_kre_monitoring_kws", nullptr}, false},
    {"KRE_AUTODEBET", false, "KRE", {"sp_run_autodebet_daily", nullptr}, false},
    {"BUNGA_DEP_DAILY", true, "DEP", {"sp_proses_bunga_deposito_daily", nullptr}, false},
    {"BUNGA_ABP_DAILY", true, "ABP", {"sp_proses_bunga_abpdeposito_daily", nullptr}, false},
    {"PPAP_KRE_DAILY", true, "KRE", {"sp_eom_ppapwd_kredit", nullptr}, false},
    {"PYAD_DAILY", true, "KRE", {"sp_update_accru_kredit_harian", nullptr}, false},
    {"POSTING_PYAD_DAILY", true, "KRE", {"sp_posting_accru_kredit_harian", nullptr}, false},
    {"DAS_KPMM", false, "NS", {"sp_proses_acc_das_kpmm", "sp_update_acc_das_kpmm_konsol"}, true},
    {"DAS_RATIO", false, "NS", {"sp_proses_acc_das_rasio", "sp_update_acc_das_rasio_konsol"}, true},
};

} // namespace

std::optional<QStringList> ReprocessStatements(const QString& db, const ProcessRow& row)
{
    const Reprocess* found = nullptr;
    // The scan does not stop at a match, so if a code appeared twice the later entry would be
    // used.
    for (const Reprocess& r : kTable) {
        // The match is exact and case-sensitive. A code outside the table leaves found null.
        if (row.proses == QLatin1String(r.proses))
            found = &r;
    }
    if (!found)
        return std::nullopt;
    // The date and the quoted office are built once and shared by the delete and by every CALL.
    const QString tgl = SqlDate(row.tglTrans);
    const QString kantor = QuotedStr(row.kodeKantor);
    QStringList statements;
    if (found->deletesDailyRow) {
        statements << QStringLiteral("DELETE FROM ") + db + QStringLiteral(".sys_proses_daily WHERE id=") +
                          QuotedStr(row.proses) + QStringLiteral(" AND tanggal = ") + tgl +
                          QStringLiteral(" AND kode_cabang = ") + kantor;
    }
    // The id is read from the server; a blank one (an empty list) is sent
    // as it stands and the server refuses the statement.
    statements << QStringLiteral("DELETE FROM ") + db + QStringLiteral(".vasko_monitor_proses WHERE id=") + row.id;
    // At most two procedures are walked, and a nullptr slot adds no job.
    for (const char* procedure : found->procedures) {
        if (!procedure)
            continue;
        // For TAB_NOMINATIF this gives CALL db.sp_update_tab_nominatif(date,office). For DAS_KPMM
        // it gives CALL db.sp_proses_acc_das_kpmm(date). The call text is then quoted again as a
        // string value of the insert.
        const QString call = QStringLiteral("CALL ") + db + u'.' + QLatin1String(procedure) + u'(' + tgl +
                             (found->dateOnly ? QString() : QStringLiteral(",") + kantor) + u')';
        // Each job is queued not done (is_done 0), stamped with NOW(), under the entry's module
        // and with a five-hour max_timeout.
        statements << QStringLiteral("INSERT INTO ") + db +
                          QStringLiteral(".sys_jobtodo(`modul`, `job_todo`, `is_done`, `created`, "
                                         "`max_timeout`) VALUES (") +
                          QuotedStr(QLatin1String(found->modul)) + u',' + QuotedStr(call) +
                          QStringLiteral(",0, NOW(), '05:00:00')");
    }
    return statements;
}

} // namespace tvx
