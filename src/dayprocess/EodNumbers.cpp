#include "EodNumbers.h"

#include "foundation/db/SqlExec.h"

namespace tvx {

double EodNumber(const QString& text)
{
    const QString t = text.trimmed();
    return t.isEmpty() ? 0.0 : t.toDouble();
}

double EodNumber(const QVariant& value)
{
    return value.isNull() ? 0.0 : EodNumber(value.toString());
}

double AskNumber(const QString& sql) { return EodNumber(GetValueCore(sql)); }

} // namespace tvx
