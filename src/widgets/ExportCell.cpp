/*
 * Maps one model value to a typed ExportCell for the CSV and Excel writers. Typed variants are
 * settled by their type: integers and booleans become numbers unless their digits exceed 15,
 * finite doubles become numbers with their shortest text, and dates, date-times and times keep
 * their kind. Other values go by their text: plain decimal text in a numeric column becomes a
 * number that remembers its decimals, SQL date text in a date-formatted column becomes a date, and
 * the rest stays text. Null and invalid values give an Empty cell.
 */
#include "ExportSink.h"

#include "foundation/db/Field.h"
#include "grid/DisplayFormat.h"

#include <QDateTime>

#include <cmath>

namespace tvx {
namespace {

// Digits a double (and so an Excel number) holds exactly.
constexpr int kExactDigits = 15;

// Digits of a number without its leading zeros and the trailing zeros of
// its fraction: "0012.3400" has 4.
int significantDigits(const QString& digits, int fractionDigits)
{
    qsizetype first = 0;
    while (first < digits.size() && digits[first] == u'0')
        ++first;
    qsizetype last = digits.size();
    // At most fractionDigits trailing zeros are dropped, so zeros of the integer part still count:
    // "1200" keeps 4 while "12.00" (digits "1200", fraction 2) counts 2.
    for (int i = 0; i < fractionDigits && last > first && digits[last - 1] == u'0'; ++i)
        --last;
    return int(last - first);
}

// A number written as plain decimal text: an optional sign, digits and at
// most one decimal point; no exponent, spaces or separators.
bool readDecimal(const QString& text, ExportCell& cell)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    if (i < n && (text[i] == u'-' || text[i] == u'+'))
        ++i;
    QString digits;
    int fraction = 0;
    bool point = false;
    for (; i < n; ++i) {
        const QChar c = text[i];
        if (c >= u'0' && c <= u'9') {
            digits += c;
            // fraction counts the digits after the point: "-12.50" collects "1250" with fraction
            // 2.
            fraction += point ? 1 : 0;
        } else if (c == u'.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    // A lone sign, a lone point or more than 15 significant digits makes the caller keep the value
    // as text; "0.0000000000000001" has one significant digit and passes.
    if (digits.isEmpty() || significantDigits(digits, fraction) > kExactDigits)
        return false;
    cell.kind = ExportCell::Number;
    // A leading plus is dropped from the stored text, a minus stays, and decimals keeps trailing
    // zeros, so "12.50" records 2.
    cell.text = text.startsWith(u'+') ? text.mid(1) : text;
    cell.number = cell.text.toDouble();
    cell.decimals = fraction;
    return true;
}

ExportCell textCell(const QString& text)
{
    ExportCell cell;
    cell.kind = ExportCell::Text;
    cell.text = text;
    return cell;
}

ExportCell integerCell(const QString& text)
{
    const bool negative = text.startsWith(u'-');
    // Counts the digits without the minus sign: a 16-digit integer such as "1234567890123456" goes
    // out as text.
    if (text.size() - (negative ? 1 : 0) > kExactDigits)
        return textCell(text);
    ExportCell cell;
    cell.kind = ExportCell::Number;
    cell.text = text;
    cell.number = text.toDouble();
    return cell;
}

bool isNumericKind(int fieldKind)
{
    return fieldKind == int(FieldKind::Integer) || fieldKind == int(FieldKind::Decimal) ||
           fieldKind == int(FieldKind::Float);
}

bool isDateFormat(const QString& format)
{
    return !format.isEmpty() && !IsNumericFormat(format) &&
           (format.contains(u'd') || format.contains(u'M') || format.contains(u'y'));
}

ExportCell dateCell(const QDate& date, const QTime& time, ExportCell::Kind kind)
{
    ExportCell cell;
    if (!date.isValid())
        return cell;
    cell.kind = kind;
    cell.date = date;
    cell.time = time;
    return cell;
}

} // namespace

ExportCell ExportCellOf(const QVariant& value, int fieldKind, const QString& format)
{
    if (!value.isValid() || value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::SChar:
        return integerCell(QString::number(value.toLongLong()));
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
    case QMetaType::UChar:
        // Unsigned values go through toULongLong so ones above the signed range keep all their
        // digits.
        return integerCell(QString::number(value.toULongLong()));
    case QMetaType::Bool:
        return integerCell(value.toBool() ? QStringLiteral("1") : QStringLiteral("0"));
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        // Infinity and NaN cannot be number cells, so they go out as their text.
        if (!std::isfinite(d))
            return textCell(value.toString());
        ExportCell cell;
        cell.kind = ExportCell::Number;
        cell.number = d;
        // The shortest text that reads back to the same double: 0.1 gives "0.1", not seventeen
        // digits.
        cell.text = QString::number(d, 'g', QLocale::FloatingPointShortest);
        return cell;
    }
    case QMetaType::QDate:
        return dateCell(value.toDate(), QTime(), ExportCell::Date);
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        return dateCell(dt.date(), dt.time(), ExportCell::DateTime);
    }
    case QMetaType::QTime: {
        ExportCell cell;
        // An invalid time leaves the cell Empty, as an invalid date does in dateCell.
        if (value.toTime().isValid()) {
            cell.kind = ExportCell::Time;
            cell.time = value.toTime();
        }
        return cell;
    }
    case QMetaType::QByteArray:
        return textCell(QString::fromUtf8(value.toByteArray()));
    default:
        break;
    }

    const QString text = value.toString();
    ExportCell cell;
    // The number test runs before the date test, so a column with both a numeric field and a date
    // format reads digits as a number first.
    if ((isNumericKind(fieldKind) || IsNumericFormat(format)) && readDecimal(text.trimmed(), cell))
        return cell;
    if (isDateFormat(format)) {
        // Dates held as text in the SQL form, as the grid shows them.
        const QDateTime dt = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (dt.isValid())
            return dateCell(dt.date(), dt.time(), ExportCell::DateTime);
        const QDate d = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
        if (d.isValid())
            return dateCell(d, QTime(), ExportCell::Date);
    }
    return textCell(text);
}

} // namespace tvx
