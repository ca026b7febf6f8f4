/*
 * 1-based text helpers over QString that clamp out-of-range positions and counts instead of
 * failing, plus item access by separator.
 */
#include "Text.h"

#include <QStringList>

namespace tvx {

bool IsBlank(const QString& s) { return s.trimmed().isEmpty(); }

// indexOf gives -1 when sub is absent, so a miss returns 0 and a match at the start returns 1.
int PosOf(const QString& sub, const QString& s) { return int(s.indexOf(sub)) + 1; }

QString LeftStr(const QString& s, int n) { return n <= 0 ? QString() : s.left(n); }

QString RightStr(const QString& s, int n) { return n <= 0 ? QString() : s.right(n); }

// Positions below 1 count as 1, so MidFrom(s, 0) returns all of s.
QString MidFrom(const QString& s, int p) { return s.mid(qMax(p, 1) - 1); }

QString CopySafe(const QString& s, int p, int n)
{
    // A non-positive count reads one character: CopySafe("abc", 2, 0) gives "b".
    if (n <= 0)
        n = 1;
    return s.mid(qMax(p, 1) - 1, n);
}

QString RepeatChar(QChar c, int n) { return n <= 0 ? QString() : QString(n, c); }

QString ZeroPad(qint64 i, int width)
{
    QString digits = QString::number(i);
    return digits.size() >= width ? digits : QString(width - digits.size(), u'0') + digits;
}

QString ReplaceAll(const QString& s, const QString& find, const QString& replacement)
{
    if (find.isEmpty())
        return s;
    QString out;
    out.reserve(s.size());
    qsizetype p = 0;
    while (p < s.size()) {
        // The replacement text is never rescanned and matches cannot overlap: ReplaceAll("aaa",
        // "aa", "b") gives "ba".
        if (QStringView(s).mid(p).startsWith(find)) {
            out += replacement;
            p += find.size();
        } else {
            out += s.at(p);
            ++p;
        }
    }
    return out;
}

int CountItems(const QString& s, const QString& sep) { return sep.isEmpty() ? 1 : int(s.count(sep)) + 1; }

QString GetItem(const QString& s, int i, const QString& sep)
{
    // When s does not contain the separator, the whole text comes back untrimmed for any index.
    if (sep.isEmpty() || !s.contains(sep))
        return s;
    const QStringList items = s.split(sep);
    const int last = int(items.size());
    // An index below 1 gives the first item trimmed. An index equal to or past the count gives the
    // last item untrimmed: GetItem("a, b", 2, ",") gives " b".
    if (i >= last || i < 1)
        return i < 1 ? items.first().trimmed() : items.last();
    return items.at(i - 1).trimmed();
}

} // namespace tvx
