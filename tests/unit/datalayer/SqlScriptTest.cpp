#include "foundation/db/SqlScript.h"

#include <gtest/gtest.h>

using namespace tvx;

namespace {

// A script is sent one statement at a time: each text as written (the
// comment naming the user stays with the first), semicolons inside quotes
// and comments not splitting, empty statements and trailing comments left
// out.
TEST(SqlScript, StatementTextsSplitWhereTheServerWould)
{
    const QString script = "#officer\r\n UPDATE t SET a = 'x;y' WHERE id = 1;\r\n"
                           "/* ; */ DELETE FROM `t;u` WHERE b = \"q\\\";\" -- ;\n AND c = 2;;\r\n# end";
    EXPECT_EQ(SqlStatementTexts(script),
              (QStringList{"#officer\r\n UPDATE t SET a = 'x;y' WHERE id = 1",
                           "\r\n/* ; */ DELETE FROM `t;u` WHERE b = \"q\\\";\" -- ;\n AND c = 2"}));
}

// The tables a statement writes, for the engine check before a dry run.
TEST(SqlScript, WrittenTablesOfEachKindOfStatement)
{
    struct Case {
        const char* statement;
        QStringList tables;
    };
    const Case cases[] = {
        {"INSERT INTO db.t (a) VALUES (1)", {"db.t"}},
        {"INSERT LOW_PRIORITY IGNORE t SET a = 1", {"t"}},
        {"REPLACE INTO `my db`.`t``x` SELECT * FROM other", {"my db.t`x"}},
        {"UPDATE db.a x JOIN b ON b.id = x.id SET x.v = 1 WHERE b.k IN (SELECT k FROM c)", {"db.a", "b"}},
        {"UPDATE a, db.b SET a.v = b.v", {"a", "db.b"}},
        {"DELETE FROM db.t WHERE id = 1 ORDER BY id, x LIMIT 2", {"db.t"}},
        {"DELETE a, b FROM a JOIN b ON a.id = b.id WHERE a.k = 1", {"a", "b"}},
        {"SELECT * FROM t", {}},
    };
    for (const Case& c : cases) {
        const QList<QList<SqlToken>> statements = SqlStatements(c.statement);
        ASSERT_EQ(statements.size(), 1);
        EXPECT_EQ(WrittenTables(statements.first()), c.tables) << c.statement;
    }
}

} // namespace
