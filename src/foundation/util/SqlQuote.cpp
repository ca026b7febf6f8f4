#include "SqlQuote.h"

#include <algorithm>

namespace tvx {

QString QuotedStr(const QString& s)
{
    // Most texts need no escape: one copy between the quotes.
    const auto special = std::find_if(s.cbegin(), s.cend(), [](QChar c) {
        const char16_t u = c.unicode();
        return u == u'\'' || u == u'\\' || u == 0 || u == 0x1A;
    });
    QString out;
    if (special == s.cend()) {
        out.reserve(s.size() + 2);
        out.append(u'\'').append(s).append(u'\'');
        return out;
    }
    out.reserve(s.size() + s.size() / 8 + 4);
    out += u'\'';
    for (QChar c : s) {
        switch (c.unicode()) {
        case u'\'':
            out += QStringLiteral("''");
            break;
        case u'\\':
            out += QStringLiteral("\\\\");
            break;
        case 0:
            out += QStringLiteral("\\0");
            break;
        case 0x1A:
            out += QStringLiteral("\\Z");
            break;
        default:
            out += c;
        }
    }
    out += u'\'';
    return out;
}

} // namespace tvx
