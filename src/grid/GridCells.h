#pragma once

#include "foundation/db/Field.h"

#include <QString>
#include <QVariant>

#include <string>

namespace tvx {

struct GridColumn;

// How a column's shown text comes from a cell's wire text (the bytes the
// server sent), so that filters and searches over many rows need not make
// a value and a formatted string per cell. Slow: only the value and its
// formatting give the shown text.
enum class ShownForm { Raw, Date, DateTime, DateAndTime, Number, Empty, Slow };

struct ColumnPlan {
    ShownForm form = ShownForm::Slow;
    FieldKind kind = FieldKind::Text;
    int decimals = 0;     // Number
    bool grouped = false; // Number
    // Every cell's shown digits come from its wire text (see
    // ShownDigitsFromWire), whatever the server sends for the field.
    bool wireDigits = false;
};

ColumnPlan PlanColumn(const FieldInfo& field, const GridColumn& settings);

// Whether a non-NULL wire cell shows as its own bytes (Raw form).
bool WireIsShown(const ColumnPlan& plan, const char* data, unsigned long length);

// The shown text of a wire cell (data null for NULL) into out; false when
// this cell needs the slow way.
bool ShownFromWire(const ColumnPlan& plan, const char* data, unsigned long length,
                   std::string& out);

// Whether every run of digits in the shown text of a wire cell (data null
// for NULL) is part of a run of digits of the wire text itself: then a
// needle of digits that the wire text lacks is not in the shown text
// either. True for NULL, raw, date and time forms, and numbers whose
// fraction already has the shown decimals; false where the shown text
// adds digits (padding, rounding) or needs the value.
bool ShownDigitsFromWire(const ColumnPlan& plan, const char* data, unsigned long length);

// FormatDecimalText on UTF-8 bytes: false when the text is not a plain
// decimal number.
bool FormatDecimalBytes(const char* s, size_t n, int decimals, bool grouped, std::string& out);

// A shown text against a filter without case: a part of it, or the whole
// of it. Works on UTF-8 bytes where that gives the same answer as the text
// comparison, and says when it cannot decide.
class TextMatcher {
public:
    TextMatcher(const QString& needle, bool whole);

    enum Result { No, Yes, Undecided };
    Result matchBytes(const char* data, size_t length) const;
    // The needle is one or more ASCII digits (no case to fold).
    bool digitsOnly() const { return m_digits; }
    // Whether the bytes hold a digits-only needle anywhere (a quick look
    // over many cells at once, their length headers included).
    bool foundIn(const char* data, size_t length) const { return findIn(data, length) != nullptr; }
    // Where a digits-only needle first is in the bytes; null when nowhere.
    const char* findIn(const char* data, size_t length) const;
    bool matchText(const QString& shown) const;
    bool matches(const std::string& shown) const;

private:
    QString m_needle;
    std::string m_lower; // ASCII needle in lower case
    bool m_whole;
    bool m_ascii = false;
    bool m_letters = false;
    bool m_digits = false;
};

// A wire cell (data null for NULL) against a filter, by its wire text
// alone: Undecided when the shown text needs the value. buf is scratch.
// Needs nothing but its arguments, so any thread may call it.
TextMatcher::Result MatchWireCell(const ColumnPlan& plan, const TextMatcher& matcher,
                                  const char* data, unsigned long length, std::string& buf);

// Sort order of cell values: NULL first, then numbers, dates and times by
// value, then text without case (by code point of the case-folded text).
// A text that reads as a number sorts as that number.
struct SortKey {
    int rank = 0;       // 0 NULL, 1 number or time, 2 text
    double number = 0;  // rank 1
    std::string text;   // rank 2: case-folded UTF-8
};
SortKey SortKeyOfValue(const QVariant& value);
// From wire text; false when the cell needs the value (SortKeyOfValue).
bool SortKeyOfWire(FieldKind kind, const char* data, unsigned long length, SortKey& key,
                   bool wantText);

// A number in a cell for footer sums: the value's text read as a number.
bool NumberOfWire(FieldKind kind, const char* data, unsigned long length, double& out);

} // namespace tvx
