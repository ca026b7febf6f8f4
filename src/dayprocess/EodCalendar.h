#pragma once

#include <QDate>
#include <QString>

// Days closed together with a date: a Saturday brings its Sunday, and the
// non-working days (IsHoliday) that follow the date are closed with it.
namespace tvx {

// The last day E of the range closed together with d: the day before the
// first working day after d (after d's Sunday when d is a Saturday).
QDate ClosingRangeEnd(const QDate& d);

// The question that confirms a run for d closing up to e.
QString ClosingRangeQuestion(const QDate& d, const QDate& e);

// The last non-working day P of the closing range that starts at d, as the
// inter-bank deposit interest uses it.
QDate InterBankClosingDay(const QDate& d);

} // namespace tvx
