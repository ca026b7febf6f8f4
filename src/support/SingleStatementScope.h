#pragma once

namespace tvx {

class Connection;

// While it lives, the connection's server takes one statement per text:
// the support table's WHERE condition is typed by the officer and goes into
// its SELECT unapproved, so a ";" in it must not start a second statement.
// The connection's usual multi-statement mode returns at the end of the
// scope. Throws DbError when the mode cannot be switched.
class SingleStatementScope {
public:
    explicit SingleStatementScope(Connection& connection);
    ~SingleStatementScope();
    SingleStatementScope(const SingleStatementScope&) = delete;
    SingleStatementScope& operator=(const SingleStatementScope&) = delete;

private:
    Connection& m_connection;
};

} // namespace tvx
