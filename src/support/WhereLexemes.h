#pragma once

#include "foundation/db/SqlScript.h"

#include <QList>
#include <QString>

namespace tvx {

// A lexeme of a typed condition, read from the tokens the way the server
// joins them: numbers (1.5e-3, .5, 0x1F), introduced texts (_utf8mb4'x',
// N'x', X'0A'), adjacent texts ('a' 'b') and operators of several
// characters (<=>, :=).
struct WhereLexeme {
    enum Kind { End, Word, Name, Number, String, Op };
    Kind kind = End;
    QString text;       // Word and Op as written, Name without its quotes
    QString upper;      // Word in upper case
    bool glued = false; // nothing between it and the lexeme before
};

QList<WhereLexeme> WhereLexemes(const QList<SqlToken>& tokens);

} // namespace tvx
