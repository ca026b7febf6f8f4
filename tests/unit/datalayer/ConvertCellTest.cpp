#include "foundation/db/Connection.h"
#include "foundation/db/Field.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <gtest/gtest.h>

using namespace tvx;

namespace {

QVariant cell(FieldKind kind, const char* text)
{
    return ConvertCell(kind, text, static_cast<unsigned long>(qstrlen(text)));
}

TEST(ConvertCell, DatesAndTimesReadFromTheirWireForm)
{
    EXPECT_EQ(cell(FieldKind::Date, "2024-02-29").toDate(), QDate(2024, 2, 29));
    EXPECT_TRUE(cell(FieldKind::Date, "0000-00-00").isNull());
    EXPECT_TRUE(cell(FieldKind::Date, "2023-02-29").isNull());
    EXPECT_TRUE(cell(FieldKind::Date, "2024-1x-01").isNull());
    EXPECT_EQ(cell(FieldKind::DateTime, "2024-01-05 14:07:33").toDateTime(),
              QDateTime(QDate(2024, 1, 5), QTime(14, 7, 33)));
    EXPECT_EQ(cell(FieldKind::DateTime, "2024-01-05 14:07:33.25").toDateTime(),
              QDateTime(QDate(2024, 1, 5), QTime(14, 7, 33, 250)));
    EXPECT_TRUE(cell(FieldKind::DateTime, "0000-00-00 00:00:00").isNull());
    EXPECT_EQ(cell(FieldKind::Time, "08:30:00").toTime(), QTime(8, 30));
    EXPECT_EQ(cell(FieldKind::Time, "08:30:00.500").toTime(), QTime(8, 30));
    // Durations outside a day stay text.
    EXPECT_EQ(cell(FieldKind::Time, "838:59:59").toString(), "838:59:59");
    EXPECT_EQ(cell(FieldKind::Time, "-01:00:00").toString(), "-01:00:00");
    EXPECT_TRUE(ConvertCell(FieldKind::Date, nullptr, 0).isNull());
}

} // namespace
