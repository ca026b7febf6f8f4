#pragma once

#include <QSet>
#include <QString>

// The officer's typed WHERE of the support table is read, before it is
// sent, as an expression of a small grammar: column names, literals,
// operators, IN, BETWEEN, LIKE, IS, CASE, a reviewed list of built-in
// functions (dates, texts, numbers, control flow, aggregates), ORDER BY and
// LIMIT, and subqueries in parentheses over the tables the whitelist allows
// on that connection. Anything else (another function, a variable, a
// locking clause, a versioned comment, a second statement, a table outside
// the whitelist) is refused, naming it. The text is read as the server
// reads it (SqlTokens). No widget is involved.
namespace tvx {

struct WhereRules {
    // "db.table" a subquery may read (lower case when namesIgnoreCase).
    QSet<QString> tables;
    QString database;             // of a table named without its database
    bool namesIgnoreCase = false; // the server's lower_case_table_names
    qint64 rowCap = 100000;       // a LIMIT may not ask for more rows
};

// Why the condition may not be sent (an Indonesian message naming what is
// refused); empty when it may.
QString RefusedWhereCondition(const QString& condition, const WhereRules& rules);

// The built-in functions a condition may call, lower case.
const QSet<QString>& AllowedWhereFunctions();

} // namespace tvx
