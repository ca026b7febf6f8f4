#pragma once

#include "TextMatcher.h"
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

// field null: rows without wire text (every cell the slow way).
ColumnPlan PlanColumn(const FieldInfo* field, const GridColumn& settings);

// Whether a non-NULL wire cell shows as its own bytes (Raw form).
bool WireIsShown(const ColumnPlan& plan, const char* data, unsigned long length);

// The shown text of a wire cell (data null for NULL) into out; false when
// this cell needs the slow way.
bool ShownFromWire(const ColumnPlan& plan, const char* data, unsigned long length, std::string& out);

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

// A wire cell (data null for NULL) against a filter, by its wire text
// alone: Undecided when the shown text needs the value. buf is scratch.
// Needs nothing but its arguments, so any thread may call it.
TextMatcher::Result MatchWireCell(const ColumnPlan& plan, const TextMatcher& matcher, const char* data,
                                  unsigned long length, std::string& buf);

// How the wire text of a column's cells reads as a value: the field's
// class, and whether its cells are a BIT column's bytes. Columns without a
// field read as Bytes: by their value only.
struct CellType {
    FieldKind kind = FieldKind::Bytes;
    bool bits = false;
};
CellType CellTypeOf(const FieldInfo* field);

// Sort order of cell values: NULL first, then numbers, dates and times by
// value, then text without case (by code point of the case-folded text).
// A text that reads as a number sorts as that number.
struct SortKey {
    int rank = 0;      // 0 NULL, 1 number or time, 2 text
    double number = 0; // rank 1
    std::string text;  // rank 2: case-folded UTF-8
};
SortKey SortKeyOfValue(const QVariant& value);
// The key SortKeyOfValue gives the cell's value, from its wire text; false
// when the cell needs the value.
bool SortKeyOfWire(CellType type, const char* data, unsigned long length, SortKey& key, bool wantText);

// A cell as a number for footer sums: its value's text read as a number,
// 0 when that is no number.
double NumberOfValue(const QVariant& value);
// The same from the wire text; false when the cell needs the value.
bool NumberOfWire(CellType type, const char* data, unsigned long length, double& out);

} // namespace tvx
