#pragma once

#include <QList>
#include <QString>

namespace tvx {

// The sixteen products of the control panel, in the order of its rows.
enum class EodItem { Tab, Dep, Kre, Bmhd, Provisi, Adm, Biaya, Pyad, Wo, Ayda, Aba, Abp, BmhdAbp, Ati, Hak, Ppka };

// Where a product's ledger balance comes from in quick mode.
enum class QuickLedger {
    Codes,       // AccGetSaldoAkhirKantorByTanggal of codes written in the SQL
    ParamCodes,  // the same with the value of a parameter
    HakFunction, // HAKGetSaldoNeraca
};

struct EodItemInfo {
    EodItem item;
    QString key;      // "tab": field names jml_nominatif_<key>, ...
    QString label;    // row label
    QString finding;  // the line listed when the pair differs
    QString function; // nominative function of the core database
    QuickLedger quickLedger;
    QString quickCodes; // Codes: the codes as written ("20401;20501")
    bool quickAbs;      // ABS(...) around the quick ledger
    QString fullParam;  // account list of the full-mode ledger (empty: none)
    QString fullDefault;
    bool fullAbs; // absolute value of the full-mode ledger
};

const QList<EodItemInfo>& EodItems();
const EodItemInfo& InfoOf(EodItem item);

// The order in which differing pairs are listed; the balance sheet's line
// comes after the first kBalanceSheetFindingPosition of them (after ayda).
inline constexpr int kBalanceSheetFindingPosition = 10;
QList<EodItem> EodFindingOrder();
inline const QString kBalanceSheetFinding = QStringLiteral("Neraca Aktiva dengan Pasiva=TIDAK BALANCE...!");

} // namespace tvx
