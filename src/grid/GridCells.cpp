#include "GridCells.h"

#include "DisplayFormat.h"
#include "GridFilterModel.h"

#include <QDate>
#include <QDateTime>

#include <algorithm>
#include <charconv>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tvx {
namespace {

constexpr int kMysqlTypeBit = 16;

bool isDigit(char c) { return c >= '0' && c <= '9'; }
char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; }

int digits(const char* s, int n)
{
    int v = 0;
    for (int i = 0; i < n; ++i) {
        if (!isDigit(s[i]))
            return -1;
        v = v * 10 + (s[i] - '0');
    }
    return v;
}

// "yyyy-mm-dd" at s: day, month, year; false for a zero or broken date.
bool wireDate(const char* s, unsigned long n, int& y, int& m, int& d)
{
    if (n < 10 || s[4] != '-' || s[7] != '-')
        return false;
    y = digits(s, 4);
    m = digits(s + 5, 2);
    d = digits(s + 8, 2);
    // Days up to the 28th are in every month: no calendar needed.
    return y > 0 && m > 0 && d > 0 && ((m <= 12 && d <= 28) || QDate::isValid(y, m, d));
}

// "hh:mm:ss" at s.
bool wireTime(const char* s, unsigned long n, int& h, int& mi, int& se)
{
    if (n < 8 || s[2] != ':' || s[5] != ':')
        return false;
    h = digits(s, 2);
    mi = digits(s + 3, 2);
    se = digits(s + 6, 2);
    return h >= 0 && h < 24 && mi >= 0 && mi < 60 && se >= 0 && se < 60;
}

// Milliseconds of a wire time's fraction (".123456" -> 123).
int wireMillis(const char* s, unsigned long n)
{
    if (n < 2 || s[0] != '.')
        return 0;
    int ms = 0;
    for (unsigned long i = 1; i < 4; ++i)
        ms = ms * 10 + (i < n && isDigit(s[i]) ? s[i] - '0' : 0);
    return ms;
}

void appendDate(std::string& out, const char* s)
{
    out.append(s + 8, 2);
    out += '/';
    out.append(s + 5, 2);
    out += '/';
    out.append(s, 4);
}

bool isAscii(const char* s, size_t n)
{
    for (size_t i = 0; i < n; ++i) {
        if (static_cast<unsigned char>(s[i]) >= 0x80)
            return false;
    }
    return true;
}

// A plain decimal ("-12345.67") of at most 15 significant digits and 22
// decimals: its digits as an integer divided by a power of ten, both exact
// doubles, is the correctly rounded value, as from_chars gives it, only
// quicker. False for anything else (exponents, long numbers).
bool exactDecimal(const char* s, size_t n, double& out)
{
    static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                         1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    size_t i = 0;
    const bool negative = s[0] == '-';
    if (negative)
        ++i;
    quint64 digits = 0;
    int integers = 0;
    int significant = 0;
    int decimals = 0;
    bool point = false;
    for (; i < n; ++i) {
        const char c = s[i];
        if (c == '.' && !point) {
            point = true;
            continue;
        }
        if (!isDigit(c))
            return false;
        (point ? decimals : integers) += 1;
        if (digits != 0 || c != '0')
            ++significant;
        digits = digits * 10 + quint64(c - '0');
    }
    if (integers == 0 || (point && decimals == 0) || significant > 15 || decimals > 22)
        return false;
    const double v = double(digits) / kPowers[decimals];
    out = negative ? -v : v;
    return true;
}

bool parseDouble(const char* s, size_t n, double& out)
{
    size_t b = 0;
    size_t e = n;
    while (b < e && (s[b] == ' ' || (s[b] >= '\t' && s[b] <= '\r')))
        ++b;
    while (e > b && (s[e - 1] == ' ' || (s[e - 1] >= '\t' && s[e - 1] <= '\r')))
        --e;
    if (b < e && s[b] == '+' && e - b > 1 && s[b + 1] != '-')
        ++b;
    if (b == e)
        return false;
    if (exactDecimal(s + b, e - b, out))
        return true;
    const auto r = std::from_chars(s + b, s + e, out);
    return r.ec == std::errc() && r.ptr == s + e;
}

} // namespace

