// The tables a data-changing statement writes, read from its table
// references: names, aliases, joins (in parentheses too) and derived tables.
#include "SqlScript.h"

#include <algorithm>
#include <initializer_list>

namespace tvx {
namespace {

bool isWord(const SqlToken& t, QStringView word)
{
    // Only Word tokens match, so a backtick-quoted name spelled like a keyword, such as `SET`, is
    // never taken for the keyword.
    return t.kind == SqlToken::Word && t.text.compare(word, Qt::CaseInsensitive) == 0;
}

bool isSymbol(const SqlToken& t, char16_t c)
{
    // The lexer gives each symbol as one character, so ".", ",", "(" and "*" compare directly.
    return t.kind == SqlToken::Symbol && t.text.size() == 1 && t.text.at(0) == c;
}

QString unquotedName(const SqlToken& t)
{
    // A Word is returned as written; a Name loses its backticks and has doubled inner backticks
    // undoubled, so `a``b` becomes a`b.
    if (t.kind != SqlToken::Name)
        return t.text;
    return t.text.mid(1, t.text.size() - 2).replace(QStringLiteral("``"), QStringLiteral("`"));
}

// Words that end a list of table references or stand where an alias could.
const QStringList& stopWords()
{
    // Compared against upper-cased token text, so the entries must stay upper case; nameHere never
    // takes these as a table name or alias, so in "UPDATE t SET" the SET is not read as t's alias.
    static const QStringList words = {
        QStringLiteral("SET"),       QStringLiteral("WHERE"),     QStringLiteral("USING"),
        QStringLiteral("FROM"),      QStringLiteral("ORDER"),     QStringLiteral("LIMIT"),
        QStringLiteral("RETURNING"), QStringLiteral("VALUES"),    QStringLiteral("VALUE"),
        QStringLiteral("SELECT"),    QStringLiteral("ON"),        QStringLiteral("JOIN"),
        QStringLiteral("INNER"),     QStringLiteral("CROSS"),     QStringLiteral("LEFT"),
        QStringLiteral("RIGHT"),     QStringLiteral("NATURAL"),   QStringLiteral("STRAIGHT_JOIN"),
        QStringLiteral("FULL"),      QStringLiteral("OUTER"),     QStringLiteral("PARTITION"),
        QStringLiteral("USE"),       QStringLiteral("IGNORE"),    QStringLiteral("FORCE"),
        QStringLiteral("WITH"),      QStringLiteral("WINDOW"),    QStringLiteral("GROUP"),
        QStringLiteral("HAVING"),    QStringLiteral("DUPLICATE"), QStringLiteral("FOR")};
    return words;
}

struct TableRef {
    QString table; // "db.table" or "table" as written; empty for a derived table
    QString alias;
};

// Reads table references from a position of a statement's tokens.
class RefReader {
public:
    // Reading starts at token i; refs grows and certain can only turn from true to false as the
    // methods advance m_i.
    RefReader(const QList<SqlToken>& st, qsizetype i)
        : m_st(st),
          m_i(i)
    {
    }

    QList<TableRef> refs;
    bool certain = true;
    qsizetype position() const { return m_i; }
    // The references end where the statement goes on with one of these
    // words (or ends): anything else was not read.
    void mustEndAt(std::initializer_list<QStringView> words)
    {
        // For example "UPDATE t x y SET": after t and its alias x, y stands where SET should, so
        // the list is not certain.
        if (!atEnd() && std::none_of(words.begin(), words.end(), [this](QStringView w) { return word(w); }))
            certain = false;
    }

    bool atEnd() const { return m_i >= m_st.size(); }
    const SqlToken& at() const { return m_st.at(m_i); }
    bool word(QStringView w) const { return !atEnd() && isWord(at(), w); }
    bool symbol(char16_t c) const { return !atEnd() && isSymbol(at(), c); }
    bool nameHere() const
    {
        // Quoted texts and symbols never count as names; a Word counts unless it is a stop word.
        return !atEnd() && (at().kind == SqlToken::Name ||
                            (at().kind == SqlToken::Word && !stopWords().contains(at().text.toUpper())));
    }

