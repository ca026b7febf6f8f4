/*
 * Tests the date helpers: SQL literals quoted in a fixed format whatever the process locale, and
 * the long date written with Indonesian month names.
 */
#include "foundation/util/Dates.h"

#include <gtest/gtest.h>

using namespace tvx;

TEST(Dates, SqlLiteralsIgnoreTheProcessFormats)
{
    const QDateTime t(QDate(2024, 1, 5), QTime(14, 7, 3));
    EXPECT_EQ(SqlDate(t.date()), "'2024-01-05'");
    EXPECT_EQ(SqlDateTime(t), "'2024-01-05 14:07:03'");
    EXPECT_EQ(SqlTime(t), "'14:07:03'");
    // The zero date is written like any other date, without being treated as blank.
    EXPECT_EQ(SqlDate(ZeroDate()), "'1899-12-30'");
}

TEST(Dates, LongDateUsesIndonesianMonthNames)
{
    EXPECT_EQ(LongDateId(QDate(2024, 1, 5)), "05 Januari 2024");
    EXPECT_EQ(LongDateId(QDate(2024, 2, 29)), "29 Pebruari 2024");
    EXPECT_EQ(LongDateId(QDate(2023, 12, 31)), "31 Desember 2023");
    const char* months[] = {"Januari", "Pebruari", "Maret",     "April",   "Mei",      "Juni",
                            "Juli",    "Agustus",  "September", "Oktober", "November", "Desember"};
    // The month index runs from 1 to 12 and is checked against the same spellings the long dates
    // above use.
    for (int m = 1; m <= 12; ++m)
        EXPECT_EQ(IndonesianMonthName(m), QString::fromLatin1(months[m - 1]));
}
