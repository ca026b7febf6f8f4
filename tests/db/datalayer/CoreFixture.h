#pragma once

#include "FixedPcFacts.h"
#include "RecordingNotifier.h"
#include "TestDb.h"

#include "foundation/db/Tdm_bpr1.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

// Readable QString values in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace tvx::test {

// Scratch databases built from the demo core schema and routines: dl_core (the core
// database of the session) and dl_bpr (the database of another
// installation reached through the BPR connection), plus ticket_support and
// sync_cbs for the ticket connection.
inline const QString kCoreDb = QStringLiteral("dl_core");
inline const QString kBprDb = QStringLiteral("dl_bpr");

// A session logged in as "officer1" with the data module's core connection
// open on dl_core, the configuration file and program folder in a scratch
// folder, a scripted notifier and fixed PC facts. Tables that tests write
// are emptied before each test.
class CoreFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    Tdm_bpr1& dm() { return *dm_bpr1(); }
    // An independent session for checking what the program did.
    Connection& admin() { return *m_admin; }
    QString readFile(const QString& name) const;
    // Statements a session sent since the test began (server general log).
    QStringList sentBy(unsigned long threadId) const;
    // Kills a session of the program from the admin session.
    void kill(Connection& victim);

    QString m_dir;
    NotifierGuard m_notifier;
    PcFactsGuard m_pc;
    std::unique_ptr<Connection> m_admin;
};

} // namespace tvx::test