    // "name" or "db.name"; empty when no name stands here.
    QString tableName()
    {
        // Unlike nameHere, a stop word is accepted here; a Word or Name is consumed, and "." plus
        // another Word or Name adds the qualified part, so `db`.`t` reads as db.t.
        if (atEnd() || (at().kind != SqlToken::Word && at().kind != SqlToken::Name))
            return QString();
        QString name = unquotedName(m_st.at(m_i++));
        // When "." is followed by "*" (as in "b.*"), only "b" is read and the ".*" is left for
        // targets to skip.
        if (m_i + 1 < m_st.size() && isSymbol(at(), u'.') &&
            (m_st.at(m_i + 1).kind == SqlToken::Word || m_st.at(m_i + 1).kind == SqlToken::Name)) {
            name += u'.' + unquotedName(m_st.at(m_i + 1));
            m_i += 2;
        }
        return name;
    }

    // table_reference [, table_reference ...]
    void references()
    {
        joined();
        while (symbol(u',')) {
            ++m_i;
            joined();
        }
    }

    void skipAlias()
    {
        TableRef ignored;
        alias(ignored);
    }

    // Targets of a multi-table DELETE: "t1[.*] [, t2[.*]]".
    QStringList targets()
    {
        // For example "DELETE a, b.* FROM ..." gives ["a", "b"] and stops at FROM; a position
        // holding no name makes the result uncertain and returns the names read so far.
        QStringList names;
        for (;;) {
            const QString name = tableName();
            if (name.isEmpty()) {
                certain = false;
                return names;
            }
            names << name;
            if (symbol(u'.') && m_i + 1 < m_st.size() && isSymbol(m_st.at(m_i + 1), u'*'))
                m_i += 2;
            if (!symbol(u','))
                return names;
            ++m_i;
        }
    }

private:
    bool joinStarts() const
    {
        static const QStringList join = {
            QStringLiteral("JOIN"), QStringLiteral("INNER"), QStringLiteral("CROSS"),
            QStringLiteral("LEFT"), QStringLiteral("RIGHT"), QStringLiteral("NATURAL"),
            QStringLiteral("FULL"), QStringLiteral("OUTER"), QStringLiteral("STRAIGHT_JOIN")};
        // True on any join keyword, including modifiers such as LEFT or NATURAL; joined skips
        // those up to JOIN itself.
        if (atEnd() || at().kind != SqlToken::Word || !join.contains(at().text.toUpper()))
            return false;
        // LEFT( and RIGHT( are functions, not joins.
        return !((word(u"LEFT") || word(u"RIGHT")) && m_i + 1 < m_st.size() && isSymbol(m_st.at(m_i + 1), u'('));
    }

    void joined()
    {
        // A first factor, then one factor and one condition per join.
        factor();
        while (joinStarts()) {
            // In "LEFT OUTER JOIN t2" this skips LEFT and OUTER and stops at JOIN.
            while (joinStarts() && !word(u"JOIN") && !word(u"STRAIGHT_JOIN"))
                ++m_i;
            // A run of join words with no JOIN or STRAIGHT_JOIN after it cannot be read further,
            // so reading stops uncertain.
            if (!word(u"JOIN") && !word(u"STRAIGHT_JOIN")) {
                certain = false;
                return;
            }
            ++m_i;
            factor();
            joinCondition();
        }
    }

    // ON expression | USING (columns): skipped up to what follows it at
    // the same level.
    void joinCondition()
    {
        if (word(u"USING")) {
            ++m_i;
            skipGroup();
            return;
        }
        // A join without a condition, as in CROSS JOIN, leaves the position unchanged.
        if (!word(u"ON"))
            return;
        const int depth = at().depth;
        ++m_i;
        while (!atEnd()) {
            const SqlToken& t = at();
            // The condition ends at a token outside the ON's parentheses, or, at the ON's own
            // depth, at a comma, ")", the start of another join, or a stop word other than ON.
            if (t.depth < depth ||
                (t.depth == depth &&
                 (isSymbol(t, u',') || isSymbol(t, u')') || joinStarts() ||
                  (t.kind == SqlToken::Word && stopWords().contains(t.text.toUpper()) && !isWord(t, u"ON")))))
                return;
            ++m_i;
        }
    }

