/*
 * Tests a decimal type that holds server amounts exactly. It reads text into an exact value and
 * writes it back, and it adds without the drift doubles show. It compares by value whatever the
 * scale, reports overflow by throwing DecimalOverflow, and converts from and to double. Each test
 * parses its inputs through the helper d.
 */
#include "foundation/util/Decimal.h"

#include <gtest/gtest.h>

namespace tvx::test {
namespace {

// Parses through fromText and records a failure naming the text when nothing comes back; the
// default Decimal returned then lets the remaining checks still run and report.
Decimal d(const char* text)
{
    const std::optional<Decimal> v = Decimal::fromText(QString::fromLatin1(text));
    EXPECT_TRUE(v.has_value()) << text;
    return v.value_or(Decimal());
}

TEST(Decimal, ReadsTheServersTextExactlyAndWritesItBack)
{
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"6903509467.04", "6903509467.04"},
        {"-1234.50", "-1234.50"},
        {" +7 ", "7"},
        {".5", "0.5"},
        {"0.05", "0.05"},
        {"-0.00", "0.00"},
        {"1.5E+3", "1500"},
        {"25e-2", "0.25"},
        {"007.10", "7.10"},
        {"0.100000000000000", "0.100000000000"},
    };
    // The scale the text gives is kept ("-1234.50" keeps its zero) and a zero's sign is dropped.
    // Exponents are applied, so "25e-2" becomes 0.25. Fraction places are cut to twelve, so
    // "0.100000000000000" prints as "0.100000000000".
    for (const auto& c : cases)
        EXPECT_EQ(d(c.in).toString(), QString::fromLatin1(c.out)) << c.in;
    // Refused: no digits, a comma, trailing letters, an exponent without digits, two points,
    // twenty integer digits, and a nonzero thirteenth fraction place.
    for (const char* bad : {"", "-", ".", "1,5", "12a", "1e", "1.2.3", "99999999999999999999", "0.0000000000001"})
        EXPECT_FALSE(Decimal::fromText(QString::fromLatin1(bad)).has_value()) << bad;
}

// The false alarm of a balanced day: the ledger's per-account balances
// added up in doubles miss the nominative total the server summed exactly.
TEST(Decimal, SumsAreExactWhereDoublesDrift)
{
    const char* parts[] = {"599358402.53", "-633028149.02", "314428357.09", "616012381.82"};
    Decimal exact;
    double floating = 0;
    for (const char* p : parts) {
        exact += d(p);
        floating += QString::fromLatin1(p).toDouble();
    }
    EXPECT_EQ(exact, d("896770992.42"));
    EXPECT_NE(floating, 896770992.42); // 896770992.4200001: the drift the exact sum avoids
    EXPECT_EQ(d("0.1") + d("0.2"), d("0.3"));
    // The result takes the larger scale: 10 - 10.001 prints with three places as -0.001.
    EXPECT_EQ((d("10") - d("10.001")).toString(), "-0.001");
}

TEST(Decimal, ComparesByValueWhateverItsScale)
{
    EXPECT_EQ(d("1.50"), d("1.5"));
    EXPECT_LT(d("-2"), d("-1.99"));
    EXPECT_GT(d("0.001"), Decimal());
    EXPECT_NE(d("0.001"), Decimal()); // a difference below a cent is still a difference
    EXPECT_EQ(d("-3.25").abs(), d("3.25"));
    EXPECT_TRUE(d("0.000").isZero());
    EXPECT_EQ(d("-0.01").sign(), -1);
    // Too large to share a scale: still ordered.
    EXPECT_GT(d("9000000000000000"), d("0.000000000001"));
    EXPECT_LT(d("-9000000000000000"), d("-0.000000000001"));
}

TEST(Decimal, OverflowIsReportedNotWrapped)
{
    EXPECT_THROW(d("9000000000000000000") + d("9000000000000000000"), DecimalOverflow);
    // 90000000 brought to the twelve places of 0.000000000001 would be 9e19 units, so the
    // rescaling alone overflows, though the sum is small.
    EXPECT_THROW(d("90000000") + d("0.000000000001"), DecimalOverflow);
}

TEST(Decimal, FromDoubleTakesTheNumberTheDoubleStandsFor)
{
    // The double is read as its shortest decimal text, so 0.1 gives exactly 0.1 and not its binary
    // expansion.
    EXPECT_EQ(Decimal::fromDouble(12.5).toString(), "12.5");
    EXPECT_EQ(Decimal::fromDouble(0.1), d("0.1"));
    EXPECT_EQ(Decimal::fromDouble(-1234567.89), d("-1234567.89"));
    EXPECT_EQ(Decimal::fromDouble(1e15), d("1000000000000000"));
    EXPECT_DOUBLE_EQ(d("-1234.5").toDouble(), -1234.5);
}

} // namespace
} // namespace tvx::test
