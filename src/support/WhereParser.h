#pragma once

#include "WhereGrammar.h"
#include "WhereLexemes.h"

#include <QList>
#include <QString>

namespace tvx {

// Why a condition is refused; thrown inside the parser.
struct WhereRefused {
    QString message;
};

// "Maaf, Script WHERE tidak boleh memuat " + what + ...
QString WhereRefusedText(const QString& what);

// Reads the lexemes of a condition by the grammar of WhereGrammar.h, one
// function a rule; anything outside it throws WhereRefused, naming it.
class WhereParser {
public:
    WhereParser(const QList<WhereLexeme>& lexemes, const WhereRules& rules)
        : m_lx(lexemes),
          m_rules(rules)
    {
    }

    // condition [ORDER BY ...] [LIMIT ...], and nothing after it.
    void condition();

private:
    const WhereLexeme& at(qsizetype k) const
    {
        static const WhereLexeme end;
        return m_i + k < m_lx.size() ? m_lx.at(m_i + k) : end;
    }
    const WhereLexeme& cur() const { return at(0); }
    bool word(const char* w, qsizetype k = 0) const
    {
        return at(k).kind == WhereLexeme::Word && at(k).upper == QLatin1String(w);
    }
    bool op(const char* o, qsizetype k = 0) const
    {
        return at(k).kind == WhereLexeme::Op && at(k).text == QLatin1String(o);
    }
    void take() { ++m_i; }
    [[noreturn]] void refuse(const QString& what) { throw WhereRefused{WhereRefusedText(what)}; }

    // What stands here is not part of the grammar: named when it is one of
    // the constructs a condition must not hold.
    [[noreturn]] void unreadable();
    [[noreturn]] void refuseLimit();
    bool nameAt(qsizetype k = 0) const;
    void expectWord(const char* w);
    void expectOp(const char* o);

    // Expressions (WhereParser.cpp).
    void expr();
    void notExpr();
    bool comparison() const;
    void predicate();
    void bitExpr();
    void unary();
    void primary();
    // A column (name, table.name, db.table.name) or a function call.
    void nameOrCall();
    void caseExpr();
    void exprList();
    void orderList();
    // LIMIT n | LIMIT o, n | LIMIT n OFFSET o; at the top, n within the cap.
    void limit(bool top);

    // Function calls, subqueries and their tables (WhereParserSelect.cpp).
    void call(const QString& function);
    void castType();
    void anyName();
    void number();
    void unit();
    void subqueryInParentheses();
    void select();
    void selectItem();
    void alias();
    void tableReferences();
    bool joinStarts() const;
    void joinedTable();
    void tableFactor();

    // Nesting is bounded so that no text can exhaust the stack.
    struct Nest {
        explicit Nest(WhereParser& p)
            : p(p)
        {
            if (++p.m_nesting > 200)
                throw WhereRefused{WhereRefusedText(QStringLiteral("kurung atau subquery yang terlalu dalam"))};
        }
        ~Nest() { --p.m_nesting; }
        WhereParser& p;
    };

    const QList<WhereLexeme>& m_lx;
    const WhereRules& m_rules;
    qsizetype m_i = 0;
    int m_nesting = 0;
};

} // namespace tvx
