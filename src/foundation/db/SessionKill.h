#pragma once

namespace tvx {

struct ConnectionSettings;

enum class KillScope {
    Statement, // KILL QUERY: the running statement; the session stays usable
    Session,   // KILL CONNECTION: the whole session
};

// Ends what a session of the server is doing, from a short-lived side
// session opened with the given settings (the session's own link is busy
// with its statement). An account may end its own sessions without further
// rights. A session that is already gone is not an error. Throws DbError
// when the side session cannot be made or the server refuses.
void KillSession(const ConnectionSettings& settings, unsigned long threadId, KillScope scope);

} // namespace tvx
