#include "WireValue.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <charconv>

namespace tvx {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The value of n decimal digits at p; -1 when one is not a digit. Dates and
// times come in fixed positions, so reading them directly is much quicker
// than a format parser (grids read hundreds of thousands of them).
int digits(const char* p, int n)
{
    int v = 0;
    for (int i = 0; i < n; ++i) {
        if (!isDigit(p[i]))
            return -1;
        v = v * 10 + (p[i] - '0');
    }
    return v;
}

// "hh:mm:ss" at p (at least eight bytes).
bool clock(const char* p, WireTime& time)
{
    if (p[2] != ':' || p[5] != ':')
        return false;
    time.hour = digits(p, 2);
    time.minute = digits(p + 3, 2);
    time.second = digits(p + 6, 2);
    time.msec = 0;
    return time.hour >= 0 && time.hour < 24 && time.minute >= 0 && time.minute < 60 && time.second >= 0 &&
           time.second < 60;
}

// A fraction after the seconds: nothing, or "." and digits of which
// those past the milliseconds are zeros (more the client cannot hold).
bool fraction(const char* p, unsigned long n, int& msec)
{
    msec = 0;
    if (n == 0)
        return true;
    if (p[0] != '.')
        return false;
    for (unsigned long i = 1; i < n; ++i) {
        if (!isDigit(p[i]) || (i > 3 && p[i] != '0'))
            return false;
        if (i <= 3)
            msec += (p[i] - '0') * (i == 1 ? 100 : i == 2 ? 10 : 1);
    }
    return true;
}

// A plain decimal ("-12345.67") of at most 15 significant digits and 22
// decimals: its digits as an integer divided by a power of ten, both exact
// doubles, is the correctly rounded value, as from_chars gives it, only
// quicker. False for anything else (exponents, long numbers).
bool exactDecimal(const char* s, size_t n, double& out)
{
    static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                         1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    size_t i = 0;
    const bool negative = s[0] == '-';
    if (negative)
        ++i;
    quint64 value = 0;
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
        if (value != 0 || c != '0')
            ++significant;
        value = value * 10 + quint64(c - '0');
    }
    if (integers == 0 || (point && decimals == 0) || significant > 15 || decimals > 22)
        return false;
    const double v = double(value) / kPowers[decimals];
    out = negative ? -v : v;
    return true;
}

bool isBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

} // namespace

bool ReadWireDate(const char* data, unsigned long length, WireDate& date)
{
    if (length != 10 || data[4] != '-' || data[7] != '-')
        return false;
    date.year = digits(data, 4);
    date.month = digits(data + 5, 2);
    date.day = digits(data + 8, 2);
    // Days up to the 28th are in every month: no calendar needed.
    return date.year > 0 && date.month > 0 && date.day > 0 &&
           ((date.month <= 12 && date.day <= 28) || QDate::isValid(date.year, date.month, date.day));
}

bool ReadWireDateTime(const char* data, unsigned long length, WireDate& date, WireTime& time)
{
    int msec = 0;
    if (length < 19 || data[10] != ' ' || !ReadWireDate(data, 10, date) || !clock(data + 11, time) ||
        !fraction(data + 19, length - 19, msec))
        return false;
    time.msec = msec;
    return true;
}

bool ReadWireTime(const char* data, unsigned long length, WireTime& time)
{
    int msec = 0;
    if (length < 8 || !clock(data, time) || !fraction(data + 8, length - 8, msec))
        return false;
    time.msec = msec;
    return true;
}

bool ReadWireNumber(const char* data, size_t length, double& out)
{
    size_t b = 0;
    size_t e = length;
    while (b < e && isBlank(data[b]))
        ++b;
    while (e > b && isBlank(data[e - 1]))
        --e;
    if (b < e && data[b] == '+' && e - b > 1 && data[b + 1] != '-')
        ++b;
    if (b == e)
        return false;
    if (exactDecimal(data + b, e - b, out))
        return true;
    const auto r = std::from_chars(data + b, data + e, out);
    return r.ec == std::errc() && r.ptr == data + e;
}

quint64 ReadWireBits(const char* data, unsigned long length)
{
    quint64 bits = 0;
    for (unsigned long i = 0; i < length; ++i)
        bits = (bits << 8) | quint8(data[i]);
    return bits;
}

QVariant UnrepresentableCell(const char* data, unsigned long length)
{
    return QVariant(QString::fromLatin1(data, qsizetype(length)));
}

QVariant ConvertCell(const FieldInfo& field, const char* data, unsigned long length)
{
    if (!data)
        return QVariant();
    if (field.isBit())
        return QVariant::fromValue(ReadWireBits(data, length));
    const QByteArray raw = QByteArray::fromRawData(data, qsizetype(length));
    switch (field.kind) {
    case FieldKind::Integer: {
        bool ok = false;
        const qlonglong v = raw.toLongLong(&ok);
        if (ok)
            return QVariant::fromValue(qint64(v));
        const qulonglong u = raw.toULongLong(&ok);
        if (ok)
            return QVariant::fromValue(quint64(u));
        // A field made without its server type: bytes that are no number
        // can only be a BIT value.
        return QVariant::fromValue(ReadWireBits(data, length));
    }
    case FieldKind::Float:
        return QVariant(raw.toDouble());
    case FieldKind::Date: {
        WireDate d;
        if (ReadWireDate(data, length, d))
            return QVariant(QDate(d.year, d.month, d.day));
        break;
    }
    case FieldKind::DateTime: {
        WireDate d;
        WireTime t;
        if (ReadWireDateTime(data, length, d, t))
            return QVariant(QDateTime(QDate(d.year, d.month, d.day), QTime(t.hour, t.minute, t.second, t.msec)));
        break;
    }
    case FieldKind::Time: {
        WireTime t;
        if (ReadWireTime(data, length, t))
            return QVariant(QTime(t.hour, t.minute, t.second, t.msec));
        break;
    }
    case FieldKind::Bytes:
        return QVariant(QByteArray(data, qsizetype(length)));
    case FieldKind::Decimal: // exact digits, formatted by the grid
    case FieldKind::Text:
        return QVariant(QString::fromUtf8(raw));
    }
    return UnrepresentableCell(data, length);
}

} // namespace tvx
