#pragma once

#include <QString>

namespace tvx {

// A single-quoted MySQL string literal of s that always ends where it should:
// inner single quotes are doubled, a backslash is escaped, NUL and Ctrl-Z are
// written as escapes. Everything else, line breaks and non-ASCII text
// included, stays as it is. Connections keep the server's default backslash
// escaping (no NO_BACKSLASH_ESCAPES), which this form relies on.
QString QuotedStr(const QString& s);

} // namespace tvx
