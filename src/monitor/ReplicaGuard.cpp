#include "ReplicaGuard.h"

#include "MaslaveMonitorIni.h"
#include "ReplicaState.h"

#include "foundation/db/Connection.h"

namespace tvx {
namespace {

// Every replication source of a replica: all named connections on MariaDB,
// the one source elsewhere.
ResultSet slaveStatus(Connection& c)
{
    try {
        return c.select(QStringLiteral("SHOW ALL SLAVES STATUS"));
    } catch (const DbError&) {
        return c.select(QStringLiteral("SHOW SLAVE STATUS"));
    }
}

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
        return result;
    }
    const ConnectionSettings own = target.settings();
    for (int i = 1; i <= MaslaveMonitorIni::kSlots; ++i) {
        const ReplicationSlot slot = list.read(i);
        if (!slot.used() || !slot.monitorSlave)
            continue;
        try {
            Connection c;
            c.open(SlotSettings(slot.host, SlotPort(slot.port), slot.user, slot.password));
            const ResultSet rs = slaveStatus(c);
            for (const QVariantList& row : rs.rows) {
                auto cell = [&](const char* name) {
                    const int at = rs.columnIndex(QString::fromLatin1(name));
                    return at < 0 ? QVariant() : row.at(at);
                };
                const unsigned source = cell("Master_Server_Id").toUInt();
                const bool ofTarget = source != 0 ? source == serverId
                                                  : cell("Master_Port").toUInt() == own.port &&
                                                        sameHost(cell("Master_Host").toString(), own.host);
                if (!ofTarget)
                    continue;
                result << ReplicaReading{slot.name, true, cell("Slave_IO_Running").toString(),
                                         cell("Slave_SQL_Running").toString(), cell("Seconds_Behind_Master")};
            }
        } catch (const DbError&) {
            // Whether it replicates from the target is unknown: reported
            // as such.
            result << ReplicaReading{slot.name, false, QString(), QString(), QVariant()};
        }
    }
    return result;
}

void InstallReplicaGuard()
{
    SetReplicaReader([](Connection& target) {
        return ReplicasOfTarget(MaslaveMonitorIni(MaslaveMonitorIni::DefaultFile()), target);
    });
}

} // namespace tvx
