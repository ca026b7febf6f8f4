/*
 * Builds the SQL condition text for the journal browser: one master condition from the filter
 * inputs, plus the detail condition and order for one journal. Every typed value passes through
 * QuotedStr.
 */
#include "JournalFilter.h"

#include "foundation/util/Dates.h"
#include "foundation/util/SqlQuote.h"
#include "foundation/util/Text.h"

namespace tvx {

QString JournalMasterWhere(const JournalFilterInput& in)
{
    const QString office = QuotedStr(in.office);
    const QString branch = QuotedStr(in.branch);
    QString where;
    // An office of "*" (spaces ignored) adds no office condition. Otherwise consolidation chooses
    // between the single office and all offices of its branch, narrowed further when a cost centre
    // is typed.
    if (in.office.trimmed() != u"*") {
        if (IsBlank(in.costCenter) || !in.consolidated) {
            where = in.consolidated ? QStringLiteral("WHERE kode_kantor IN (SELECT kode_kantor FROM ") + in.db +
                                          QStringLiteral(".app_kode_kantor WHERE kode_cabang=") + branch + u')'
                                    : QStringLiteral("WHERE kode_kantor=") + office;
        } else {
            where = QStringLiteral("WHERE kode_kantor IN (SELECT kode_kantor    FROM ") + in.db +
                    QStringLiteral(".app_kode_kantor    WHERE kode_cabang=") + branch +
                    QStringLiteral(") AND cost_center=") + QuotedStr(in.costCenter) +
                    QStringLiteral(" AND kode_cabang=") + branch;
        }
    }
    const QString pattern = QuotedStr(u'%' + in.voucher + u'%');
    // dates starts with " AND " so it can follow the office part. mid(5) drops those five
    // characters when there is no office part.
    QString dates = QStringLiteral(" AND tgl_trans BETWEEN ") + SqlDate(in.from) + QStringLiteral(" AND ") +
                    SqlDate(in.to) + QStringLiteral(" AND (no_bukti LIKE ") + pattern +
                    QStringLiteral("       OR uraian LIKE ") + pattern + u')';
    if (where.isEmpty()) // all offices: the date and voucher conditions alone
        return QStringLiteral("WHERE ") + dates.mid(5);
    return where + dates;
}

QString JournalDetailWhere(const QString& transId) { return QStringLiteral("WHERE master_id=") + QuotedStr(transId); }

// IF(kredit=0,0,1) sorts lines with a zero credit before the others.
QString JournalDetailOrder() { return QStringLiteral("ORDER BY IF(td.kredit=0,0,1), td.trans_id"); }

} // namespace tvx
