/*
 * Checks the throwaway server that OpenServer returns. The first test runs a multi-statement
 * execute and reads it back through select and scalar, including NULL values. It also checks that
 * the event scheduler and binary log are on. The second test shows that a statement failing midway
 * reports its error code and the rows changed before it. Each test works in its own database and
 * drops it at the end.
 */
#include "TestDb.h"

#include <QDate>

#include <gtest/gtest.h>

using namespace tvx;

TEST(Harness, TheThrowawayServerStoresAndReadsBack)
{
    auto db = test::OpenServer();
    ASSERT_TRUE(db->execute("CREATE DATABASE IF NOT EXISTS harness_check").ok);
    const ExecResult r = db->execute("DROP TABLE IF EXISTS harness_check.t;"
                                     "CREATE TABLE harness_check.t (id INT PRIMARY KEY, name VARCHAR(20), d DATE);"
                                     "INSERT INTO harness_check.t VALUES (1,'satu','2024-01-05'),(2,NULL,NULL)");
    ASSERT_TRUE(r.ok) << r.errorMessage.toStdString();
    // Only the two inserted rows count here.
    EXPECT_EQ(r.rowsAffected, 2);
    const ResultSet rs = db->select("SELECT id, name, d FROM harness_check.t ORDER BY id");
    ASSERT_EQ(rs.rows.size(), 2);
    EXPECT_EQ(rs.rows[0][0].toLongLong(), 1);
    EXPECT_EQ(rs.rows[0][1].toString(), "satu");
    EXPECT_EQ(rs.rows[0][2].toDate(), QDate(2024, 1, 5));
    // A NULL column comes back as a null QVariant, not as an empty text.
    EXPECT_TRUE(rs.rows[1][1].isNull());
    EXPECT_EQ(db->scalar("SELECT @@event_scheduler"), "ON");
    EXPECT_EQ(db->scalar("SELECT @@log_bin"), "1");
    // Not reached after a failed ASSERT; the IF EXISTS clauses above let a leftover database be
    // reused.
    db->execute("DROP DATABASE harness_check");
}

TEST(Harness, AFailureInTheThirdStatementIsReportedWithTheRowsBeforeIt)
{
    auto db = test::OpenServer();
    const ExecResult r = db->execute("CREATE DATABASE IF NOT EXISTS harness_multi;"
                                     "CREATE TABLE IF NOT EXISTS harness_multi.t (id INT PRIMARY KEY);"
                                     "INSERT INTO harness_multi.t VALUES (1),(2);"
                                     "INSERT INTO harness_multi.t VALUES (1);"
                                     "INSERT INTO harness_multi.t VALUES (3)");
    EXPECT_FALSE(r.ok);
    // 1062 is the server's duplicate-key error, raised by the second insert of id 1.
    EXPECT_EQ(r.errorCode, 1062u);
    EXPECT_EQ(r.rowsAffected, 3); // CREATE DATABASE reports 1, the insert 2
    // The failed insert adds no row and the last statement never runs, so only rows 1 and 2
    // remain.
    EXPECT_EQ(db->scalar("SELECT COUNT(*) FROM harness_multi.t"), "2");
    db->execute("DROP DATABASE harness_multi");
}
