#pragma once

#include "Connection.h"

#include <QString>

namespace tvx {

// A command object of the data module: runs a text of one or more
// statements without result on its connection and reports the rows
// affected.
class Command {
public:
    explicit Command(Connection* connection)
        : m_connection(connection)
    {
    }

    Connection* connection() const { return m_connection; }
    void setSql(const QString& sql) { m_sql = sql; }
    QString sql() const { return m_sql; }
    // Runs the text; never throws.
    ExecResult execute();
    ExecResult execute(const QString& sql);
    qint64 rowsAffected() const { return m_rowsAffected; }

private:
    Connection* m_connection;
    QString m_sql;
    qint64 m_rowsAffected = 0;
};

} // namespace tvx
