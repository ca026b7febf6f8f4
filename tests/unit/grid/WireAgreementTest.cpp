// The grid reads dates, times and numbers of many cells from their wire
// text without making values; what it reads must be what the cells show
// and how their values order and add up, as the one converter makes the
// values. Each tricky cell of each column type, under each display format
// the screens use, is read both ways.
#include "WireRows.h"
#include "foundation/db/WireValue.h"
#include "grid/CellText.h"
#include "grid/GridCells.h"
#include "grid/GridColumn.h"

#include <mysql.h>

#include <gtest/gtest.h>

#include <cstring>

using namespace tvx;
using namespace tvx::test;

namespace {

// One column type under test: a label for failure messages, the field that the converter and the
// planner read, the display formats to try, and the wire cells, NULL included, each of which is
// read under every format.
struct ColumnCase {
    const char* what;
    FieldInfo field;
    std::vector<const char*> formats;
    std::vector<Cell> cells;
};

// The cases are rebuilt on each call. Each column lists edge cells where reading the wire and
// converting are most likely to disagree: zero dates, impossible dates such as 2023-02-29, times
// past 24 hours, leading zeros, trailing microseconds, and 9007199254740993, which is 2^53+1 and
// has no exact double.
std::vector<ColumnCase> columnCases()
{
    const Cell null = std::nullopt;
    return {
        {"text",
         MakeField(FieldKind::Text),
         {""},
         {"Budi", "ani", "\u00d6konom", "\u212Aelvin", "12", " 7 ", "", null, "zeta 1,2", "1e5", "-0.5", "2024-01-05",
          "\u00e9clair", "00:00"}},
        {"integer",
         MakeField(FieldKind::Integer, MYSQL_TYPE_LONG),
         {"", "#,#0", "#,#0.00"},
         {"1200", "-99", "0", "00120", "-007", "9007199254740993", "2024", null}},
        {"decimal",
         MakeField(FieldKind::Decimal, MYSQL_TYPE_NEWDECIMAL, 3),
         {"", "#,#0.00", "#,#0.000", "#,#0"},
         {"1234.565", "-0.004", "99999999.995", "0.000", "-1.500", "10.005", "120.000", null}},
        {"float",
         MakeField(FieldKind::Float, MYSQL_TYPE_DOUBLE),
         {"", "#,#0.00"},
         {"1.5", "-22500000000", "1e-05", "0.1", "99.99", "12", null}},
        {"date",
         MakeField(FieldKind::Date, MYSQL_TYPE_DATE),
         {"", "dd/MM/yyyy", "yyyy"},
         {"2024-01-05", "2024-02-29", "0000-00-00", "2023-02-29", "2024-00-10", "1999-12-31", null}},
        {"date-time",
         MakeField(FieldKind::DateTime, MYSQL_TYPE_DATETIME),
         {"", "dd/MM/yyyy HH:mm:ss", "dd/MM/yyyy"},
         {"2024-01-05 00:00:00", "2023-12-31 23:59:59.250", "2022-06-30 00:00:00.500", "0000-00-00 00:00:00",
          "2024-02-30 10:00:00", "2024-01-05 24:00:00", "2024-01-05 14:07:33.123000", "2024-01-05 14:07:33.123456",
          "2024-01-05 14:07:33.", null}},
        {"time",
         MakeField(FieldKind::Time, MYSQL_TYPE_TIME),
         {"", "HH:mm"},
         {"08:30:00", "08:30:00.500", "08:30:00.500000", "08:30:00.500123", "99:00:00", "-01:00:00", "838:59:59",
          "23:59:59", "00:00:00", null}},
        {"bit",
         MakeField(FieldKind::Integer, MYSQL_TYPE_BIT),
         {"", "#,#0"},
         {std::string("\x01", 1), "1", "12", std::string("\x00", 1), "\xff", null}},
    };
}

// These substrings are looked for in every cell: digits, the separators of dates, times and
// numbers, two letters and a space. Partial and whole matches read from the wire are then held
// against matches on the shown text.
const char* const kNeedles[] = {"0", "1", "2", "5", "9", "00", "12",  "20",  "24", "99", "/",
                                "-", ":", "a", "k", ".", " ",  "1,2", "0.0", ",",  "e"};

// NULL prints as NULL and text prints in quotes, so an empty cell and a NULL cell are told apart
// in failure output.
std::string describe(const ColumnCase& c, const char* format, const Cell& cell)
{
    return std::string(c.what) + " as \"" + format + "\": " + (cell ? "'" + *cell + "'" : "NULL");
}

} // namespace

