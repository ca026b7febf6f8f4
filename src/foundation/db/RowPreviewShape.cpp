/*
 * Classifies one SQL statement for the row preview, using the tokens from SplitSqlScript. INSERT
 * or REPLACE yields the target table. A single-table UPDATE yields its reference, assigned
 * columns, WHERE text and ORDER BY/LIMIT text, and a single-table DELETE yields the same without
 * assignments. Reader matches words case-insensitively over the tokens and cuts text spans by
 * token offsets; depth is the parenthesis nesting, so searches skip subqueries. Multiple
 * statements, multi-table forms, RETURNING and anything unreadable come back as None with a note.
 */
#include "RowPreviewShape.h"

#include "SqlScript.h"

#include <initializer_list>

namespace tvx {
namespace {

class Reader {
public:
    Reader(const QString& text, const QList<SqlToken>& tokens)
        : m_text(text),
          m_t(tokens)
    {
    }

    bool atEnd(qsizetype i) const { return i >= m_t.size(); }
    bool word(qsizetype i, QStringView w) const
    {
        return !atEnd(i) && m_t.at(i).kind == SqlToken::Word && m_t.at(i).text.compare(w, Qt::CaseInsensitive) == 0;
    }
    bool anyWord(qsizetype i, std::initializer_list<QStringView> words) const
    {
        for (QStringView w : words) {
            if (word(i, w))
                return true;
        }
        return false;
    }
    bool symbol(qsizetype i, QStringView s) const
    {
        return !atEnd(i) && m_t.at(i).kind == SqlToken::Symbol && m_t.at(i).text == s;
    }
    bool isName(qsizetype i) const
    {
        return !atEnd(i) && (m_t.at(i).kind == SqlToken::Word || m_t.at(i).kind == SqlToken::Name);
    }
    QString name(qsizetype i) const
    {
        const SqlToken& t = m_t.at(i);
        if (t.kind != SqlToken::Name)
            return t.text;
        // A backquoted name loses its quotes, and doubled backticks inside become single: `a``b`
        // gives a`b.
        return t.text.mid(1, t.text.size() - 2).replace(QStringLiteral("``"), QStringLiteral("`"));
    }
    int depth(qsizetype i) const { return m_t.at(i).depth; }

    void skip(qsizetype& i, std::initializer_list<QStringView> words) const
    {
        while (anyWord(i, words))
            ++i;
    }

    // "table" or "db.table" at i; i moves past it. False when none.
    bool tableName(qsizetype& i, PreviewShape& shape) const
    {
        if (!isName(i))
            return false;
        shape.name = name(i++);
        // The first name becomes the database only when a dot and another name follow it.
        if (symbol(i, u".") && isName(i + 1)) {
            shape.database = shape.name;
            shape.name = name(i + 1);
            i += 2;
        }
        return true;
    }

    // The first token at depth 0 from i on that is one of the words; the
    // end when none.
    qsizetype find(qsizetype i, std::initializer_list<QStringView> words) const
    {
        for (; !atEnd(i); ++i) {
            if (depth(i) == 0 && anyWord(i, words))
                return i;
        }
        return m_t.size();
    }

    // The text from token first to token last - 1, as written.
    QString span(qsizetype first, qsizetype last) const
    {
        if (first >= last)
            return QString();
        // Spans are cut from the original text, so the spacing between the tokens is kept as
        // written.
        return m_text.mid(m_t.at(first).begin, m_t.at(last - 1).end - m_t.at(first).begin);
    }

    // A table reference's alias: [AS] name, where the name is none of the
    // words that may follow the reference.
    void alias(qsizetype& i) const
    {
        if (word(i, u"AS")) {
            ++i;
            if (isName(i))
                ++i;
            return;
        }
        // A quoted name is always an alias. A bare word is an alias only when it is not a keyword
        // that can follow a reference, so in UPDATE t SET ... the SET is left in place.
        if (isName(i) && (m_t.at(i).kind == SqlToken::Name ||
                          !anyWord(i, {u"SET", u"WHERE", u"ORDER", u"LIMIT", u"PARTITION", u"USING", u"RETURNING",
                                       u"JOIN", u"INNER", u"CROSS", u"LEFT", u"RIGHT", u"NATURAL", u"STRAIGHT_JOIN"})))
            ++i;
    }