ColumnPlan PlanColumn(const FieldInfo& field, const GridColumn& settings)
{
    ColumnPlan plan;
    plan.kind = field.kind;
    if (settings.check) {
        plan.form = ShownForm::Empty;
        return plan;
    }
    const QString& f = settings.format;
    switch (field.kind) {
    case FieldKind::Text:
        plan.form = f.isEmpty() ? ShownForm::Raw : ShownForm::Slow;
        break;
    case FieldKind::Integer:
        if (field.mysqlType == kMysqlTypeBit)
            break;
        [[fallthrough]];
    case FieldKind::Decimal:
        if (f.isEmpty()) {
            plan.form = ShownForm::Raw;
        } else if (IsNumericFormat(f)) {
            plan.form = ShownForm::Number;
            plan.decimals = NumericFormatDecimals(f);
            plan.grouped = f.contains(u',');
        }
        break;
    case FieldKind::Date:
        if (f.isEmpty() || f == u"dd/MM/yyyy")
            plan.form = ShownForm::Date;
        break;
    case FieldKind::DateTime:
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
    case FieldKind::Float:
    case FieldKind::Bytes:
        break;
    }
    // Shown as they come, or with separators and leading zeros dropped, or
    // dates and times with their parts moved: the digits stay those sent.
    // A date or time the wire form cannot give reads as NULL and shows
    // nothing. A number shows the wire's digits only when the server
    // sends as many decimals as are shown.
    switch (plan.form) {
    case ShownForm::Raw:
    case ShownForm::Date:
    case ShownForm::DateTime:
    case ShownForm::DateAndTime:
        plan.wireDigits = true;
        break;
    case ShownForm::Number:
        plan.wireDigits = (field.kind == FieldKind::Decimal && field.decimals == plan.decimals) ||
                          (field.kind == FieldKind::Integer && plan.decimals == 0);
        break;
    case ShownForm::Empty:
    case ShownForm::Slow:
        break;
    }
    return plan;
}

