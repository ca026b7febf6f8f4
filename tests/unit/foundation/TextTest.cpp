/*
 * Pins the exact results of the string helpers that other screens rely on, through a case table
 * and a few direct checks. It also pins QuotedStr, which builds SQL string literals.
 */
#include "foundation/util/Text.h"

#include <gtest/gtest.h>

using namespace tvx;

namespace {

struct TextCase {
    const char* what;
    QString actual;
    QString expected;
};

TEST(Text, HelpersGiveTheExactResultsOtherScreensQuote)
{
    // GetItem counts from 1 and trims every item but the last, which comes as it stands; an index
    // past the end gives the last item. CopySafe counts from 1, and a length of zero still takes
    // one character. ReplaceAll scans left to right without overlaps and never rescans what it
    // inserted.
    const TextCase cases[] = {
        {"ZeroPad pads", ZeroPad(7, 2), "07"},
        {"ZeroPad zero", ZeroPad(0, 2), "00"},
        {"ZeroPad full width", ZeroPad(25, 2), "25"},
        {"ZeroPad never cuts", ZeroPad(123, 2), "123"},
        {"ReplaceAll deletes", ReplaceAll("{a: b, c: d}", ", ", ""), "{a: bc: d}"},
        {"ReplaceAll longer", ReplaceAll("a=b", "=", "::"), "a::b"},
        {"ReplaceAll no overlap", ReplaceAll("aaa", "aa", "b"), "ba"},
        {"ReplaceAll replacement not rescanned", ReplaceAll("a=b=c", "=", "=="), "a==b==c"},
        {"GetItem trims inner items", GetItem("a; b; c ", 2, ";"), "b"},
        {"GetItem last as it stands", GetItem("a; b; c ", 3, ";"), " c "},
        {"GetItem beyond gives last", GetItem("a; b; c ", 9, ";"), " c "},
        {"GetItem first", GetItem(" a ;b", 1, ";"), "a"},
        {"GetItem without separator", GetItem(" whole ", 2, ";"), " whole "},
        {"LeftStr", LeftStr("abcdef", 3), "abc"},
        {"LeftStr longer than text", LeftStr("ab", 5), "ab"},
        {"LeftStr non-positive", LeftStr("ab", 0), ""},
        {"RightStr", RightStr("abcdef", 2), "ef"},
        {"RightStr longer than text", RightStr("ab", 5), "ab"},
        {"MidFrom", MidFrom("abcdef", 3), "cdef"},
        {"CopySafe", CopySafe("abcdef", 2, 3), "bcd"},
        {"CopySafe cut at end", CopySafe("abcdef", 5, 10), "ef"},
        {"CopySafe zero length takes one", CopySafe("abcdef", 2, 0), "b"},
        {"RepeatChar", RepeatChar(u'-', 4), "----"},
        {"RepeatChar none", RepeatChar(u'-', -1), ""},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(c.actual, c.expected) << c.what;
}

TEST(Text, CountsPositionsAndBlanks)
{
    // Counts separators plus one, so empty text is one item; "x;;y;" has three separators, so four
    // items.
    EXPECT_EQ(CountItems("", ";"), 1);
    EXPECT_EQ(CountItems("x;y", ";"), 2);
    EXPECT_EQ(CountItems("x;;y;", ";"), 4);
    // Positions count from 1, and 0 means not found.
    EXPECT_EQ(PosOf("c", "abc"), 3);
    EXPECT_EQ(PosOf("z", "abc"), 0);
    EXPECT_TRUE(IsBlank("  \t "));
    EXPECT_TRUE(IsBlank(""));
    EXPECT_FALSE(IsBlank(" x "));
}

} // namespace

#include "foundation/util/SqlQuote.h"

TEST(SqlQuote, QuotesSoThatNoValueCanEndItsLiteralEarly)
{
    EXPECT_EQ(QuotedStr("abc"), "'abc'");
    EXPECT_EQ(QuotedStr(""), "''");
    EXPECT_EQ(QuotedStr("O'Brien"), "'O''Brien'");
    // The backslash is doubled and the quote is doubled, so "\'" becomes "\\''" and neither
    // character can close the literal.
    EXPECT_EQ(QuotedStr("a\\' OR 1=1 -- "), "'a\\\\'' OR 1=1 -- '");
    // NUL becomes \0 and Ctrl-Z (0x1A) becomes \Z, the MySQL escapes for them.
    EXPECT_EQ(QuotedStr(QString(QChar(0)) + "x\x1a"), "'\\0x\\Z'");
    // CR LF, non-ASCII letters and double quotes pass through unchanged.
    EXPECT_EQ(QuotedStr(QString::fromUtf8("baris\r\nñ \"kutip\"")), QString::fromUtf8("'baris\r\nñ \"kutip\"'"));
}
