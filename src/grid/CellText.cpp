/*
 * Turns a grid cell's raw value into its shown text, decides check-box ticks and builds group
 * captions. Formatted columns and dates are handed to FormatDisplayValue.
 */
#include "CellText.h"

#include "DisplayFormat.h"
#include "GridColumn.h"

#include <QDateTime>

namespace tvx {
namespace {

// Day-first pattern for dates and date-times in columns without a format of their own.
const QString kDefaultDateFormat = QStringLiteral("dd/MM/yyyy");

} // namespace

QString ShownText(const GridColumn* column, const QVariant& value, const std::function<QString()>& ownText)
{
    if (column && column->check)
        return QString();
    // The column's own format wins over the date default for every value type.
    if (column && !column->format.isEmpty())
        return FormatDisplayValue(value, column->format);
    // Dates show in the program's display format unless the screen says
    // otherwise; a date-time shows its time when it has one.
    if (value.typeId() == QMetaType::QDate)
        return FormatDisplayValue(value, kDefaultDateFormat);
    // A date-time at exactly 00:00:00 shows the date alone; any other time adds hours, minutes and
    // seconds.
    if (value.typeId() == QMetaType::QDateTime)
        return FormatDisplayValue(value, value.toDateTime().time() == QTime(0, 0)
                                             ? kDefaultDateFormat
                                             : kDefaultDateFormat + QStringLiteral(" HH:mm:ss"));
    return ownText();
}

bool IsChecked(const GridColumn& column, const QVariant& value)
{
    if (value.isNull() || !value.isValid())
        return false;
    // The column's checked value must match exactly, case and spaces included. Only the fixed list
    // below ignores them.
    if (value.toString() == column.checkedValue.toString())
        return true;
    const QString t = value.toString().trimmed().toUpper();
    return t == u"1" || t == u"Y" || t == u"T" || t == u"TRUE" || t == u"YA";
}

QString GroupCaption(const QString& title, const QString& value, int count)
{
    // An empty value shows as "(kosong)": GroupCaption("Cabang", "", 4) gives "Cabang: (kosong)
    // (4)".
    return QStringLiteral("%1: %2 (%3)").arg(title, value.isEmpty() ? QStringLiteral("(kosong)") : value).arg(count);
}

} // namespace tvx
