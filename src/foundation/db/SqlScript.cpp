#include "SqlScript.h"

namespace tvx {
namespace {

bool isWordChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$' || c.unicode() > 127; }

// The server's blanks are the ASCII ones; any other character (a no-break
// space included) belongs to a word or stands alone.
bool isBlank(QChar c)
{
    const char16_t u = c.unicode();
    return u == u' ' || u == u'\t' || u == u'\n' || u == u'\v' || u == u'\f' || u == u'\r';
}

// "--" starts a comment when a blank or a control character (DEL
// included) follows the two dashes, or nothing does.
bool dashComment(const QString& s, qsizetype i)
{
    if (s.at(i) != u'-' || i + 1 >= s.size() || s.at(i + 1) != u'-')
        return false;
    if (i + 2 >= s.size())
        return true;
    const char16_t next = s.at(i + 2).unicode();
    return next <= 32 || next == 0x7f;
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

// Reads the tokens of a text one after the other, skipping blanks and
// comments as the server does.
class Lexer {
public:
    explicit Lexer(const QString& s)
        : m_s(s)
    {
    }

    // The next token (its depth is the caller's), or false at the end.
    bool next(SqlToken& token)
    {
        const QString& s = m_s;
        while (m_i < s.size()) {
            const qsizetype i = m_i;
            const QChar c = s.at(i);
            if (isBlank(c)) {
                ++m_i;
            } else if (c == u'#' || dashComment(s, i)) {
                // To the end of the line; the server also stops at a NUL.
                qsizetype j = i + 1;
                while (j < s.size() && s.at(j) != u'\n' && s.at(j) != QChar(0))
                    ++j;
                m_i = j < s.size() && s.at(j) == u'\n' ? j + 1 : j;
            } else if (c == u'/' && i + 1 < s.size() && s.at(i + 1) == u'*') {
                const bool mariadb = s.mid(i + 2, 2) == u"M!";
                if (mariadb || (i + 2 < s.size() && s.at(i + 2) == u'!')) {
                    qsizetype j = i + (mariadb ? 4 : 3);
                    while (j < s.size() && s.at(j).isDigit() && s.at(j).unicode() < 128)
                        ++j; // the server version it is meant for
                    versioned << s.mid(i, j - i);
                    m_i = j;
                    m_inRunComment = true;
                } else {
                    const qsizetype close = s.indexOf(QStringLiteral("*/"), i + 2);
                    m_i = close < 0 ? s.size() : close + 2;
                }
            } else if (m_inRunComment && c == u'*' && i + 1 < s.size() && s.at(i + 1) == u'/') {
                m_inRunComment = false;
                m_i += 2;
            } else if (c == u'\'' || c == u'"' || c == u'`') {
                const qsizetype end = quotedEnd(s, i);
                token = SqlToken{c == u'`' ? SqlToken::Name : SqlToken::Quoted, s.mid(i, end - i), 0, i, end};
                m_i = end;
                return true;
            } else if (isWordChar(c)) {
                qsizetype end = i + 1;
                while (end < s.size() && isWordChar(s.at(end)))
                    ++end;
                token = SqlToken{SqlToken::Word, s.mid(i, end - i), 0, i, end};
                m_i = end;
                return true;
            } else {
                token = SqlToken{SqlToken::Symbol, QString(c), 0, i, i + 1};
                ++m_i;
                return true;
            }
        }
        return false;
    }

    QStringList versioned;

private:
    const QString& m_s;
    qsizetype m_i = 0;
    bool m_inRunComment = false; // inside /*! ... */: its content runs
};

// Gives a token its depth and keeps the count of open parentheses.
void setDepth(SqlToken& token, int& depth)
{
    if (token.kind == SqlToken::Symbol && token.text == u")" && depth > 0)
        --depth;
    token.depth = depth;
    if (token.kind == SqlToken::Symbol && token.text == u"(")
        ++depth;
}

} // namespace

QList<SqlToken> SqlTokens(const QString& text, QStringList* versionedComments)
{
    QList<SqlToken> tokens;
    Lexer lexer(text);
    SqlToken token;
    int depth = 0;
    while (lexer.next(token)) {
        setDepth(token, depth);
        tokens << token;
    }
    if (versionedComments)
        *versionedComments = lexer.versioned;
    return tokens;
}

QList<SqlStatement> SplitSqlScript(const QString& s)
{
    QList<SqlStatement> statements;
    QList<SqlToken> current;
    qsizetype start = 0; // where the current statement's text begins
    int depth = 0;
    Lexer lexer(s);
    SqlToken token;
    auto endStatement = [&](qsizetype at) {
        if (!current.isEmpty())
            statements << SqlStatement{s.mid(start, at - start), current};
        current.clear();
        depth = 0;
    };
    while (lexer.next(token)) {
        if (token.kind == SqlToken::Symbol && token.text == u";") {
            endStatement(token.begin);
            start = token.end;
            continue;
        }
        setDepth(token, depth);
        current << token;
    }
    endStatement(s.size());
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
    return statement.first().kind == SqlToken::Word ? statement.first().text.toUpper() : statement.first().text;
}

QString RefusedStatement(const QList<SqlToken>& statement)
{
    const QString verb = StatementVerb(statement);
    static const QStringList allowed = {QStringLiteral("INSERT"), QStringLiteral("UPDATE"), QStringLiteral("DELETE"),
                                        QStringLiteral("REPLACE")};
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
