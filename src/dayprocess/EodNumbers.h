#pragma once

#include "foundation/util/Decimal.h"

#include <QString>
#include <QVariant>

namespace tvx {

// An amount read from the server: NULL or empty text counts as 0; the text
// (the server writes a decimal point) is read exactly, as the decimal it
// is. Text that is no number ends the computation with the reason.
Decimal EodNumber(const QVariant& value);
Decimal EodNumber(const QString& text);

// The single-value reading rule: the query is asked with GetValueCore and
// its answer read as above.
Decimal AskNumber(const QString& sql);

} // namespace tvx
