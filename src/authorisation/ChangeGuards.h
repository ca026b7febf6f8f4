#pragma once

#include "AuthorisationTarget.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariant>

#include <functional>

// Guards that keep an approved change away from an unsafe moment: the
// core's end-of-day run, a replica of the target server that lags or has a
// stopped thread, a time outside the allowed hours. They are checked before
// a request is sent and again just before the change runs; each is an
// installation setting ([Installation] GuardEod, GuardEodMinutes,
// GuardReplica, GuardReplicaLagSeconds, GuardHours).
namespace tvx {

// One replica of the target server as the replication list reports it.
struct ReplicaReading {
    QString name; // its slot in the replication list
    bool reachable = true;
    QString ioRunning;      // Slave_IO_Running
    QString sqlRunning;     // Slave_SQL_Running
    QVariant secondsBehind; // Seconds_Behind_Master (NULL: unknown)
};

// Reads the replicas of the server that target is connected to. The
// replication monitor installs the reader of its server list; without one
// the target has no known replica.
using ReplicaReader = std::function<QList<ReplicaReading>(Connection& target)>;
void SetReplicaReader(ReplicaReader reader);

struct GuardSettings {
    bool eod = true;
    int eodMinutes = 30; // an office's run counts as going while its last step is this recent
    bool replica = true;
    int replicaLagSeconds = 60;
    QString hours; // "HH:MM-HH:MM" on the server's clock; empty: any time
};

// The settings of the installation (the configuration file's [Installation]).
GuardSettings CurrentGuardSettings();

struct GuardState {
    QStringList lines;    // every guard with its value, for the approver
    QStringList blocking; // the guards that refuse now, each naming its value
    bool clear() const { return blocking.isEmpty(); }
};

// The guards as they stand now on the target's server and database.
GuardState CheckChangeGuards(const AuthorisationTarget& target, const GuardSettings& settings);
GuardState CheckChangeGuards(const AuthorisationTarget& target);

// Why now (the server's clock) lies outside hours ("HH:MM-HH:MM", the last
// minute included, a window past midnight wrapping); empty when inside. A
// setting of another form refuses, naming it.
QString HoursRefusal(const QString& hours, const QTime& now);

// The officer's messages when a guard refuses: before sending, before running.
QString GuardRefusalAtSend(const GuardState& state);
QString GuardRefusalAtRun(const GuardState& state);

// Checks the guards and, when one refuses, shows the message for the moment
// (atRun: just before running; else before sending). True when all are clear.
bool ChangeGuardsAllow(const AuthorisationTarget& target, bool atRun);

} // namespace tvx
