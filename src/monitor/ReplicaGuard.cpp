/*
 * Supplies the change guards with the replicas of a target server. It reads the target's server id
 * and walks every slave-status row of the listed replicas, keeping the rows whose source is the
 * target. A replica that cannot be reached is reported with its state unknown.
 */
#include "ReplicaGuard.h"

#include "MaslaveMonitorIni.h"
#include "ReplicaState.h"

#include "foundation/db/Connection.h"

namespace tvx {
namespace {

bool sameHost(const QString& a, const QString& b)
{
    auto local = [](const QString& h) { return h == u"localhost" || h == u"127.0.0.1" || h == u"::1"; };
    return a.compare(b, Qt::CaseInsensitive) == 0 || (local(a) && local(b));
}

} // namespace

QList<ReplicaReading> ReplicasOfTarget(const MaslaveMonitorIni& list, Connection& target)
{
    QList<ReplicaReading> result;
    unsigned serverId = 0;
    try {
        serverId = target.scalar(QStringLiteral("SELECT @@server_id")).toUInt();
    } catch (const DbError&) {
        // Without the target's server id nothing can be matched, so the replicas are not asked at
        // all and the result is empty.
        return result;
    }
    const ConnectionSettings own = target.settings();
    VisitReplicaSources(
        list,
        [&](const ReplicaSource& source) {
            const unsigned master = source.cell("Master_Server_Id").toUInt();
            // A Master_Server_Id of 0 or a missing one falls back to comparing host and port.
            const bool ofTarget = master != 0 ? master == serverId
                                              : source.cell("Master_Port").toUInt() == own.port &&
                                                    sameHost(source.cell("Master_Host").toString(), own.host);
            if (ofTarget)
                result << ReplicaReading{source.replica, true, source.cell("Slave_IO_Running").toString(),
                                         source.cell("Slave_SQL_Running").toString(),
                                         source.cell("Seconds_Behind_Master")};
        },
        // Whether it replicates from the target is unknown: reported as such.
        [&](const QString& replica) {
            result << ReplicaReading{replica, false, QString(), QString(), QVariant()};
        });
    return result;
}

void InstallReplicaGuard()
{
    SetReplicaReader([](Connection& target) {
        // The list is built anew from the file beside the program on each reading, so changes to
        // the file apply to the next check.
        return ReplicasOfTarget(MaslaveMonitorIni(MaslaveMonitorIni::DefaultFile()), target);
    });
}

} // namespace tvx
