/*
 * Runs the stored text on the connection and keeps its affected-row count for rowsAffected().
 */
#include "Command.h"

namespace tvx {

ExecResult Command::execute()
{
    const ExecResult r = m_connection->execute(m_sql);
    m_rowsAffected = r.rowsAffected;
    return r;
}

ExecResult Command::execute(const QString& sql)
{
    m_sql = sql;
    return execute();
}

} // namespace tvx
