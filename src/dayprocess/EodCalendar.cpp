/*
 * Date arithmetic for the closing range, built on IsHoliday, plus the confirmation text for that
 * range.
 */
#include "EodCalendar.h"

#include "foundation/db/SqlLookups.h"
#include "foundation/util/Dates.h"

namespace tvx {
namespace {

bool isSaturday(const QDate& d) { return d.dayOfWeek() == 6; }
bool isSunday(const QDate& d) { return d.dayOfWeek() == 7; }

} // namespace

QDate ClosingRangeEnd(const QDate& d)
{
    // For a Saturday the search starts at Monday, so the range always takes in its Sunday.
    const int k = isSaturday(d) ? 1 : 0;
    int i = k + 1;
    while (IsHoliday(d.addDays(i)))
        ++i;
    // For a Tuesday whose Wednesday is a holiday and whose Thursday is not, i goes 1→2→stop and
    // the result is Wednesday.
    return d.addDays(i - 1);
}

QString ClosingRangeQuestion(const QDate& d, const QDate& e)
{
    // A Saturday names both ends. Any other day names only the end.
    const QString range = isSaturday(d) ? QStringLiteral("Cek Proses tutup hari tgl ") + LongDateId(d) +
                                              QStringLiteral(" s/d ") + LongDateId(e)
                                        : QStringLiteral("Cek Proses tutup hari s/d tgl ") + LongDateId(e);
    return QStringLiteral("Yakin ingin melakukan ") + range + QStringLiteral(" ?");
}

QDate InterBankClosingDay(const QDate& d)
{
    int a = isSaturday(d) ? 1 : 0;
    // A Sunday reached inside the loop is stepped over without asking IsHoliday. For a Friday
    // whose Saturday is a holiday, a goes 0→1→2, and the result is that Sunday when Monday works.
    while (IsHoliday(d.addDays(a + 1))) {
        ++a;
        if (isSunday(d.addDays(a + 1)))
            ++a;
    }
    return d.addDays(a);
}

} // namespace tvx
