/*
 * Implements the exact decimal type as a 64-bit count of units with a scale. Text is parsed digit
 * by digit, and doubles go through their shortest text. Addition, subtraction and comparison first
 * bring both values to the larger scale. Each step that could leave the 64-bit range checks for
 * overflow, and then either refuses the text or throws DecimalOverflow.
 */
#include "Decimal.h"

#include <QLocale>
#include <QtNumeric>

#include <cmath>
#include <limits>

namespace tvx {
namespace {

// 10^n by repeated multiplication; align only rescales to a larger scale, so n is positive here.
qint64 pow10(int n)
{
    qint64 p = 1;
    for (int i = 0; i < n; ++i)
        p *= 10;
    return p;
}

} // namespace

std::optional<Decimal> Decimal::fromText(QStringView text)
{
    text = text.trimmed();
    qsizetype i = 0;
    const qsizetype n = text.size();
    bool negative = false;
    if (i < n && (text[i] == u'-' || text[i] == u'+'))
        negative = text[i++] == u'-';
    auto digit = [&](qsizetype at) { return at < n && text[at] >= u'0' && text[at] <= u'9'; };
    qint64 units = 0;
    int scale = 0;
    int digits = 0;
    bool overflow = false;
    // Leading zeros are skipped but still counted as digits, and after the point also in scale:
    // "0.050" gives units 50 with scale 3.
    auto take = [&](char16_t c) {
        if (units == 0 && c == u'0')
            return; // leading zeros
        overflow = overflow || qMulOverflow(units, qint64(10), &units) || qAddOverflow(units, qint64(c - u'0'), &units);
    };
    while (digit(i)) {
        take(text[i++].unicode());
        ++digits;
    }
    if (i < n && text[i] == u'.') {
        ++i;
        while (digit(i)) {
            take(text[i++].unicode());
            ++scale;
            ++digits;
        }
    }
    if (digits == 0)
        return std::nullopt;
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        ++i;
        bool negativeExponent = false;
        if (i < n && (text[i] == u'-' || text[i] == u'+'))
            negativeExponent = text[i++] == u'-';
        if (!digit(i))
            return std::nullopt;
        int exponent = 0;
        while (digit(i)) {
            exponent = exponent * 10 + (text[i++].unicode() - u'0');
            // Capping the exponent at 400 keeps it from overflowing int while digits are still
            // being added.
            if (exponent > 400)
                return std::nullopt;
        }
        // A negative exponent adds digits after the point and a positive one removes them:
        // "1.5E+3" gets scale 1 - 3 = -2, which the loop below turns into units 1500 at scale 0.
        scale += negativeExponent ? exponent : -exponent;
    }
    if (i != n || overflow)
        return std::nullopt;
    // A positive exponent larger than the digits after the point: whole units.
    while (scale < 0) {
        if (qMulOverflow(units, qint64(10), &units))
            return std::nullopt;
        ++scale;
    }
    // Zeros at the end carry nothing; beyond them, too many digits are no amount.
    while (scale > kMaxScale && units % 10 == 0) {
        units /= 10;
        --scale;
    }
    if (scale > kMaxScale)
        return std::nullopt;
    return Decimal(negative ? -units : units, scale);
}

Decimal Decimal::fromDouble(double value)
{
    if (!std::isfinite(value))
        throw DecimalOverflow();
    // The shortest text that reads back as the double ("0.1", not
    // "0.1000000000000000055511"); one with more digits after the point than
    // an amount has is rounded to kMaxScale of them.
    if (const std::optional<Decimal> shortest = fromText(QString::number(value, 'g', QLocale::FloatingPointShortest)))
        return *shortest;
    // Reached when the shortest text has more than kMaxScale digits after the point, such as
    // 1e-20. Fixed notation rounds it to "0.000000000000", which trims to "0".
    QString text = QString::number(value, 'f', kMaxScale);
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    const std::optional<Decimal> d = fromText(text);
    if (!d)
        throw DecimalOverflow();
    return *d;
}

QString Decimal::toString() const
{
    // Digits of the magnitude, without the sign (which may not negate).
    QString digits;
    qint64 u = m_units;
    do {
        // Remainders of a negative count are negative, so each digit is taken by its magnitude.
        // The count itself is never negated, which would overflow for the minimum value.
        const int d = int(u % 10);
        digits.prepend(QChar(u'0' + (d < 0 ? -d : d)));
        u /= 10;
    } while (u != 0);
    // Pads with zeros so that one digit stays before the point: units -5 at scale 2 become "005",
    // then "0.05", then "-0.05".
    while (digits.size() <= m_scale)
        digits.prepend(u'0');
    if (m_scale > 0)
        digits.insert(digits.size() - m_scale, u'.');
    return m_units < 0 ? u'-' + digits : digits;
}

double Decimal::toDouble() const { return toString().toDouble(); }

Decimal Decimal::abs() const { return m_units < 0 ? -*this : *this; }

Decimal Decimal::operator-() const
{
    if (m_units == std::numeric_limits<qint64>::min())
        throw DecimalOverflow();
    return Decimal(-m_units, m_scale);
}

Decimal Decimal::rescaled(int scale) const
{
    qint64 units = m_units;
    if (qMulOverflow(units, pow10(scale - m_scale), &units))
        throw DecimalOverflow();
    return Decimal(units, scale);
}

void Decimal::align(Decimal& a, Decimal& b)
{
    if (a.m_scale < b.m_scale)
        a = a.rescaled(b.m_scale);
    else if (b.m_scale < a.m_scale)
        b = b.rescaled(a.m_scale);
}

Decimal operator+(const Decimal& a, const Decimal& b)
{
    Decimal x = a;
    Decimal y = b;
    Decimal::align(x, y);
    qint64 sum = 0;
    if (qAddOverflow(x.m_units, y.m_units, &sum))
        throw DecimalOverflow();
    return Decimal(sum, x.m_scale);
}

Decimal operator-(const Decimal& a, const Decimal& b)
{
    Decimal x = a;
    Decimal y = b;
    Decimal::align(x, y);
    qint64 difference = 0;
    if (qSubOverflow(x.m_units, y.m_units, &difference))
        throw DecimalOverflow();
    return Decimal(difference, x.m_scale);
}

int Decimal::compare(const Decimal& a, const Decimal& b)
{
    if (a.sign() != b.sign())
        return a.sign() < b.sign() ? -1 : 1;
    Decimal x = a;
    Decimal y = b;
    try {
        align(x, y);
    } catch (const DecimalOverflow&) {
        // The one with more whole digits is the larger in magnitude.
        const bool aLarger = x.m_scale < y.m_scale;
        return (aLarger ? 1 : -1) * a.sign();
    }
    return x.m_units < y.m_units ? -1 : x.m_units > y.m_units ? 1 : 0;
}

} // namespace tvx
