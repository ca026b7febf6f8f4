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

// The tables a statement writes, for the engine check before a dry run:
// through aliases, joins in parentheses and multi-table statements; a
// reference that cannot be read, or a target naming no table of the
// statement, makes the list uncertain.
TEST(SqlScript, WrittenTablesOfEachKindOfStatement)
{
    struct Case {
        const char* statement;
        QStringList tables;
        bool certain;
    };
    const Case cases[] = {
        {"INSERT INTO db.t (a) VALUES (1)", {"db.t"}, true},
        {"INSERT LOW_PRIORITY IGNORE t SET a = 1", {"t"}, true},
        {"REPLACE INTO `my db`.`t``x` SELECT * FROM other", {"my db.t`x"}, true},
        {"UPDATE db.a x JOIN b ON b.id = x.id SET x.v = 1 WHERE b.k IN (SELECT k FROM c)", {"db.a", "b"}, true},
        {"UPDATE a, db.b SET a.v = b.v", {"a", "db.b"}, true},
        {"UPDATE (db.a x JOIN b y ON y.id = x.id) SET x.v = 1", {"db.a", "b"}, true},
        {"UPDATE s JOIN ((c) LEFT OUTER JOIN d USING (id)) ON c.id = s.id SET c.v = 1", {"s", "c", "d"}, true},
        {"UPDATE t AS x, (SELECT id FROM u) AS y SET x.v = y.id", {"t"}, true},
        {"DELETE FROM db.t WHERE id = 1 ORDER BY id, x LIMIT 2", {"db.t"}, true},
        {"DELETE FROM t AS x WHERE x.id = 1", {"t"}, true},
        {"DELETE a, b FROM a JOIN b ON a.id = b.id WHERE a.k = 1", {"a", "b"}, true},
        {"DELETE c FROM db.catatan AS c JOIN db.saldo s ON s.id = c.id WHERE s.id = 1", {"db.catatan"}, true},
        {"DELETE QUICK c.* FROM (db.catatan c) WHERE c.id = 1", {"db.catatan"}, true},
        {"DELETE FROM c USING db.catatan AS c WHERE c.id = 1", {"db.catatan"}, true},
        {"DELETE FROM saldo, c USING db.catatan c JOIN saldo ON 1", {"saldo", "db.catatan"}, true},
        {"DELETE x FROM db.catatan AS c WHERE c.id = 1", {"x"}, false},
        {"UPDATE SET a = 1", {}, false},
        {"SELECT * FROM t", {}, true},
    };
    for (const Case& c : cases) {
        const QList<QList<SqlToken>> statements = SqlStatements(c.statement);
        ASSERT_EQ(statements.size(), 1);
        const WrittenTableList written = WrittenTables(statements.first());
        EXPECT_EQ(written.tables, c.tables) << c.statement;
        EXPECT_EQ(written.certain, c.certain) << c.statement;
    }
}

// Comments as the server reads them: "--" before any blank or control
// character (DEL included) and "#" run to the end of the line or a NUL;
// only ASCII blanks separate words; versioned comments are noted.
TEST(SqlScript, TokensAndCommentsAsTheServerReadsThem)
{
    const struct {
        QString text;
        QStringList tokens;
        QStringList versioned;
    } cases[] = {
        {"a --\x7f b\nc", {"a", "c"}, {}},
        {QString("a --") + QChar(0x01) + " b\nc", {"a", "c"}, {}},
        {"a --b", {"a", "-", "-", "b"}, {}},
        {"a --", {"a"}, {}},
        {QString("a # b") + QChar(0) + "c", {"a", QString(QChar(0)), "c"}, {}},
        {QString("a") + QChar(0xA0) + "b", {QString("a") + QChar(0xA0) + "b"}, {}},
        {"a /*!50000 b */ c /*M!100100 d */ e /*! f */",
         {"a", "b", "c", "d", "e", "f"},
         {"/*!50000", "/*M!100100", "/*!"}},
        {"'/*!1 x */' /* /*!2 */ y", {"'/*!1 x */'", "y"}, {}},
        {"a; b", {"a", ";", "b"}, {}},
    };
    for (const auto& c : cases) {
        QStringList versioned;
        QStringList texts;
        for (const SqlToken& t : SqlTokens(c.text, &versioned))
            texts << t.text;
        EXPECT_EQ(texts, c.tokens) << c.text.toStdString();
        EXPECT_EQ(versioned, c.versioned) << c.text.toStdString();
    }
}

} // namespace
