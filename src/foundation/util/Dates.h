#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

// Date helpers. SQL literals never depend on the process formats.
namespace tvx {

// The zero date of the core system (a date-time of 0).
QDate ZeroDate();

QString SqlDate(const QDate& d);
QString SqlDate(const QDateTime& d);
QString SqlDateTime(const QDateTime& d);
QString SqlTime(const QTime& t);
QString SqlTime(const QDateTime& d);

// Indonesian month name, 1-based ("Pebruari" for February).
QString IndonesianMonthName(int month);

// "05 Januari 2024".
QString LongDateId(const QDate& d);
QString LongDateId(const QDateTime& d);

} // namespace tvx
