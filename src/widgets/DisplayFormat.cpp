/*
 * Turns a model value into the text a grid cell shows for a column's display format. A numeric
 * format (one with a "0" and no d, y or M) goes through FormatDecimalText, which works on the
 * decimal digits as a string: the decimals come from the run of "0" and "#" after the format's
 * point, a comma in the format turns on thousands grouping, and rounding carries through the
 * digits. Any other format is a Qt date pattern, applied to date values or to text in the SQL
 * forms; other text is shown as it is.
 */
#include "DisplayFormat.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>

namespace tvx {
namespace {

// Adds one to the decimal digits in text (all digits), carrying leftwards.
QString incrementDigits(QString digits)
{
    // Walks from the last digit, turning each 9 into 0 and moving the carry left; when every digit
    // was 9 a 1 is prefixed, so "199" gives "200" and "99" gives "100".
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

QString groupThousands(const QString& integerDigits)
{
    QString out;
    const int n = int(integerDigits.size());
    for (int i = 0; i < n; ++i) {
        // n - i counts the digits from i to the end, so a comma starts each group of three from
        // the right: "1234567" gives "1,234,567".
        if (i > 0 && (n - i) % 3 == 0)
            out += u',';
        out += integerDigits[i];
    }
    return out;
}

int decimalsOf(const QString& format)
{
    const qsizetype dot = format.indexOf(u'.');
    if (dot < 0)
        return 0;
    int n = 0;
    // Counts only the unbroken run right after the first point: "#,#0.00" gives 2, and a format
    // without a point gives 0.
    for (qsizetype i = dot + 1; i < format.size() && (format[i] == u'0' || format[i] == u'#'); ++i)
        ++n;
    return n;
}

QString numberText(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        // Ten fixed decimals give FormatDecimalText plain digits with no exponent: 1e20 becomes
        // "100000000000000000000.0000000000".
        return QString::number(value.toDouble(), 'f', 10);
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    default:
        return value.toString().trimmed();
    }
}

} // namespace

bool IsNumericFormat(const QString& format)
{
    return !format.isEmpty() && format.contains(u'0') && !format.contains(u'd') &&
           !format.contains(u'y') && !format.contains(u'M');
}

QString FormatDecimalText(const QString& number, int decimals, bool grouped)
{
    static const QRegularExpression plain(QStringLiteral("^([+-]?)(\\d*)(?:\\.(\\d*))?$"));
    const QRegularExpressionMatch m = plain.match(number);
    // Rejects anything but a sign, digits and one point, and also a string with no digits such as
    // "-" or "."; the empty result makes FormatDisplayValue fall back to the value's own text.
    if (!m.hasMatch() || (m.capturedLength(2) == 0 && m.capturedLength(3) == 0))
        return QString();
    const bool negative = m.captured(1) == u"-";
    QString integer = m.captured(2);
    QString fraction = m.captured(3);
    if (integer.isEmpty())
        integer = QStringLiteral("0");

    // Round half away from zero on the digits themselves: no binary error.
    const bool roundUp = fraction.size() > decimals && fraction[decimals] >= u'5';
    fraction = fraction.left(decimals).leftJustified(decimals, u'0');
    if (roundUp) {
        // Integer and fraction are incremented together so the carry crosses the point: "9.995" at
        // 2 decimals is "999" plus one, "1000", split into "10" and "00", giving "10.00".
        const QString all = incrementDigits(integer + fraction);
        integer = all.left(all.size() - decimals);
        fraction = all.right(decimals);
    }
    // Leading zeros go but one digit always stays, so "007" shows as "7" and "000" as "0".
    while (integer.size() > 1 && integer[0] == u'0')
        integer.remove(0, 1);

    // A value that rounds to all zeros drops its sign: "-0.004" at 2 decimals shows "0.00", not
    // "-0.00".
    const bool zero = !QString(integer + fraction).contains(QRegularExpression(QStringLiteral("[1-9]")));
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
        const QString text = FormatDecimalText(numberText(value), decimalsOf(format),
                                               format.contains(u','));
        return text.isEmpty() ? value.toString() : text;
    }
    // Date and date-time values take the format directly as a Qt date pattern.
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
    const QDateTime dt = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (dt.isValid())
        return dt.toString(format);
    const QDate d = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    return d.isValid() ? d.toString(format) : text;
}

} // namespace tvx