// Each cell is read once through the converter, as a value and as its shown text, and again
// straight from the wire. Wherever a wire reader gives an answer, that answer must equal the one
// taken from the value. A reader that declines, by returning false or Undecided, is not checked
// for that cell.
TEST(WireAgreement, ShownTextOrderSumsAndMatchesReadFromTheWireAreThoseOfTheValue)
{
    // One scratch buffer is shared by every wire reader. Each call that returns true leaves its
    // text here, so it is read right after the call that filled it.
    std::string buf;
    for (const ColumnCase& c : columnCases()) {
        const CellType type = CellTypeOf(&c.field);
        for (const char* format : c.formats) {
            GridColumn settings;
            settings.format = QString::fromLatin1(format);
            // The plan is made per format because the shown text, and so every wire reading built
            // on it, depends on the format.
            const ColumnPlan plan = PlanColumn(&c.field, settings);
            for (const Cell& cell : c.cells) {
                const std::string what = describe(c, format, cell);
                // A NULL cell reaches the converter and the wire readers as a null pointer with
                // length zero, the same way WireRows::add stores one.
                const char* data = cell ? cell->data() : nullptr;
                const unsigned long length = cell ? (unsigned long)cell->size() : 0;
                const QVariant value = ConvertCell(c.field, data, length);
                const QString shown = ShownText(&settings, value, [&] { return FieldText(value); });

                // A false return means this plan cannot show the cell from the wire text; only the
                // value's shown text is left, and nothing is compared.
                if (ShownFromWire(plan, data, length, buf)) {
                    EXPECT_EQ(QString::fromStdString(buf), shown) << what;
                }

                SortKey wire;
                // Ranks must agree first. The number is compared only for rank 1 and the text only
                // for rank 2, so cells of any other rank agree by rank alone.
                if (SortKeyOfWire(type, data, length, wire, true)) {
                    const SortKey byValue = SortKeyOfValue(value);
                    EXPECT_EQ(wire.rank, byValue.rank) << what;
                    if (wire.rank == 1) {
                        EXPECT_EQ(wire.number, byValue.number) << what;
                    } else if (wire.rank == 2) {
                        EXPECT_EQ(wire.text, byValue.text) << what;
                    }
                }

                double number = 0;
                if (NumberOfWire(type, data, length, number)) {
                    const double byValue = NumberOfValue(value);
                    // The doubles are compared byte for byte rather than with ==. This tells -0.0
                    // from 0.0 and lets a NaN pass only with the same bit pattern, neither of
                    // which == would do.
                    EXPECT_EQ(std::memcmp(&number, &byValue, sizeof number), 0)
                        << what << ": " << number << " against " << byValue;
                }

                for (const char* needle : kNeedles) {
                    const QString n = QString::fromLatin1(needle);
                    // Each needle is tried as a part of the text ("holds") and as the whole text
                    // ("is"). The column filter marks a whole match with a leading '='.
                    for (const bool whole : {false, true}) {
                        const TextMatcher matcher(n, whole);
                        const TextMatcher::Result r = MatchWireCell(plan, matcher, data, length, buf);
                        if (r != TextMatcher::Undecided) {
                            // Only decided answers, Yes or No, must agree with filtering the shown
                            // text.
                            EXPECT_EQ(r == TextMatcher::Yes, MatchesColumnFilter(shown, whole ? u'=' + n : n))
                                << what << (whole ? " is " : " holds ") << needle;
                        }
                    }
                }
                // The whole shown text is found as itself.
                const TextMatcher itself(shown, true);
                // Undecided passes here too; only a definite No for the cell's own shown text
                // fails.
                EXPECT_NE(MatchWireCell(plan, itself, data, length, buf), TextMatcher::No) << what;
            }
        }
    }
}

// Dates and times the client cannot hold show as the server sent them,
// under every date format, whichever way the grid reads them.
TEST(WireAgreement, CellsTheClientCannotHoldShowTheServersText)
{
    struct Case {
        FieldInfo field;
        const char* cell;
    };
    // Each cell has a part outside the calendar or the clock, or six digits of microseconds, and
    // each must come out exactly as sent.
    const Case cases[] = {
        {MakeField(FieldKind::Date, MYSQL_TYPE_DATE), "0000-00-00"},
        {MakeField(FieldKind::Date, MYSQL_TYPE_DATE), "2024-00-15"},
        {MakeField(FieldKind::DateTime, MYSQL_TYPE_DATETIME), "0000-00-00 00:00:00"},
        {MakeField(FieldKind::DateTime, MYSQL_TYPE_DATETIME), "2024-01-05 14:07:33.123456"},
        {MakeField(FieldKind::Time, MYSQL_TYPE_TIME), "838:59:59"},
        {MakeField(FieldKind::Time, MYSQL_TYPE_TIME), "08:30:00.500123"},
    };
    std::string buf;
    for (const Case& c : cases) {
        // The date-time format is tried on date and time cells too; no format may change the sent
        // text.
        for (const char* format : {"", "dd/MM/yyyy", "dd/MM/yyyy HH:mm:ss"}) {
            GridColumn settings;
            settings.format = QString::fromLatin1(format);
            const ColumnPlan plan = PlanColumn(&c.field, settings);
            // strlen is enough here because none of these cells holds a NUL byte.
            const unsigned long length = (unsigned long)std::strlen(c.cell);
            const QVariant value = ConvertCell(c.field, c.cell, length);
            // The wire reading is used when it answers and the value's shown text otherwise, so
            // the expectation holds for whichever path serves the cell.
            const QString shown = ShownFromWire(plan, c.cell, length, buf)
                                      ? QString::fromStdString(buf)
                                      : ShownText(&settings, value, [&] { return FieldText(value); });
            EXPECT_EQ(shown, QString::fromLatin1(c.cell)) << c.cell << " as \"" << format << '"';
        }
    }
}
