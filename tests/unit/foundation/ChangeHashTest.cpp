#include "foundation/util/ChangeHash.h"

#include <gtest/gtest.h>

using namespace tvx;

// Reference values from the shell: printf 'srv\ndb\nUPDATE t SET a=1;' | sha256sum
// (the server computes the same with SHA2(CONCAT_WS(CHAR(10), ...), 256)).
TEST(ChangeHash, MatchesSha256OfTheJoinedUtf8Text)
{
    EXPECT_EQ(ChangeHash("srv", "db", "UPDATE t SET a=1;"), "9cfedc2339806fe7d2a8cbeac61c9b6845ef78e3b23763a810a33909e248363f");
    EXPECT_EQ(ChangeHash("srv", "db", QString::fromUtf8("UPDATE t SET nama='Ani ✓';")), "45416a8c2c5054831425c57341ec1c495dd83e14f6b96d75b3da526e2511026e");
}

TEST(ChangeHash, EveryPartTakesPart)
{
    const QString base = ChangeHash("srv", "db", "x");
    EXPECT_NE(base, ChangeHash("srv2", "db", "x"));
    EXPECT_NE(base, ChangeHash("srv", "db2", "x"));
    EXPECT_NE(base, ChangeHash("srv", "db", "x "));
    // The separator keeps the parts apart: moving text across it changes the hash.
    EXPECT_NE(ChangeHash("sr", "vdb", "x"), ChangeHash("srv", "db", "x"));
    EXPECT_EQ(ShortChangeHash(base), base.left(12));
}