    // A parenthesised group from its "(" to one past its ")".
    void skipGroup()
    {
        if (!symbol(u'(')) {
            certain = false;
            return;
        }
        // setDepth gives a ")" the same depth as its "(", so "(a, (b), c)" ends at the last ")",
        // the first one back at the opening depth.
        const int depth = at().depth;
        ++m_i;
        while (!atEnd() && !(at().depth == depth && isSymbol(at(), u')')))
            ++m_i;
        // A group never closed makes the result uncertain and leaves the position at the end.
        if (atEnd())
            certain = false;
        else
            ++m_i;
    }

    void alias(TableRef& ref)
    {
        if (word(u"AS")) {
            ++m_i;
            // AS must be followed by a name; anything else makes the result uncertain.
            if (!nameHere()) {
                certain = false;
                return;
            }
        } else if (!nameHere()) {
            // Without AS, a stop word such as SET or WHERE stays in place instead of becoming an
            // alias.
            return;
        }
        ref.alias = unquotedName(m_st.at(m_i++));
    }

    void factor()
    {
        if (symbol(u'(')) {
            const qsizetype open = m_i;
            // A "(" opening SELECT, WITH or VALUES starts a derived table, kept with an empty
            // table name; any other "(" holds nested references read recursively.
            if (m_i + 1 < m_st.size() && (isWord(m_st.at(m_i + 1), u"SELECT") || isWord(m_st.at(m_i + 1), u"WITH") ||
                                          isWord(m_st.at(m_i + 1), u"VALUES"))) {
                // A derived table is read, never written.
                skipGroup();
                TableRef derived;
                alias(derived);
                refs << derived;
                return;
            }
            ++m_i;
            references();
            // The nested references must end at the ")" whose depth matches the opening "(".
            if (!symbol(u')') || at().depth != m_st.at(open).depth) {
                certain = false;
                return;
            }
            ++m_i;
            return;
        }
        if (!nameHere()) {
            // No name here: the result becomes uncertain, and one token is consumed so the reader
            // moves past it.
            certain = false;
            if (!atEnd())
                ++m_i;
            return;
        }
        TableRef ref;
        ref.table = tableName();
        if (word(u"PARTITION")) {
            ++m_i;
            skipGroup();
        }
        alias(ref);
        // Index hints: USE|IGNORE|FORCE INDEX|KEY [FOR ...] (...)
        while (word(u"USE") || word(u"IGNORE") || word(u"FORCE")) {
            // Each hint is skipped up to and including its column list, so "USE INDEX FOR JOIN
            // (i1)" is passed over whole.
            while (!atEnd() && !symbol(u'('))
                ++m_i;
            skipGroup();
        }
        refs << ref;
    }

