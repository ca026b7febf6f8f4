/*
 * Converts cell values to display text and user input to column-typed values by FieldKind.
 * FieldText formats a value for showing, using kShortDateFormat for dates. CoerceFieldValue turns
 * typed text, or a value of another type, into the QVariant type that matches a column's kind and
 * reports failure through ok. The parsers accept ISO order as well as the short format, and
 * IsDecimalText checks the decimal strings that CoerceFieldValue keeps as text.
 */
#include "Field.h"

#include "foundation/config/Session.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <mysql.h>

namespace tvx {

bool FieldInfo::isNumeric() const
{
    return kind == FieldKind::Integer || kind == FieldKind::Decimal || kind == FieldKind::Float;
}

bool FieldInfo::isBit() const { return mysqlType == MYSQL_TYPE_BIT; }

// A null value gives an empty string. Byte arrays are decoded as UTF-8.
QString FieldText(const QVariant& value)
{
    if (value.isNull())
        return QString();
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate().toString(kShortDateFormat);
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        // A date-time at exactly midnight shows as its date alone.
        if (dt.time() == QTime(0, 0))
            return dt.date().toString(kShortDateFormat);
        return dt.toString(kShortDateFormat + QStringLiteral(" HH:mm:ss"));
    }
    case QMetaType::QTime:
        return value.toTime().toString(u"HH:mm:ss");
    case QMetaType::QByteArray:
        return QString::fromUtf8(value.toByteArray());
    default:
        return value.toString();
    }
}

namespace {

QDate parseDate(const QString& s)
{
    // ISO order is tried first, then the short format; an invalid QDate means neither matched.
    for (const QString& f : {QStringLiteral("yyyy-MM-dd"), kShortDateFormat}) {
        const QDate d = QDate::fromString(s, f);
        if (d.isValid())
            return d;
    }
    return QDate();
}

QDateTime parseDateTime(const QString& s)
{
    // Seconds are optional; text with no time part falls back to the start of that day.
    for (const QString& f :
         {QStringLiteral("yyyy-MM-dd HH:mm:ss"), QStringLiteral("yyyy-MM-dd HH:mm"),
          kShortDateFormat + QStringLiteral(" HH:mm:ss"), kShortDateFormat + QStringLiteral(" HH:mm")}) {
        const QDateTime dt = QDateTime::fromString(s, f);
        if (dt.isValid())
            return dt;
    }
    const QDate d = parseDate(s);
    return d.isValid() ? d.startOfDay() : QDateTime();
}

} // namespace

// *ok starts true, so a NULL value, or blank text for a non-text kind, yields a null QVariant with
// ok true: an emptied entry clears the field.
QVariant CoerceFieldValue(const FieldInfo& field, const QVariant& value, bool* ok)
{
    *ok = true;
    if (value.isNull())
        return QVariant();
    const bool isText = value.typeId() == QMetaType::QString;
    const QString text = isText ? value.toString().trimmed() : QString();
    if (isText && text.isEmpty() && field.kind != FieldKind::Text && field.kind != FieldKind::Bytes)
        return QVariant();
    switch (field.kind) {
    case FieldKind::Text:
        return QVariant(value.typeId() == QMetaType::QByteArray ? QString::fromUtf8(value.toByteArray())
                                                                : value.toString());
    case FieldKind::Bytes:
        return QVariant(value.toByteArray());
    case FieldKind::Integer: {
        // Text is trimmed before the conversion, which sets *ok itself.
        const qlonglong v = isText ? text.toLongLong(ok) : value.toLongLong(ok);
        return *ok ? QVariant::fromValue(qint64(v)) : QVariant();
    }
    case FieldKind::Float: {
        const double v = isText ? text.toDouble(ok) : value.toDouble(ok);
        return *ok ? QVariant(v) : QVariant();
    }
    case FieldKind::Decimal: {
        // Decimal text is kept as a string, without floating-point rounding, once it passes
        // IsDecimalText.
        if (isText) {
            *ok = IsDecimalText(text);
            return *ok ? QVariant(text) : QVariant();
        }
        const double v = value.toDouble(ok);
        // Other values are formatted with the column's decimals, a negative count being treated as
        // 0: 3.14159 with 2 decimals gives "3.14".
        return *ok ? QVariant(QString::number(v, 'f', qMax(field.decimals, 0))) : QVariant();
    }
    case FieldKind::Date: {
        QDate d = value.typeId() == QMetaType::QDate       ? value.toDate()
                  : value.typeId() == QMetaType::QDateTime ? value.toDateTime().date()
                                                           : parseDate(text);
        *ok = d.isValid();
        return *ok ? QVariant(d) : QVariant();
    }
    case FieldKind::DateTime: {
        QDateTime dt = value.typeId() == QMetaType::QDateTime ? value.toDateTime()
                       : value.typeId() == QMetaType::QDate   ? value.toDate().startOfDay()
                                                              : parseDateTime(text);
        *ok = dt.isValid();
        return *ok ? QVariant(dt) : QVariant();
    }
    case FieldKind::Time: {
        QTime t = value.typeId() == QMetaType::QTime ? value.toTime() : QTime::fromString(text, u"HH:mm:ss");
        // Text without seconds is accepted as HH:mm.
        if (!t.isValid() && isText)
            t = QTime::fromString(text, u"HH:mm");
        *ok = t.isValid();
        return *ok ? QVariant(t) : QVariant();
    }
    }
    // Reached only for a kind that no case handles; the value is returned as it came.
    return value;
}

// Accepts ASCII digits, at most one dot, and a sign only at position 0, and needs at least one
// digit: "-.5" passes, while "1.2.3", "+" and "1-2" fail.
bool IsDecimalText(const QString& s)
{
    bool digit = false;
    bool dot = false;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (c.isDigit() && c.unicode() < 128)
            digit = true;
        else if (c == u'.' && !dot)
            dot = true;
        else if (!((c == u'-' || c == u'+') && i == 0))
            return false;
    }
    return digit;
}

} // namespace tvx
