#pragma once

#include "foundation/db/Connection.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

namespace tvx {

class MaslaveMonitorIni;

// How a replica is doing, from one row of SHOW SLAVE STATUS.
enum class ReplicaHealth {
    Healthy, // both threads run, lag within the threshold
    Lagging, // both threads run, lag above the threshold
    Broken,  // a thread stopped or the lag is unknown (NULL)
};

ReplicaHealth JudgeReplica(const QString& ioRunning, const QString& sqlRunning, const QVariant& secondsBehind,
                           int lagWarningSeconds);

// A replica of some server and the oldest binary log of that server it
// still has to read or apply.
struct ReplicaNeed {
    QString replica;    // name of its slot in the replication list
    QString neededFile; // Relay_Master_Log_File (or Master_Log_File)
};

// The logs of logsInOrder (SHOW BINARY LOGS order) that a purge could take
// and a replica still needs: every log from the oldest needed one on, but
// not the log in use (the last). Key: log name; value: the replicas
// needing it. A replica whose file is no longer in the list needs all.
QMap<QString, QStringList> LogsStillNeeded(const QStringList& logsInOrder, const QList<ReplicaNeed>& replicas);

// One replication source of a replica of the list: a row of its slave
// status (all named connections on MariaDB, the one source elsewhere).
struct ReplicaSource {
    QString replica; // name of its slot in the replication list
    const ResultSet& status;
    const QVariantList& row;
    QVariant cell(const char* column) const;
};

// Asks every replica of the replication list (used and monitored as slave,
// switched off or not) for its sources, in the list's order: source is
// called for each, unreachable with the name of a replica that cannot be
// asked.
void VisitReplicaSources(const MaslaveMonitorIni& list, const std::function<void(const ReplicaSource&)>& source,
                         const std::function<void(const QString& replica)>& unreachable);

// The replicas of the replication list (used and monitored as slave,
// switched off or not) that replicate from the server with masterServerId,
// each with the oldest log it needs. A replica that cannot be reached is
// named in unreachable: what it needs is unknown.
QList<ReplicaNeed> ReplicasOf(const MaslaveMonitorIni& list, unsigned masterServerId,
                              QStringList* unreachable = nullptr);

// The connection settings of a list slot (no database; the monitors'
// timeout to connect, read and write).
ConnectionSettings SlotSettings(const QString& host, unsigned port, const QString& user, const QString& password);

} // namespace tvx
