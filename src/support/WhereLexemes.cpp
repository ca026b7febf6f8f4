/*
 * Rebuilds, from tokens split by the shared SQL tokenizer, the lexemes the server would read as
 * one: numbers split around dots and exponent signs, introduced texts, runs of quoted texts and
 * operators of several symbols. Tokens join only when one ends at the offset where the next
 * begins, so a space keeps them apart. Each lexeme also records that gluing for the parser.
 */
#include "WhereLexemes.h"

#include <QRegularExpression>
#include <QStringList>

namespace tvx {
namespace {

// Matches the whole text only: a decimal with an optional fraction and exponent, a 0x hex or a 0b
// binary literal; "1e" or "0x" alone fails.
const QRegularExpression& numberPattern()
{
    static const QRegularExpression re(
        QStringLiteral(R"(^(?:(?:\d+\.?\d*|\.\d+)(?:[eE][+-]?\d+)?|0x[0-9a-fA-F]+|0b[01]+)$)"));
    return re;
}

bool startsWithDigit(const SqlToken& t)
{
    return t.kind == SqlToken::Word && !t.text.isEmpty() && t.text.at(0).isDigit();
}
bool isSymbol(const SqlToken& t, QStringView c) { return t.kind == SqlToken::Symbol && t.text == c; }

} // namespace

QList<WhereLexeme> WhereLexemes(const QList<SqlToken>& t)
{
    QList<WhereLexeme> out;
    auto glued = [&](qsizetype i) { return i > 0 && t.at(i - 1).end == t.at(i).begin; };
    auto adjacent = [&](qsizetype i) { return i + 1 < t.size() && t.at(i).end == t.at(i + 1).begin; };
    for (qsizetype i = 0; i < t.size(); ++i) {
        const SqlToken& tok = t.at(i);
        WhereLexeme lx;
        lx.glued = glued(i);
        lx.text = tok.text;
        if (tok.kind == SqlToken::Quoted) {
            lx.kind = WhereLexeme::String;
            // Quoted tokens in a row, with or without spaces between them, fold into one String
            // that keeps the first token's text.
            while (i + 1 < t.size() && t.at(i + 1).kind == SqlToken::Quoted)
                ++i; // 'a' 'b' is one text
        } else if (tok.kind == SqlToken::Name) {
            lx.kind = WhereLexeme::Name;
            // For example, `a``b` becomes a`b.
            lx.text = tok.text.mid(1, tok.text.size() - 2).replace(QStringLiteral("``"), QStringLiteral("`"));
        } else if (tok.kind == SqlToken::Word) {
            // A word starting with an underscore counts as an introducer wherever it stands; a
            // lone N, X or B counts only when it touches the next token. Either becomes a String
            // only before a single-quoted token.
            const bool introducer =
                tok.text.startsWith(u'_') ||
                (tok.text.size() == 1 && QStringLiteral("NnXxBb").contains(tok.text) && adjacent(i));
            if (introducer && i + 1 < t.size() && t.at(i + 1).kind == SqlToken::Quoted &&
                t.at(i + 1).text.startsWith(u'\'')) {
                lx.kind = WhereLexeme::String; // _utf8mb4'x', N'x', X'0A', B'01'
                ++i;
                while (i + 1 < t.size() && t.at(i + 1).kind == SqlToken::Quoted)
                    ++i;
            } else if (startsWithDigit(tok)) {
                QString text = tok.text;
                qsizetype j = i;
                if (adjacent(j) && isSymbol(t.at(j + 1), u".")) {
                    text += u'.';
                    ++j;
                    if (adjacent(j) && startsWithDigit(t.at(j + 1)))
                        text += t.at(++j).text;
                }
                if (text.endsWith(u'e', Qt::CaseInsensitive) && adjacent(j) &&
                    (isSymbol(t.at(j + 1), u"+") || isSymbol(t.at(j + 1), u"-")) && adjacent(j + 1) &&
                    startsWithDigit(t.at(j + 2))) {
                    text += t.at(j + 1).text + t.at(j + 2).text;
                    j += 2;
                }
                if (numberPattern().match(text).hasMatch()) {
                    lx.kind = WhereLexeme::Number;
                    lx.text = text;
                    i = j;
                } else {
                    lx.kind = WhereLexeme::Word; // 1abc is a name to the server
                    lx.upper = tok.text.toUpper();
                }
            } else {
                lx.kind = WhereLexeme::Word;
                lx.upper = tok.text.toUpper();
            }
        } else {
            lx.kind = WhereLexeme::Op;
            // A dot glued after a word, a name or a ) qualifies what precedes it, as in t.5,
            // instead of starting a fraction like .5.
            const bool afterName = !out.isEmpty() && lx.glued &&
                                   (out.last().kind == WhereLexeme::Word || out.last().kind == WhereLexeme::Name ||
                                    (out.last().kind == WhereLexeme::Op && out.last().text == u")"));
            if (tok.text == u"." && !afterName && adjacent(i) && startsWithDigit(t.at(i + 1))) {
                QString text = u'.' + t.at(i + 1).text; // .5
                qsizetype j = i + 1;
                if (text.endsWith(u'e', Qt::CaseInsensitive) && adjacent(j) &&
                    (isSymbol(t.at(j + 1), u"+") || isSymbol(t.at(j + 1), u"-")) && adjacent(j + 1) &&
                    startsWithDigit(t.at(j + 2))) {
                    text += t.at(j + 1).text + t.at(j + 2).text;
                    j += 2;
                }
                // When .digits does not form a number, the dot stays a lone Op and i is not
                // advanced.
                lx.kind = numberPattern().match(text).hasMatch() ? WhereLexeme::Number : WhereLexeme::Op;
                if (lx.kind == WhereLexeme::Number) {
                    lx.text = text;
                    i = j;
                }
            } else {
                static const QStringList multi = {QStringLiteral("<=>"), QStringLiteral("<="), QStringLiteral(">="),
                                                  QStringLiteral("<>"),  QStringLiteral("!="), QStringLiteral("<<"),
                                                  QStringLiteral(">>"),  QStringLiteral("||"), QStringLiteral("&&"),
                                                  QStringLiteral(":=")};
                // Each listed operator is matched, in order, against symbol tokens glued to each
                // other; <=> comes before <= so it wins, and i skips the extra tokens taken. A
                // symbol matching none of them stays single.
                for (const QString& op : multi) {
                    bool all = i + op.size() <= t.size();
                    for (qsizetype k = 0; all && k < op.size(); ++k)
                        all = isSymbol(t.at(i + k), QString(op.at(k))) && (k == 0 || glued(i + k));
                    if (all) {
                        lx.text = op;
                        i += op.size() - 1;
                        break;
                    }
                }
            }
        }
        out << lx;
    }
    return out;
}

} // namespace tvx
