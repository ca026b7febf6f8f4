#pragma once

#include <QString>
#include <QVariant>

namespace tvx {

// A number read from the server: NULL or empty text counts as 0; the text
// (the server writes a decimal point) is read as a decimal number.
double EodNumber(const QVariant& value);
double EodNumber(const QString& text);

// The single-value reading rule: the query is asked with GetValueCore and
// its answer read as above.
double AskNumber(const QString& sql);

} // namespace tvx
