/*
 * Tests ConvertCell, which turns a cell's wire bytes and length into a QVariant according to the
 * column's FieldInfo. fieldOf builds a field of one kind, and cell passes a C string together with
 * its length. The cases cover dates and times read into Qt types, values those types cannot hold
 * kept as text, and BIT columns read as integers from their bytes.
 */
#include "foundation/db/Field.h"
#include "foundation/db/WireValue.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <mysql.h>

#include <gtest/gtest.h>

#include <string>
#include <utility>

using namespace tvx;

namespace {

FieldInfo fieldOf(FieldKind kind)
{
    FieldInfo field;
    field.kind = kind;
    return field;
}

QVariant cell(FieldKind kind, const char* text)
{
    // The length comes from qstrlen, so texts given to cell cannot contain a NUL byte.
    return ConvertCell(fieldOf(kind), text, static_cast<unsigned long>(qstrlen(text)));
}

TEST(ConvertCell, DatesAndTimesReadFromTheirWireForm)
{
    EXPECT_EQ(cell(FieldKind::Date, "2024-02-29").toDate(), QDate(2024, 2, 29));
    EXPECT_EQ(cell(FieldKind::DateTime, "2024-01-05 14:07:33").toDateTime(),
              QDateTime(QDate(2024, 1, 5), QTime(14, 7, 33)));
    // ".25" is read as 250 ms, and ".123000" as 123 ms, because the trailing zeros carry no
    // milliseconds.
    EXPECT_EQ(cell(FieldKind::DateTime, "2024-01-05 14:07:33.25").toDateTime(),
              QDateTime(QDate(2024, 1, 5), QTime(14, 7, 33, 250)));
    EXPECT_EQ(cell(FieldKind::DateTime, "2024-01-05 14:07:33.123000").toDateTime(),
              QDateTime(QDate(2024, 1, 5), QTime(14, 7, 33, 123)));
    EXPECT_EQ(cell(FieldKind::Time, "08:30:00").toTime(), QTime(8, 30));
    EXPECT_EQ(cell(FieldKind::Time, "08:30:00.500").toTime(), QTime(8, 30, 0, 500));
    // A null pointer is an SQL NULL and gives a null QVariant.
    EXPECT_TRUE(ConvertCell(fieldOf(FieldKind::Date), nullptr, 0).isNull());
}

// What a date or a time of the client cannot hold as it is stays the
// server's text, never NULL: a change must find the value again.
TEST(ConvertCell, ValuesTheClientCannotHoldStayTheServersText)
{
    // The cases are zero dates, month 0, 29 February of the non-leap year 2023, a non-digit, a
    // microsecond fraction (".123456") that milliseconds cannot hold, a time past 24 hours and a
    // negative time; each must come back as a QString equal to its input.
    for (const auto& [kind, text] :
         {std::pair{FieldKind::Date, "0000-00-00"}, std::pair{FieldKind::Date, "2024-00-15"},
          std::pair{FieldKind::Date, "2023-02-29"}, std::pair{FieldKind::Date, "2024-1x-01"},
          std::pair{FieldKind::DateTime, "0000-00-00 00:00:00"},
          std::pair{FieldKind::DateTime, "2024-01-05 14:07:33.123456"}, std::pair{FieldKind::Time, "08:30:00.500123"},
          std::pair{FieldKind::Time, "838:59:59"}, std::pair{FieldKind::Time, "-01:00:00"}}) {
        const QVariant v = cell(kind, text);
        EXPECT_EQ(v.typeId(), QMetaType::QString) << text;
        EXPECT_EQ(v.toString(), text);
    }
}

// BIT columns read their bytes, also bytes that look like digits.
TEST(ConvertCell, BitColumnsReadTheirBytes)
{
    FieldInfo bit = fieldOf(FieldKind::Integer);
    bit.mysqlType = MYSQL_TYPE_BIT;
    struct Case {
        std::string bytes;
        quint64 value;
    };
    // The bytes are read big-endian: "12" is 0x31 then 0x32, giving 0x3132. The eight-byte case
    // sets only the top and bottom bits, so a dropped or reordered byte would show.
    const Case cases[] = {{std::string("\x00", 1), 0},
                          {"\x01", 1},
                          {"1", 0x31},
                          {"12", 0x3132},
                          {std::string("\x80\x00\x00\x00\x00\x00\x00\x01", 8), 0x8000000000000001ULL}};
    for (const Case& c : cases) {
        const QVariant v = ConvertCell(bit, c.bytes.data(), (unsigned long)c.bytes.size());
        EXPECT_EQ(v.toULongLong(), c.value) << c.bytes;
        EXPECT_EQ(v.typeId(), QMetaType::ULongLong) << c.bytes;
    }
    // Integers stay integers, whatever their digits.
    FieldInfo integer = fieldOf(FieldKind::Integer);
    integer.mysqlType = MYSQL_TYPE_LONG;
    // For MYSQL_TYPE_LONG the same two bytes are parsed as decimal digits, giving 12 rather than
    // 0x3132.
    EXPECT_EQ(ConvertCell(integer, "12", 2).toLongLong(), 12);
}

} // namespace
