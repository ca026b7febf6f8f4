/*
 * Adds the seven monitor screens to the screen registry under their menu captions, then installs
 * the replica reader used by the change guards.
 */
#include "MonitorScreens.h"

#include "ReplicaGuard.h"
#include "SimpleMonitors.h"
#include "Tfr_BinaryLogReplication.h"
#include "Tfr_MonitorEventMySQL.h"
#include "Tfr_ProcessList.h"
#include "Tfr_StatusReplikasi.h"

#include "shell/ScreenRegistry.h"

namespace tvx {

void RegisterMonitorScreens()
{
    RegisterScreen<Tfr_MonitorEventMySQL>(QStringLiteral("Status Event"));
    RegisterScreen<Tfr_ProcessList>(QStringLiteral("Status Process List"));
    RegisterScreen<Tfr_StatusReplikasi>(QStringLiteral("Status Replication Slave"));
    RegisterScreen<Tfr_BinaryLogReplication>(QStringLiteral("Status Binary / Log Replication"));
    RegisterScreen<Tfr_StatusLockIDTable>(QStringLiteral("Status Lock ID / Table"));
    RegisterScreen<Tfr_Log_Absensi>(QStringLiteral("Log Absensi"));
    RegisterScreen<Tfr_MonitorAuditTrail>(QStringLiteral("Status Audit Trail"));
    // The change guards ask the replicas of the replication list.
    InstallReplicaGuard();
}

} // namespace tvx
