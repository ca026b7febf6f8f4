#include "support/ChangeComposition.h"

#include "RecordingNotifier.h"

#include <QDate>
#include <QDateTime>

#include <gtest/gtest.h>

using namespace tvx;

namespace {

const QString T = "rwn_online.kode_pos";

ChangeField text(const char* name, QVariant oldValue, QVariant newValue)
{
    return {name, FieldClass::Other, oldValue, newValue};
}

class Composition : public ::testing::Test {
protected:
    test::NotifierGuard notifier;
    SupportChangeSet set;
};

TEST_F(Composition, EditWritesOldToNewInTheAuditAndNewInTheScript)
{
    set.postRow(T, "id", RowState::Editing,
                {text("ID", 5, 5), text("Nama", "A", "B"), text("kota", "X", "X")});
    EXPECT_EQ(set.cAuditTrail, "UPDATE " + T + " SET nama = 'A' >> 'B' WHERE id = '5';");
    EXPECT_EQ(set.cScriptSQL, "UPDATE " + T + " SET nama = 'B' WHERE id = '5';");
    EXPECT_EQ(set.cAksi, "Update");
    EXPECT_EQ(set.nJmlCache, 1);
    EXPECT_TRUE(notifier->notices.isEmpty());
}

TEST_F(Composition, InsertListsOnlyTheFieldsGivenAValue)
{
    set.postRow(T, "id", RowState::Inserting,
                {text("id", QVariant(), "6"), text("nama", QVariant(), "C"),
                 text("kota", QVariant(), QVariant()),
                 {"tgl", FieldClass::Date, QVariant(), QVariant()}});
    const QString expected = "INSERT INTO " + T + " SET id = '6', nama = 'C';";
    EXPECT_EQ(set.cAuditTrail, expected);
    EXPECT_EQ(set.cScriptSQL, expected);
    EXPECT_EQ(set.cAksi, "Insert");
}

TEST_F(Composition, DeleteWithATwoColumnKeyBreaksTheCondition)
{
    set.deleteRow(T, "a,b", {text("a", 1, 1), text("nama", "x", "x"), text("b", 2, 2)});
    const QString expected = "DELETE FROM " + T + " WHERE a = '1'\r\n AND b = '2';";
    EXPECT_EQ(set.cAuditTrail, expected);
    EXPECT_EQ(set.cScriptSQL, expected);
    EXPECT_EQ(set.cAksi, "Delete");
}

TEST_F(Composition, ClearedDateBecomesNullAndClearedTextBecomesEmpty)
{
    const QDateTime when(QDate(2024, 3, 1), QTime(8, 30, 0));
    set.postRow(T, "id", RowState::Editing,
                {text("id", 1, 1), {"tgl", FieldClass::Date, QDate(2024, 1, 5), ""},
                 {"waktu", FieldClass::DateTime, when, QVariant()},
                 text("nama", "A", ""),
                 {"tgl_baru", FieldClass::Date, QVariant(), QDate(2024, 2, 29)}});
    EXPECT_EQ(set.cScriptSQL, "UPDATE " + T +
                                  " SET tgl = NULL, waktu = NULL, nama = '', tgl_baru = '2024-02-29'"
                                  " WHERE id = '1';");
    EXPECT_EQ(set.cAuditTrail,
              "UPDATE " + T +
                  " SET tgl = '2024-01-05' >> NULL, waktu = '2024-03-01 08:30:00' >> NULL,"
                  " nama = 'A' >> '', tgl_baru = NULL >> '2024-02-29' WHERE id = '1';");
}

TEST_F(Composition, NullKeyGivesAConditionThatMatchesNothing)
{
    set.postRow(T, "kode", RowState::Editing,
                {text("kode", QVariant(), QVariant()), text("nama", "A", "B")});
    EXPECT_EQ(set.cScriptSQL, "UPDATE " + T + " SET nama = 'B' WHERE kode = NULL;");
}

TEST_F(Composition, NoPrimaryKeyWarnsAtEveryUpdateAndDelete)
{
    set.postRow(T, "", RowState::Editing, {text("nama", "A", "B")});
    set.deleteRow(T, "", {text("nama", "B", "B")});
    EXPECT_EQ(set.cScriptSQL,
              "UPDATE " + T + " SET nama = 'B' WHERE ;DELETE FROM " + T + " WHERE ;");
    EXPECT_EQ(notifier->texts(NoticeWarning),
              QStringList({"Query tidak memiliki key...!", "Query tidak memiliki key...!"}));
    EXPECT_EQ(set.cAksi, "Update,Delete");
}

TEST_F(Composition, UnchangedPostCountsButAppendsNothing)
{
    set.postRow(T, "id", RowState::Editing, {text("id", 1, 1), text("nama", "A", "A")});
    EXPECT_EQ(set.nJmlCache, 1);
    EXPECT_TRUE(set.cScriptSQL.isEmpty());
    EXPECT_EQ(set.saveCaption(), "Simpan (1 Pending)");
    EXPECT_EQ(set.saveWidth(), 165);
}

TEST_F(Composition, TwoPostsOfOneRowUseTheKeyAsTheServerReadIt)
{
    set.postRow(T, "id", RowState::Editing, {text("id", 1, 2), text("nama", "A", "B")});
    set.postRow(T, "id", RowState::Editing, {text("id", 1, 2), text("nama", "A", "C")});
    EXPECT_EQ(set.cScriptSQL, "UPDATE " + T + " SET id = '2', nama = 'B' WHERE id = '1';" +
                                  "UPDATE " + T + " SET id = '2', nama = 'C' WHERE id = '1';");
    EXPECT_EQ(set.nJmlCache, 2);
    EXPECT_EQ(set.cAksi, "Update");
}

TEST_F(Composition, AColumnWhoseNameIsInsideAKeyNameJoinsTheCondition)
{
    set.postRow(T, "user_id", RowState::Editing,
                {text("id", 9, 9), text("user_id", "u1", "u1"), text("nama", "A", "B")});
    EXPECT_EQ(set.cScriptSQL, "UPDATE " + T + " SET nama = 'B' WHERE id = '9' AND user_id = 'u1';");
}

TEST_F(Composition, HostileValuesStayInsideTheirLiterals)
{
    set.postRow(T, "id", RowState::Editing,
                {text("id", 1, 1), text("nama", "A", QString::fromUtf8("O'Brien \\' ñ"))});
    EXPECT_EQ(set.cScriptSQL,
              "UPDATE " + T + " SET nama = 'O''Brien \\\\'' ñ' WHERE id = '1';");
}

TEST_F(Composition, ShowLogInformsWithTheWholeAuditTrail)
{
    set.showLog = true;
    set.postRow(T, "id", RowState::Inserting, {text("id", QVariant(), 7)});
    EXPECT_EQ(notifier->texts(NoticeInformation),
              QStringList{"Task Add :: \r\nINSERT INTO " + T + " SET id = '7';"});
}

TEST_F(Composition, SaveCaptionFollowsThePendingCount)
{
    EXPECT_EQ(set.saveCaption(), "Simpan");
    EXPECT_EQ(set.saveWidth(), 85);
    set.deleteRow(T, "id", {text("id", 1, 1)});
    set.deleteRow(T, "id", {text("id", 2, 2)});
    EXPECT_EQ(set.saveCaption(), "Simpan (2 Pending)");
    set.clear();
    EXPECT_EQ(set.saveCaption(), "Simpan");
}

struct ScriptCase {
    const char* script;
    const char* rfm;
    const char* message; // empty = accepted
    const char* actions;
};

// The grid hands in the data layer's row; its field kinds decide how values
// are written.
TEST_F(Composition, RowsOfTheDataLayerKeepTheirFieldClasses)
{
    RowChange change;
    change.kind = RowChange::Edit;
    for (auto [name, kind] : {std::pair{"id", FieldKind::Integer}, {"tgl", FieldKind::Date},
                              {"waktu", FieldKind::DateTime}, {"jam", FieldKind::Time},
                              {"nominal", FieldKind::Decimal}}) {
        FieldInfo f;
        f.name = name;
        f.kind = kind;
        change.fields << f;
    }
    change.oldValues = {qint64(5), QDate(2024, 1, 5), QDateTime(QDate(2024, 1, 5), QTime(8, 0)),
                        QTime(8, 30), QString("10.50")};
    change.newValues = {qint64(5), QDate(2024, 2, 1), QVariant(), QTime(9, 15, 5),
                        QString("11.00")};
    const QList<ChangeField> fields = ChangeFieldsOf(change);
    ASSERT_EQ(fields.size(), 5);
    EXPECT_EQ(fields[1].type, FieldClass::Date);
    EXPECT_EQ(fields[2].type, FieldClass::DateTime);
    EXPECT_EQ(fields[3].type, FieldClass::Other);
    set.postRow(T, "id", RowState::Editing, fields);
    EXPECT_EQ(set.cAuditTrail,
              "UPDATE " + T + " SET tgl = '2024-01-05' >> '2024-02-01', waktu = '2024-01-05 08:00:00' "
              ">> NULL, jam = '08:30:00' >> '09:15:05', nominal = '10.50' >> '11.00' WHERE id = '5';");
}

TEST(QueryScriptCheck, RefusesWhatWouldBeUnsafeOrMalformed)
{
    const ScriptCase cases[] = {
        {"", "RFM-1", "Script Query masih kosong...!", ""},
        {"UPDATE x SET a=1 WHERE id=2;", " ", "No RFM masih kosong...!", ""},
        {"UPDATE x SET a=1 WHERE id=2", "RFM-1", "Jangan lupa pakai tanda ; diakhir statement...!", ""},
        {"UPDATE x SET a=1 WHERE id=2; ", "RFM-1", "Jangan lupa pakai tanda ; diakhir statement...!", ""},
        {"UPDATE x SET a=1 WHERE   ;", "RFM-1", "Kondisi Script UPDATE tidak memiliki kondisi WHERE...!", ""},
        {"UPDATE x SET a=1 WHERE b;", "RFM-1", "Kondisi Script UPDATE tidak memiliki kondisi WHERE...!", ""},
        {"UPDATE x SET a=1;", "RFM-1", "Kondisi Script UPDATE tidak memiliki kondisi WHERE...!", ""},
        {"DELETE FROM x WHERE b;", "RFM-1", "Kondisi Script DELETE tidak memiliki kondisi WHERE...!", ""},
        {"DELETE FROM x;", "RFM-1", "Kondisi Script DELETE tidak memiliki kondisi WHERE...!", ""},
        {"DELETE FROM x WHERE id=1;DELETE FROM y;", "RFM-1",
         "Kondisi Script DELETE tidak memiliki kondisi WHERE...!", ""},
        {"UPDATE x SET a=1 WHERE id=2;", "RFM-1", "", "Update"},
        {"INSERT INTO x SET a=1;UPDATE x SET a=2 WHERE id=3;\nDELETE FROM x WHERE id=4;", "RFM-1", "",
         "Insert,Update,Delete"},
        {"INSERT INTO x SET last_update=NOW();", "RFM-1", "", "Insert,Update"},
        {"DELETE FROM x WHERE id=1;", "RFM-1", "", "Delete"},
        {"CALL x.sp_rebuild(1);", "RFM-1", "", ""},
    };
    for (const ScriptCase& c : cases) {
        const ScriptCheckResult r = CheckQueryScript(c.script, c.rfm);
        EXPECT_EQ(r.message, QString::fromUtf8(c.message)) << c.script;
        EXPECT_EQ(r.ok, QString::fromUtf8(c.message).isEmpty()) << c.script;
        if (r.ok) {
            EXPECT_EQ(r.actions, c.actions) << c.script;
        }
    }
}

} // namespace
