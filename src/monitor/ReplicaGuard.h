#pragma once

#include "authorisation/ChangeGuards.h"

namespace tvx {

class MaslaveMonitorIni;

// The replicas of the replication list (slots used and watched as slave)
// that replicate from the server target is connected to: those whose source
// has the target's server id, or, for a replica that never reached its
// source, the target's host and port. A slot that cannot be reached is
// reported as unreachable.
QList<ReplicaReading> ReplicasOfTarget(const MaslaveMonitorIni& list, Connection& target);

// Lets the change guards read the replicas from the list beside the program.
void InstallReplicaGuard();

} // namespace tvx
