#include "CoreFixture.h"

#include "foundation/db/SqlExec.h"
#include "foundation/db/SqlLookups.h"

#include <thread>

using namespace tvx;
using namespace tvx::test;

// A worker thread that puts its own connection in place of the core
// connection sends the core helpers' statements over it, failures logged
// there too, while the screen's thread keeps MyCon2.
TEST_F(CoreFixture, CoreHelpersUseTheConnectionOfTheThreadsScope)
{
    auto worker = OpenServer(kCoreDb);
    const QString mainId = QString::number(dm().MyCon2.threadId());
    const QString workerId = QString::number(worker->threadId());
    QString inScope, nested, afterScope, param;
    bool failed = true;
    std::thread t([&] {
        {
            CoreConnectionScope scope(*worker);
            inScope = GetValueCore("SELECT CONNECTION_ID()");
            param = GetParam("SCOPE_TEST", "x");
            failed = ExecSQLCore("INSERT INTO dl_core.no_such_table VALUES (1)");
            {
                auto other = OpenServer(kCoreDb);
                CoreConnectionScope inner(*other);
                nested = GetValueCore("SELECT CONNECTION_ID()") == QString::number(other->threadId()) ? "inner" : "?";
            }
            afterScope = GetValueCore("SELECT CONNECTION_ID()");
        }
    });
    t.join();
    EXPECT_EQ(inScope, workerId);
    EXPECT_EQ(nested, "inner");
    EXPECT_EQ(afterScope, workerId) << "the inner scope restores the outer one";
    EXPECT_EQ(param, "x");
    EXPECT_FALSE(failed);
    EXPECT_EQ(GetValueCore("SELECT CONNECTION_ID()"), mainId);
    EXPECT_EQ(sentBy(worker->threadId()).filter("no_such_table").size(), 2) << "the statement and its log row";
    EXPECT_TRUE(sentBy(dm().MyCon2.threadId()).filter("SCOPE_TEST").isEmpty());
}
