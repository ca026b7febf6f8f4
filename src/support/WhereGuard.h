#pragma once

#include <QSet>
#include <QString>

// The officer's typed WHERE goes into the support table's SELECT without an
// approval, on production servers. Before it is sent it is checked for what
// a condition never needs (UNION, INTO, a second statement, calls of the
// server's stored functions, a LIMIT beyond the row cap); while it runs the
// session is in a read-only transaction with a statement time limit and a
// row cap, so a slow or huge read ends instead of freezing the window.
namespace tvx {

class Connection;

struct WhereLimits {
    int seconds = 30;      // max_statement_time of the SELECT
    qint64 rows = 100000;  // sql_select_limit: rows read at most
};

// The installation's limits ("WhereTimeLimitSeconds", "WhereRowLimit");
// a value that is not a positive number reads as its default.
WhereLimits SupportWhereLimits();

// Lower-case names of the stored functions the connection's account can
// see, in every database. Throws DbError.
QSet<QString> StoredFunctionNames(Connection& connection);

// Why the condition may not be sent (an Indonesian message); empty when it
// may. Comments and quoted texts are read as the server reads them.
QString RefusedWhereCondition(const QString& condition, const QSet<QString>& storedFunctions,
                              qint64 rowCap);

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
