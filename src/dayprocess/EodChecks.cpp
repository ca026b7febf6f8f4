/*
 * Works out the figures that the end-of-day checks compare for one date and office. These are
 * product (nominative) totals against ledger balances, accounts that must be zero, balance-sheet
 * totals, ratios, and the deposit and accrual figures of the runner. Most getters first call
 * CheckCancelled on the host. When inputs.quick is set they then ask server-side functions
 * (AccGetSaldoAkhirKantorByTanggal and per-item functions). Otherwise they query the transaction
 * tables, with ledger balances read through m_ledger. Nominatif takes a value from m_prefetch,
 * when one is attached and holds the item, before falling back to the full query.
 */
#include "EodChecks.h"

#include "EodCalendar.h"
#include "EodNumbers.h"
#include "NominativePrefetch.h"

#include "foundation/config/Session.h"
#include "foundation/db/SqlExec.h"
#include "foundation/db/SqlLookups.h"
#include "foundation/db/SqlText.h"
#include "foundation/db/Tdm_bpr1.h"
#include "foundation/util/Dates.h"
#include "foundation/util/SqlQuote.h"
#include "foundation/util/Text.h"

#include <stdexcept>

namespace tvx {
namespace {

// Formats the last day of d's month, so a day in February of a leap year gives the 29th.
QString lastDayOfMonth(const QDate& d) { return SqlDate(QDate(d.year(), d.month(), d.daysInMonth())); }

} // namespace

// The date and office are quoted once here, and every query below pastes them in unchanged.
EodChecks::EodChecks(const EodInputs& inputs, EodHost& host)
    : m_in(inputs),
      m_host(host),
      m_ledger(inputs, host),
      m_db(Var().CoreDatabase),
      m_tgl(SqlDate(inputs.tgl)),
      m_kantor(QuotedStr(inputs.kantor))
{
}

// Returns the tail of an "IN (SELECT kode_kantor FROM <db>" that the caller opens. Its closing ")"
// ends that IN. For all offices there is no filter. Otherwise it keeps every office whose branch
// is the run's office.
QString EodChecks::officeSubquery() const
{
    if (allOffices())
        return QStringLiteral(".app_kode_kantor)");
    return QStringLiteral(".app_kode_kantor WHERE kode_cabang = ") + m_kantor + u')';
}

// The setting defaults to "YA", which drops grouped totals of zero or below before the outer SUM.
// It only has effect where a caller appends it after GROUP BY.
QString EodChecks::having() const
{
    return GetParam(QStringLiteral("EOD_NO_SALDO_MINUS"), QStringLiteral("YA")) == u"YA"
               ? QStringLiteral("HAVING total > 0 ")
               : QString();
}

// The codes are passed as the caller quoted them. The arguments are codes, date, office, and with
// abs the whole call is wrapped in ABS.
QString EodChecks::accSql(const QString& codes, bool abs) const
{
    const QString call =
        m_db + QStringLiteral(".AccGetSaldoAkhirKantorByTanggal(") + codes + u',' + m_tgl + u',' + m_kantor + u')';
    return abs ? QStringLiteral("SELECT ABS(") + call + QStringLiteral(") ") : QStringLiteral("SELECT ") + call + u' ';
}

// Per-item server functions take the office first, then the date, then a literal 1, which is a
// different order from accSql.
Decimal EodChecks::function(const QString& name) const
{
    return AskNumber(QStringLiteral("SELECT ") + m_db + u'.' + name + u'(' + m_kantor + u',' + m_tgl +
                     QStringLiteral(", 1) "));
}

// ---------------------------------------------------------------- products

Decimal EodChecks::Nominatif(EodItem item)
{
    CheckCancelled(m_host);
    // The quick path never consults the prefetch.
    if (m_in.quick)
        return function(InfoOf(item).function);
    if (m_prefetch) {
        if (const std::optional<Decimal> ahead = m_prefetch->take(item))
            return *ahead;
    }
    return fullNominatif(item);
}

Decimal EodChecks::fullNominatif(EodItem item)
{
    // Shared FROM tail for the loan items: kretrans joined to kredit, transactions up to the date,
    // on loans of the selected offices.
    const QString sub = officeSubquery();
    const QString kt = QStringLiteral(".kretrans kt   LEFT JOIN ") + m_db +
                       QStringLiteral(".kredit kr ON kr.no_rekening=kt.no_rekening WHERE kt.tgl_trans <= ") + m_tgl +
                       QStringLiteral(" AND kr.kode_kantor in (SELECT kode_kantor FROM ") + m_db + sub;
    switch (item) {
    // Accrued interest: bunga of code 400 minus that of code 500, on verified loans realised by
    // the date.
    case EodItem::Pyad:
        return AskNumber(
            QStringLiteral(
                "SELECT SUM(IF(my_kode_trans=400,bunga,0)) - SUM(IF(my_kode_trans=500,bunga,0)) AS total FROM ") +
            m_db + kt +
            QStringLiteral(" AND kt.my_kode_trans IN (400,500) AND kr.verifikasi=1  AND kr.tgl_realisasi <= ") + m_tgl +
            u' ');
    // Written-off principal: code 800 minus code 900.
    case EodItem::Wo:
        return AskNumber(
            QStringLiteral(
                "SELECT SUM(IF(my_kode_trans=800,pokok,0)) - SUM(IF(my_kode_trans=900,pokok,0)) AS total FROM ") +
            m_db + kt +
            QStringLiteral(" AND kt.my_kode_trans IN (800,900) AND kr.verifikasi=1  AND kr.tgl_realisasi <= ") + m_tgl +
            u' ');
    // Only code 700 rows of loans flagged ayda count. Principal with kode_trans 385 adds, and 710,
    // 711 and 700 subtract.
    case EodItem::Ayda:
        return AskNumber(
            QStringLiteral("SELECT SUM(IF(my_kode_trans=700 and kode_trans=\"385\",pokok,0)) -    "
                           "SUM(IF(my_kode_trans=700 and kode_trans=\"710\",pokok,0)) -    "
                           "SUM(IF(my_kode_trans=700 and kode_trans=\"711\",pokok,0)) -    "
                           "SUM(IF(my_kode_trans=700 and kode_trans=\"700\",pokok,0)) AS total FROM ") +
            m_db + kt +
            QStringLiteral(
                " AND kt.my_kode_trans IN (700) AND kr.verifikasi=1 AND kr.ayda=1  AND kr.tgl_realisasi <= ") +
            m_tgl + u' ');
    // Summed per account so that having() can drop accounts that are not positive before the outer
    // SUM. For all offices the date column is unqualified and the placement start date must also
    // be on or before the date.
    case EodItem::Aba:
        return AskNumber(QStringLiteral("SELECT SUM(total) AS total FROM (SELECT aba.no_rekening, "
                                        "SUM(IF(my_kode_trans=100,giro_pokok+tab_pokok+dep_pokok,0)) -    "
                                        "SUM(IF(my_kode_trans=200,giro_pokok+tab_pokok+dep_pokok,0)) AS total FROM ") +
                         m_db + QStringLiteral(".abatrans abt   LEFT JOIN ") + m_db +
                         QStringLiteral(".aba ON aba.no_rekening=abt.no_rekening WHERE ") +
                         (allOffices() ? QStringLiteral("tgl_trans <= ") : QStringLiteral("abt.tgl_trans <= ")) +
                         m_tgl + QStringLiteral(" AND aba.kode_kantor in (SELECT kode_kantor FROM ") + m_db + sub +
                         QStringLiteral(" AND abt.my_kode_trans IN (100,200)  AND aba.verifikasi=1 ") +
                         (allOffices() ? QStringLiteral("AND aba.tgl_mulai <= ") + m_tgl + u' ' : QString()) +
                         QStringLiteral("GROUP BY aba.no_rekening ") + having() + QStringLiteral(") xx"));
    // ABP deposits (abp=1) registered by the date, principal 100 minus 200. There is no grouping,
    // so EOD_NO_SALDO_MINUS does not apply here.
    case EodItem::Abp:
        return AskNumber(QStringLiteral("SELECT SUM(IF(my_kode_trans=100,pokok_trans,0)) - "
                                        "SUM(IF(my_kode_trans=200,pokok_trans,0)) AS total FROM ") +
                         m_db + QStringLiteral(".deptrans dt   LEFT JOIN ") + m_db +
                         QStringLiteral(".deposito dp ON dp.no_rekening=dt.no_rekening WHERE tgl_trans <= ") + m_tgl +
                         QStringLiteral(" AND dp.kode_kantor in (SELECT kode_kantor FROM ") + m_db + sub +
                         QStringLiteral(" AND dp.verifikasi=1 AND dp.abp=1 AND dp.tgl_registrasi <= ") + m_tgl +
                         QStringLiteral("  AND dt.my_kode_trans IN (100,200) "));
    case EodItem::BmhdAbp:
        return bmhdAbpNominatif();
    // Fixed assets summed per item as 100 minus 200 minus 300, for items acquired by the date,
    // with having() applied per item.
    case EodItem::Ati:
        return AskNumber(
            QStringLiteral(
                "SELECT SUM(total) AS total FROM (SELECT inv.inventaris_id, SUM(IF(my_kode_trans=100,pokok,0)) - "
                "SUM(IF(my_kode_trans=200,pokok,0)) - SUM(IF(my_kode_trans=300,pokok,0)) AS total FROM ") +
            m_db + QStringLiteral(".invtrans it   LEFT JOIN ") + m_db +
            QStringLiteral(".inventaris inv ON inv.inventaris_id=it.inventaris_id WHERE it.tgl_trans <= ") + m_tgl +
            QStringLiteral(" AND inv.kode_kantor in (SELECT kode_kantor FROM ") + m_db + sub +
            QStringLiteral(
                " AND it.my_kode_trans IN (100,200,300) AND inv.verifikasi=1  AND inv.tanggal_perolehan <= ") +
            m_tgl + QStringLiteral(" GROUP BY inv.inventaris_id ") + having() + QStringLiteral(") xx"));
    case EodItem::Hak:
        return hakNominatif();
    // Items with no query of their own use the same server function as the quick path.
    default:
        return function(InfoOf(item).function);
    }
}

// The inter-office total of every office of the branch: the office totals
// (positive ones when EOD_NO_SALDO_MINUS is "YA") summed. Reading only the
// first office's row, as the query alone gives it, would compare one
// office of a branch with the ledger of another whenever the branch's own
// office has no row (or a negative one) and a cash office has one.
Decimal EodChecks::hakNominatif()
{
    // The office list here always filters by the run's office as branch and reads app_kode_kantor
    // without the database prefix, whatever allOffices() says.
    return AskNumber(
        QStringLiteral("SELECT SUM(total) AS total FROM (SELECT SUM(jumlah) AS total FROM ") + m_db +
        QStringLiteral(".`haktrans` WHERE tgl_trans <= ") + m_tgl +
        QStringLiteral("     AND kode_kantor IN (SELECT kode_kantor FROM app_kode_kantor WHERE kode_cabang = ") +
        m_kantor + QStringLiteral(") GROUP BY kode_kantor ") + having() + QStringLiteral(") xx"));
}

// The debits of the branch's inter-office journals on the inter-office
// accounts, over the same offices as the nominative.
Decimal EodChecks::hakNeraca()
{
    const QString headOffice = GetHeadOfficeBranch();
    // The account list comes from the head-office branch's KODE_PERK_AKA_ setting. Its ';'
    // separators become ',' so that FIND_IN_SET can read it, and an empty setting matches no
    // account.
    const QString codes = ReplaceAll(GetParam(QStringLiteral("KODE_PERK_AKA_") + headOffice, QString()),
                                     QStringLiteral(";"), QStringLiteral(","));
    const QString head =
        QStringLiteral("SELECT SUM(debet) as saldo_hak FROM ") + m_db +
        QStringLiteral(".`transaksi_detail` WHERE master_id IN (SELECT trans_id                   FROM ") + m_db +
        QStringLiteral(".transaksi_master                   WHERE kode_kantor IN (SELECT kode_kantor FROM ") + m_db +
        QStringLiteral(".app_kode_kantor WHERE kode_cabang = ") + m_kantor +
        QStringLiteral(")                     AND tgl_trans <= ") + m_tgl +
        QStringLiteral("                     AND modul_id_source=\"HAK\")   AND ");
    // head ends in "AND ", which each tail completes. Branches use the listed accounts, and the
    // head office uses every account starting with 112.
    if (m_in.kantor != headOffice)
        return AskNumber(head + QStringLiteral("(FIND_IN_SET(kode_perk, ") + QuotedStr(codes) +
                         QStringLiteral(") > 0) "));
    return AskNumber(head + QStringLiteral("kode_perk LIKE '112%' "));
}

Decimal EodChecks::bmhdAbpNominatif()
{
    // The bounds follow P, the last day closed with the date.
    const QDate p = InterBankClosingDay(m_in.tgl);
    QString upTo100;
    QString upTo200;
    QString registered;
    // When P is a month's last day, credits run to the end of the next month, debits to P, and
    // registrations to P plus one month. Otherwise credits run to the end of the month of the day
    // after the date, and debits and registrations to the date itself. So a run on the 30th of a
    // 31-day month takes credits up to the 31st.
    if (p.day() == p.daysInMonth()) {
        upTo100 = lastDayOfMonth(p.addMonths(1));
        upTo200 = SqlDate(p);
        registered = SqlDate(p.addMonths(1));
    } else {
        upTo100 = lastDayOfMonth(m_in.tgl.addDays(1));
        upTo200 = m_tgl;
        registered = m_tgl;
    }
    // Sums the interest part net of its BMHD share (bunga_trans minus bunga_trans_bmhd) on ABP
    // deposits.
    return AskNumber(
        QStringLiteral("SELECT SUM(IF(my_kode_trans=100 AND tgl_trans <= ") + upTo100 +
        QStringLiteral(",bunga_trans-bunga_trans_bmhd,0)) -    SUM(IF(my_kode_trans=200 AND tgl_trans <= ") + upTo200 +
        QStringLiteral(",bunga_trans-bunga_trans_bmhd,0)) AS total FROM ") + m_db +
        QStringLiteral(".deptrans dt   LEFT JOIN ") + m_db +
        QStringLiteral(".deposito dp ON dp.no_rekening=dt.no_rekening WHERE tgl_trans <= ") + upTo100 +
        QStringLiteral(" AND dp.kode_kantor in (SELECT kode_kantor FROM ") + m_db + officeSubquery() +
        QStringLiteral(" AND dp.verifikasi=1 AND dp.abp=1 AND dp.tgl_registrasi <= ") + registered +
        QStringLiteral("  AND dt.my_kode_trans IN (100,200) "));
}

Decimal EodChecks::Neraca(EodItem item)
{
    CheckCancelled(m_host);
    const EodItemInfo& info = InfoOf(item);
    // This item always reads account 10801 as an absolute value through the server function, in
    // quick and full mode alike.
    if (item == EodItem::Ppka)
        return AskNumber(accSql(QStringLiteral("\"10801\""), true));
    if (m_in.quick) {
        // The switch has no default, so any other quickLedger value falls through to the full path
        // below.
        switch (info.quickLedger) {
        case QuickLedger::Codes:
            return AskNumber(accSql(u'"' + info.quickCodes + u'"', info.quickAbs));
        case QuickLedger::ParamCodes:
            return AskNumber(accSql(QuotedStr(GetParam(info.fullParam, info.fullDefault)), info.quickAbs));
        case QuickLedger::HakFunction:
            return AskNumber(QStringLiteral("SELECT ") + m_db + QStringLiteral(".HAKGetSaldoNeraca(") + m_kantor +
                             u',' + m_tgl + QStringLiteral(", 1) "));
        }
    }
    if (item == EodItem::Hak)
        return hakNeraca();
    // Full mode reads the account codes from the item's setting, with its default, and fullAbs
    // decides whether the sign is dropped.
    const Decimal v = m_ledger.GetSaldoNeraca(GetParam(info.fullParam, info.fullDefault));
    return info.fullAbs ? v.abs() : v;
}

// ---------------------------------------------------------------- must be zero

Decimal EodChecks::KasKecil()
{
    // Default account 10106.
    return m_ledger.GetSaldoNeraca(GetParam(QStringLiteral("KODE_PERK_KAS_KECIL"), QStringLiteral("10106")));
}

Decimal EodChecks::KasTeller() { return m_ledger.GetSaldoNeraca(tellerCashCodes()); }

// The teller cash accounts are a setting of each branch. All offices
// together ("*", no branch) take the installation's own setting for "*"
// where it has one, else the accounts of every branch, each once; nothing
// is written for the key "*" (reading the setting would create a row
// KODE_PERK_KAS_TELLER* with the default).
QString EodChecks::tellerCashCodes() const
{
    const QString setting = QStringLiteral("KODE_PERK_KAS_TELLER");
    const QString fallback = QStringLiteral("10102");
    if (!allOffices())
        return GetParam(setting + m_in.kantor.trimmed(), fallback);
    // Looks up the "*" row straight from the parameter table, so that a missing row stays missing.
    const QString own = GetValueCore(QStringLiteral("SELECT `value` FROM ") + m_db +
                                     QStringLiteral(".parameter WHERE id=") + QuotedStr(setting + u'*'));
    if (!IsBlank(own))
        return own;
    // One row per branch (an office that is its own branch). The LEFT JOIN gives NULL for a branch
    // with no setting, which then counts as the default 10102.
    const ResultSet rs = CoreConnection().select(
        QStringLiteral("SELECT k.kode_kantor, p.`value` FROM ") + m_db +
        QStringLiteral(".app_kode_kantor k LEFT JOIN ") + m_db + QStringLiteral(".parameter p ON p.id = CONCAT(") +
        QuotedStr(setting) +
        QStringLiteral(", k.kode_kantor) WHERE k.kode_kantor = k.kode_cabang ORDER BY k.kode_kantor"));
    QStringList codes;
    for (const QVariantList& row : rs.rows) {
        const QString value = row.value(1).isNull() ? fallback : row.value(1).toString();
        // Codes are trimmed and de-duplicated in first-seen order. Branches holding "10102;10103"
        // and "10103" give "10102;10103".
        for (const QString& code : value.split(u';', Qt::SkipEmptyParts)) {
            if (!IsBlank(code) && !codes.contains(code.trimmed()))
                codes << code.trimmed();
        }
    }
    // With no branch rows at all the default account is used.
    return codes.isEmpty() ? fallback : codes.join(u';');
}

Decimal EodChecks::Rab()
{
    // Default account 21305.
    return m_ledger.GetSaldoNeraca(GetParam(QStringLiteral("KODE_PERK_RAB"), QStringLiteral("21305")));
}

// ---------------------------------------------------------------- balance sheet

Decimal EodChecks::Aktiva()
{
    CheckCancelled(m_host);
    if (m_in.quick)
        return AskNumber(accSql(QStringLiteral("\"1\""), false)).abs();
    return m_ledger.GetSaldoNeraca(QStringLiteral("1")).abs();
}

EodChecks::PasivaParts EodChecks::Pasiva()
{
    CheckCancelled(m_host);
    PasivaParts p;
    // In quick mode the liabilities are account 2 plus the equity accounts listed, and ABS covers
    // the whole of liabilities plus profit (income minus expense).
    if (m_in.quick) {
        // The income figure is kept signed here.
        p.pendapatan = AskNumber(accSql(QStringLiteral("\"4\""), false));
        p.biaya = signedBiaya();
        const Decimal l =
            AskNumber(QStringLiteral("SELECT ") + m_db + QStringLiteral(".AccGetSaldoAkhirKantorByTanggal(\"2\",") +
                      m_tgl + u',' + m_kantor + QStringLiteral(")+") + m_db +
                      QStringLiteral(".AccGetSaldoAkhirKantorByTanggal(\"3101;3102;3103;31041;31042\",") + m_tgl +
                      u',' + m_kantor + u')');
        p.pasiva = (l + (p.pendapatan - p.biaya)).abs();
        return p;
    }
    p.pendapatan = m_ledger.GetSaldoNeraca(QStringLiteral("4"));
    p.biaya = m_ledger.GetSaldoNeraca(QStringLiteral("5;6"));
    const Decimal l = m_ledger.GetSaldoNeraca(QStringLiteral("2;3"));
    // Here only the ledger balance of 2 and 3 loses its sign before profit is added. For example l
    // = -1000, income 300 and expense 200 give 1100.
    p.pasiva = l.abs() + (p.pendapatan - p.biaya);
    return p;
}

Decimal EodChecks::Pendapatan()
{
    CheckCancelled(m_host);
    if (m_in.quick)
        return AskNumber(accSql(QStringLiteral("\"4\""), false)).abs();
    return m_ledger.GetSaldoNeraca(QStringLiteral("4")).abs();
}

// The cancellation check happens inside signedBiaya.
Decimal EodChecks::Biaya() { return signedBiaya().abs(); }

Decimal EodChecks::signedBiaya()
{
    CheckCancelled(m_host);
    if (m_in.quick) {
        // Accounts 5 and 6 are summed in one SELECT, and Pasiva relies on this signed value.
        return AskNumber(QStringLiteral("SELECT ") + m_db + QStringLiteral(".AccGetSaldoAkhirKantorByTanggal(\"5\",") +
                         m_tgl + u',' + m_kantor + QStringLiteral(")+") + m_db +
                         QStringLiteral(".AccGetSaldoAkhirKantorByTanggal(\"6\",") + m_tgl + u',' + m_kantor + u')');
    }
    return m_ledger.GetSaldoNeraca(QStringLiteral("5;6"));
}

// ---------------------------------------------------------------- ratios

Decimal EodChecks::ratio(const QString& setting, const QString& sql)
{
    CheckCancelled(m_host);
    // The setting defaults to "YA". Any other value returns a default Decimal without running the
    // query.
    if (GetParam(setting, QStringLiteral("YA")) != u"YA")
        return Decimal();
    return AskNumber(sql);
}

Decimal EodChecks::Npl()
{
    // Share of outstanding balance (baki_debet) outside collectibility 1, as a percentage rounded
    // to two places, for the date's month and year.
    return ratio(
        QStringLiteral("SETTING_STATUS_NPL"),
        QStringLiteral("SELECT ROUND(100 * SUM(IF(kolek_bi <> 1,baki_debet,0)) / SUM(baki_debet),2) AS total FROM ") +
            m_db + QStringLiteral(".status_npl WHERE kode_kantor IN (SELECT kode_kantor FROM ") + m_db +
            officeSubquery() + QStringLiteral(" AND bulan=") + QString::number(m_in.tgl.month()) +
            QStringLiteral(" AND tahun=") + QString::number(m_in.tgl.year()));
}

Decimal EodChecks::Fid()
{
    // jml_fid over jml_pinjaman as a percentage, from the same month and year.
    return ratio(QStringLiteral("SETTING_STATUS_FID"),
                 QStringLiteral("SELECT ROUND(100 * SUM(jml_fid) / SUM(jml_pinjaman),2) AS total FROM ") + m_db +
                     QStringLiteral(".kpi_kode_group2 WHERE kode_kantor IN (SELECT kode_kantor FROM ") + m_db +
                     officeSubquery() + QStringLiteral(" AND bulan=") + QString::number(m_in.tgl.month()) +
                     QStringLiteral(" AND tahun=") + QString::number(m_in.tgl.year()));
}

Decimal EodChecks::Cr()
{
    // Payments over arrears plus bills as a percentage.
    return ratio(QStringLiteral("SETTING_STATUS_CR"),
                 QStringLiteral("SELECT ROUND(100 * SUM(pembayaran) / SUM(tunggakan+tagihan),2) AS total FROM ") +
                     m_db + QStringLiteral(".kpi_kode_group3 WHERE kode_kantor IN (SELECT kode_kantor FROM ") + m_db +
                     officeSubquery() + QStringLiteral(" AND bulan=") + QString::number(m_in.tgl.month()) +
                     QStringLiteral(" AND tahun=") + QString::number(m_in.tgl.year()));
}

// ---------------------------------------------------------------- runner queries

std::optional<Decimal> EodChecks::RunnerDeposits()
{
    // The end of the month that holds the day after the date. A run on a month's last day
    // therefore reaches to the end of the next month.
    const QString eom1 = lastDayOfMonth(m_in.tgl.addDays(1));
    // Non-ABP deposits (abp=0) registered by the date. The query also yields an interest column,
    // but only total is returned.
    const std::optional<ResultSet> rs = OpenPrompted(
        m_host,
        TagSql(QStringLiteral("SELECT SUM(IF(my_kode_trans=100 AND tgl_trans <= ") + m_tgl +
               QStringLiteral(",pokok_trans,0)) -    SUM(IF(my_kode_trans=200 AND tgl_trans <= ") + m_tgl +
               QStringLiteral(",pokok_trans,0)) AS total,    SUM(IF(my_kode_trans=100 AND tgl_trans <= ") + eom1 +
               QStringLiteral(",bunga_trans-bunga_trans_bmhd,0)) -    SUM(IF(my_kode_trans=200 AND tgl_trans <= ") +
               m_tgl + QStringLiteral(",bunga_trans-bunga_trans_bmhd,0)) AS saldo_bunga_yad FROM ") + m_db +
               QStringLiteral(".deptrans dt   LEFT JOIN ") + m_db +
               QStringLiteral(".deposito dp ON dp.no_rekening=dt.no_rekening WHERE tgl_trans <= ") + eom1 +
               QStringLiteral(" AND dp.kode_kantor in (SELECT kode_kantor FROM ") + m_db + officeSubquery() +
               QStringLiteral(" AND dp.verifikasi=1 AND dp.abp=0 AND dp.tgl_registrasi <= ") + m_tgl +
               QStringLiteral("  AND dt.my_kode_trans IN (100,200) ")));
    // No result set from OpenPrompted gives no value. A result set with no rows gives a default
    // Decimal.
    if (!rs)
        return std::nullopt;
    if (rs->rows.isEmpty())
        return Decimal();
    // The column is found by name and read through EodNumber.
    return EodNumber(rs->rows.first().value(rs->columnIndex(QStringLiteral("total"))));
}

// A value that is no number ends the run with the reason, rather than
// counting every loan's provision against a threshold of 0.
Decimal EodChecks::ProvisionThreshold()
{
    // Read from the KRE module's settings, with a default of 5000000.
    const QString text = GetParamDefault(
        QStringLiteral("KRE"), QStringLiteral("KRE_BATAS_TU_PROVISI_MASUK_PENDAPATAN_BI"), QStringLiteral("5000000"));
    const std::optional<Decimal> v = Decimal::fromText(text);
    if (!v)
        throw std::runtime_error(("'" + text + "' is not a valid floating point value").toStdString());
    return *v;
}

bool EodChecks::AccrualsFromFunctions()
{
    // True only when the setting is RWNLS, which is also its default.
    return GetParam(QStringLiteral("SETTING_ACCRUAL_LAPBUL"), QStringLiteral("RWNLS")) == u"RWNLS";
}

std::optional<EodChecks::Accruals> EodChecks::RunnerAccruals(Decimal threshold)
{
    // As a plain number (5000000).
    const QString batas = threshold.toString();
    // Loans of this product code pass the WHERE with any amount above 0. Every other loan must be
    // above the threshold. Provision still counts only above the threshold, while admin fees and
    // costs do not.
    const QString produk = QuotedStr(GetParam(QStringLiteral("KRE_KODE_PRODUK_KAMI"), QString()));
    // Per loan, FLOOR(my_kode_trans/100) sorts codes into group 1 (added) and group 2
    // (subtracted), so 150 adds and 250 subtracts. The outer query sums the loans.
    const std::optional<ResultSet> rs = OpenPrompted(
        m_host,
        QStringLiteral("SELECT SUM(jml_provisi) AS saldo_provisi,  SUM(jml_adm) AS saldo_adm,  SUM(jml_biaya) AS "
                       "saldo_biaya FROM (    "
                       "SELECT SUM(IF(FLOOR(my_kode_trans/100)=1 AND kr.jml_pinjaman > ") +
            batas +
            QStringLiteral(
                ",IFNULL(ka.provisi,0),0)) -         SUM(IF(FLOOR(my_kode_trans/100)=2 AND kr.jml_pinjaman > ") +
            batas +
            QStringLiteral(",IFNULL(ka.provisi,0),0)) AS jml_provisi,    "
                           "SUM(IF(FLOOR(my_kode_trans/100)=1,IFNULL(ka.adm_lainnya,0),0)) -         "
                           "SUM(IF(FLOOR(my_kode_trans/100)=2,IFNULL(ka.adm_lainnya,0),0)) AS jml_adm,    "
                           "SUM(IF(FLOOR(my_kode_trans/100)=1,IFNULL(ka.biaya,0),0)) -         "
                           "SUM(IF(FLOOR(my_kode_trans/100)=2,IFNULL(ka.biaya,0),0)) AS jml_biaya    FROM ") +
            m_db + QStringLiteral(".kre_accru_kyd ka       LEFT JOIN ") + m_db +
            QStringLiteral(".kredit kr ON kr.no_rekening=ka.no_rekening    WHERE tgl_trans <= ") + m_tgl +
            QStringLiteral("     AND kr.jml_pinjaman > IF(kr.kode_produk=") + produk + u',' + u'0' + u',' + batas +
            QStringLiteral(")      AND ka.kode_kantor in (SELECT kode_kantor FROM ") + m_db + officeSubquery() +
            QStringLiteral("   GROUP BY ka.no_rekening     ) xx "));
    if (!rs)
        return std::nullopt;
    Accruals a;
    // With no rows, every field stays as Accruals default-constructs it.
    if (!rs->rows.isEmpty()) {
        const QVariantList& row = rs->rows.first();
        a.provisi = EodNumber(row.value(rs->columnIndex(QStringLiteral("saldo_provisi"))));
        a.adm = EodNumber(row.value(rs->columnIndex(QStringLiteral("saldo_adm"))));
        a.biaya = EodNumber(row.value(rs->columnIndex(QStringLiteral("saldo_biaya"))));
    }
    return a;
}

} // namespace tvx
