/*
 * Gives the stop check and the connection prompt that the EOD computations run each statement
 * under; OpenPrompted reruns a statement after an error while the user answers Yes.
 */
#include "EodHost.h"

#include "foundation/db/Tdm_bpr1.h"
#include "foundation/util/Notices.h"

namespace tvx {

bool NoticeHost::retryAfterConnectionError() { return ShowNotice(NoticeQuestion, kConnectionPrompt); }

void CheckCancelled(const EodHost& host)
{
    if (host.cancelRequested())
        throw EodCancelled();
}

std::optional<ResultSet> OpenPrompted(EodHost& host, const QString& sql)
{
    // Leaves only by a result, by No (nullopt) or by EodCancelled; each pass checks for a stop
    // before it runs the statement again.
    for (;;) {
        CheckCancelled(host);
        try {
            return CoreConnection().select(sql);
        } catch (const DbError&) {
            // A stop kills the running statement: that error is the stop.
            CheckCancelled(host);
            if (!host.retryAfterConnectionError()) {
                host.connectionDeclined();
                return std::nullopt;
            }
        }
    }
}

} // namespace tvx