    const QList<SqlToken>& m_st;
    qsizetype m_i;
};

void skipModifiers(const QList<SqlToken>& st, qsizetype& i)
{
    // These words may come in any number and order, so "DELETE LOW_PRIORITY QUICK IGNORE FROM"
    // leaves i at FROM.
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

QString tablePart(const QString& name)
{
    const qsizetype dot = name.indexOf(u'.');
    // "db.t" gives "t"; a name without a dot is returned whole.
    return dot < 0 ? name : name.mid(dot + 1);
}

// The tables the targets of a multi-table DELETE stand for: an alias, or a
// table named as in the references. A target that names none of them is
// kept as written and makes the list uncertain.
WrittenTableList resolveTargets(const QStringList& targets, const RefReader& refs)
{
    WrittenTableList out;
    // The targets start out as certain as the references they are resolved against.
    out.certain = refs.certain;
    for (const QString& target : targets) {
        QStringList found;
        for (const TableRef& ref : refs.refs) {
            // An unqualified target is first matched against aliases: "DELETE a FROM t1 AS a"
            // resolves a to t1.
            if (!target.contains(u'.') && ref.alias.compare(target, Qt::CaseInsensitive) == 0)
                found << ref.table;
        }
        if (found.isEmpty()) {
            for (const TableRef& ref : refs.refs) {
                // Failing that, references without an alias match on the full name or, for an
                // unqualified target, on the table part, so target t1 matches db.t1; an aliased
                // reference is never matched by its table name.
                if (ref.alias.isEmpty() && !ref.table.isEmpty() &&
                    (ref.table.compare(target, Qt::CaseInsensitive) == 0 ||
                     (!target.contains(u'.') && tablePart(ref.table).compare(target, Qt::CaseInsensitive) == 0)))
                    found << ref.table;
            }
        }
        found.removeAll(QString()); // a derived table cannot be a target
        if (found.isEmpty()) {
            out.certain = false;
            // An unresolved target is kept as written, and the whole list becomes uncertain.
            found << target;
        }
        out.tables << found;
    }
    return out;
}

} // namespace

WrittenTableList WrittenTables(const QList<SqlToken>& st)
{
    WrittenTableList out;
    const QString verb = StatementVerb(st);
    // The verb is the first token, so modifiers are looked for from the second token on.
    qsizetype i = 1;
    skipModifiers(st, i);
    if (verb == u"INSERT" || verb == u"REPLACE") {
        if (i < st.size() && isWord(st.at(i), u"INTO"))
            ++i;
        RefReader reader(st, i);
        // Only the target name is read; the columns, VALUES or SELECT after it are not examined.
        const QString name = reader.tableName();
        if (name.isEmpty())
            out.certain = false;
        else
            out.tables << name;
    } else if (verb == u"UPDATE") {
        // Every table of a multi-table UPDATE may be written.
        RefReader reader(st, i);
        reader.references();
        reader.mustEndAt({u"SET"});
        // Certainty also needs SET to actually follow the references; "UPDATE t1 JOIN t2 ON ...
        // SET" gives both t1 and t2.
        out.certain = reader.certain && !reader.atEnd();
        for (const TableRef& ref : reader.refs) {
            if (!ref.table.isEmpty())
                out.tables << ref.table;
        }
        // References that are all derived tables name nothing written, so the result is not
        // certain.
        if (out.tables.isEmpty())
            out.certain = false;
    } else if (verb == u"DELETE") {
        const bool fromFirst = i < st.size() && isWord(st.at(i), u"FROM");
        // Three forms are told apart: "DELETE FROM t ...", "DELETE FROM t1, t2 USING refs" and
        // "DELETE t1, t2 FROM refs"; the names right after DELETE or FROM are read first.
        RefReader head(st, fromFirst ? i + 1 : i);
        const QStringList targets = head.targets();
        if (fromFirst && !head.word(u"USING")) {
            // DELETE FROM t [[AS] a] ...: the one table.
            if (head.word(u"AS") || head.nameHere())
                head.skipAlias();
            head.mustEndAt({u"PARTITION", u"WHERE", u"ORDER", u"LIMIT", u"RETURNING"});
            // More than one name in the single-table form cannot be read, so only the first is
            // kept and the result is not certain.
            out.certain = head.certain && targets.size() == 1;
            out.tables = targets.mid(0, 1);
        } else if (head.word(u"USING") || head.word(u"FROM")) {
            // Multi-table form: the references start after USING or FROM, and the targets are
            // resolved against them.
            RefReader refs(st, head.position() + 1);
            refs.references();
            refs.mustEndAt({u"WHERE", u"ORDER", u"LIMIT", u"RETURNING"});
            refs.certain = refs.certain && head.certain;
            out = resolveTargets(targets, refs);
        } else {
            // Neither keyword follows the targets, so they are kept unresolved and uncertain.
            out.certain = false;
            out.tables = targets;
        }
    }
    // Two aliases of one table, as in "DELETE a, b FROM t a JOIN t b", resolve to t twice; it is
    // listed once.
    out.tables.removeDuplicates();
    return out;
}

} // namespace tvx
