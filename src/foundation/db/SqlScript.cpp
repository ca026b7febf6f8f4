#include "SqlScript.h"

#include <algorithm>

namespace tvx {
namespace {

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$' || c.unicode() > 127;
}

// "-- " starts a comment only when a blank or control character (or the
// end) follows the two dashes.
bool dashComment(const QString& s, qsizetype i)
{
    if (s.at(i) != u'-' || i + 1 >= s.size() || s.at(i + 1) != u'-')
        return false;
    return i + 2 >= s.size() || s.at(i + 2).unicode() <= 32;
}

// The end of a quoted text starting at i (one past its closing quote, or
// the end of the script when it is never closed).
qsizetype quotedEnd(const QString& s, qsizetype i)
{
    const QChar quote = s.at(i);
    for (qsizetype j = i + 1; j < s.size(); ++j) {
        const QChar c = s.at(j);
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

QList<SqlStatement> SplitSqlScript(const QString& s)
{
    QList<SqlStatement> statements;
    QList<SqlToken> current;
    qsizetype start = 0; // where the current statement's text begins
    int depth = 0;
    bool inRunComment = false; // inside /*! ... */: its content runs
    qsizetype i = 0;
    auto endStatement = [&] {
        if (!current.isEmpty())
            statements << SqlStatement{s.mid(start, i - start), current};
        current.clear();
        depth = 0;
    };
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
            start = i;
        } else {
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

QList<QList<SqlToken>> SqlStatements(const QString& script)
{
    QList<QList<SqlToken>> tokens;
    for (const SqlStatement& statement : SplitSqlScript(script))
        tokens << statement.tokens;
    return tokens;
}

QStringList SqlStatementTexts(const QString& script)
{
    QStringList texts;
    for (const SqlStatement& statement : SplitSqlScript(script))
        texts << statement.text;
    return texts;
}

QString StatementVerb(const QList<SqlToken>& statement)
{
    if (statement.isEmpty())
        return QString();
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

namespace {

bool isWord(const SqlToken& t, const char16_t* word)
{
    return t.kind == SqlToken::Word && t.text.compare(QStringView(word), Qt::CaseInsensitive) == 0;
}

QString unquotedName(const SqlToken& t)
{
    if (t.kind != SqlToken::Name)
        return t.text;
    return t.text.mid(1, t.text.size() - 2).replace(QStringLiteral("``"), QStringLiteral("`"));
}

// A table reference at i ("name" or "db.name"); moves i past it. Empty
// when no name stands there.
QString tableAt(const QList<SqlToken>& st, qsizetype& i)
{
    if (i >= st.size() || (st.at(i).kind != SqlToken::Word && st.at(i).kind != SqlToken::Name))
        return QString();
    QString name = unquotedName(st.at(i++));
    if (i + 1 < st.size() && st.at(i).kind == SqlToken::Symbol && st.at(i).text == u"." &&
        (st.at(i + 1).kind == SqlToken::Word || st.at(i + 1).kind == SqlToken::Name)) {
        name += u'.' + unquotedName(st.at(i + 1));
        i += 2;
    }
    return name;
}

void skipModifiers(const QList<SqlToken>& st, qsizetype& i)
{
    static const char16_t* modifiers[] = {u"LOW_PRIORITY", u"DELAYED", u"HIGH_PRIORITY", u"QUICK", u"IGNORE"};
    bool more = true;
    while (more && i < st.size()) {
        more = false;
        for (const char16_t* m : modifiers) {
            if (isWord(st.at(i), m)) {
                ++i;
                more = true;
                break;
            }
        }
    }
}

// The tables of a list "a [AS x], b JOIN c ON ..." up to the first clause
// word at the statement's own level.
QStringList tableList(const QList<SqlToken>& st, qsizetype i)
{
    static const char16_t* clauses[] = {u"SET", u"WHERE", u"USING", u"FROM", u"ORDER", u"LIMIT",
                                        u"RETURNING", u"VALUES", u"SELECT"};
    QStringList tables;
    bool expectTable = true;
    while (i < st.size()) {
        const SqlToken& t = st.at(i);
        if (t.depth == 0 && std::any_of(std::begin(clauses), std::end(clauses),
                                        [&](const char16_t* w) { return isWord(t, w); }))
            break;
        if (expectTable && t.depth == 0) {
            const QString name = tableAt(st, i);
            expectTable = false;
            if (!name.isEmpty()) {
                tables << name;
                continue;
            }
        }
        if (t.depth == 0 && ((t.kind == SqlToken::Symbol && t.text == u",") || isWord(t, u"JOIN") ||
                             isWord(t, u"STRAIGHT_JOIN")))
            expectTable = true;
        ++i;
    }
    return tables;
}

qsizetype indexOfWord(const QList<SqlToken>& st, qsizetype from, const char16_t* word)
{
    for (qsizetype i = from; i < st.size(); ++i) {
        if (st.at(i).depth == 0 && isWord(st.at(i), word))
            return i;
    }
    return -1;
}

} // namespace

QStringList WrittenTables(const QList<SqlToken>& st)
{
    QStringList tables;
    const QString verb = StatementVerb(st);
    qsizetype i = 1;
    skipModifiers(st, i);
    if (verb == u"INSERT" || verb == u"REPLACE") {
        if (i < st.size() && isWord(st.at(i), u"INTO"))
            ++i;
        const QString name = tableAt(st, i);
        if (!name.isEmpty())
            tables << name;
    } else if (verb == u"UPDATE") {
        tables = tableList(st, i); // every table of a multi-table UPDATE may be written
    } else if (verb == u"DELETE") {
        if (i < st.size() && isWord(st.at(i), u"FROM")) {
            tables = tableList(st, i + 1); // DELETE FROM t1[, t2 USING ...]
        } else {
            tables = tableList(st, i); // DELETE t1, t2 FROM ...: the targets before FROM
            if (tables.isEmpty()) {
                const qsizetype from = indexOfWord(st, i, u"FROM");
                if (from >= 0)
                    tables = tableList(st, from + 1);
            }
        }
    }
    tables.removeDuplicates();
    return tables;
}

bool HasWhereCondition(const QList<SqlToken>& statement)
{
    for (qsizetype i = 0; i < statement.size(); ++i) {
        const SqlToken& t = statement.at(i);
        if (t.kind == SqlToken::Word && t.depth == 0 && t.text.compare(u"WHERE", Qt::CaseInsensitive) == 0)
            return i + 1 < statement.size();
    }
    return false;
}

} // namespace tvx
