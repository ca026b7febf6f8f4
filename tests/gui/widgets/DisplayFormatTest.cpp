/*
 * Checks FormatDisplayValue against a table of values, formats and expected texts: grouped amounts
 * rounded half away from zero to the format's decimals, decimal text kept exact beyond double
 * precision, dates shown by day, and nulls, non-numbers or an empty format left as plain text.
 */
#include "widgets/DisplayFormat.h"

#include <QDate>
#include <QDateTime>

#include <gtest/gtest.h>

using namespace tvx;

TEST(DisplayFormat, FormatsAmountsCountsAndDates)
{
    struct Case {
        QVariant value;
        QString format;
        QString shown;
    };
    // A tiny negative such as -0.004 rounds to "0.00" with no minus sign, and a date-time under a
    // date-only format loses its time.
    const Case cases[] = {
        {QString("1234567.5"), "#,#0.00", "1,234,567.50"},
        {QString("-1234.565"), "#,#0.00", "-1,234.57"},
        {QString("0.004"), "#,#0.00", "0.00"},
        {QString("-0.004"), "#,#0.00", "0.00"},
        {QString("999.995"), "#,#0.00", "1,000.00"},
        {QString("98765432109876543.21"), "#,#0.00", "98,765,432,109,876,543.21"},
        {qlonglong(1234567), "#,#0", "1,234,567"},
        {QString("1234.5"), "#,#0", "1,235"},
        {12.5, "#,#0.00", "12.50"},
        {qlonglong(7), "#,#0.00", "7.00"},
        {QDate(2024, 2, 29), "dd/MM/yyyy", "29/02/2024"},
        {QDateTime(QDate(2024, 1, 5), QTime(14, 7, 33)), "dd/MM/yyyy", "05/01/2024"},
        {QString("2024-01-05"), "dd/MM/yyyy", "05/01/2024"},
        {QVariant(), "#,#0.00", ""},
        {QString("bukan angka"), "#,#0.00", "bukan angka"},
        {QString("teks"), "", "teks"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatDisplayValue(c.value, c.format), c.shown)
            << c.value.toString().toStdString() << " as " << c.format.toStdString();
}
