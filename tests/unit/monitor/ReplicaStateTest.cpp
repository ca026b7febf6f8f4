#include "monitor/ReplicaState.h"

#include <gtest/gtest.h>

namespace tvx {
namespace {

TEST(ReplicaJudgement, ThreadsAndLagDecideTheColour)
{
    struct Case {
        const char* io;
        const char* sql;
        QVariant lag;
        ReplicaHealth health;
    };
    const Case cases[] = {
        {"Yes", "Yes", 0, ReplicaHealth::Healthy},
        {"Yes", "Yes", 60, ReplicaHealth::Healthy}, // at the threshold
        {"Yes", "Yes", 61, ReplicaHealth::Lagging},
        {"Yes", "No", 0, ReplicaHealth::Broken},
        {"Connecting", "Yes", 0, ReplicaHealth::Broken},
        {"Yes", "Yes", QVariant(), ReplicaHealth::Broken}, // NULL: lag unknown
        {"", "", QVariant(), ReplicaHealth::Broken},
    };
    for (const Case& c : cases)
        EXPECT_EQ(JudgeReplica(c.io, c.sql, c.lag, 60), c.health)
            << c.io << "/" << c.sql << "/" << c.lag.toString().toStdString();
}

TEST(LogsStillNeeded, FromTheOldestNeededLogUpToButNotTheActiveOne)
{
    const QStringList logs = {"binlog.000001", "binlog.000002", "binlog.000003", "binlog.000004"};
    // A replica on the active log needs nothing a purge could take.
    EXPECT_TRUE(LogsStillNeeded(logs, {{"A", "binlog.000004"}}).isEmpty());
    EXPECT_TRUE(LogsStillNeeded(logs, {}).isEmpty());

    const auto needed = LogsStillNeeded(logs, {{"A", "binlog.000002"}, {"B", "binlog.000003"}});
    EXPECT_EQ(needed.keys(), QStringList({"binlog.000002", "binlog.000003"}));
    EXPECT_EQ(needed.value("binlog.000002"), QStringList{"A"});
    EXPECT_EQ(needed.value("binlog.000003"), QStringList({"A", "B"}));

    // A replica whose log is gone already needs every log that is left.
    EXPECT_EQ(LogsStillNeeded(logs, {{"C", "binlog.000000"}}).keys(),
              QStringList({"binlog.000001", "binlog.000002", "binlog.000003"}));
}

} // namespace
} // namespace tvx
