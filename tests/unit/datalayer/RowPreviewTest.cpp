/*
 * Tests the row preview built for a pending data change. PreviewShapeOf reads one SQL statement
 * into the single table, condition and ORDER BY / LIMIT its rows are read through. PreviewHash and
 * the JSON round trip bind and store a ChangePreview. PreviewTableOf flattens its statements into
 * one approver table. The helper updateOfSaldo supplies the same two-row UPDATE to the hash and
 * table tests, and each test builds its own values, so nothing is shared between tests.
 */
#include "foundation/db/RowPreview.h"
#include "foundation/db/RowPreviewShape.h"

#include <gtest/gtest.h>

using namespace tvx;

namespace {

// Builds one UPDATE of two rows whose first before-value of the third column is a null QVariant,
// so both the NULL rendering in the table and the hash's handling of NULL can be checked.
StatementPreview updateOfSaldo()
{
    StatementPreview s;
    s.statement = 1;
    s.verb = "UPDATE";
    s.table = "bank.saldo";
    s.columns = {"id", "saldo", "catatan"};
    // Only the first column counts as key, so the table shows it as a single value instead of an
    // old and new pair.
    s.keyColumns = 1;
    // Each PreviewRow holds the before values and then the after values, in column order. Row 1
    // changes both saldo and catatan, while row 3 changes only saldo, so its catatan must appear
    // as a bare value.
    s.rows = {PreviewRow{{"1", "1000.00", QVariant()}, {"1", "1001.00", "naik"}},
              PreviewRow{{"3", "700.00", "x"}, {"3", "701.00", "x"}}};
    // The count equals the number of rows held, so this statement's table line carries no remark
    // about how many rows are shown.
    s.count = 2;
    return s;
}

} // namespace

// What each statement's rows are read through: its one table, the text of
// its reference, condition and ORDER BY / LIMIT, the columns an UPDATE
// assigns; statements of several tables or with RETURNING only count.
TEST(RowPreviewShape, ReadsSingleTableStatementsAndNamesTheRest)
{
    // An empty string in a field means that part of the shape must be empty. For example, database
    // stays empty when the table name has no qualifier.
    struct Case {
        const char* sql;
        PreviewShape::Kind kind;
        const char* database;
        const char* name;
        const char* reference;
        const char* where;
        const char* orderLimit;
        QStringList set;
        QString note;
    };
    // The cases cover a quoted column name in SET, an alias, a subquery inside the condition,
    // partitions and trailing comments. For kind None, the note gives the reason: several tables,
    // RETURNING, or a verb that is not read.
    const Case cases[] = {
        {"UPDATE bank.saldo SET saldo = saldo + 1, `catatan`='a=b' WHERE saldo >= 700",
         PreviewShape::Update,
         "bank",
         "saldo",
         "bank.saldo",
         "saldo >= 700",
         "",
         {"saldo", "catatan"},
         ""},
        {"update low_priority `saldo` AS s SET s.saldo=0, s.saldo=1 where s.id IN (SELECT id FROM x WHERE y=1) "
         "ORDER BY id LIMIT 5",
         PreviewShape::Update,
         "",
         "saldo",
         "`saldo` AS s",
         "s.id IN (SELECT id FROM x WHERE y=1)",
         "ORDER BY id LIMIT 5",
         {"saldo"},
         ""},
        {"DELETE FROM bank.saldo WHERE id = 2 -- sisa",
         PreviewShape::Delete,
         "bank",
         "saldo",
         "bank.saldo",
         "id = 2",
         "",
         {},
         ""},
        {"DELETE QUICK FROM saldo s PARTITION (p1) LIMIT 3",
         PreviewShape::Delete,
         "",
         "saldo",
         "saldo s PARTITION (p1)",
         "",
         "LIMIT 3",
         {},
         ""},
        {"INSERT INTO bank.saldo (id, saldo) VALUES (9, 1) /* baru */",
         PreviewShape::Insert,
         "bank",
         "saldo",
         "",
         "",
         "",
         {},
         ""},
        {"REPLACE saldo SELECT * FROM saldo_lama", PreviewShape::Insert, "", "saldo", "", "", "", {}, ""},
        {"UPDATE a JOIN b ON a.id=b.id SET a.x=b.x WHERE b.y=1",
         PreviewShape::None,
         "",
         "a",
         "",
         "",
         "",
         {},
         kPreviewMultiTable},
        {"UPDATE a, b SET a.x=b.x WHERE a.id=b.id", PreviewShape::None, "", "a", "", "", "", {}, kPreviewMultiTable},
        {"DELETE a FROM a JOIN b ON a.id=b.id", PreviewShape::None, "", "", "", "", "", {}, kPreviewMultiTable},
        {"DELETE FROM a USING a JOIN b ON a.id=b.id", PreviewShape::None, "", "a", "", "", "", {}, kPreviewMultiTable},
        {"DELETE FROM a WHERE id=1 RETURNING *", PreviewShape::None, "", "", "", "", "", {}, kPreviewReturning},
        {"INSERT INTO a VALUES (1) RETURNING id", PreviewShape::None, "", "", "", "", "", {}, kPreviewReturning},
        {"CALL p()", PreviewShape::None, "", "", "", "", "", {}, kPreviewUnread},
    };
    for (const Case& c : cases) {
        const PreviewShape s = PreviewShapeOf(QString::fromUtf8(c.sql));
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(s.kind, c.kind);
        EXPECT_EQ(s.note, c.note);
        // A None shape is compared only on kind and note, so the names some None cases list are
        // never checked.
        if (c.kind == PreviewShape::None)
            continue;
        EXPECT_EQ(s.database, c.database);
        EXPECT_EQ(s.name, c.name);
        EXPECT_EQ(s.reference, c.reference);
        EXPECT_EQ(s.where, c.where);
        EXPECT_EQ(s.orderLimit, c.orderLimit);
        EXPECT_EQ(s.setColumns, c.set);
    }
    // The statement to run with RETURNING ends at its last word.
    EXPECT_EQ(PreviewShapeOf("INSERT INTO t VALUES (1) -- catatan\n").text, "INSERT INTO t VALUES (1)");
}

