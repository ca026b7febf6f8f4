/*
 * Turns the bytes the server sent for a cell (its wire text) into what a grid column shows, sorts
 * by and sums, so that filters, sorts and footer sums over many rows need not build a value per
 * cell. PlanColumn is called once per column: from the field's kind and the column's format it
 * picks a ShownForm. ShownFromWire, ShownDigitsFromWire and MatchWireCell then apply that plan
 * cell by cell, each giving up (false or Undecided) when only the value and its formatting can
 * answer. SortKeyOfWire and NumberOfWire compute from the bytes the same numbers that
 * SortKeyOfValue and NumberOfValue compute from a value, so one column can mix cells read either
 * way.
 */
#include "GridCells.h"

#include "AsciiBytes.h"
#include "DisplayFormat.h"
#include "GridColumn.h"
#include "foundation/db/WireValue.h"

#include <QDate>
#include <QDateTime>

#include <cstring>

namespace tvx {
namespace {

// Reads the day at offset 8, the month at 5 and the year at 0, so it expects a year-month-day wire
// date with one-byte separators. Callers check the text with ReadWireDate or ReadWireDateTime
// first, so these offsets are in range.
void appendDate(std::string& out, const char* s)
{
    out.append(s + 8, 2);
    out += '/';
    out.append(s + 5, 2);
    out += '/';
    out.append(s, 4);
}

// A date-time as one number that keeps its order: milliseconds since the
// start of the Julian day count, as SortKeyOfValue counts a QDateTime.
double dateTimeNumber(const WireDate& d, const WireTime& t)
{
    // One day adds 86400000 and one second adds 1000. The time part stays below one day, so the
    // order is by date, then by time.
    return double(QDate(d.year, d.month, d.day).toJulianDay()) * 86400000.0 +
           ((t.hour * 60 + t.minute) * 60 + t.second) * 1000.0 + t.msec;
}

} // namespace

// A null field leaves the default plan (Slow form, no wire digits): every cell of that column
// takes the slow way.
ColumnPlan PlanColumn(const FieldInfo* info, const GridColumn& settings)
{
    ColumnPlan plan;
    if (!info)
        return plan;
    const FieldInfo& field = *info;
    plan.kind = field.kind;
    // A check box shows no text, so whatever the field is, its shown text is empty.
    if (settings.check) {
        plan.form = ShownForm::Empty;
        return plan;
    }
    const QString& f = settings.format;
    switch (field.kind) {
    case FieldKind::Text:
        // A format on a text column can only be applied to the value.
        plan.form = f.isEmpty() ? ShownForm::Raw : ShownForm::Slow;
        break;
    case FieldKind::Integer:
        // BIT integers keep the Slow form, since their wire bytes are not decimal digits.
        if (field.isBit())
            break;
        [[fallthrough]];
    case FieldKind::Decimal:
        // No format shows the wire text as it is. A numeric format formats the wire digits, with a
        // comma in the format turning grouping on. Any other format stays Slow.
        if (f.isEmpty()) {
            plan.form = ShownForm::Raw;
        } else if (IsNumericFormat(f)) {
            plan.form = ShownForm::Number;
            plan.decimals = NumericFormatDecimals(f);
            plan.grouped = f.contains(u',');
        }
        break;
    case FieldKind::Date:
        // Both accepted formats show day/month/year, so a plain date can be rearranged from the
        // wire text.
        if (f.isEmpty() || f == u"dd/MM/yyyy")
            plan.form = ShownForm::Date;
        break;
    case FieldKind::DateTime:
        // No format hides the time at midnight (DateTime), the full format always shows it
        // (DateAndTime), and the date-only format drops it.
        if (f.isEmpty())
            plan.form = ShownForm::DateTime;
        else if (f == u"dd/MM/yyyy HH:mm:ss")
            plan.form = ShownForm::DateAndTime;
        else if (f == u"dd/MM/yyyy")
            plan.form = ShownForm::Date;
        break;
    case FieldKind::Time:
        if (f.isEmpty())
            plan.form = ShownForm::Raw;
        break;
    // Float and Bytes always stay Slow.
    case FieldKind::Float:
    case FieldKind::Bytes:
        break;
    }
    // Shown as they come, or with separators and leading zeros dropped, or
    // dates and times with their parts moved: the digits stay those sent.
    // A date or time the client cannot represent shows the server's text
    // (UnrepresentableCell). A number shows the wire's digits only when
    // the server sends as many decimals as are shown.
    switch (plan.form) {
    case ShownForm::Raw:
    case ShownForm::Date:
    case ShownForm::DateTime:
    case ShownForm::DateAndTime:
        plan.wireDigits = true;
        break;
    case ShownForm::Number:
        // Neither padding nor rounding can add digits when the server already sends exactly the
        // shown decimals. Otherwise ShownDigitsFromWire checks each cell.
        plan.wireDigits = (field.kind == FieldKind::Decimal && field.decimals == plan.decimals) ||
                          (field.kind == FieldKind::Integer && plan.decimals == 0);
        break;
    case ShownForm::Empty:
    case ShownForm::Slow:
        break;
    }
    return plan;
}

// Accepts only [sign]digits[.digits] with at least one digit. Trace of "-0012.345" with 2
// decimals: buf "0001234", the dropped '5' rounds it to "0001235", the leading zeros are dropped,
// and the result is "-12.35".
bool FormatDecimalBytes(const char* s, size_t n, int decimals, bool grouped, std::string& out)
{
    size_t i = 0;
    bool negative = false;
    if (i < n && (s[i] == '-' || s[i] == '+'))
        negative = s[i++] == '-';
    const size_t intStart = i;
    while (i < n && IsAsciiDigit(s[i]))
        ++i;
    const size_t intEnd = i;
    size_t fracStart = i;
    size_t fracEnd = i;
    if (i < n && s[i] == '.') {
        fracStart = ++i;
        while (i < n && IsAsciiDigit(s[i]))
            ++i;
        fracEnd = i;
    }
    // Rejects trailing bytes, and a lone sign or "." with no digits at all. ".5" passes: a zero is
    // inserted for the empty integer part.
    if (i != n || (intEnd == intStart && fracEnd == fracStart))
        return false;
    const size_t fracLen = fracEnd - fracStart;
    char buf[160];
    const size_t intLen = intEnd - intStart;
    // A number too long for the buffer returns false, and the caller falls back to the value.
    if (intLen + size_t(decimals) + 2 > sizeof buf)
        return false;
    // The digits of integer and fraction, the fraction cut or padded.
    size_t len = 0;
    // The extra leading zero catches a carry out of the top digit. "9.996" with 2 decimals becomes
    // "1000", which shows as "10.00".
    buf[len++] = '0'; // room for a carry
    if (intLen == 0)
        buf[len++] = '0';
    std::memcpy(buf + len, s + intStart, intLen);
    len += intLen;
    for (int k = 0; k < decimals; ++k)
        buf[len++] = size_t(k) < fracLen ? s[fracStart + size_t(k)] : '0';
    // Rounding is half up and looks only at the first dropped digit.
    if (fracLen > size_t(decimals) && s[fracStart + size_t(decimals)] >= '5') {
        size_t k = len;
        while (k-- > 0) {
            if (buf[k] == '9') {
                buf[k] = '0';
            } else {
                ++buf[k];
                break;
            }
        }
    }
    const size_t integerEnd = len - size_t(decimals);
    size_t lead = 0;
    // At least one integer digit is kept, so "0.5" keeps its "0".
    while (lead + 1 < integerEnd && buf[lead] == '0')
        ++lead;
    bool zero = true;
    for (size_t k = lead; k < len; ++k)
        zero = zero && buf[k] == '0';
    out.clear();
    // A number that rounds to zero drops its sign: "-0.001" with 2 decimals gives "0.00".
    if (negative && !zero)
        out += '-';
    const size_t integerDigits = integerEnd - lead;
    for (size_t k = 0; k < integerDigits; ++k) {
        // A comma goes before each digit that has a multiple of three digits left, so 1234567
        // shows as "1,234,567".
        if (grouped && k > 0 && (integerDigits - k) % 3 == 0)
            out += ',';
        out += buf[lead + k];
    }
    if (decimals > 0) {
        out += '.';
        out.append(buf + integerEnd, size_t(decimals));
    }
    return true;
}

bool WireIsShown(const ColumnPlan& plan, const char* data, unsigned long length)
{
    if (plan.form != ShownForm::Raw)
        return false;
    WireTime time;
    // Zero-filled or plus-signed integers such as "007", "+5" or "-05" show differently as
    // numbers, so their bytes are not the shown text.
    if (plan.kind == FieldKind::Integer && length > 0 &&
        ((data[0] == '0' && length > 1) || data[0] == '+' || (data[0] == '-' && length > 1 && data[1] == '0')))
        return false; // zero-filled: the number shows without its zeros
    // A time shows as its bytes only when it is exactly 8 bytes long and reads as a time.
    if (plan.kind == FieldKind::Time && (length != 8 || !ReadWireTime(data, length, time)))
        return false;
    return true;
}

bool ShownFromWire(const ColumnPlan& plan, const char* data, unsigned long length, std::string& out)
{
    // out is cleared first, so a false return leaves it empty.
    out.clear();
    if (!data)
        return true; // NULL shows empty in every form
    WireDate date;
    WireTime time;
    switch (plan.form) {
    case ShownForm::Empty:
        return true;
    case ShownForm::Raw:
        if (!WireIsShown(plan, data, length))
            return false;
        out.assign(data, length);
        return true;
    case ShownForm::Date:
        // A date-time's cell shown as its date: the whole of it must read.
        if (plan.kind == FieldKind::DateTime ? !ReadWireDateTime(data, length, date, time)
                                             : !ReadWireDate(data, length, date))
            return false;
        appendDate(out, data);
        return true;
    case ShownForm::DateTime:
    case ShownForm::DateAndTime: {
        if (!ReadWireDateTime(data, length, date, time))
            return false;
        appendDate(out, data);
        // The shown time is the 8 bytes after the date and its separator, so milliseconds never
        // show. DateTime omits the time only at exact midnight.
        const bool midnight = time.hour == 0 && time.minute == 0 && time.second == 0 && time.msec == 0;
        if (plan.form == ShownForm::DateAndTime || !midnight) {
            out += ' ';
            out.append(data + 11, 8);
        }
        return true;
    }
    case ShownForm::Number:
        return FormatDecimalBytes(data, length, plan.decimals, plan.grouped, out);
    case ShownForm::Slow:
        break;
    }
    return false;
}

bool ShownDigitsFromWire(const ColumnPlan& plan, const char* data, unsigned long length)
{
    // A column whose plan guarantees wire digits answers true without looking at the cell.
    if (!data || plan.wireDigits)
        return true;
    WireDate date;
    WireTime time;
    switch (plan.form) {
    case ShownForm::Empty:
        return true;
    case ShownForm::Raw:
        return WireIsShown(plan, data, length);
    case ShownForm::Date:
        return plan.kind == FieldKind::DateTime ? ReadWireDateTime(data, length, date, time)
                                                : ReadWireDate(data, length, date);
    case ShownForm::DateTime:
    case ShownForm::DateAndTime:
        return ReadWireDateTime(data, length, date, time);
    case ShownForm::Number: {
        // [-]digits[.digits] with as many decimals as shown: the shown
        // text only drops leading zeros and adds separators.
        unsigned long i = length > 0 && data[0] == '-' ? 1 : 0;
        const unsigned long intStart = i;
        while (i < length && IsAsciiDigit(data[i]))
            ++i;
        if (i == intStart)
            return false;
        if (i == length)
            return plan.decimals == 0;
        // A fraction needs exactly the shown decimals. With 2 shown, "1.50" passes, while "1.5"
        // (padding adds '0') and "1.505" (rounding) fail.
        if (data[i] != '.' || length - i - 1 != static_cast<unsigned long>(plan.decimals) || plan.decimals == 0)
            return false;
        for (++i; i < length; ++i) {
            if (!IsAsciiDigit(data[i]))
                return false;
        }
        return true;
    }
    case ShownForm::Slow:
        break;
    }
    return false;
}

// Checks cheapest first. A digits-only needle that the wire text lacks is a No without formatting.
// Raw bytes are matched directly, with a fallback to the decoded UTF-8 only when the bytes cannot
// decide. Other forms are formatted into buf.
TextMatcher::Result MatchWireCell(const ColumnPlan& plan, const TextMatcher& matcher, const char* data,
                                  unsigned long length, std::string& buf)
{
    if (plan.form == ShownForm::Slow)
        return TextMatcher::Undecided;
    // For NULL, ShownDigitsFromWire is true and foundIn is skipped, so a digits-only needle gives
    // No: the empty shown text holds no digits.
    if (matcher.digitsOnly() && ShownDigitsFromWire(plan, data, length) && !(data && matcher.foundIn(data, length)))
        return TextMatcher::No;
    if (data && WireIsShown(plan, data, length)) {
        const TextMatcher::Result r = matcher.matchBytes(data, length);
        if (r != TextMatcher::Undecided)
            return r;
        return matcher.matchText(QString::fromUtf8(data, qsizetype(length))) ? TextMatcher::Yes : TextMatcher::No;
    }
    if (ShownFromWire(plan, data, length, buf))
        return matcher.matches(buf) ? TextMatcher::Yes : TextMatcher::No;
    return TextMatcher::Undecided;
}

CellType CellTypeOf(const FieldInfo* field)
{
    CellType type;
    if (field) {
        type.kind = field->kind;
        type.bits = field->isBit();
    }
    return type;
}

SortKey SortKeyOfValue(const QVariant& v)
{
    SortKey key;
    // Null or invalid values get rank 0 and sort first.
    if (v.isNull() || !v.isValid())
        return key;
    key.rank = 1;
    switch (v.typeId()) {
    case QMetaType::QDate:
        // Dates count days, while date-times and times count milliseconds, so keys of different Qt
        // types in one column do not share a scale.
        key.number = double(v.toDate().toJulianDay());
        return key;
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        key.number = double(dt.date().toJulianDay()) * 86400000.0 + dt.time().msecsSinceStartOfDay();
        return key;
    }
    case QMetaType::QTime:
        key.number = v.toTime().msecsSinceStartOfDay();
        return key;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
        key.number = v.toDouble();
        return key;
    // A string that parses as a number sorts with the numbers: "12" gets rank 1, "abc" gets rank
    // 2.
    case QMetaType::QString: {
        bool ok = false;
        key.number = v.toString().toDouble(&ok);
        if (ok)
            return key;
        break;
    }
    default:
        break;
    }
    key.rank = 2;
    key.text = v.toString().toCaseFolded().toStdString();
    return key;
}