    qsizetype size() const { return m_t.size(); }

private:
    const QString& m_text;
    const QList<SqlToken>& m_t;
};

// WHERE ... and ORDER BY ... LIMIT ... from i to the end of the statement.
bool readTail(const Reader& r, qsizetype i, PreviewShape& shape)
{
    const qsizetype orderAt = r.find(i, {u"ORDER", u"LIMIT"});
    // WHERE must have a condition before any ORDER or LIMIT. Without WHERE, the token here must
    // already be ORDER, LIMIT or the end.
    if (r.word(i, u"WHERE")) {
        shape.where = r.span(i + 1, orderAt);
        if (shape.where.isEmpty())
            return false;
    } else if (i != orderAt) {
        return false;
    }
    shape.orderLimit = r.span(orderAt, r.size());
    return true;
}

void readAssignments(const Reader& r, qsizetype from, qsizetype to, PreviewShape& shape)
{
    qsizetype start = from;
    // The loop runs up to and including to, so the last assignment, which has no trailing comma,
    // is handled at i == to. Example: SET a=1, t.b=(x,y) yields a and b, because the comma inside
    // the parentheses is at depth 1 and is ignored.
    for (qsizetype i = from; i <= to; ++i) {
        if (i < to && !(r.depth(i) == 0 && r.symbol(i, u",")))
            continue;
        // column [= ...]: the last name before the first "=".
        QString column;
        for (qsizetype k = start; k < i && !r.symbol(k, u"="); ++k) {
            if (r.isName(k))
                column = r.name(k);
        }
        bool seen = false;
        for (const QString& c : std::as_const(shape.setColumns))
            seen = seen || c.compare(column, Qt::CaseInsensitive) == 0;
        if (!column.isEmpty() && !seen)
            shape.setColumns << column;
        start = i + 1;
    }
}

PreviewShape unread(PreviewShape shape, const QString& note)
{
    shape.kind = PreviewShape::None;
    shape.note = note;
    return shape;
}

} // namespace

PreviewShape PreviewShapeOf(const QString& statement)
{
    const QList<SqlStatement> split = SplitSqlScript(statement);
    PreviewShape shape;
    if (split.size() != 1)
        return unread(shape, kPreviewUnread);
    const QList<SqlToken>& tokens = split.first().tokens;
    const Reader r(statement, tokens);
    shape.verb = StatementVerb(tokens);
    // text ends at the last token, so anything after it is dropped.
    shape.text = statement.left(tokens.last().end);
    // A RETURNING anywhere at depth 0 rules the statement out, whatever its verb.
    if (r.find(0, {u"RETURNING"}) < r.size())
        return unread(shape, kPreviewReturning);
    // Token 0 is the verb, so reading starts after it.
    qsizetype i = 1;
    if (shape.verb == u"INSERT" || shape.verb == u"REPLACE") {
        r.skip(i, {u"LOW_PRIORITY", u"DELAYED", u"HIGH_PRIORITY", u"IGNORE"});
        if (r.word(i, u"INTO"))
            ++i;
        if (!r.tableName(i, shape))
            return unread(shape, kPreviewUnread);
        shape.kind = PreviewShape::Insert;
        return shape;
    }
    if (shape.verb == u"UPDATE") {
        r.skip(i, {u"LOW_PRIORITY", u"IGNORE"});
        const qsizetype refAt = i;
        const bool named = r.tableName(i, shape);
        r.alias(i);
        const qsizetype setAt = r.find(refAt, {u"SET"});
        // For a single table, the first SET at depth 0 comes right after the name and optional
        // alias. Otherwise the reference is a comma list, a parenthesised reference or a join (the
        // multi-table note), or else something unreadable.
        if (!named || setAt != i) {
            // UPDATE t1, t2 SET ... or UPDATE t1 JOIN t2 ... SET ...
            const bool joined =
                r.symbol(i, u",") || r.symbol(refAt, u"(") || r.find(refAt, {u"JOIN", u"STRAIGHT_JOIN"}) < setAt;
            return unread(shape, joined ? kPreviewMultiTable : kPreviewUnread);
        }
        shape.reference = r.span(refAt, setAt);
        const qsizetype tailAt = r.find(setAt, {u"WHERE", u"ORDER", u"LIMIT"});
        readAssignments(r, setAt + 1, tailAt, shape);
        if (shape.setColumns.isEmpty() || !readTail(r, tailAt, shape))
            return unread(shape, kPreviewUnread);
        shape.kind = PreviewShape::Update;
        return shape;
    }
    if (shape.verb == u"DELETE") {
        r.skip(i, {u"LOW_PRIORITY", u"QUICK", u"IGNORE"});
        if (!r.word(i, u"FROM"))
            return unread(shape, kPreviewMultiTable); // DELETE t1, t2 FROM ...
        const qsizetype refAt = ++i;
        const bool named = r.tableName(i, shape);
        // A dot after the name (t1.*), a comma or USING marks the multi-table form.
        if (r.symbol(i, u".") || r.symbol(i, u",") || r.word(i, u"USING"))
            return unread(shape, kPreviewMultiTable); // DELETE FROM t1.*, t2 USING ...
        r.alias(i);
        // PARTITION (p0, p1) is skipped up to the closing parenthesis at the same depth, and it
        // stays inside the reference text.
        if (r.word(i, u"PARTITION")) {
            ++i;
            if (!r.symbol(i, u"("))
                return unread(shape, kPreviewUnread);
            const int depth = r.depth(i);
            ++i;
            while (!r.atEnd(i) && !(r.depth(i) == depth && r.symbol(i, u")")))
                ++i;
            ++i;
        }
        // Only the end of the statement, WHERE, ORDER or LIMIT may follow the reference.
        if (!named || !(r.atEnd(i) || r.anyWord(i, {u"WHERE", u"ORDER", u"LIMIT"})))
            return unread(shape, kPreviewUnread);
        shape.reference = r.span(refAt, i);
        if (!readTail(r, i, shape))
            return unread(shape, kPreviewUnread);
        shape.kind = PreviewShape::Delete;
        return shape;
    }
    return unread(shape, kPreviewUnread);
}

} // namespace tvx
