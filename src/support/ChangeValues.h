#pragma once

#include "foundation/db/Field.h"
#include "foundation/db/RowImage.h"

#include <QString>
#include <QVariant>

// The values of one column of a changed row as the change script and the
// audit trail write them: SQL literals, the guard that a column still holds
// a value, and whether a new value changes what the column keeps. No widget
// is involved.
namespace tvx {

// The composition's class of a data-layer field: dates and date-times are
// written in SQL form, everything else as its text.
FieldClass FieldClassOf(FieldKind kind);

// A value as text: dates and date-times in SQL form, bytes as read,
// everything else as it reads (a value the client could not hold as a
// date, such as the zero date, stays the server's text); empty for NULL.
QString FieldValueText(const QVariant& value, FieldClass type);
// NULL, or the grid's "(NULL)" marker.
bool IsNullValue(const QVariant& value);
// The text of a field's old value in an audit line.
QString OldValueText(const ChangeField& field);
// The text of a changed field's new value in the audit and the script.
QString NewValueText(const ChangeField& field);
// The new value changes what the column keeps: NULL equals NULL and
// differs from every value; other values compare as the column stores
// them (a DECIMAL at its scale, "1.50" as "1.5"; a FLOAT at single
// precision; a time at its fractional digits; CHAR without trailing
// blanks; ENUM and SET members as the column matches them).
bool FieldChanged(const ChangeField& field);

// A name in backticks (a backtick inside doubled); "db.table" becomes
// `db`.`table` (split at the first full stop).
QString SqlName(const QString& name);
QString SqlTableName(const QString& table);
void AppendSqlName(QString& out, const QString& name);
// The SQL literal of a value of the field's column: NULL, a bare number,
// b'...' for BIT, X'...' for bytes, a quoted text or date. False when the
// value is not a value of the column (a number column given letters).
bool SqlLiteral(const ChangeField& field, const QVariant& value, QString* literal);
// A condition true exactly when the column holds the value: NULL-safe and
// exact (text byte for byte, FLOAT at its own precision, long texts and
// bytes by length and SHA-256).
QString SameValueCondition(const ChangeField& field, const QVariant& value);
// The same with the value's literal already formed.
QString SameValueCondition(const ChangeField& field, const QVariant& value, const QString& literal);

} // namespace tvx
