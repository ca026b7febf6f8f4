/*
 * Formats values under either a numeric pattern or a date pattern. A pattern counts as numeric
 * when it has a 0 and no d, y or M. The value is then turned into decimal text, and
 * FormatDecimalText rounds and groups it digit by digit, so no binary floating-point error reaches
 * the shown digits. Other patterns are applied as Qt date formats to dates, date-times, or text in
 * the SQL date forms. Anything that fits neither comes back as its own text.
 */
#include "DisplayFormat.h"

#include <QDate>
#include <QDateTime>

namespace tvx {
namespace {

// Adds one to the decimal digits in text (all digits), carrying leftwards.
QString incrementDigits(QString digits)
{
    // Example: "199" becomes "200", and "99" carries off the left end to become "100".
    int i = int(digits.size()) - 1;
    while (i >= 0) {
        if (digits[i] == u'9') {
            digits[i] = u'0';
            --i;
        } else {
            digits[i] = QChar(digits[i].unicode() + 1);
            return digits;
        }
    }
    return u'1' + digits;
}

// A comma goes before each digit that starts a group of three counted from the right: "1234567"
// gives "1,234,567".
QString groupThousands(const QString& integerDigits)
{
    QString out;
    const int n = int(integerDigits.size());
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += u',';
        out += integerDigits[i];
    }
    return out;
}

QString numberText(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        // Ten fixed decimals keep exponent notation out of FormatDecimalText. A format asking for
        // more decimals gets zeros past the tenth.
        return QString::number(value.toDouble(), 'f', 10);
    case QMetaType::Bool:
        // Bools become 1 or 0 so that a numeric format can show them.
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    default:
        // Other types, integers and decimal text among them, are formatted from their trimmed
        // string form.
        return value.toString().trimmed();
    }
}

} // namespace

int NumericFormatDecimals(const QString& format)
{
    // Counts only the run of 0 and # right after the first dot. "#,#0.00" and "0.0#x0" both give
    // 2, and no dot gives 0.
    const qsizetype dot = format.indexOf(u'.');
    if (dot < 0)
        return 0;
    int n = 0;
    for (qsizetype i = dot + 1; i < format.size() && (format[i] == u'0' || format[i] == u'#'); ++i)
        ++n;
    return n;
}

bool IsNumericFormat(const QString& format)
{
    // Any d, y or M marks a date pattern. A 0 is required for a number, so "#,##" is not numeric.
    return !format.isEmpty() && format.contains(u'0') && !format.contains(u'd') && !format.contains(u'y') &&
           !format.contains(u'M');
}

QString FormatDecimalText(const QString& number, int decimals, bool grouped)
{
    // Parsed by hand: this runs for every cell a grid shows or filters.
    qsizetype i = 0;
    const qsizetype n = number.size();
    bool negative = false;
    // A leading + is accepted and dropped.
    if (i < n && (number[i] == u'-' || number[i] == u'+'))
        negative = number[i++] == u'-';
    QString integer;
    QString fraction;
    // The unicode() < 128 test keeps digits to ASCII; isDigit alone also accepts other scripts'
    // digits.
    while (i < n && number[i].isDigit() && number[i].unicode() < 128)
        integer += number[i++];
    if (i < n && number[i] == u'.') {
        ++i;
        while (i < n && number[i].isDigit() && number[i].unicode() < 128)
            fraction += number[i++];
    }
    // Leftover characters (an exponent, a second dot, spaces) or no digits at all reject the
    // input; ".5" and "5." are accepted.
    if (i != n || (integer.isEmpty() && fraction.isEmpty()))
        return QString();
    if (integer.isEmpty())
        integer = QStringLiteral("0");

    // Round half away from zero on the digits themselves: no binary error.
    const bool roundUp = fraction.size() > decimals && fraction[decimals] >= u'5';
    // Only the first dropped digit, read before the fraction is cut here, decides rounding. To 2
    // decimals, "1.245" becomes 1.25 and "1.2449" stays 1.24.
    fraction = fraction.left(decimals).leftJustified(decimals, u'0');
    if (roundUp) {
        // The carry runs through the integer and fraction together. For "9.996" to 2 decimals,
        // "999" becomes "1000", split back as "10" and "00".
        const QString all = incrementDigits(integer + fraction);
        integer = all.left(all.size() - decimals);
        fraction = all.right(decimals);
    }
    qsizetype lead = 0;
    // One digit is always kept: "007" becomes "7" and "000" becomes "0".
    while (lead < integer.size() - 1 && integer[lead] == u'0')
        ++lead;
    integer.remove(0, lead);

    // A result that rounds to all zeros loses its minus sign: "-0.001" to 2 decimals gives "0.00".
    bool zero = true;
    for (const QChar c : integer + fraction)
        zero = zero && c == u'0';
    QString out = negative && !zero ? QStringLiteral("-") : QString();
    out += grouped ? groupThousands(integer) : integer;
    if (decimals > 0)
        out += u'.' + fraction;
    return out;
}

QString FormatDisplayValue(const QVariant& value, const QString& format)
{
    if (value.isNull() || !value.isValid())
        return QString();
    if (format.isEmpty())
        return value.toString();
    if (IsNumericFormat(format)) {
        const QString text = FormatDecimalText(numberText(value), NumericFormatDecimals(format), format.contains(u','));
        // Text that is not a plain decimal number keeps its own text; "abc" under "#,#0.00" stays
        // "abc".
        return text.isEmpty() ? value.toString() : text;
    }
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate().toString(format);
    case QMetaType::QDateTime:
        return value.toDateTime().toString(format);
    default:
        break;
    }
    // Dates read as text in the SQL form.
    const QString text = value.toString();
    // The date-time SQL form is tried before the date-only form. Text matching neither is returned
    // unchanged.
    const QDateTime dt = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (dt.isValid())
        return dt.toString(format);
    const QDate d = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    return d.isValid() ? d.toString(format) : text;
}

} // namespace tvx
