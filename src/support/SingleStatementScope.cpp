#include "SingleStatementScope.h"

#include "foundation/db/Connection.h"

#include <mysql.h>

namespace tvx {

SingleStatementScope::SingleStatementScope(Connection& connection) : m_connection(connection)
{
    MYSQL* handle = connection.handle();
    if (!handle)
        throw DbError(0, QStringLiteral("The connection is not open"));
    if (mysql_set_server_option(handle, MYSQL_OPTION_MULTI_STATEMENTS_OFF) != 0)
        throw DbError(mysql_errno(handle), QString::fromUtf8(mysql_error(handle)));
}

SingleStatementScope::~SingleStatementScope()
{
    // A handle replaced by a reconnect meanwhile already has the usual mode.
    if (MYSQL* handle = m_connection.handle())
        mysql_set_server_option(handle, MYSQL_OPTION_MULTI_STATEMENTS_ON);
}

} // namespace tvx
