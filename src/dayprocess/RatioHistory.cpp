/*
 * Builds the twelve months ending at d's month for one branch, or for every office when kantor is
 * "*". Each month holds the NPL, FID and CR percentages. Each switched-on ratio runs one grouped
 * query on its own table, and each returned row is placed into its month by a month index.
 */
#include "RatioHistory.h"

#include "EodNumbers.h"

#include "foundation/config/Session.h"
#include "foundation/db/SqlLookups.h"
#include "foundation/db/SqlText.h"
#include "foundation/db/Tdm_bpr1.h"
#include "foundation/util/SqlQuote.h"

namespace tvx {
namespace {

// The month index runs across years, e.g. February 2024 gives 2024*12+2 = 24290.
int monthIndex(int year, int month) { return year * 12 + month; }

} // namespace

QList<RatioMonth> RatioHistory(const QString& kantor, const QDate& d)
{
    const QString db = Var().CoreDatabase;
    const int last = monthIndex(d.year(), d.month());
    QList<RatioMonth> months;
    // The -1 shift turns the 1-based index back into a year and month, so that December stays in
    // its own year. Example: for d in February 2024, last is 24290 and the first slot i=24279
    // gives year 24278/12 = 2023 and month 24278%12+1 = 3, so March 2023; the last slot gives
    // February 2024.
    for (int i = last - 11; i <= last; ++i)
        months.append({(i - 1) / 12, (i - 1) % 12 + 1, 0, 0, 0});

    // Both branches close the subquery's parenthesis. "*" takes every row of app_kode_kantor; any
    // other key takes the offices of that branch.
    const QString offices = kantor == u"*"
                                ? QStringLiteral(".app_kode_kantor)")
                                : QStringLiteral(".app_kode_kantor WHERE kode_cabang = ") + QuotedStr(kantor) + u')';
    auto fill = [&](const QString& setting, const QString& total, const QString& table, double RatioMonth::*slot) {
        // Any setting value other than YA leaves this ratio at 0 for all twelve months.
        if (GetParam(setting, QStringLiteral("YA")) != u"YA")
            return;
        const ResultSet rs = CoreConnection().select(
            TagSql(QStringLiteral("SELECT tahun, bulan, ") + total + QStringLiteral(" AS total FROM ") + db + u'.' +
                   table + QStringLiteral(" WHERE kode_kantor IN (SELECT kode_kantor FROM ") + db + offices +
                   QStringLiteral(" AND (tahun * 12 + bulan) BETWEEN ") + QString::number(last - 11) +
                   QStringLiteral(" AND ") + QString::number(last) + QStringLiteral(" GROUP BY tahun, bulan")));
        for (const QVariantList& row : rs.rows) {
            const int index = monthIndex(row.value(0).toInt(), row.value(1).toInt()) - (last - 11);
            // The position is relative to the first month. Rows outside 0..11 are dropped, and
            // months with no row keep 0.
            if (index >= 0 && index < months.size())
                months[index].*slot = EodNumber(row.value(2)).toDouble();
        }
    };
    fill(QStringLiteral("SETTING_STATUS_NPL"),
         QStringLiteral("ROUND(100 * SUM(IF(kolek_bi <> 1,baki_debet,0)) / SUM(baki_debet),2)"),
         QStringLiteral("status_npl"), &RatioMonth::npl);
    fill(QStringLiteral("SETTING_STATUS_FID"), QStringLiteral("ROUND(100 * SUM(jml_fid) / SUM(jml_pinjaman),2)"),
         QStringLiteral("kpi_kode_group2"), &RatioMonth::fid);
    fill(QStringLiteral("SETTING_STATUS_CR"), QStringLiteral("ROUND(100 * SUM(pembayaran) / SUM(tunggakan+tagihan),2)"),
         QStringLiteral("kpi_kode_group3"), &RatioMonth::cr);
    return months;
}

} // namespace tvx
