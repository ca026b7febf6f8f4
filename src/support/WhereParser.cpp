/*
 * Recursive-descent check of a typed condition against the allowed grammar, throwing WhereRefused
 * with an Indonesian message at the first lexeme it cannot accept. condition is the entry point:
 * an expression, then an optional ORDER BY and LIMIT, then the end. Precedence runs from expr
 * through notExpr, predicate, bitExpr and unary to primary. Names and calls pass through
 * nameOrCall, which admits only the allowed built-in functions. unreadable turns the lexeme at the
 * cursor into the message, naming forbidden constructs.
 */
#include "WhereParser.h"

#include <QLocale>
#include <QSet>
#include <QStringList>

namespace tvx {
namespace {

// Date and time functions the server also reads without parentheses.
const QStringList kBareFunctions = {QStringLiteral("CURRENT_DATE"),      QStringLiteral("CURRENT_TIME"),
                                    QStringLiteral("CURRENT_TIMESTAMP"), QStringLiteral("LOCALTIME"),
                                    QStringLiteral("LOCALTIMESTAMP"),    QStringLiteral("UTC_DATE"),
                                    QStringLiteral("UTC_TIME"),          QStringLiteral("UTC_TIMESTAMP")};

// Words that are never a column name here: clauses, operators and the
// words that start other constructs.
const QSet<QString>& reservedWords()
{
    static const QSet<QString> words = {
        "SELECT",    "FROM",      "WHERE",     "GROUP",     "HAVING",        "ORDER",
        "LIMIT",     "OFFSET",    "UNION",     "INTERSECT", "EXCEPT",        "INTO",
        "FOR",       "LOCK",      "AND",       "OR",        "XOR",           "NOT",
        "IS",        "IN",        "BETWEEN",   "LIKE",      "REGEXP",        "RLIKE",
        "SOUNDS",    "ESCAPE",    "THEN",      "WHEN",      "ELSE",          "END",
        "AS",        "ON",        "USING",     "JOIN",      "INNER",         "CROSS",
        "LEFT",      "RIGHT",     "NATURAL",   "OUTER",     "STRAIGHT_JOIN", "ASC",
        "DESC",      "DIV",       "MOD",       "COLLATE",   "DISTINCT",      "DISTINCTROW",
        "ALL",       "ANY",       "SOME",      "WITH",      "WINDOW",        "OVER",
        "PROCEDURE", "VALUES",    "RETURNING", "PARTITION", "USE",           "IGNORE",
        "FORCE",     "SEPARATOR", "DUAL",      "CASE",      "EXISTS",        "ROW",
        "INTERVAL",  "BINARY",    "NULL",      "TRUE",      "FALSE",         "DEFAULT",
        "MATCH",     "AGAINST",   "NEXT",      "PREVIOUS",  "CURRENT_USER",  "CURRENT_ROLE",
        "TABLE",     "LATERAL"};
    return words;
}

} // namespace

QString WhereRefusedText(const QString& what)
{
    return QStringLiteral("Maaf, Script WHERE tidak boleh memuat ") + what + QStringLiteral(", data tidak dibuka...!");
}

void WhereParser::condition()
{
    expr();
    // ORDER BY and LIMIT are read only after the whole condition, so a=1 ORDER BY b LIMIT 10 is
    // accepted; any lexeme left over after that goes to unreadable.
    if (word("ORDER")) {
        take();
        expectWord("BY");
        orderList();
    }
    if (word("LIMIT"))
        limit(true);
    if (cur().kind != WhereLexeme::End)
        unreadable();
}

// A backtick Name always counts as a name, but a Word counts only if it is not reserved, so
// `select` can be a column while a bare SELECT cannot.
bool WhereParser::nameAt(qsizetype k) const
{
    return at(k).kind == WhereLexeme::Name ||
           (at(k).kind == WhereLexeme::Word && !reservedWords().contains(at(k).upper));
}

void WhereParser::expectWord(const char* w)
{
    if (!word(w))
        unreadable();
    take();
}

void WhereParser::expectOp(const char* o)
{
    if (!op(o))
        unreadable();
    take();
}

// What stands here is not part of the grammar: named when it is one of
// the constructs a condition must not hold.
void WhereParser::unreadable()
{
    // Control never returns from here: every path, including those that call refuse, ends at the
    // throw at the bottom, so callers may treat a call to unreadable as a stop.
    const WhereLexeme& l = cur();
    if (l.kind == WhereLexeme::End)
        throw WhereRefused{QStringLiteral("Maaf, Script WHERE tidak lengkap, data tidak dibuka...!")};
    if (l.kind == WhereLexeme::Op) {
        if (l.text == u";")
            refuse(QStringLiteral("tanda ; (lebih dari satu perintah)"));
        if (l.text == u"@") {
            // The second @ is looked ahead to, so @@version is named as "variabel @@version".
            const bool system = op("@", 1);
            const WhereLexeme& name = at(system ? 2 : 1);
            refuse(QStringLiteral("variabel @") + (system ? QStringLiteral("@") : QString()) + name.text);
        }
        if (l.text == u":=")
            refuse(QStringLiteral("penugasan :="));
        // A symbol outside this set is named as refused. A known one standing where the grammar
        // does not allow it gets the general "cannot be read from" message below.
        static const QStringList known = {"(", ")", ",", ".", "=", "<", ">", "<=", ">=", "<>", "!=", "<=>", "+",
                                          "-", "*", "/", "%", "&", "|", "^", "~",  "!",  "<<", ">>", "||",  "&&"};
        if (!known.contains(l.text))
            refuse(QStringLiteral("tanda ") + l.text);
    }
    if (l.kind == WhereLexeme::Word) {
        const QString& u = l.upper;
        if (u == u"UNION" || u == u"INTERSECT" || u == u"EXCEPT" || u == u"PROCEDURE" || u == u"WINDOW" ||
            u == u"OVER" || u == u"WITH" || u == u"RETURNING")
            refuse(u);
        if (u == u"INTO")
            refuse(word("OUTFILE", 1) || word("DUMPFILE", 1) ? QStringLiteral("INTO ") + at(1).upper
                                                             : QStringLiteral("INTO"));
        if (u == u"FOR")
            refuse(QStringLiteral("FOR ") + at(1).upper);
        if (u == u"LOCK")
            refuse(word("IN", 1) && word("SHARE", 2) && word("MODE", 3) ? QStringLiteral("LOCK IN SHARE MODE")
                                                                        : QStringLiteral("LOCK"));
    }
    const QString shown = l.kind == WhereLexeme::Name ? u'`' + l.text + u'`' : l.text;
    throw WhereRefused{QStringLiteral("Maaf, Script WHERE tidak dapat dibaca mulai dari \"") + shown +
                       QStringLiteral("\", data tidak dibuka...!")};
}

void WhereParser::expr()
{
    Nest nest(*this);
    notExpr();
    // OR, XOR, AND, || and && are all read at one level from left to right, since only acceptance
    // is checked here, not grouping.
    while (word("OR") || word("XOR") || word("AND") || op("||") || op("&&")) {
        take();
        notExpr();
    }
}

void WhereParser::notExpr()
{
    if (word("NOT")) {
        take();
        notExpr();
        return;
    }
    predicate();
}

bool WhereParser::comparison() const
{
    return op("=") || op("<") || op(">") || op("<=") || op(">=") || op("<>") || op("!=") || op("<=>");
}

void WhereParser::predicate()
{
    bitExpr();
    // The loop lets predicates chain, as in a BETWEEN 1 AND 2 = 0 or x IS NOT NULL IS TRUE. It
    // returns at the first lexeme that starts no predicate.
    for (;;) {
        if (word("IS")) {
            take();
            if (word("NOT"))
                take();
            if (!(word("NULL") || word("TRUE") || word("FALSE") || word("UNKNOWN")))
                unreadable();
            take();
            continue;
        }
        // A NOT before IN, BETWEEN, LIKE, REGEXP or RLIKE is dropped so that the branch below
        // reads the operator. Any other NOT here matches no branch and ends the loop.
        if (word("NOT") &&
            (word("IN", 1) || word("BETWEEN", 1) || word("LIKE", 1) || word("REGEXP", 1) || word("RLIKE", 1)))
            take();
        if (word("IN")) {
            take();
            expectOp("(");
            if (word("SELECT"))
                select();
            else
                exprList();
            expectOp(")");
        } else if (word("BETWEEN")) {
            take();
            bitExpr();
            // The AND of BETWEEN is consumed here because bitExpr stops before it; otherwise expr
            // would read it as a logical AND.
            expectWord("AND");
            bitExpr();
        } else if (word("LIKE")) {
            take();
            bitExpr();
            if (word("ESCAPE")) {
                take();
                bitExpr();
            }
        } else if (word("REGEXP") || word("RLIKE")) {
            take();
            bitExpr();
        } else if (word("SOUNDS") && word("LIKE", 1)) {
            take();
            take();
            bitExpr();
        } else if (comparison()) {
            take();
            if (word("ANY") || word("SOME") || word("ALL")) {
                take();
                subqueryInParentheses();
            } else {
                bitExpr();
            }
        } else {
            return;
        }
    }
}

void WhereParser::bitExpr()
{
    unary();
    while (op("+") || op("-") || op("*") || op("/") || op("%") || op("|") || op("&") || op("^") || op("<<") ||
           op(">>") || word("DIV") || word("MOD")) {
        take();
        unary();
    }
}

void WhereParser::unary()
{
    Nest nest(*this);
    if (op("-") || op("+") || op("~") || op("!") || word("BINARY")) {
        take();
        unary();
        return;
    }
    primary();
    // Each COLLATE must be followed by a word, a backtick name or a quoted text.
    while (word("COLLATE")) {
        take();
        if (cur().kind != WhereLexeme::Word && cur().kind != WhereLexeme::Name && cur().kind != WhereLexeme::String)
            unreadable();
        take();
    }
}

void WhereParser::primary()
{
    const WhereLexeme& l = cur();
    switch (l.kind) {
    case WhereLexeme::Number:
    case WhereLexeme::String:
        take();
        return;
    case WhereLexeme::Op:
        // Only ( can open a primary among operators. It starts a subquery when SELECT follows, and
        // otherwise a list such as (1, 2).
        if (!op("("))
            unreadable();
        take();
        if (word("SELECT"))
            select();
        else
            exprList();
        expectOp(")");
        return;
    case WhereLexeme::Name:
        nameOrCall();
        return;
    case WhereLexeme::Word:
        break;
    case WhereLexeme::End:
        unreadable();
    }
    const QString& u = l.upper;
    if (u == u"NULL" || u == u"TRUE" || u == u"FALSE") {
        take();
    } else if ((u == u"DATE" || u == u"TIME" || u == u"TIMESTAMP") && at(1).kind == WhereLexeme::String) {
        take();
        take();
    } else if (u == u"INTERVAL") {
        take();
        bitExpr();
        unit();
    } else if (u == u"CASE") {
        caseExpr();
    } else if (u == u"EXISTS") {
        take();
        subqueryInParentheses();
    } else if (u == u"ROW") {
        take();
        expectOp("(");
        exprList();
        expectOp(")");
    } else if (kBareFunctions.contains(u)) {
        take();
        // Parentheses belong to a bare function only when the ( touches its name, with at most one
        // Number inside, as in CURRENT_TIMESTAMP(3); a spaced ( is not taken here.
        if (op("(") && cur().glued) {
            take();
            if (cur().kind == WhereLexeme::Number)
                take();
            expectOp(")");
        }
    } else if (u == u"CURRENT_USER" || u == u"CURRENT_ROLE") {
        refuse(QStringLiteral("fungsi ") + l.text);
    } else if (u == u"NEXT" || u == u"PREVIOUS") {
        refuse(u + QStringLiteral(" VALUE FOR"));
    } else if (u == u"DEFAULT" || u == u"MATCH" || u == u"VALUES" || u == u"TABLE") {
        refuse(u);
    } else if (op("(", 1) || nameAt()) {
        nameOrCall();
    } else {
        unreadable();
    }
}

// A column (name, table.name, db.table.name) or a function call.
void WhereParser::nameOrCall()
{
    QStringList parts{cur().text};
    take();
    // Dots join the parts of a name, and a reserved Word after a dot is accepted, as in t.order.
    while (op(".") && (at(1).kind == WhereLexeme::Name || at(1).kind == WhereLexeme::Word)) {
        take();
        parts << cur().text;
        take();
    }
    if (op("(")) {
        const QString name = parts.join(u'.');
        // A qualified call such as db.f(x) is refused even when f is allowed, as is any name
        // outside the list. The lookup is lower-cased, so NOW( and now( are treated alike.
        if (parts.size() > 1 || !AllowedWhereFunctions().contains(name.toLower()))
            refuse(QStringLiteral("fungsi ") + name);
        // Without its "(" right after the name, a function of the
        // server's own grammar is looked up among the stored ones.
        if (!cur().glued)
            refuse(QStringLiteral("spasi sebelum tanda ( pada fungsi ") + name);
        call(name.toLower());
        return;
    }
    // A fourth part, as in a.b.c.d, cannot name a column.
    if (parts.size() > 3)
        unreadable();
}

void WhereParser::caseExpr()
{
    take(); // CASE
    // CASE either goes straight to WHEN or first reads an operand, as in CASE x WHEN 1 THEN 2 END;
    // in both forms at least one WHEN is required.
    if (!word("WHEN"))
        expr();
    if (!word("WHEN"))
        unreadable();
    while (word("WHEN")) {
        take();
        expr();
        expectWord("THEN");
        expr();
    }
    if (word("ELSE")) {
        take();
        expr();
    }
    expectWord("END");
}

void WhereParser::exprList()
{
    expr();
    while (op(",")) {
        take();
        expr();
    }
}

void WhereParser::orderList()
{
    for (;;) {
        expr();
        if (word("ASC") || word("DESC"))
            take();
        if (!op(","))
            return;
        take();
    }
}

// LIMIT n | LIMIT o, n | LIMIT n OFFSET o; at the top, n within the cap.
void WhereParser::limit(bool top)
{
    take();
    // Each count must be a Number that parses as a decimal integer, so 1.5 or 0x10 fails. On
    // failure, refuseLimit is called at the top level and unreadable inside a subquery.
    auto count = [&]() -> qint64 {
        bool ok = false;
        const qint64 v = cur().kind == WhereLexeme::Number ? cur().text.toLongLong(&ok) : -1;
        if (!ok) {
            if (top)
                refuseLimit();
            unreadable();
        }
        take();
        return v;
    };
    // With LIMIT o, n the second number is the row count, while an OFFSET is read but never
    // checked against the cap. With rowCap 100000, LIMIT 5, 200000 is refused and LIMIT 10 OFFSET
    // 900000 passes.
    qint64 rows = count();
    if (op(",")) {
        take();
        rows = count();
    } else if (word("OFFSET")) {
        take();
        count();
    }
    if (top && rows > m_rules.rowCap)
        refuseLimit();
}

void WhereParser::refuseLimit()
{
    refuse(QStringLiteral("LIMIT di atas batas ") + QLocale(QLocale::English).toString(m_rules.rowCap) +
           QStringLiteral(" baris"));
}

} // namespace tvx
