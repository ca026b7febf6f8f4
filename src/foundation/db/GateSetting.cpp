/*
 * Asks one statement whether the gate's mode setting reads ON and its execution routine exists;
 * only the answer "1" counts as on, and an empty database name or any DbError counts as off.
 */
#include "GateSetting.h"

#include "Connection.h"

#include "foundation/util/SqlQuote.h"

namespace tvx {

bool ApprovalGateOn(const QString& database, const std::function<QString(const QString&)>& getValue)
{
    if (database.isEmpty())
        return false;
    try {
        return getValue("SELECT (SELECT value FROM " + database +
                        ".tvx_gate_setting WHERE name='mode') = 'ON' AND EXISTS (SELECT 1 FROM "
                        "information_schema.ROUTINES WHERE ROUTINE_SCHEMA=" +
                        QuotedStr(database) + " AND ROUTINE_NAME='tvx_run_approved')") == u"1";
    } catch (const DbError&) {
        return false; // the ordinary installation has no gate table
    }
}

} // namespace tvx
