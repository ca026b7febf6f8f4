/*
 * Formats dates and times as quoted SQL literals with fixed patterns, and builds Indonesian long
 * dates from a fixed month table.
 */
#include "Dates.h"

namespace tvx {

QDate ZeroDate() { return QDate(1899, 12, 30); }

QString SqlDate(const QDate& d) { return u'\'' + d.toString(u"yyyy-MM-dd") + u'\''; }

QString SqlDate(const QDateTime& d) { return SqlDate(d.date()); }

QString SqlDateTime(const QDateTime& d) { return u'\'' + d.toString(u"yyyy-MM-dd HH:mm:ss") + u'\''; }

QString SqlTime(const QTime& t) { return u'\'' + t.toString(u"HH:mm:ss") + u'\''; }

QString SqlTime(const QDateTime& d) { return SqlTime(d.time()); }

QString IndonesianMonthName(int month)
{
    static const char* const names[] = {"Januari", "Pebruari", "Maret",     "April",   "Mei",      "Juni",
                                        "Juli",    "Agustus",  "September", "Oktober", "November", "Desember"};
    if (month < 1 || month > 12)
        return QString();
    return QString::fromLatin1(names[month - 1]);
}

QString LongDateId(const QDate& d)
{
    // Day and year are cut from the fixed-width text. 5 January 2024 gives "05/01/2024", so
    // left(2) is "05", mid(6, 4) is "2024", and the result is "05 Januari 2024".
    const QString text = d.toString(u"dd/MM/yyyy");
    return text.left(2) + u' ' + IndonesianMonthName(d.month()) + u' ' + text.mid(6, 4);
}

QString LongDateId(const QDateTime& d) { return LongDateId(d.date()); }

} // namespace tvx
