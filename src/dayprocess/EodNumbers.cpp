/*
 * Turns server answers into exact Decimal amounts: blanks and NULL count as 0, and text that is no
 * number ends the computation with an error.
 */
#include "EodNumbers.h"

#include "foundation/db/SqlExec.h"

#include <stdexcept>

namespace tvx {

Decimal EodNumber(const QString& text)
{
    // Surrounding spaces are trimmed, so text made only of spaces also reads as 0.
    const QString t = text.trimmed();
    if (t.isEmpty())
        return Decimal();
    const std::optional<Decimal> d = Decimal::fromText(t);
    if (!d)
        throw std::runtime_error(("'" + t + "' is not a valid amount").toStdString());
    return *d;
}

Decimal EodNumber(const QVariant& value)
{
    if (value.isNull())
        return Decimal();
    // Float and double values go through fromDouble; every other type is read from its text form.
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
        return Decimal::fromDouble(value.toDouble());
    return EodNumber(value.toString());
}

Decimal AskNumber(const QString& sql) { return EodNumber(GetValueCore(sql)); }

} // namespace tvx