bool FormatDecimalBytes(const char* s, size_t n, int decimals, bool grouped, std::string& out)
{
    size_t i = 0;
    bool negative = false;
    if (i < n && (s[i] == '-' || s[i] == '+'))
        negative = s[i++] == '-';
    const size_t intStart = i;
    while (i < n && isDigit(s[i]))
        ++i;
    const size_t intEnd = i;
    size_t fracStart = i;
    size_t fracEnd = i;
    if (i < n && s[i] == '.') {
        fracStart = ++i;
        while (i < n && isDigit(s[i]))
            ++i;
        fracEnd = i;
    }
    if (i != n || (intEnd == intStart && fracEnd == fracStart))
        return false;
    const size_t fracLen = fracEnd - fracStart;
    char buf[160];
    const size_t intLen = intEnd - intStart;
    if (intLen + size_t(decimals) + 2 > sizeof buf)
        return false;
    // The digits of integer and fraction, the fraction cut or padded.
    size_t len = 0;
    buf[len++] = '0'; // room for a carry
    if (intLen == 0)
        buf[len++] = '0';
    std::memcpy(buf + len, s + intStart, intLen);
    len += intLen;
    for (int k = 0; k < decimals; ++k)
        buf[len++] = size_t(k) < fracLen ? s[fracStart + size_t(k)] : '0';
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
    while (lead + 1 < integerEnd && buf[lead] == '0')
        ++lead;
    bool zero = true;
    for (size_t k = lead; k < len; ++k)
        zero = zero && buf[k] == '0';
    out.clear();
    if (negative && !zero)
        out += '-';
    const size_t integerDigits = integerEnd - lead;
    for (size_t k = 0; k < integerDigits; ++k) {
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
    int h, mi, se;
    if (plan.kind == FieldKind::Integer && length > 0 &&
        ((data[0] == '0' && length > 1) || data[0] == '+' ||
         (data[0] == '-' && length > 1 && data[1] == '0')))
        return false; // zero-filled: the number shows without its zeros
    if (plan.kind == FieldKind::Time && (length != 8 || !wireTime(data, length, h, mi, se)))
        return false;
    return true;
}

bool ShownFromWire(const ColumnPlan& plan, const char* data, unsigned long length,
                   std::string& out)
{
    out.clear();
    if (!data)
        return true; // NULL shows empty in every form
    int y, m, d, h, mi, se;
    switch (plan.form) {
    case ShownForm::Empty:
        return true;
    case ShownForm::Raw:
        if (!WireIsShown(plan, data, length))
            return false;
        out.assign(data, length);
        return true;
    case ShownForm::Date:
        if (!wireDate(data, length, y, m, d))
            return false;
        appendDate(out, data);
        return true;
    case ShownForm::DateTime:
    case ShownForm::DateAndTime: {
        if (length < 19 || data[10] != ' ' || !wireDate(data, length, y, m, d) ||
            !wireTime(data + 11, length - 11, h, mi, se))
            return false;
        appendDate(out, data);
        const bool midnight = h == 0 && mi == 0 && se == 0 && wireMillis(data + 19, length - 19) == 0;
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
    if (!data || plan.wireDigits)
        return true;
    int y, m, d, h, mi, se;
    switch (plan.form) {
    case ShownForm::Empty:
        return true;
    case ShownForm::Raw:
        return WireIsShown(plan, data, length);
    case ShownForm::Date:
        return wireDate(data, length, y, m, d);
    case ShownForm::DateTime:
    case ShownForm::DateAndTime:
        return length >= 19 && data[10] == ' ' && wireDate(data, length, y, m, d) &&
               wireTime(data + 11, length - 11, h, mi, se);
    case ShownForm::Number: {
        // [-]digits[.digits] with as many decimals as shown: the shown
        // text only drops leading zeros and adds separators.
        unsigned long i = length > 0 && data[0] == '-' ? 1 : 0;
        const unsigned long intStart = i;
        while (i < length && isDigit(data[i]))
            ++i;
        if (i == intStart)
            return false;
        if (i == length)
            return plan.decimals == 0;
        if (data[i] != '.' || length - i - 1 != static_cast<unsigned long>(plan.decimals) || plan.decimals == 0)
            return false;
        for (++i; i < length; ++i) {
            if (!isDigit(data[i]))
                return false;
        }
        return true;
    }
    case ShownForm::Slow:
        break;
    }
    return false;
}

TextMatcher::Result MatchWireCell(const ColumnPlan& plan, const TextMatcher& matcher,
                                  const char* data, unsigned long length, std::string& buf)
{
    if (plan.form == ShownForm::Slow)
        return TextMatcher::Undecided;
    if (matcher.digitsOnly() && ShownDigitsFromWire(plan, data, length) &&
        !(data && matcher.foundIn(data, length)))
        return TextMatcher::No;
    if (data && WireIsShown(plan, data, length)) {
        const TextMatcher::Result r = matcher.matchBytes(data, length);
        if (r != TextMatcher::Undecided)
            return r;
        return matcher.matchText(QString::fromUtf8(data, qsizetype(length))) ? TextMatcher::Yes
                                                                             : TextMatcher::No;
    }
    if (ShownFromWire(plan, data, length, buf))
        return matcher.matches(buf) ? TextMatcher::Yes : TextMatcher::No;
    return TextMatcher::Undecided;
}

TextMatcher::TextMatcher(const QString& needle, bool whole) : m_needle(needle), m_whole(whole)
{
    const QByteArray utf8 = needle.toUtf8();
    m_ascii = isAscii(utf8.constData(), size_t(utf8.size()));
    m_digits = !whole && !utf8.isEmpty() && std::all_of(utf8.cbegin(), utf8.cend(), isDigit);
    if (m_ascii) {
        m_lower.reserve(size_t(utf8.size()));
        for (char c : utf8) {
            m_letters = m_letters || (lowerAscii(c) != c || (c >= 'a' && c <= 'z'));
            m_lower += lowerAscii(c);
        }
    }
}

// An ASCII needle: bytes decide, except that a text with other characters
// may hold letters that fold to ASCII ones (the Kelvin sign to "k").
TextMatcher::Result TextMatcher::matchBytes(const char* data, size_t length) const
{
    if (!m_ascii)
        return Undecided;
    if (m_letters && !isAscii(data, length))
        return Undecided;
    const size_t n = m_lower.size();
    if (m_whole) {
        if (length != n)
            return m_letters || isAscii(data, length) ? No : Undecided;
        for (size_t i = 0; i < n; ++i) {
            if (lowerAscii(data[i]) != m_lower[i])
                return No;
        }
        return Yes;
    }
    if (n == 0)
        return Yes;
    if (length < n)
        return No;
    if (!m_letters) {
        const char first = m_lower[0];
        const char* end = data + length - n + 1;
        for (const char* p = data; p < end; ++p) {
            p = static_cast<const char*>(std::memchr(p, first, size_t(end - p)));
            if (!p)
                return No;
            if (std::memcmp(p, m_lower.data(), n) == 0)
                return Yes;
        }
        return No;
    }
    for (size_t i = 0; i + n <= length; ++i) {
        size_t k = 0;
        while (k < n && lowerAscii(data[i + k]) == m_lower[k])
            ++k;
        if (k == n)
            return Yes;
    }
    return No;
}

// First and last byte of the needle compared sixteen places at a time;
// only where both agree are the bytes between compared.
const char* TextMatcher::findIn(const char* data, size_t length) const
{
    const size_t n = m_lower.size();
    if (!m_digits || length < n)
        return nullptr;
    const char* needle = m_lower.data();
#if defined(__SSE2__)
    // The last sixteen places are looked at again from the end rather
    // than one by one.
    if (length >= n - 1 + 16) {
        const __m128i first = _mm_set1_epi8(needle[0]);
        const __m128i last = _mm_set1_epi8(needle[n - 1]);
        const size_t lastStart = length - (n - 1) - 16;
        for (size_t i = 0;; i += 16) {
            if (i > lastStart)
                i = lastStart;
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i + n - 1));
            unsigned mask = unsigned(_mm_movemask_epi8(
                _mm_and_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(b, last))));
            while (mask != 0) {
                const size_t at = i + size_t(__builtin_ctz(mask));
                if (n <= 2 || std::memcmp(data + at + 1, needle + 1, n - 2) == 0)
                    return data + at;
                mask &= mask - 1;
            }
            if (i == lastStart)
                return nullptr;
        }
    }
#endif
    for (size_t i = 0; i + n <= length; ++i) {
        if (data[i] == needle[0] && data[i + n - 1] == needle[n - 1] &&
            std::memcmp(data + i, needle, n) == 0)
            return data + i;
    }
    return nullptr;
}

