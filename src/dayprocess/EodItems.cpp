/*
 * Holds the fixed table of the sixteen control-panel products and the order in which their
 * differing pairs are listed. Each row gives a product's field key, label, finding line,
 * nominative function, its quick-mode ledger source with codes and ABS switch, and its full-mode
 * account parameter with default codes and absolute switch. The table is built once and shared;
 * InfoOf looks a row up by the enum's position, so rows must stay in EodItem order.
 * EodFindingOrder lists the same products in a different order for the findings text.
 */
#include "EodItems.h"

namespace tvx {
namespace {

// For example finding("ABA", "ABA") gives "Nominatif ABA dengan Neraca ABA=TIDAK BALANCE...!".
QString finding(const char* left, const char* right)
{
    return QStringLiteral("Nominatif ") + QString::fromUtf8(left) + QStringLiteral(" dengan Neraca ") +
           QString::fromUtf8(right) + QStringLiteral("=TIDAK BALANCE...!");
}

QList<EodItemInfo> build()
{
    using Q = QuickLedger;
    auto s = [](const char* t) { return QString::fromUtf8(t); };
    // Row order must match EodItem exactly, since InfoOf indexes by int(item). Dep and Abp
    // (ParamCodes) leave quickCodes empty because their quick codes come from a parameter. Hak
    // (HakFunction) has no full-mode parameter, and Ppka has none either, so neither has a
    // full-mode ledger.
    return {
        {EodItem::Tab, s("tab"), s("Tabungan"), finding("Tabungan", "Tabungan"), s("TabGetSaldoNominatif"), Q::Codes,
         s("20401;20501"), false, s("KODE_PERK_TAB"), s("20201;20202;20203;20204"), false},
        {EodItem::Dep, s("dep"), s("Deposito"), finding("Deposito", "Deposito"), s("DepGetSaldoNominatif"),
         Q::ParamCodes, QString(), false, s("KODE_PERK_DEP"), s("20301;20302;20303;20304;20305;20306"), false},
        {EodItem::Kre, s("kre"), s("Kredit"), finding("Kredit", "Kredit"), s("KreGetSaldoNominatif"), Q::Codes,
         s("10701"), false, s("KODE_PERK_KRE"), s("10401;10402;10403;10404;10405;10406;10407;10408;10409"), false},
        {EodItem::Bmhd, s("bmhd"), s("Accrual BMHD Deposito"), finding("BMHD Deposito", "BMHD Deposito"),
         s("BMHDGetSaldoNominatif"), Q::Codes, s("2020101"), false, s("KODE_PERK_BMHD"), s("2020101"), false},
        {EodItem::Provisi, s("provisi"), s("Provisi Kredit"), finding("Provisi Kredit", "Provisi Kredit"),
         s("ProvisiGetSaldoNominatif"), Q::Codes, s("1070201"), true, s("KODE_PERK_KRE_PROVISI"), s("1070201"), true},
        {EodItem::Adm, s("adm"), s("Administrasi Kredit"), finding("Administrasi Kredit", "Administrasi Kredit"),
         s("AdmGetSaldoNominatif"), Q::Codes, s("1070202"), true, s("KODE_PERK_KRE_ADM"), s("1070202"), true},
        {EodItem::Biaya, s("biaya"), s("Biaya Transaksi Kredit"), finding("Biaya Kredit", "Biaya Kredit"),
         s("BiayaGetSaldoNominatif"), Q::Codes, s("10703"), true, s("KODE_PERK_KRE_BIAYA"), s("10703"), true},
        {EodItem::Pyad, s("pyad"), s("Accrual PYAD Kredit"), finding("PYAD Kredit", "PYAD Kredit"),
         s("PYADGetSaldoNominatif"), Q::Codes, s("10401"), true, s("KODE_PERK_PYAD"), s("1040101;1040102;1040104"),
         false},
        {EodItem::Wo, s("wo"), s("Write Off Kredit"), finding("WO Kredit", "WO Kredit"), s("DebiusGetSaldoNominatif"),
         Q::Codes, s("75"), true, s("KODE_PERK_WO"), QString(), false},
        {EodItem::Ayda, s("ayda"), s("AYDA"), finding("AYDA Kredit", "AYDA Kredit"), s("AydaGetSaldoNominatif"),
         Q::Codes, s("109"), true, s("KODE_PERK_AYDA"), s("10903"), false},
        {EodItem::Aba, s("aba"), s("Antar Bank Aktiva"), finding("ABA", "ABA"), s("ABAGetSaldoNominatif"), Q::Codes,
         s("105"), true, s("KODE_PERK_ABA"), s("105"), false},
        {EodItem::Abp, s("abp"), s("Antar Bank Pasiva"), finding("ABP", "ABP"), s("ABPGetSaldoNominatif"),
         Q::ParamCodes, QString(), true, s("KODE_PERK_ABP"), s("205"), false},
        {EodItem::BmhdAbp, s("bmhd_abp"), s("Accrual BMHD Deposito (ABP)"),
         finding("BMHD Deposito (ABP)", "BMHD Deposito (ABP)"), s("BMHDABPGetSaldoNominatif"), Q::Codes, s("2020103"),
         true, s("KODE_PERK_BMHD_ABP"), s("2020103"), false},
        {EodItem::Ati, s("ati"), s("Aktiva Tetap dan Inventaris"), finding("ATI", "ATI"), s("ATIGetSaldoNominatif"),
         Q::Codes, s("110;111"), true, s("KODE_PERK_ATI"), s("110;111"), false},
        {EodItem::Hak, s("hak"), s("Hutang Antar Kantor"), finding("Hutang Antar Kantor", "Hutang Antar Kantor"),
         s("HAKGetSaldoNominatif"), Q::HakFunction, QString(), false, QString(), QString(), false},
        {EodItem::Ppka, s("ppka"), s("PPKA"), finding("PPKA", "PPKA"), s("PPAPDBGetSaldoNominatif"), Q::Codes,
         s("10801"), true, QString(), QString(), false},
    };
}

} // namespace

const QList<EodItemInfo>& EodItems()
{
    // Function-local static: built on the first call and shared by every later caller; the
    // language makes that first construction happen only once even across threads.
    static const QList<EodItemInfo> items = build();
    return items;
}

// A cast enum value is the row index, e.g. EodItem::Abp is 11 and reads the twelfth row.
const EodItemInfo& InfoOf(EodItem item) { return EodItems().at(int(item)); }

// Bmhd is listed before Kre here, unlike the row order. Index 10 (kBalanceSheetFindingPosition) is
// Aba, so the balance-sheet line is inserted after Ayda and before Aba. A new list is returned on
// every call.
QList<EodItem> EodFindingOrder()
{
    return {EodItem::Tab,     EodItem::Dep,  EodItem::Bmhd, EodItem::Kre,  EodItem::Provisi, EodItem::Adm,
            EodItem::Biaya,   EodItem::Pyad, EodItem::Wo,   EodItem::Ayda, EodItem::Aba,     EodItem::Abp,
            EodItem::BmhdAbp, EodItem::Ati,  EodItem::Hak,  EodItem::Ppka};
}

} // namespace tvx
