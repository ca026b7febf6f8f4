/*
 * Stops a server session's running statement (KILL QUERY) or the whole session (KILL CONNECTION)
 * from a new side connection built from a copy of the caller's settings, with its connect timeout
 * capped at ten seconds.
 */
#include "SessionKill.h"

#include "Connection.h"

namespace tvx {

namespace {
constexpr unsigned kNoSuchThread = 1094; // ER_NO_SUCH_THREAD
constexpr int kSideConnectSeconds = 10;
} // namespace

void KillSession(const ConnectionSettings& settings, unsigned long threadId, KillScope scope)
{
    // Thread id 0 names no session, so nothing is sent.
    if (threadId == 0)
        return;
    ConnectionSettings side = settings;
    side.connectTimeoutSeconds = qMin(side.connectTimeoutSeconds, kSideConnectSeconds);
    side.multiStatements = false;
    Connection connection(QStringLiteral("MyConKill"));
    connection.open(side);
    const ExecResult r = connection.execute(
        (scope == KillScope::Statement ? QStringLiteral("KILL QUERY ") : QStringLiteral("KILL CONNECTION ")) +
        QString::number(threadId));
    // A thread already gone (error 1094) counts as success.
    if (!r.ok && r.errorCode != kNoSuchThread)
        throw DbError(r.errorCode, r.errorMessage);
}

} // namespace tvx
