#pragma once

#include "WhereGrammar.h"

#include <QString>

// The officer's typed WHERE goes into the support table's SELECT without an
// approval, on production servers. Before it is sent it is read through an
// allowed grammar (WhereGrammar.h); while it runs the session is in a
// read-only transaction with a statement time limit and a row cap, so a slow
// or huge read ends instead of freezing the window.
namespace tvx {

class Connection;

struct WhereLimits {
    int seconds = 30;     // max_statement_time of the SELECT
    qint64 rows = 100000; // sql_select_limit: rows read at most
};

// The bounds of the program: the configuration file can lower the limits,
// never raise them past these.
inline constexpr int kWhereSecondsBound = 60;
inline constexpr qint64 kWhereRowsBound = 100000;

// The installation's limits ("WhereTimeLimitSeconds", "WhereRowLimit")
// within the program's bounds; a value that is not a positive number reads
// as its default.
WhereLimits SupportWhereLimits();

// What a condition on this connection may read: the active tables of the
// whitelist database.sys_tabel_support, named as the server compares
// names. Throws DbError.
WhereRules SupportWhereRules(Connection& connection, const QString& database, qint64 rowCap);

// A server message about a failed read with every quoted value hidden
// ('...') unless the text between the quotes stands in the statement sent
// (the officer's own words, a column name) or is the server's name of a
// clause: data never reaches the screen or the error file through it.
QString WithoutDataValues(const QString& message, const QString& sql);

// The message for a read that reached the row cap.
QString RowCapMessage(qint64 rowCap);
// True for the server's "max_statement_time exceeded" error.
bool IsStatementTimeout(unsigned code);

// While it lives, the connection reads in a READ ONLY transaction with the
// limits in force; at the end the transaction is rolled back and the
// session's own limits come back. Throws DbError when it cannot start.
class ReadOnlyWhereScope {
public:
    ReadOnlyWhereScope(Connection& connection, const WhereLimits& limits);
    ~ReadOnlyWhereScope();
    ReadOnlyWhereScope(const ReadOnlyWhereScope&) = delete;
    ReadOnlyWhereScope& operator=(const ReadOnlyWhereScope&) = delete;

private:
    Connection& m_connection;
    QString m_restore; // SET statement bringing back the session's values
};

} // namespace tvx