bool SortKeyOfWire(CellType type, const char* data, unsigned long length, SortKey& key, bool wantText)
{
    // The key is reset first, so one key can be reused across cells.
    key.rank = 0;
    key.text.clear();
    if (!data)
        return true;
    key.rank = 1;
    if (type.bits) {
        key.number = double(ReadWireBits(data, length));
        return true;
    }
    WireDate date;
    WireTime time;
    switch (type.kind) {
    case FieldKind::Date:
        if (!ReadWireDate(data, length, date))
            return false;
        key.number = double(QDate(date.year, date.month, date.day).toJulianDay());
        return true;
    case FieldKind::DateTime:
        if (!ReadWireDateTime(data, length, date, time))
            return false;
        key.number = dateTimeNumber(date, time);
        return true;
    case FieldKind::Time:
        if (!ReadWireTime(data, length, time))
            return false;
        // Milliseconds since midnight, the same count that QTime::msecsSinceStartOfDay gives in
        // SortKeyOfValue.
        key.number = ((time.hour * 60 + time.minute) * 60 + time.second) * 1000.0 + time.msec;
        return true;
    case FieldKind::Integer:
    case FieldKind::Decimal:
    case FieldKind::Float:
        return ReadWireNumber(data, length, key.number);
    case FieldKind::Text:
        if (ReadWireNumber(data, length, key.number))
            return true;
        // For ASCII, lowercasing equals case folding. Other text needs QString's folding, so the
        // caller takes the value.
        if (!IsAsciiOnly(data, length))
            return false; // folding needs the text
        key.rank = 2;
        // Without wantText only the rank is set, which saves copying the bytes.
        if (wantText) {
            key.text.resize(length);
            for (unsigned long i = 0; i < length; ++i)
                key.text[i] = LowerAscii(data[i]);
        }
        return true;
    case FieldKind::Bytes:
        break;
    }
    return false;
}

double NumberOfValue(const QVariant& value)
{
    bool ok = false;
    // A value whose text does not read as a number counts as 0.
    const double d = value.toString().toDouble(&ok);
    return ok ? d : 0.0;
}

bool NumberOfWire(CellType type, const char* data, unsigned long length, double& out)
{
    out = 0;
    if (!data)
        return true;
    if (type.bits) {
        out = double(ReadWireBits(data, length));
        return true;
    }
    switch (type.kind) {
    case FieldKind::Integer:
    case FieldKind::Decimal:
    case FieldKind::Float:
    case FieldKind::Text:
        // Text that is no number counts as 0 and still returns true, as NumberOfValue would give.
        if (!ReadWireNumber(data, length, out))
            out = 0;
        return true;
    case FieldKind::Date:
    case FieldKind::DateTime:
    case FieldKind::Time:
        return true; // a date's text is no number
    case FieldKind::Bytes:
        break;
    }
    return false;
}

} // namespace tvx
