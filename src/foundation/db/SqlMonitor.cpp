/*
 * Installs a hook on a connection that passes each statement it sends, with passwords masked, as
 * statementSent while active.
 */
#include "SqlMonitor.h"

#include "Connection.h"
#include "SqlText.h"

namespace tvx {

void SqlMonitor::attach(Connection& connection)
{
    connection.setTraceHook([this](const QString& sql) { trace(sql); });
}

void SqlMonitor::trace(const QString& sql)
{
    if (m_active)
        emit statementSent(MaskSecrets(sql));
}

} // namespace tvx
