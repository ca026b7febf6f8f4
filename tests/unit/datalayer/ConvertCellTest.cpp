#include "foundation/db/Connection.h"
#include "foundation/db/Field.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <gtest/gtest.h>

#include <utility>

using namespace tvx;

namespace {

QVariant cell(FieldKind kind, const char* text)
{
    return ConvertCell(kind, text, static_cast<unsigned long>(qstrlen(text)));
}

TEST(ConvertCell, DatesAndTimesReadFromTheirWireForm)
{
    EXPECT_EQ(cell(FieldKind::Date, "2024-02-29").toDate(), QDate(2024, 2, 29));
    EXPECT_EQ(cell(FieldKind::DateTime, "2024-01-05 14:07:33").toDateTime(),
              QDateTime(QDate(2024, 1, 5), QTime(14, 7, 33)));
    EXPECT_EQ(cell(FieldKind::DateTime, "2024-01-05 14:07:33.25").toDateTime(),
              QDateTime(QDate(2024, 1, 5), QTime(14, 7, 33, 250)));
    EXPECT_EQ(cell(FieldKind::DateTime, "2024-01-05 14:07:33.123000").toDateTime(),
              QDateTime(QDate(2024, 1, 5), QTime(14, 7, 33, 123)));
    EXPECT_EQ(cell(FieldKind::Time, "08:30:00").toTime(), QTime(8, 30));
    EXPECT_EQ(cell(FieldKind::Time, "08:30:00.500").toTime(), QTime(8, 30, 0, 500));
    EXPECT_TRUE(ConvertCell(FieldKind::Date, nullptr, 0).isNull());
}

// What a date or a time of the client cannot hold as it is stays the
// server's text, never NULL: a change must find the value again.
TEST(ConvertCell, ValuesTheClientCannotHoldStayTheServersText)
{
    for (const auto& [kind, text] : {std::pair{FieldKind::Date, "0000-00-00"},
                                     std::pair{FieldKind::Date, "2024-00-15"},
                                     std::pair{FieldKind::Date, "2023-02-29"},
                                     std::pair{FieldKind::Date, "2024-1x-01"},
                                     std::pair{FieldKind::DateTime, "0000-00-00 00:00:00"},
                                     std::pair{FieldKind::DateTime, "2024-01-05 14:07:33.123456"},
                                     std::pair{FieldKind::Time, "08:30:00.500123"},
                                     std::pair{FieldKind::Time, "838:59:59"},
                                     std::pair{FieldKind::Time, "-01:00:00"}}) {
        const QVariant v = cell(kind, text);
        EXPECT_EQ(v.typeId(), QMetaType::QString) << text;
        EXPECT_EQ(v.toString(), text);
    }
}

} // namespace
