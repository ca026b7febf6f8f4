#pragma once

#include "Field.h"

#include <QVariant>

#include <cstddef>

namespace tvx {

// The cells of the text protocol (the bytes the server sends for a value)
// read as values. The dataset makes its values here, and the grid reads
// dates, times and numbers of many cells here without making a value, so
// both read every cell alike.

struct WireDate {
    int year = 0;
    int month = 0;
    int day = 0;
};

struct WireTime {
    int hour = 0;
    int minute = 0;
    int second = 0;
    int msec = 0; // from the first three digits of a fraction
};

// "yyyy-mm-dd", a day of the calendar: the zero date and days such as
// 2023-02-29 or 2024-00-15, which a server may keep, are none.
bool ReadWireDate(const char* data, unsigned long length, WireDate& date);
// "yyyy-mm-dd hh:mm:ss", with a fraction or not. A fraction finer than
// milliseconds (non-zero digits past the third) is none the client holds.
bool ReadWireDateTime(const char* data, unsigned long length, WireDate& date, WireTime& time);
// "hh:mm:ss", with a fraction as above or none, within a day: durations
// such as "838:59:59" or "-01:00:00" are no time of day.
bool ReadWireTime(const char* data, unsigned long length, WireTime& time);

// A number written as text (blanks around it and a leading "+" allowed),
// read as the standard parser reads it, to the last bit; plain decimals of
// up to 15 digits are read without it, which is quicker. False when the
// text is no number.
bool ReadWireNumber(const char* data, size_t length, double& out);

// A BIT cell: its bytes, most significant first.
quint64 ReadWireBits(const char* data, unsigned long length);

// The value of a cell (data null for SQL NULL) of the field: Integer
// qint64 (quint64 past its range; BIT columns by their bits), Decimal the
// exact digits as QString, Float double, Text QString, Date QDate,
// DateTime QDateTime and Time QTime (both with milliseconds), Bytes
// QByteArray. A date or time the client cannot represent: see
// UnrepresentableCell.
QVariant ConvertCell(const FieldInfo& field, const char* data, unsigned long length);

// A date, date-time or time cell that is none of the client's values (the
// zero date, a duration beyond a day, a fraction finer than milliseconds)
// stays the server's text, never NULL: a change must find it again.
QVariant UnrepresentableCell(const char* data, unsigned long length);

} // namespace tvx
