/*
 * Splits a SQL script into statements of tokens the way the server's parser would see them, then
 * inspects those statements. SqlStatements drops plain and line comments and keeps each quoted
 * text whole, so a ";" inside one splits nothing. It reads the body of a versioned comment as
 * ordinary code and records, for each token, its kind, text, parenthesis depth and offsets.
 * StatementVerb, RefusedStatement and HasWhereCondition then each read one statement's token list.
 */
#include "SqlScript.h"

namespace tvx {
namespace {

bool isWordChar(QChar c)
{
    // Every code unit above 127 counts as part of a word, so non-ASCII names stay single Word
    // tokens.
    return c.isLetterOrNumber() || c == u'_' || c == u'$' || c.unicode() > 127;
}

// "-- " starts a comment only when a blank or control character (or the
// end) follows the two dashes.
bool dashComment(const QString& s, qsizetype i)
{
    if (s.at(i) != u'-' || i + 1 >= s.size() || s.at(i + 1) != u'-')
        return false;
    // Two dashes followed by a letter or digit are no comment: in "5--3" the dashes become two
    // Symbol tokens.
    return i + 2 >= s.size() || s.at(i + 2).unicode() <= 32;
}

// The end of a quoted text starting at i (one past its closing quote, or
// the end of the script when it is never closed).
qsizetype quotedEnd(const QString& s, qsizetype i)
{
    const QChar quote = s.at(i);
    for (qsizetype j = i + 1; j < s.size(); ++j) {
        const QChar c = s.at(j);
        // A backslash skips the next character, except inside backticks. A doubled quote, as in
        // 'it''s', continues the text instead of closing it.
        if (c == u'\\' && quote != u'`') {
            ++j;
        } else if (c == quote) {
            if (j + 1 < s.size() && s.at(j + 1) == quote)
                ++j; // doubled quote
            else
                return j + 1;
        }
    }
    return s.size();
}

} // namespace

QList<QList<SqlToken>> SqlStatements(const QString& s)
{
    QList<QList<SqlToken>> statements;
    QList<SqlToken> current;
    int depth = 0;
    bool inRunComment = false; // inside /*! ... */: its content runs
    // Depth is reset too, so an unclosed "(" in one statement does not shift the depths of the
    // next.
    auto endStatement = [&] {
        if (!current.isEmpty())
            statements << current;
        current.clear();
        depth = 0;
    };
    qsizetype i = 0;
    while (i < s.size()) {
        const QChar c = s.at(i);
        if (c.isSpace()) {
            ++i;
        } else if (c == u'#' || dashComment(s, i)) {
            const qsizetype eol = s.indexOf(u'\n', i);
            i = eol < 0 ? s.size() : eol + 1;
        } else if (c == u'/' && i + 1 < s.size() && s.at(i + 1) == u'*') {
            const bool runs = i + 2 < s.size() && (s.at(i + 2) == u'!' ||
                                                   s.mid(i + 2, 2) == u"M!");
            if (runs) {
                i += s.at(i + 2) == u'!' ? 3 : 4;
                while (i < s.size() && s.at(i).isDigit())
                    ++i; // the server version it is meant for
                inRunComment = true;
            } else {
                const qsizetype close = s.indexOf(QStringLiteral("*/"), i + 2);
                i = close < 0 ? s.size() : close + 2;
            }
        } else if (inRunComment && c == u'*' && i + 1 < s.size() && s.at(i + 1) == u'/') {
            inRunComment = false;
            i += 2;
        } else if (c == u'\'' || c == u'"' || c == u'`') {
            const qsizetype end = quotedEnd(s, i);
            current << SqlToken{c == u'`' ? SqlToken::Name : SqlToken::Quoted, s.mid(i, end - i), depth, i, end};
            i = end;
        } else if (isWordChar(c)) {
            qsizetype end = i + 1;
            while (end < s.size() && isWordChar(s.at(end)))
                ++end;
            current << SqlToken{SqlToken::Word, s.mid(i, end - i), depth, i, end};
            i = end;
        } else if (c == u';') {
            endStatement();
            ++i;
        } else {
            // A ")" is recorded at the depth of its "(". In "f(a)", the tokens f, "(" and ")" get
            // depth 0 and a gets 1. Depth never goes below zero.
            if (c == u')' && depth > 0)
                --depth;
            current << SqlToken{SqlToken::Symbol, QString(c), depth, i, i + 1};
            if (c == u'(')
                ++depth;
            ++i;
        }
    }
    endStatement();
    return statements;
}

QString StatementVerb(const QList<SqlToken>& statement)
{
    if (statement.isEmpty())
        return QString();
    // A statement that opens with a symbol returns that symbol, e.g. "(" for a parenthesised
    // SELECT, and that is not among the allowed verbs.
    return statement.first().kind == SqlToken::Word ? statement.first().text.toUpper()
                                                    : statement.first().text;
}

QString RefusedStatement(const QList<SqlToken>& statement)
{
    const QString verb = StatementVerb(statement);
    static const QStringList allowed = {QStringLiteral("INSERT"), QStringLiteral("UPDATE"),
                                        QStringLiteral("DELETE"), QStringLiteral("REPLACE")};
    if (!allowed.contains(verb)) {
        if (verb == u"LOAD" && statement.size() > 1)
            return verb + u' ' + statement.at(1).text.toUpper();
        return verb;
    }
    // An INTO directly followed by OUTFILE or DUMPFILE, at any depth, refuses an otherwise allowed
    // statement.
    for (qsizetype i = 0; i + 1 < statement.size(); ++i) {
        const SqlToken& t = statement.at(i);
        const SqlToken& next = statement.at(i + 1);
        if (t.kind != SqlToken::Word || next.kind != SqlToken::Word ||
            t.text.compare(u"INTO", Qt::CaseInsensitive) != 0)
            continue;
        const QString target = next.text.toUpper();
        if (target == u"OUTFILE" || target == u"DUMPFILE")
            return QStringLiteral("INTO ") + target;
    }
    return QString();
}

bool HasWhereCondition(const QList<SqlToken>& statement)
{
    for (qsizetype i = 0; i < statement.size(); ++i) {
        const SqlToken& t = statement.at(i);
        // Only the first top-level WHERE counts, and only if some token follows it. "DELETE FROM t
        // WHERE" gives false, and a WHERE inside a subquery is ignored.
        if (t.kind == SqlToken::Word && t.depth == 0 && t.text.compare(u"WHERE", Qt::CaseInsensitive) == 0)
            return i + 1 < statement.size();
    }
    return false;
}

} // namespace tvx
