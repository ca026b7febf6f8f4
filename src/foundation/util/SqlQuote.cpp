#include "SqlQuote.h"

namespace tvx {

namespace {

// The escape of a character inside a quoted literal, or 0 when it stands as
// it is: '' for a quote, \\ \0 \Z for backslash, NUL and Ctrl-Z.
char16_t escapeOf(char16_t c)
{
    switch (c) {
    case u'\'':
        return u'\'';
    case u'\\':
        return u'\\';
    case 0:
        return u'0';
    case 0x1A:
        return u'Z';
    default:
        return 0;
    }
}

} // namespace

QString QuotedStr(const QString& s)
{
    // Counted first, then written once into a text of the exact size.
    qsizetype escapes = 0;
    for (const QChar c : s)
        escapes += escapeOf(c.unicode()) != 0;
    QString out(s.size() + escapes + 2, Qt::Uninitialized);
    char16_t* to = reinterpret_cast<char16_t*>(out.data());
    *to++ = u'\'';
    for (const QChar c : s) {
        const char16_t u = c.unicode();
        const char16_t escape = escapeOf(u);
        if (escape == 0) {
            *to++ = u;
            continue;
        }
        *to++ = u == u'\'' ? u'\'' : u'\\';
        *to++ = escape;
    }
    *to = u'\'';
    return out;
}

} // namespace tvx
