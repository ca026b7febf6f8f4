#pragma once

#include "foundation/db/Connection.h"

#include <QString>

#include <memory>

namespace tvx::test {

// Two throwaway MariaDB servers on loopback, started with the project's
// script: a primary and a replica reading from it.
struct ReplicationServers {
    // The test server's port + 20 and + 22 (33081 and 33083 by default), so
    // checkouts testing on their own ports do not meet here either. Every
    // server of the suites sits at an even distance from the test server's
    // port (+ 0, + 4, + 20, + 22), so the sanitizer suite, one port above
    // the plain one, never meets the plain suite's servers.
    static unsigned PrimaryPort();
    static unsigned ReplicaPort();
    static constexpr unsigned kPrimaryId = 81;
    static constexpr unsigned kReplicaId = 82;

    static void Start();
    static void Stop();
    static void StopReplicaServer();
    // Starts the replica server if it is down and its replication threads,
    // and waits until it has applied everything the primary wrote.
    static void EnsureReplicating();
    static std::unique_ptr<Connection> Primary();
    static std::unique_ptr<Connection> Replica();
    static ConnectionSettings Settings(unsigned port);
    // A value of the replica's SHOW SLAVE STATUS.
    static QString SlaveValue(const QString& column);
};

} // namespace tvx::test
