/*
 * Decides whether a posted row changed a field. NULL compares by nullness alone, DECIMAL columns
 * compare by a normalised text so that differently written equal numbers match, and all other
 * values compare by QVariant equality.
 */
#include "RowChange.h"

namespace tvx {
namespace {

// "0012.50" and "12.5" are the same decimal.
QString normalDecimal(QString s)
{
    s = s.trimmed();
    QString sign;
    if (s.startsWith(u'-') || s.startsWith(u'+')) {
        if (s.startsWith(u'-'))
            sign = QStringLiteral("-");
        s.remove(0, 1);
    }
    const qsizetype dot = s.indexOf(u'.');
    QString whole = dot < 0 ? s : s.left(dot);
    QString frac = dot < 0 ? QString() : s.mid(dot + 1);
    // Example: "-0012.50" gives sign "-", whole "12" and frac "5", so it becomes "-12.5"; "-0.00"
    // loses its sign and becomes "0".
    while (whole.size() > 1 && whole.startsWith(u'0'))
        whole.remove(0, 1);
    while (frac.endsWith(u'0'))
        frac.chop(1);
    if (whole.isEmpty())
        whole = QStringLiteral("0");
    if (whole == u"0" && frac.isEmpty())
        sign.clear();
    return sign + whole + (frac.isEmpty() ? QString() : u'.' + frac);
}

} // namespace

bool SameValue(const QVariant& a, const QVariant& b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    return a == b;
}

bool RowChange::changed(int field) const
{
    const QVariant& a = oldValues.at(field);
    const QVariant& b = newValues.at(field);
    if (!a.isNull() && !b.isNull() && field < fields.size() && fields.at(field).kind == FieldKind::Decimal)
        return normalDecimal(a.toString()) != normalDecimal(b.toString());
    return !SameValue(a, b);
}

} // namespace tvx
