#pragma once

#include "FixedPcFacts.h"
#include "RecordingNotifier.h"
#include "TestDb.h"

#include <gtest/gtest.h>

#include <memory>

namespace tvx::test {

// A session of the program on the demo bank of the throwaway server: the
// configuration file in a scratch folder with KONEKSI_01 and the ticket
// server pointing at it, the data module's core connection open on
// rwn_online, a scripted notifier and fixed PC facts. loginAs() fills the
// session values of a demo user the way a login does.
class DemoSession : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Session values of the user (UserLogin, UserId, office, branch,
    // SystemDate from the core's get_tgl()).
    void loginAs(const QString& login);
    // An independent session for arranging and checking data.
    Connection& admin() { return *m_admin; }
    QString scalar(const QString& sql) { return m_admin->scalar(sql); }
    void run(const QString& sql);

    QString m_dir;
    NotifierGuard m_notifier;
    PcFactsGuard m_pc;
    std::unique_ptr<Connection> m_admin;
};

// Lets the window's events run until every background read (datasets,
// monitor passes) is done: what a test waits for after a show, "Refresh" or
// a timer tick, instead of a fixed time. False when some work was still
// running after maxMs (a safety net, not a measure).
bool WaitUntilDone(int maxMs = 60000);

} // namespace tvx::test
