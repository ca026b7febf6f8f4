/*
 * Holds the shared replication logic. It judges a replica's health, works out which binary logs a
 * purge would take from replicas that still need them, and builds the slot connections. It also
 * walks every slave-status row of the listed replicas for ReplicasOf and ReplicaGuard.
 */
#include "ReplicaState.h"

#include "MaslaveMonitorIni.h"

namespace tvx {

ReplicaHealth JudgeReplica(const QString& ioRunning, const QString& sqlRunning, const QVariant& secondsBehind,
                           int lagWarningSeconds)
{
    if (ioRunning.compare(u"Yes", Qt::CaseInsensitive) != 0 || sqlRunning.compare(u"Yes", Qt::CaseInsensitive) != 0)
        return ReplicaHealth::Broken;
    bool ok = false;
    // A NULL lag leaves ok false, so it counts as Broken; the same happens with text that is not a
    // number.
    const qlonglong lag = secondsBehind.isNull() ? 0 : secondsBehind.toString().toLongLong(&ok);
    if (!ok)
        return ReplicaHealth::Broken;
    // The threshold itself is still healthy: with 60, a lag of 60 is Healthy and a lag of 61 is
    // Lagging.
    return lag > lagWarningSeconds ? ReplicaHealth::Lagging : ReplicaHealth::Healthy;
}

QMap<QString, QStringList> LogsStillNeeded(const QStringList& logsInOrder, const QList<ReplicaNeed>& replicas)
{
    QMap<QString, QStringList> needed;
    // With an empty list this is -1, and no log is marked.
    const int purgeable = int(logsInOrder.size()) - 1; // the last log is in use
    for (const ReplicaNeed& r : replicas) {
        int from = int(logsInOrder.indexOf(r.neededFile));
        if (from < 0)
            from = 0; // its log is gone already: it would need everything
        // With logs b.1, b.2 and b.3, a replica needing b.2 marks only b.2, needing b.3 marks
        // nothing, and needing an unlisted file marks b.1 and b.2.
        for (int i = from; i < purgeable; ++i)
            needed[logsInOrder.at(i)] << r.replica;
    }
    return needed;
}

ConnectionSettings SlotSettings(const QString& host, unsigned port, const QString& user, const QString& password)
{
    ConnectionSettings s;
    s.host = host;
    s.port = port;
    s.user = user;
    s.password = password;
    s.compress = false;
    // A monitor waits for a server no longer than the installation's
    // monitor timeout, to connect as to answer.
    const int seconds = CurrentDbTimeouts().monitorSeconds;
    s.connectTimeoutSeconds = seconds;
    s.readTimeoutSeconds = seconds;
    s.writeTimeoutSeconds = seconds;
    s.label = host + u':' + QString::number(port);
    return s;
}

QVariant ReplicaSource::cell(const char* column) const
{
    const int at = status.columnIndex(QString::fromLatin1(column));
    // A missing column gives a null QVariant, which reads as 0 or empty text for the callers.
    return at < 0 ? QVariant() : row.at(at);
}

void VisitReplicaSources(const MaslaveMonitorIni& list, const std::function<void(const ReplicaSource&)>& source,
                         const std::function<void(const QString& replica)>& unreachable)
{
    for (int i = 1; i <= MaslaveMonitorIni::kSlots; ++i) {
        const ReplicationSlot slot = list.read(i);
        // A slot the replication monitor switched off after one failed
        // connection is still a replica of the list: it is asked too.
        if (!slot.used() || !slot.monitorSlave)
            continue;
        ResultSet status;
        try {
            Connection c;
            c.open(SlotSettings(slot.host, SlotPort(slot.port), slot.user, slot.password));
            try {
                status = c.select(QStringLiteral("SHOW ALL SLAVES STATUS"));
            } catch (const DbError&) {
                // Also tried when the first query fails for any other reason. If this fallback
                // fails too, the replica is reported unreachable.
                status = c.select(QStringLiteral("SHOW SLAVE STATUS")); // not MariaDB
            }
        } catch (const DbError&) {
            unreachable(slot.name);
            continue;
        }
        // A reachable server with no rows is not a replica and produces no callback. The
        // ReplicaSource references status and row, so they are valid only during the callback.
        for (const QVariantList& row : status.rows)
            source(ReplicaSource{slot.name, status, row});
    }
}

QList<ReplicaNeed> ReplicasOf(const MaslaveMonitorIni& list, unsigned masterServerId, QStringList* unreachable)
{
    QList<ReplicaNeed> result;
    VisitReplicaSources(
        list,
        [&](const ReplicaSource& source) {
            if (source.cell("Master_Server_Id").toUInt() != masterServerId)
                return;
            QString file = source.cell("Relay_Master_Log_File").toString();
            // Falls back to the I/O thread's file when the relay's source file is empty.
            if (file.isEmpty())
                file = source.cell("Master_Log_File").toString();
            result << ReplicaNeed{source.replica, file};
        },
        [&](const QString& replica) {
            if (unreachable)
                *unreachable << replica;
        });
    return result;
}

} // namespace tvx
