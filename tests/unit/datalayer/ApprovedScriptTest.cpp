#include "foundation/db/ApprovedScript.h"

#include <gtest/gtest.h>

using namespace tvx;

// The approved form of a script is its statements as they run: each from
// its first to its last word, comments inside kept, the text between
// statements (blanks, comments, ";") in none of them.
TEST(ApprovedScript, StatementsAreWholeAndKeepWhatRuns)
{
    const QString script = QStringLiteral("-- ubah dua baris\n"
                                          "UPDATE t SET a='x;y' /* catatan */ WHERE id=1; # sisa\r\n"
                                          "  ;;\n"
                                          "DELETE FROM t WHERE nama = 'Zoë \\' ;' ;  ");
    const ApprovedChange c = ApprovedChangeOfScript("srv", "db", script, {1, 2});
    ASSERT_EQ(c.statements.size(), 2);
    EXPECT_EQ(c.statements[0].text, QStringLiteral("UPDATE t SET a='x;y' /* catatan */ WHERE id=1"));
    EXPECT_EQ(c.statements[1].text, QStringLiteral("DELETE FROM t WHERE nama = 'Zoë \\' ;'"));
    EXPECT_EQ(c.rows(), (QList<qint64>{1, 2}));
    EXPECT_EQ(c.server, QStringLiteral("srv"));
    EXPECT_EQ(c.database, QStringLiteral("db"));
    // Counts are taken only when there is one per statement.
    EXPECT_EQ(ApprovedChangeOfScript("srv", "db", script, {1}).rows(), (QList<qint64>{-1, -1}));
    EXPECT_TRUE(ApprovedScriptRefusal(script).isEmpty());
}

TEST(ApprovedScript, VersionedCommentsHaveNoApprovedForm)
{
    const char* refused[] = {
        "UPDATE t SET a=1 /*!, b=2 */ WHERE id=1;", "UPDATE t SET a=1 WHERE id=1;/*!50000 DELETE FROM t */;",
        "UPDATE t SET a=1 /*M!100000 , b=2 */ WHERE id=1;",
        "/* see /*! */ UPDATE t SET a=1 WHERE id=1;", // mentioned in a plain comment: refused all the same
    };
    for (const char* s : refused)
        EXPECT_EQ(ApprovedScriptRefusal(QString::fromUtf8(s)), kVersionedCommentRefused) << s;
    // Inside a quoted value it is text.
    EXPECT_TRUE(ApprovedScriptRefusal(QStringLiteral("UPDATE t SET a='/*! x */' WHERE id=1;")).isEmpty());
}