bool TextMatcher::matchText(const QString& shown) const
{
    return MatchesColumnFilter(shown, m_whole ? QStringLiteral("=") + m_needle : m_needle);
}

bool TextMatcher::matches(const std::string& shown) const
{
    const Result r = matchBytes(shown.data(), shown.size());
    if (r != Undecided)
        return r == Yes;
    return matchText(QString::fromUtf8(shown.data(), qsizetype(shown.size())));
}

SortKey SortKeyOfValue(const QVariant& v)
{
    SortKey key;
    if (v.isNull() || !v.isValid())
        return key;
    key.rank = 1;
    switch (v.typeId()) {
    case QMetaType::QDate:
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

bool SortKeyOfWire(FieldKind kind, const char* data, unsigned long length, SortKey& key,
                   bool wantText)
{
    key.rank = 0;
    key.text.clear();
    if (!data)
        return true;
    key.rank = 1;
    int y, m, d, h, mi, se;
    switch (kind) {
    case FieldKind::Date:
        if (!wireDate(data, length, y, m, d))
            return false;
        key.number = double(QDate(y, m, d).toJulianDay());
        return true;
    case FieldKind::DateTime:
        if (length < 19 || !wireDate(data, length, y, m, d) ||
            !wireTime(data + 11, length - 11, h, mi, se))
            return false;
        key.number = double(QDate(y, m, d).toJulianDay()) * 86400000.0 +
                     ((h * 60 + mi) * 60 + se) * 1000.0 + wireMillis(data + 19, length - 19);
        return true;
    case FieldKind::Time:
        if (!(length == 8 || (length > 8 && data[8] == '.')) || !wireTime(data, length, h, mi, se))
            return false;
        key.number = ((h * 60 + mi) * 60 + se) * 1000.0 + wireMillis(data + 8, length - 8);
        return true;
    case FieldKind::Integer:
    case FieldKind::Decimal:
    case FieldKind::Float:
        return parseDouble(data, length, key.number);
    case FieldKind::Text:
        if (parseDouble(data, length, key.number))
            return true;
        if (!isAscii(data, length))
            return false; // folding needs the text
        key.rank = 2;
        if (wantText) {
            key.text.resize(length);
            for (unsigned long i = 0; i < length; ++i)
                key.text[i] = lowerAscii(data[i]);
        }
        return true;
    case FieldKind::Bytes:
        break;
    }
    return false;
}

bool NumberOfWire(FieldKind kind, const char* data, unsigned long length, double& out)
{
    out = 0;
    if (!data)
        return true;
    switch (kind) {
    case FieldKind::Integer:
    case FieldKind::Decimal:
    case FieldKind::Float:
    case FieldKind::Text:
        if (!parseDouble(data, length, out))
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
