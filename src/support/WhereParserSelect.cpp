/*
 * Checks the function calls, casts, subqueries and table references inside a WHERE condition
 * against a fixed grammar. It moves through the lexemes with take() and throws WhereRefused,
 * through unreadable() or refuse(), at the first lexeme that does not fit. call() picks a special
 * argument form by function name and otherwise reads a plain argument list. select() reads the
 * SELECT clauses in a fixed order, and tableReferences(), joinedTable() and tableFactor() read its
 * FROM part, where each named table must appear in m_rules.tables. select() and tableFactor() each
 * hold a Nest, so nested subqueries and parenthesised tables count toward the depth cap.
 */
#include "WhereParser.h"

#include <QStringList>

namespace tvx {
namespace {

// Interval units that unit() accepts. They are compared with the lexeme's upper form, so "day" and
// "DAY" both pass.
const QStringList kUnits = {QStringLiteral("MICROSECOND"),
                            QStringLiteral("SECOND"),
                            QStringLiteral("MINUTE"),
                            QStringLiteral("HOUR"),
                            QStringLiteral("DAY"),
                            QStringLiteral("WEEK"),
                            QStringLiteral("MONTH"),
                            QStringLiteral("QUARTER"),
                            QStringLiteral("YEAR"),
                            QStringLiteral("SECOND_MICROSECOND"),
                            QStringLiteral("MINUTE_MICROSECOND"),
                            QStringLiteral("MINUTE_SECOND"),
                            QStringLiteral("HOUR_MICROSECOND"),
                            QStringLiteral("HOUR_SECOND"),
                            QStringLiteral("HOUR_MINUTE"),
                            QStringLiteral("DAY_MICROSECOND"),
                            QStringLiteral("DAY_SECOND"),
                            QStringLiteral("DAY_MINUTE"),
                            QStringLiteral("DAY_HOUR"),
                            QStringLiteral("YEAR_MONTH")};

// Type names that castType() accepts. They are matched on the upper form, so "int" passes; any
// other word is unreadable.
const QStringList kCastTypes = {QStringLiteral("BINARY"),  QStringLiteral("CHAR"),     QStringLiteral("NCHAR"),
                                QStringLiteral("DATE"),    QStringLiteral("DATETIME"), QStringLiteral("TIME"),
                                QStringLiteral("DECIMAL"), QStringLiteral("SIGNED"),   QStringLiteral("UNSIGNED"),
                                QStringLiteral("INTEGER"), QStringLiteral("INT"),      QStringLiteral("DOUBLE"),
                                QStringLiteral("FLOAT")};

} // namespace

// The caller leaves the cursor on the opening parenthesis, which is taken without a check. f is
// compared case-sensitively with lowercase names. Every branch ends at expectOp(")"), so an
// unclosed call is refused.
void WhereParser::call(const QString& f)
{
    take(); // "("
    if (f == u"cast") {
        expr();
        expectWord("AS");
        castType();
    } else if (f == u"convert") {
        expr();
        // A comma means CONVERT(x, type); otherwise the form must be CONVERT(x USING name).
        if (op(",")) {
            take();
            castType();
        } else {
            expectWord("USING");
            anyName();
        }
    } else if (f == u"extract") {
        unit();
        expectWord("FROM");
        expr();
    } else if (f == u"trim") {
        // The side keyword is optional. If FROM follows it at once, the remove-string is skipped:
        // in TRIM(LEADING FROM s), LEADING is taken, no expr is read, then FROM is taken and s is
        // read.
        if (word("BOTH") || word("LEADING") || word("TRAILING"))
            take();
        if (!word("FROM"))
            expr();
        if (word("FROM")) {
            take();
            expr();
        }
    } else if (f == u"substring" || f == u"substr" || f == u"mid") {
        // Takes both SUBSTRING(s FROM 2 FOR 3) and the comma form SUBSTRING(s, 2, 3). The comma
        // loop accepts any number of further arguments.
        expr();
        if (word("FROM")) {
            take();
            expr();
            if (word("FOR")) {
                take();
                expr();
            }
        } else {
            while (op(",")) {
                take();
                expr();
            }
        }
    } else if (f == u"position") {
        // The needle is read at bitExpr level, so its IN is left for the POSITION syntax rather
        // than taken as a membership test.
        bitExpr();
        expectWord("IN");
        expr();
    } else if (f == u"count" && op("*")) {
        take();
    } else if (f == u"count" || f == u"sum" || f == u"avg" || f == u"min" || f == u"max" || f == u"group_concat") {
        if (word("DISTINCT") || word("ALL"))
            take();
        exprList();
        // GROUP_CONCAT may add ORDER BY, a SEPARATOR that must be a string literal, and a LIMIT
        // read with limit(false), so the top-level cap does not apply.
        if (f == u"group_concat") {
            if (word("ORDER")) {
                take();
                expectWord("BY");
                orderList();
            }
            if (word("SEPARATOR")) {
                take();
                if (cur().kind != WhereLexeme::String)
                    unreadable();
                take();
            }
            if (word("LIMIT"))
                limit(false);
        }
    } else if (f == u"char") {
        exprList();
        if (word("USING")) {
            take();
            anyName();
        }
    } else if (!op(")")) {
        exprList();
    }
    expectOp(")");
}

// A type word, an optional (precision[, scale]) of number lexemes, then any run of modifiers. In
// CHAR(10) CHARACTER SET x, CHAR is taken, (10) is read, CHARACTER and SET are taken, and
// anyName() reads x.
void WhereParser::castType()
{
    if (cur().kind != WhereLexeme::Word || !kCastTypes.contains(cur().upper))
        unreadable();
    take();
    if (op("(")) {
        take();
        number();
        if (op(",")) {
            take();
            number();
        }
        expectOp(")");
    }
    while (word("INTEGER") || word("INT") || word("ASCII") || word("UNICODE") || word("BINARY") || word("CHARSET") ||
           word("CHARACTER")) {
        // Decided before take() moves the cursor: only CHARSET and CHARACTER SET are followed by a
        // name.
        const bool named = word("CHARSET") || word("CHARACTER");
        if (word("CHARACTER")) {
            take();
            expectWord("SET");
        } else {
            take();
        }
        if (named)
            anyName();
    }
}

// Takes a word, a quoted name or a string literal, as used for charset names, aliases after AS and
// USING columns.
void WhereParser::anyName()
{
    if (cur().kind != WhereLexeme::Word && cur().kind != WhereLexeme::Name && cur().kind != WhereLexeme::String)
        unreadable();
    take();
}

void WhereParser::number()
{
    if (cur().kind != WhereLexeme::Number)
        unreadable();
    take();
}

void WhereParser::unit()
{
    if (cur().kind != WhereLexeme::Word || !kUnits.contains(cur().upper))
        unreadable();
    take();
}

void WhereParser::subqueryInParentheses()
{
    expectOp("(");
    // SELECT must follow the parenthesis directly, so "((SELECT 1))" is refused here.
    if (!word("SELECT"))
        unreadable();
    select();
    expectOp(")");
}

// Each clause is optional but read only in this order. A HAVING before GROUP BY leaves GROUP
// unread for the caller to reject.
void WhereParser::select()
{
    Nest nest(*this);
    expectWord("SELECT");
    if (word("DISTINCT") || word("ALL") || word("DISTINCTROW"))
        take();
    selectItem();
    while (op(",")) {
        take();
        selectItem();
    }
    if (word("FROM")) {
        take();
        // FROM DUAL names no table, so there is nothing to check against the registered tables.
        if (word("DUAL"))
            take();
        else
            tableReferences();
    }
    if (word("WHERE")) {
        take();
        expr();
    }
    if (word("GROUP")) {
        take();
        expectWord("BY");
        exprList();
    }
    if (word("HAVING")) {
        take();
        expr();
    }
    if (word("ORDER")) {
        take();
        expectWord("BY");
        orderList();
    }
    // An inner LIMIT is not held to the top-level cap.
    if (word("LIMIT"))
        limit(false);
}

// The star is taken bare or as name.* (three lexemes). Anything else is an expression with an
// optional alias.
void WhereParser::selectItem()
{
    if (op("*")) {
        take();
        return;
    }
    if ((cur().kind == WhereLexeme::Word || cur().kind == WhereLexeme::Name) && op(".", 1) && op("*", 2)) {
        take();
        take();
        take();
        return;
    }
    expr();
    alias();
}

// Without AS, only a lexeme that nameAt() accepts or a string literal is taken as the alias, so a
// following keyword is left in place.
void WhereParser::alias()
{
    if (word("AS")) {
        take();
        anyName();
    } else if (nameAt() || cur().kind == WhereLexeme::String) {
        take();
    }
}

void WhereParser::tableReferences()
{
    joinedTable();
    while (op(",")) {
        take();
        joinedTable();
    }
}

bool WhereParser::joinStarts() const
{
    // LEFT( and RIGHT( are functions, not joins.
    if (cur().kind != WhereLexeme::Word || ((word("LEFT") || word("RIGHT")) && op("(", 1)))
        return false;
    static const QStringList join = {"JOIN", "INNER", "CROSS", "LEFT", "RIGHT", "NATURAL", "OUTER", "STRAIGHT_JOIN"};
    return join.contains(cur().upper);
}

void WhereParser::joinedTable()
{
    tableFactor();
    // The inner loop skips the join modifiers up to JOIN: in LEFT OUTER JOIN t, LEFT and OUTER are
    // skipped. NATURAL t, with no JOIN, is unreadable. ON and USING (list) are both optional.
    while (joinStarts()) {
        while (joinStarts() && !word("JOIN") && !word("STRAIGHT_JOIN"))
            take();
        if (!word("JOIN") && !word("STRAIGHT_JOIN"))
            unreadable();
        take();
        tableFactor();
        if (word("ON")) {
            take();
            expr();
        } else if (word("USING")) {
            take();
            expectOp("(");
            for (;;) {
                anyName();
                if (!op(","))
                    break;
                take();
            }
            expectOp(")");
        }
    }
}

// A parenthesis opens either a derived table, which takes an optional alias, or nested table
// references. Otherwise a name or name.name must follow, and it must be registered.
void WhereParser::tableFactor()
{
    Nest nest(*this);
    if (op("(")) {
        take();
        if (word("SELECT")) {
            select();
            expectOp(")");
            alias();
        } else {
            tableReferences();
            expectOp(")");
        }
        return;
    }
    if (!nameAt())
        unreadable();
    QStringList parts{cur().text};
    take();
    // A second part is read only when a name or word follows the dot; otherwise the dot stays for
    // the caller.
    if (op(".") && (at(1).kind == WhereLexeme::Name || at(1).kind == WhereLexeme::Word)) {
        take();
        parts << cur().text;
        take();
    }
    // A parenthesis after the name makes it a table function, which is refused by name.
    if (op("("))
        refuse(QStringLiteral("fungsi ") + parts.join(u'.'));
    // One part gets the rules' database as its prefix: with database "shop", "orders" becomes
    // "shop.orders". When namesIgnoreCase is set, the key is lowercased before lookup.
    const QString full = parts.size() == 2 ? parts.join(u'.') : m_rules.database + u'.' + parts.first();
    const QString key = m_rules.namesIgnoreCase ? full.toLower() : full;
    if (!m_rules.tables.contains(key))
        refuse(QStringLiteral("table ") + full + QStringLiteral(" (tidak terdaftar di sys_tabel_support)"));
    alias();
}

} // namespace tvx
