#pragma once

#include <QString>
#include <QVariant>

namespace tvx {

// The class of a result column, from its MySQL type. Values of each class
// come as: Integer qint64/quint64, Decimal QString (exact digits), Float
// double, Text QString, Date QDate, DateTime QDateTime, Time QTime, Bytes
// QByteArray. SQL NULL is a null QVariant of any class.
enum class FieldKind { Integer, Decimal, Float, Text, Date, DateTime, Time, Bytes };

struct FieldInfo {
    QString name;
    FieldKind kind = FieldKind::Text;
    int mysqlType = 0;  // enum_field_types of Connector/C
    unsigned flags = 0; // column flags of Connector/C
    QString table;      // table the column comes from, when known
    qint64 length = 0;  // declared display length
    int decimals = 0;
    bool nullable = true;
    bool primaryKey = false;
    bool readOnly = false; // set by the screen; edits to it are refused

    bool isNumeric() const;
    // A BIT column: its cells are bytes, not digits.
    bool isBit() const;
};

FieldKind FieldKindOf(int mysqlType, unsigned flags);

// The text of a value as the program shows it in free text: dates in the
// process short date format, date-times with the time when it is not
// midnight, times as "HH:mm:ss", numbers and text as they are, NULL empty.
QString FieldText(const QVariant& value);

// A value typed in (text from an editor, or an already typed value) turned
// into the field's class. Blank text is NULL except for text fields; ok is
// false when the text is not a value of the class.
QVariant CoerceFieldValue(const FieldInfo& field, const QVariant& value, bool* ok);

// True for plain decimal text: ASCII digits, at most one '.', a leading
// sign; at least one digit.
bool IsDecimalText(const QString& s);

} // namespace tvx