// The preview's fingerprint changes with the change it belongs to and with
// any part of it, NULL included; the stored form reads back the same.
TEST(RowPreview, HashBindsEveryPartAndTheStoredFormReadsBack)
{
    // Hashes one preview under two change identifiers. The fingerprint is 64 characters long,
    // repeats for the same input, and differs when only the identifier changes.
    ChangePreview p;
    p.statements << updateOfSaldo();
    const QString hash = PreviewHash("c1", p);
    EXPECT_EQ(hash.size(), 64);
    EXPECT_EQ(PreviewHash("c1", p), hash);
    EXPECT_NE(PreviewHash("c2", p), hash);

    ChangePreview read;
    // The JSON round trip must restore every field, and the null QVariant must come back null
    // rather than as text.
    ASSERT_TRUE(PreviewFromJson(PreviewToJson(p), &read));
    EXPECT_EQ(read, p);
    EXPECT_TRUE(read.statements[0].rows[0].before[2].isNull());

    // Each edit changes one part of a fresh copy of p. The parts are an after value, a NULL
    // replaced by the text NULL, the row list, the count, the table and a column name. Any single
    // difference must change the hash.
    const std::function<void(ChangePreview&)> edits[] = {
        [](ChangePreview& q) { q.statements[0].rows[0].after[1] = "9999.00"; },
        [](ChangePreview& q) { q.statements[0].rows[0].before[2] = "NULL"; },
        [](ChangePreview& q) { q.statements[0].rows.removeLast(); },
        [](ChangePreview& q) { q.statements[0].count = 3; },
        [](ChangePreview& q) { q.statements[0].table = "bank.lain"; },
        [](ChangePreview& q) { q.statements[0].columns[1] = "saldo_akhir"; },
    };
    for (const auto& edit : edits) {
        ChangePreview q = p;
        edit(q);
        EXPECT_NE(PreviewHash("c1", q), hash);
    }
    // Reading fails when a field has the wrong type, such as a count given as a string, or when
    // the input is not JSON at all.
    EXPECT_FALSE(PreviewFromJson("{\"statements\":[{\"count\":\"x\",\"rows\":[]}]}", &read));
    EXPECT_FALSE(PreviewFromJson("tidak json", &read));
}

// The approver's table: changed cells "old >> new", keys and unchanged
// cells their value, a deleted row's values, columns shared by name, and a
// line per statement with its count, the rows shown when capped and notes.
TEST(RowPreview, TableShowsOldAndNewPerCell)
{
    ChangePreview p;
    p.statements << updateOfSaldo();
    StatementPreview del;
    del.statement = 2;
    del.verb = "DELETE";
    del.table = "bank.catatan";
    del.columns = {"id", "catatan"};
    del.keyColumns = 1;
    // A deleted row has no after values, so its table row shows the before values alone.
    del.rows = {PreviewRow{{"7", "lama"}, {}}};
    // A count of 2500 with only one row held makes the line report both numbers, with the total
    // written with a comma thousands separator.
    del.count = 2500;
    // A multi-table statement has no table, columns or rows, only a count and a note. It adds a
    // summary line but no table row.
    StatementPreview joined;
    joined.statement = 3;
    joined.verb = "UPDATE";
    joined.count = 4;
    joined.note = kPreviewMultiTable;
    p.statements << del << joined;

    // The columns are three fixed heads followed by the statement columns merged by name in
    // first-seen order. id and catatan occur in both statements but appear once.
    const PreviewTable t = PreviewTableOf(p);
    EXPECT_EQ(t.columns, (QStringList{"Statement", "Table", "Aksi", "id", "saldo", "catatan"}));
    ASSERT_EQ(t.rows.size(), 3);
    // The null before-value is written as NULL in the changed cell.
    EXPECT_EQ(t.rows[0], (QStringList{"1", "bank.saldo", "UPDATE", "1", "1000.00 >> 1001.00", "NULL >> naik"}));
    EXPECT_EQ(t.rows[1], (QStringList{"1", "bank.saldo", "UPDATE", "3", "700.00 >> 701.00", "x"}));
    // The DELETE row leaves saldo empty because that statement has no such column.
    EXPECT_EQ(t.rows[2], (QStringList{"2", "bank.catatan", "DELETE", "7", "", "lama"}));
    EXPECT_EQ(t.lines, (QStringList{"Statement 1 (UPDATE bank.saldo): 2 baris",
                                    "Statement 2 (DELETE bank.catatan): 2,500 baris, ditampilkan 1",
                                    "Statement 3 (UPDATE): 4 baris; " + kPreviewMultiTable}));
}
