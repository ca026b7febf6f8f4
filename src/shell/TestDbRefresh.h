#pragma once

#include <QString>
#include <QStringList>

namespace tvx {

class Connection;
class Command;

// Re-opens the test server after a restore of yesterday's production copy
// ("Restore DB H-1"): gateway-bound accounts move to any host, the
// application and staff accounts exist with their grants, the CRM tables
// are granted, the staff get administrator level in the copied core and
// its menus become public; the marker parameter "SYS_RETORE_H-1" stops a
// second run. Uses the data module's testing connection.
void RestoreDBHMinSatuOnClick();

// Runs the script as one transaction on the testing connection. On
// failure the entry (passwords masked) goes to AppDir + "MySQLError.sql",
// the transaction is rolled back and false comes back.
bool RunTestingBatch(Connection& connection, Command& command, const QStringList& script, qint64& rowsAffected);

} // namespace tvx
