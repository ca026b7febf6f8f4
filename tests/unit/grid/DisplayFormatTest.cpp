/*
 * Tests FormatDisplayValue on amounts, counts and dates, including values given as text. It also
 * tests NumberOfWire, which must read decimal wire text into exactly the double std::from_chars
 * gives, bit for bit.
 */
#include "grid/DisplayFormat.h"
#include "grid/GridCells.h"

#include <QDate>
#include <QDateTime>

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cstring>

using namespace tvx;

TEST(DisplayFormat, FormatsAmountsCountsAndDates)
{
    struct Case {
        QVariant value;
        QString format;
        QString shown;
    };
    // Decimal text is rounded half away from zero without passing through a double: -1234.565
    // shows -1,234.57 and 999.995 carries to 1,000.00. A negative that rounds to zero shows no
    // sign. A 20-digit amount stays exact. Integers under a decimal format get zeros. ISO date
    // text is formatted like a QDate. Null shows empty, and text that is no number, or has no
    // format, shows as it is.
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

// Numbers read from the wire (sort keys, footer sums) are the doubles the
// standard parser gives, to the last bit, also where the quick reading of
// plain decimals hands over to it.
TEST(WireNumbers, ReadAsTheStandardParserReadsThem)
{
    const char* texts[] = {"0",
                           "-0",
                           "7",
                           "-0.00",
                           "0.10",
                           "0.1",
                           "19900.00",
                           "-1990.50",
                           "990000000.99",
                           "123456789012345",
                           "1234567890123456",
                           "0.000000000000000000001",
                           "0.0000000000000000000000001",
                           "999999999999999.9",
                           "12345678901234.56",
                           "99999999999999999999",
                           "1e5",
                           "5.",
                           ".5",
                           "-.5",
                           " 7 ",
                           "+5",
                           "1.5e-3",
                           "00012.50",
                           "9007199254740993",
                           "0.30000000000000004"};
    for (const char* text : texts) {
        const size_t n = std::strlen(text);
        double wire = 0;
        ASSERT_TRUE(NumberOfWire(CellType{FieldKind::Decimal, false}, text, n, wire)) << text;
        // What the standard parser reads, spaces and a plus sign aside.
        std::string plain(text);
        plain.erase(std::remove(plain.begin(), plain.end(), ' '), plain.end());
        if (!plain.empty() && plain[0] == '+')
            plain.erase(0, 1);
        double expected = 0;
        const auto r = std::from_chars(plain.data(), plain.data() + plain.size(), expected);
        // A failed or partial parse counts as 0, the value a non-number adds to a sum.
        if (r.ec != std::errc() || r.ptr != plain.data() + plain.size())
            expected = 0; // not a number: no part of a sum
        // memcmp compares bit patterns, so "-0" and "-0.00" must give negative zero; EXPECT_EQ on
        // doubles would take 0 and -0 as equal.
        EXPECT_EQ(std::memcmp(&wire, &expected, sizeof wire), 0) << text << ": " << wire << " against " << expected;
    }
}
