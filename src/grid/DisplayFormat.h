#pragma once

#include <QString>
#include <QVariant>

namespace tvx {

// Display text of a grid or field value under a display format:
// numeric formats in the "#,#0.00" notation (a "," asks for thousands
// separators, the digits after "." fix the decimals; "," and "." are the
// process separators) and date formats such as "dd/MM/yyyy". NULL shows as
// empty text; a value that does not fit the format shows as it is.
QString FormatDisplayValue(const QVariant& value, const QString& format);

bool IsNumericFormat(const QString& format);
// Digits after the decimal point of a numeric format ("#,#0.00": 2).
int NumericFormatDecimals(const QString& format);

// Rounds a decimal number written as text ("-1234.565") half away from zero
// to the given decimals and groups the thousands when asked. Empty text when
// the input is not a plain decimal number.
QString FormatDecimalText(const QString& number, int decimals, bool grouped);

} // namespace tvx
