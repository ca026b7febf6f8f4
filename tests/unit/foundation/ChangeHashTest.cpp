#include "foundation/util/ChangeHash.h"
#include "foundation/util/Hmac.h"

#include <gtest/gtest.h>

using namespace tvx;

namespace {

ApprovedChange change(const QString& server, const QString& db, QList<ApprovedStatement> statements)
{
    return ApprovedChange{server, db, statements};
}

} // namespace

// Reference values from the encoding written out by hand (python3:
// hashlib.sha256(b"12:tvx-change-13:srv2:db1:116:UPDATE t SET a=11:1")),
// lengths in UTF-8 bytes (the check mark counts three).
TEST(ChangeHash, IsSha256OfTheLengthPrefixedEncoding)
{
    const ApprovedChange one = change("srv", "db", {{"UPDATE t SET a=1", 1}});
    EXPECT_EQ(ApprovedChangeEncoding(one), QByteArray("12:tvx-change-13:srv2:db1:116:UPDATE t SET a=11:1"));
    EXPECT_EQ(ChangeHash(one), "cbebd848a723602c54c102b7fe1302b5d184e6d478d25b040f99c58876f85e66");
    const ApprovedChange two =
        change("srv", "db",
               {{QString::fromUtf8("UPDATE t SET nama='Ani ✓' WHERE id=1"), -1}, {"DELETE FROM t WHERE id=2", 1}});
    EXPECT_EQ(ChangeHash(two), "e4c157ae1df17652164b1f2f3e6e3516658e99ce90eae6800a2d6c7ead05d8a5");
    EXPECT_EQ(ShortChangeHash(ChangeHash(two)), QStringLiteral("e4c157ae1df1"));
}

// Every part takes part, and no text can move from one part into the next
// (what joined texts with a separator allowed).
TEST(ChangeHash, NoPartCanStandInForAnother)
{
    const QString base = ChangeHash(change("srv", "db", {{"a", 1}, {"b", 1}}));
    const QList<ApprovedChange> others = {
        change("srv2", "db", {{"a", 1}, {"b", 1}}),
        change("srv", "db2", {{"a", 1}, {"b", 1}}),
        change("srv", "db", {{"a", 1}, {"b", 2}}),
        change("srv", "db", {{"a", 1}, {"b", -1}}),
        change("srv", "db", {{"b", 1}, {"a", 1}}),
        change("sr", "vdb", {{"a", 1}, {"b", 1}}),
        change("srv", "db", {{"a", 1}}),
        change("srv", "db", {{"a;b", 1}}),
        change("srv", "db", {{"a1:1", 1}}),
        change("srv", "db", {{"a", 1}, {"b", 1}, {"", -1}}),
    };
    for (const ApprovedChange& other : others)
        EXPECT_NE(ChangeHash(other), base) << ApprovedChangeEncoding(other).toStdString();
}

// RFC 4231 test cases 1, 2, 4 and 6 (6: a key longer than the block is
// hashed first).
TEST(HmacSha256, MatchesRfc4231)
{
    struct Case {
        QByteArray key;
        QByteArray data;
        const char* mac;
    };
    const Case cases[] = {
        {QByteArray(20, '\x0b'), "Hi There", "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
        {"Jefe", "what do ya want for nothing?", "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
        {QByteArray::fromHex("0102030405060708090a0b0c0d0e0f10111213141516171819"), QByteArray(50, '\xcd'),
         "82558a389a443c0ea4cc819899f2083a85f0faa3e578f8077a2e3ff46729665b"},
        {QByteArray(131, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First",
         "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HmacSha256(c.key, c.data).toHex(), QByteArray(c.mac));
}
