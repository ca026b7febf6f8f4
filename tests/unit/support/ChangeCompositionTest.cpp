/*
 * Tests for how SupportChangeSet turns grid posts and deletes into two texts: an audit trail that
 * shows old >> new, and a script in which every UPDATE and DELETE is guarded so that it runs only
 * while the row still holds the values that were seen. Other tests cover SqlLiteral and
 * SameValueCondition for each column kind, FieldChanged's rule for when an edit really changes
 * what a column stores, ChangeFieldsOf on data-layer rows, and CheckQueryScript on hand-written
 * scripts. Each Composition test gets an empty set and a NotifierGuard, so warnings and
 * information notices raised while posting can be read back. The expectations compare whole
 * strings, so any change in spacing, quoting, CRLF or separators in the composed texts must be
 * matched here.
 */
#include "support/ChangeComposition.h"
#include "support/QueryScriptCheck.h"

#include "RecordingNotifier.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDateTime>

#include <gtest/gtest.h>

// Readable failures: texts, not UTF-16 code units.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

using namespace tvx;

namespace {

// T is the table name as the audit trail writes it; QT is the same name split at the dot with each
// part backquoted, as SqlTableName produces for the script.
const QString T = "rwn_online.kode_pos";
const QString QT = "`rwn_online`.`kode_pos`"; // as the script names it

// The script's guard that a text column still holds exactly this text.
QString holds(const char* name, const char* quoted)
{
    // The caller passes the value already quoted, so holds("Nama", "'A'") gives `Nama` <=>
    // _utf8mb4'A' COLLATE utf8mb4_nopad_bin. The null-safe <=> and the binary no-pad collation
    // make the guard sensitive to case and to trailing blanks.
    return QString("`") + name + "` <=> _utf8mb4" + quoted + " COLLATE utf8mb4_nopad_bin";
}

// Gives a field of FieldClass::Other with no kind set, and the tests built on it expect every
// value quoted as text, numbers included.
ChangeField text(const char* name, QVariant oldValue, QVariant newValue)
{
    return {name, FieldClass::Other, oldValue, newValue};
}

// Fixture: the guard collects the notices raised during one test, and set starts with no
// statements, count or actions.
class Composition : public ::testing::Test {
protected:
    test::NotifierGuard notifier;
    SupportChangeSet set;
};

TEST_F(Composition, EditWritesOldToNewInTheAuditAndNewInTheScript)
{
    // The audit lowercases column names ("Nama" becomes nama), while the script keeps the case it
    // was given. Only changed columns enter SET and the guard: the key ID (5 to 5) and kota (X to
    // X) are left out, and the key goes into WHERE as a quoted text equality.
    set.postRow(T, "id", RowState::Editing, {text("ID", 5, 5), text("Nama", "A", "B"), text("kota", "X", "X")});
    EXPECT_EQ(set.cAuditTrail, "UPDATE " + T + " SET nama = 'A' >> 'B' WHERE id = '5';");
    EXPECT_EQ(set.cScriptSQL, "UPDATE " + QT + " SET `Nama` = 'B' WHERE `ID` = '5' AND " + holds("Nama", "'A'") + ";");
    EXPECT_EQ(set.cAksi, "Update");
    // One changed post adds one pending statement.
    EXPECT_EQ(set.nJmlCache, 1);
    EXPECT_TRUE(notifier->notices.isEmpty());
}

TEST_F(Composition, InsertListsOnlyTheFieldsGivenAValue)
{
    // A column whose new value is null is left out of the INSERT, whether it is text or a date. An
    // INSERT carries no guard because it has no WHERE.
    set.postRow(T, "id", RowState::Inserting,
                {text("id", QVariant(), "6"),
                 text("nama", QVariant(), "C"),
                 text("kota", QVariant(), QVariant()),
                 {"tgl", FieldClass::Date, QVariant(), QVariant()}});
    EXPECT_EQ(set.cAuditTrail, "INSERT INTO " + T + " SET id = '6', nama = 'C';");
    EXPECT_EQ(set.cScriptSQL, "INSERT INTO " + QT + " SET `id` = '6', `nama` = 'C';");
    EXPECT_EQ(set.cAksi, "Insert");
}

// The approver sees the whole row; the DELETE runs only while the row still
// holds all of it.
TEST_F(Composition, DeleteWithATwoColumnKeyBreaksTheConditionAndRequiresTheWholeRow)
{
    // The key "a,b" is a comma-separated list. Its columns come first, in key order, and the
    // remaining columns follow, each joined by CRLF and AND. In the script text columns get the
    // holds guard; in the audit they get a plain equality.
    set.deleteRow(T, "a,b", {text("a", 1, 1), text("nama", "x", "x"), text("b", 2, 2)});
    EXPECT_EQ(set.cAuditTrail, "DELETE FROM " + T + " WHERE a = '1'\r\n AND b = '2'\r\n AND nama = 'x';");
    EXPECT_EQ(set.cScriptSQL,
              "DELETE FROM " + QT + " WHERE `a` = '1'\r\n AND `b` = '2'\r\n AND " + holds("nama", "'x'") + ";");
    EXPECT_EQ(set.cAksi, "Delete");
}

TEST_F(Composition, ClearedDateBecomesNullAndClearedTextBecomesEmpty)
{
    // Dates are written as 'yyyy-MM-dd' and date-times as 'yyyy-MM-dd HH:mm:ss'. A new value that
    // is empty or null becomes NULL for a Date or DateTime column but stays '' for text. An old
    // null value is guarded with IS NULL, and date guards use <=> with no collation.
    const QDateTime when(QDate(2024, 3, 1), QTime(8, 30, 0));
    set.postRow(T, "id", RowState::Editing,
                {text("id", 1, 1),
                 {"tgl", FieldClass::Date, QDate(2024, 1, 5), ""},
                 {"waktu", FieldClass::DateTime, when, QVariant()},
                 text("nama", "A", ""),
                 {"tgl_baru", FieldClass::Date, QVariant(), QDate(2024, 2, 29)}});
    EXPECT_EQ(set.cScriptSQL, "UPDATE " + QT +
                                  " SET `tgl` = NULL, `waktu` = NULL, `nama` = '', `tgl_baru` = '2024-02-29'"
                                  " WHERE `id` = '1' AND `tgl` <=> '2024-01-05' AND"
                                  " `waktu` <=> '2024-03-01 08:30:00' AND " +
                                  holds("nama", "'A'") + " AND `tgl_baru` IS NULL;");
    EXPECT_EQ(set.cAuditTrail, "UPDATE " + T +
                                   " SET tgl = '2024-01-05' >> NULL, waktu = '2024-03-01 08:30:00' >> NULL,"
                                   " nama = 'A' >> '', tgl_baru = NULL >> '2024-02-29' WHERE id = '1';");
}

TEST_F(Composition, NullKeyIsMatchedAsNull)
{
    // A null key value is written as IS NULL, because = NULL would never match a row.
    set.postRow(T, "kode", RowState::Editing, {text("kode", QVariant(), QVariant()), text("nama", "A", "B")});
    EXPECT_EQ(set.cScriptSQL,
              "UPDATE " + QT + " SET `nama` = 'B' WHERE `kode` IS NULL AND " + holds("nama", "'A'") + ";");
    EXPECT_EQ(set.cAuditTrail, "UPDATE " + T + " SET nama = 'A' >> 'B' WHERE kode IS NULL;");
}

TEST_F(Composition, NoPrimaryKeyWarnsAtEveryUpdateAndDelete)
{
    // With an empty key, each UPDATE and DELETE gets an empty WHERE with neither key nor guard,
    // and each one raises its own warning. cAksi lists every action once, in first-seen order,
    // separated by commas.
    set.postRow(T, "", RowState::Editing, {text("nama", "A", "B")});
    set.deleteRow(T, "", {text("nama", "B", "B")});
    EXPECT_EQ(set.cScriptSQL, "UPDATE " + QT + " SET `nama` = 'B' WHERE ;DELETE FROM " + QT + " WHERE ;");
    EXPECT_EQ(notifier->texts(NoticeWarning),
              QStringList({"Query tidak memiliki key...!", "Query tidak memiliki key...!"}));
    EXPECT_EQ(set.cAksi, "Update,Delete");
}

TEST_F(Composition, APostWithoutARealChangeIsNoChange)
{
    struct Case {
        const char* what;
        RowState state;
        QList<ChangeField> fields;
    };
    // Each case changes nothing: an untouched value, the same text passed back as a new QString
    // (compared by value), and an inserted row whose fields are all null.
    const QList<Case> cases = {
        {"untouched row", RowState::Editing, {text("id", 1, 1), text("nama", "A", "A")}},
        {"own value typed back", RowState::Editing, {text("id", 1, 1), text("nama", "A", QString("A"))}},
        {"new row left empty",
         RowState::Inserting,
         {text("id", QVariant(), QVariant()), text("nama", QVariant(), QVariant())}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SupportChangeSet fresh;
        // postRow still reports success for such a post, but it adds no statement, count or
        // action. The save button keeps its plain caption "Simpan" and width 85.
        EXPECT_TRUE(fresh.postRow(T, "id", c.state, c.fields));
        EXPECT_EQ(fresh.nJmlCache, 0);
        EXPECT_TRUE(fresh.cScriptSQL.isEmpty());
        EXPECT_TRUE(fresh.cAksi.isEmpty());
        EXPECT_FALSE(fresh.hasChanges());
        EXPECT_EQ(fresh.saveCaption(), "Simpan");
        EXPECT_EQ(fresh.saveWidth(), 85);
    }
    // Among real changes an untouched post adds nothing to the count.
    set.postRow(T, "id", RowState::Editing, {text("id", 1, 1), text("nama", "A", "B")});
    // This second post is untouched, so the pending count stays at 1 from the first one.
    set.postRow(T, "id", RowState::Editing, {text("id", 2, 2), text("nama", "C", "C")});
    EXPECT_EQ(set.saveCaption(), "Simpan (1 Pending)");
    EXPECT_TRUE(set.hasChanges());
    EXPECT_EQ(kNothingToSave, "Tidak ada perubahan data yang disimpan...!");
}

// The second post finds the row by the key the first one gave it and
// expects the value the first one left.
TEST_F(Composition, TwoPostsOfOneRowFollowTheValuesTheFirstLeaves)
{
    // The first post moves the key from 1 to 2. The second post again gives old id 1, but the set
    // finds the row under key 2 and guards on 'B', the value the first post left. id is not in its
    // SET because it already holds 2. The delete likewise targets id 2 and expects nama 'C'. That
    // gives three statements, all of which count, and only two distinct actions.
    set.postRow(T, "id", RowState::Editing, {text("id", 1, 2), text("nama", "A", "B")});
    set.postRow(T, "id", RowState::Editing, {text("id", 1, 2), text("nama", "A", "C")});
    set.deleteRow(T, "id", {text("id", 1, 1), text("nama", "A", "A")});
    EXPECT_EQ(set.cScriptSQL, "UPDATE " + QT + " SET `id` = '2', `nama` = 'B' WHERE `id` = '1' AND " +
                                  holds("nama", "'A'") + ";UPDATE " + QT + " SET `nama` = 'C' WHERE `id` = '2' AND " +
                                  holds("nama", "'B'") + ";DELETE FROM " + QT + " WHERE `id` = '2'\r\n AND " +
                                  holds("nama", "'C'") + ";");
    EXPECT_EQ(set.statements.size(), 3);
    EXPECT_EQ(set.nJmlCache, 3);
    EXPECT_EQ(set.cAksi, "Update,Delete");
}

TEST_F(Composition, OnlyColumnsNamedInTheKeyJoinTheKeyCondition)
{
    // id is null but not named in the key "user_id", so it is not a key condition; it is
    // unchanged, so it is not guarded either.
    set.postRow(T, "user_id", RowState::Editing,
                {text("id", QVariant(), QVariant()), text("user_id", "u1", "u1"), text("nama", "A", "B")});
    EXPECT_EQ(set.cScriptSQL,
              "UPDATE " + QT + " SET `nama` = 'B' WHERE `user_id` = 'u1' AND " + holds("nama", "'A'") + ";");
}

TEST_F(Composition, HostileValuesStayInsideTheirLiterals)
{
    // Both the quote and the backslash are doubled ('O''Brien \\'' ñ'), so the literal still
    // closes only at its final quote.
    set.postRow(T, "id", RowState::Editing, {text("id", 1, 1), text("nama", "A", QString::fromUtf8("O'Brien \\' ñ"))});
    EXPECT_EQ(set.cScriptSQL,
              "UPDATE " + QT + " SET `nama` = 'O''Brien \\\\'' ñ' WHERE `id` = '1' AND " + holds("nama", "'A'") + ";");
}

TEST_F(Composition, ShowLogInformsWithTheWholeAuditTrail)
{
    // With showLog set, each post raises an information notice: "Task Add :: ", CRLF, then the
    // whole audit trail.
    set.showLog = true;
    set.postRow(T, "id", RowState::Inserting, {text("id", QVariant(), 7)});
    EXPECT_EQ(notifier->texts(NoticeInformation), QStringList{"Task Add :: \r\nINSERT INTO " + T + " SET id = '7';"});
}

TEST_F(Composition, SaveCaptionFollowsThePendingCount)
{
    EXPECT_EQ(set.saveCaption(), "Simpan");
    EXPECT_EQ(set.saveWidth(), 85);
    // Each delete adds one pending statement, and the caption becomes "Simpan (n Pending)".
    // clear() brings it back to plain "Simpan".
    set.deleteRow(T, "id", {text("id", 1, 1)});
    set.deleteRow(T, "id", {text("id", 2, 2)});
    EXPECT_EQ(set.saveCaption(), "Simpan (2 Pending)");
    set.clear();
    EXPECT_EQ(set.saveCaption(), "Simpan");
}

// Unlike text(), this sets kind, so SqlLiteral and SameValueCondition write the value by column
// type. Values default to null.
ChangeField typed(const char* name, FieldKind kind, QVariant oldValue = QVariant(), QVariant newValue = QVariant())
{
    ChangeField f{name, FieldClass::Other, oldValue, newValue};
    f.kind = kind;
    return f;
}

// How each kind of column is written, and how the script checks that a
// column still holds a value.
TEST(SqlLiterals, FollowTheColumnType)
{
    // bit and singleFloat are not constructor arguments, so they are set afterwards.
    ChangeField bit = typed("b", FieldKind::Integer);
    bit.bit = true;
    ChangeField single = typed("f", FieldKind::Float);
    single.singleFloat = true;
    // The cases show the following rules. Integers are trimmed and may reach 18446744073709551615;
    // empty or null becomes NULL / IS NULL, and "12a" is refused. Decimals lose a leading + and
    // refuse commas and any other text. Floats get e0 when they have no exponent (0.1 becomes
    // 0.1e0, 1e300 becomes 1e+300), and nan is refused. A single float's guard casts to FLOAT. A
    // bit value is written in binary (5 becomes b'101'). Bytes are written as hex X'…'. Times are
    // quoted with no collation. A backquote inside a column name is doubled.
    struct Case {
        ChangeField field;
        QVariant value;
        const char* literal;   // empty: refused
        const char* condition; // the same-value condition
    } cases[] = {
        {typed("n", FieldKind::Integer), qint64(-42), "-42", "`n` <=> -42"},
        {typed("n", FieldKind::Integer), QString(" 18446744073709551615 "), "18446744073709551615",
         "`n` <=> 18446744073709551615"},
        {typed("n", FieldKind::Integer), QString(""), "NULL", "`n` IS NULL"},
        {typed("n", FieldKind::Integer), QString("12a"), "", nullptr},
        {typed("n", FieldKind::Integer), QVariant(), "NULL", "`n` IS NULL"},
        {typed("saldo", FieldKind::Decimal), QString("+1500.50"), "1500.50", "`saldo` <=> 1500.50"},
        {typed("saldo", FieldKind::Decimal), QString("1,500"), "", nullptr},
        {typed("saldo", FieldKind::Decimal), QString("0); DROP TABLE x"), "", nullptr},
        {typed("d", FieldKind::Float), 0.1, "0.1e0", "`d` <=> 0.1e0"},
        {typed("d", FieldKind::Float), 1e300, "1e+300", "`d` <=> 1e+300"},
        {typed("d", FieldKind::Float), QString("nan"), "", nullptr},
        {single, 1.1, "1.1e0", "`f` <=> CAST(1.1e0 AS FLOAT)"},
        {bit, quint64(5), "b'101'", "`b` <=> b'101'"},
        {bit, quint64(0), "b'0'", "`b` <=> b'0'"},
        {typed("raw", FieldKind::Bytes), QByteArray("\0\xff'", 3), "X'00ff27'", "`raw` <=> X'00ff27'"},
        {typed("t", FieldKind::Text), QString(""), "''", "`t` <=> _utf8mb4'' COLLATE utf8mb4_nopad_bin"},
        {typed("desc", FieldKind::Text), QString("a`b"), "'a`b'", "`desc` <=> _utf8mb4'a`b' COLLATE utf8mb4_nopad_bin"},
        {typed("we`ird", FieldKind::Time), QTime(8, 5, 1), "'08:05:01'", "`we``ird` <=> '08:05:01'"},
    };
    for (const Case& c : cases) {
        QString literal;
        const bool ok = SqlLiteral(c.field, c.value, &literal);
        // An empty expected literal means SqlLiteral must return false, and such cases skip the
        // literal and condition checks.
        EXPECT_EQ(ok, *c.literal != 0) << c.field.name.toStdString() << " " << c.value.toString().toStdString();
        if (ok) {
            EXPECT_EQ(literal, c.literal);
            EXPECT_EQ(SameValueCondition(c.field, c.value), c.condition);
        }
    }
    // The name is split only at its first dot, and the backquote is doubled, so "user`s.x" stays
    // one identifier.
    EXPECT_EQ(SqlTableName("rwn_online.user`s.x"), "`rwn_online`.`user``s.x`");
}

TEST(SqlLiterals, LongTextsAndBytesAreComparedByLengthAndHash)
{
    // For a 5000-character text the guard compares CHAR_LENGTH, counted in characters, and the
    // SHA-256 hex of the UTF-8 bytes, not the literal. A 5000-byte blob uses LENGTH and SHA2 on
    // the column directly.
    const QString longText = QString(5000, QChar(0x65E5)); // multibyte
    EXPECT_EQ(SameValueCondition(typed("memo", FieldKind::Text), longText),
              "(CHAR_LENGTH(`memo`) = 5000 AND SHA2(CONVERT(`memo` USING utf8mb4), 256) = '" +
                  QString::fromLatin1(QCryptographicHash::hash(longText.toUtf8(), QCryptographicHash::Sha256).toHex()) +
                  "')");
    const QByteArray blob(5000, '\x01');
    EXPECT_TRUE(SameValueCondition(typed("img", FieldKind::Bytes), blob)
                    .startsWith("(LENGTH(`img`) = 5000 AND SHA2(`img`, 256) = '"));
}

TEST_F(Composition, ANewValueThatIsNotOfItsColumnIsRefusedAndNotCounted)
{
    // One value that does not fit its column type refuses the whole post, including the valid id.
    // postRow returns false, and one warning names the column and the value. Nothing is added to
    // the count, the script or the statements.
    EXPECT_FALSE(set.postRow(T, "id", RowState::Editing,
                             {typed("id", FieldKind::Integer, qint64(1), qint64(1)),
                              typed("saldo", FieldKind::Decimal, QString("1000"), QString("15OO"))}));
    EXPECT_EQ(notifier->texts(NoticeWarning), QStringList{"Nilai kolom saldo tidak sesuai tipe kolomnya: 15OO"});
    EXPECT_EQ(set.nJmlCache, 0);
    EXPECT_TRUE(set.cScriptSQL.isEmpty());
    EXPECT_TRUE(set.statements.isEmpty());
}

// A script case: an empty message means the script is accepted, and actions is then the action
// list expected from the check.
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
    // ChangeFieldsOf maps Date and DateTime to their FieldClass and Time to Other. The kinds
    // travel with the fields, so in the audit the integer id and the decimal nominal appear
    // unquoted (id = 5, nominal = 10.50), a time appears as '08:30:00', and a cleared DateTime
    // appears as NULL.
    RowChange change;
    change.kind = RowChange::Edit;
    for (auto [name, kind] : {std::pair{"id", FieldKind::Integer},
                              {"tgl", FieldKind::Date},
                              {"waktu", FieldKind::DateTime},
                              {"jam", FieldKind::Time},
                              {"nominal", FieldKind::Decimal}}) {
        FieldInfo f;
        f.name = name;
        f.kind = kind;
        change.fields << f;
    }
    change.oldValues = {qint64(5), QDate(2024, 1, 5), QDateTime(QDate(2024, 1, 5), QTime(8, 0)), QTime(8, 30),
                        QString("10.50")};
    change.newValues = {qint64(5), QDate(2024, 2, 1), QVariant(), QTime(9, 15, 5), QString("11.00")};
    const QList<ChangeField> fields = ChangeFieldsOf(change);
    ASSERT_EQ(fields.size(), 5);
    EXPECT_EQ(fields[1].type, FieldClass::Date);
    EXPECT_EQ(fields[2].type, FieldClass::DateTime);
    EXPECT_EQ(fields[3].type, FieldClass::Other);
    set.postRow(T, "id", RowState::Editing, fields);
    EXPECT_EQ(set.cAuditTrail, "UPDATE " + T +
                                   " SET tgl = '2024-01-05' >> '2024-02-01', waktu = '2024-01-05 08:00:00' "
                                   ">> NULL, jam = '08:30:00' >> '09:15:05', nominal = 10.50 >> 11.00 WHERE id = 5;");
}

// An edit changes a value only where the column would keep it otherwise:
// the server changes no row for "1.50" -> "1.5" in a DECIMAL(15,2), so such
// an edit must not become a statement that is expected to change one.
TEST(FieldChanges, FollowWhatTheColumnKeeps)
{
    const QDate day(2024, 1, 5);
    struct Case {
        const char* what;
        ChangeField field;
        bool changed;
    };
    // Builds a field whose class comes from FieldClassOf(kind). By default scale is -1, the store
    // is Exact and the collation is not binary.
    auto of = [](FieldKind kind, QVariant oldValue, QVariant newValue, int scale = -1,
                 ColumnStore store = ColumnStore::Exact, bool binary = false) {
        ChangeField f{"c", FieldClassOf(kind), oldValue, newValue};
        f.kind = kind;
        f.scale = scale;
        f.store = store;
        f.binaryCollation = binary;
        return f;
    };
    // "0.10000000149" becomes the same single-precision value as 0.1, so the column would keep
    // nothing new.
    ChangeField single = of(FieldKind::Float, 0.1, QString("0.10000000149"));
    single.singleFloat = true;
    // Cases: decimals are compared after rounding to their scale, half away from zero (1.505
    // becomes 1.51, -1.505 becomes -1.51, 9.995 becomes 10.00, and 2.4 at scale 0 becomes 2).
    // Padded CHAR ignores trailing blanks. ENUM ignores case unless its collation is binary. SET
    // ignores member order and duplicates. Date-times and times are compared at their fractional
    // precision. A zero date is compared as text.
    const Case cases[] = {
        {"decimal written without its zeros", of(FieldKind::Decimal, "1.50", "1.5", 2), false},
        {"decimal with more zeros", of(FieldKind::Decimal, "1000.00", "1000.000", 2), false},
        {"decimal rounded down to its scale", of(FieldKind::Decimal, "1.50", "1.504", 2), false},
        {"decimal rounded up to its scale", of(FieldKind::Decimal, "1.51", "1.505", 2), false},
        {"negative decimal rounded away from zero", of(FieldKind::Decimal, "-1.51", "-1.505", 2), false},
        {"decimal rounded up across digits", of(FieldKind::Decimal, "10.00", "9.995", 2), false},
        {"decimal zero with a sign", of(FieldKind::Decimal, "0.00", "-0", 2), false},
        {"decimal with leading zeros", of(FieldKind::Decimal, "5.00", "+005", 2), false},
        {"decimal of scale 0", of(FieldKind::Decimal, "2", "2.4", 0), false},
        {"decimal really changed", of(FieldKind::Decimal, "1.50", "1.49", 2), true},
        {"float at single precision", single, false},
        {"double at its own precision", of(FieldKind::Float, 0.1, QString("0.1000001"), 31), true},
        {"char without trailing blanks", of(FieldKind::Text, "abc", "abc  ", -1, ColumnStore::PaddedChar), false},
        {"varchar keeps trailing blanks", of(FieldKind::Text, "abc", "abc ", -1), true},
        {"text in another case", of(FieldKind::Text, "a", "A"), true},
        {"enum member in another case", of(FieldKind::Text, "a", "A", -1, ColumnStore::Enum), false},
        {"enum of a binary collation", of(FieldKind::Text, "a", "A", -1, ColumnStore::Enum, true), true},
        {"set members in another order", of(FieldKind::Text, "a,b", "b,a,a", -1, ColumnStore::Set), false},
        {"set with a member less", of(FieldKind::Text, "a,b", "a", -1, ColumnStore::Set), true},
        {"datetime beyond its precision",
         of(FieldKind::DateTime, QDateTime(day, QTime(8, 0, 33)), QDateTime(day, QTime(8, 0, 33, 400)), 0), false},
        {"datetime within its precision",
         of(FieldKind::DateTime, QDateTime(day, QTime(8, 0, 33)), QDateTime(day, QTime(8, 0, 33, 400)), 3), true},
        {"time beyond its precision", of(FieldKind::Time, QTime(8, 30), QTime(8, 30, 0, 900), 0), false},
        {"zero date given a date", of(FieldKind::Date, QString("0000-00-00"), QDate(2024, 1, 2)), true},
        {"zero date left", of(FieldKind::Date, QString("0000-00-00"), QString("0000-00-00")), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FieldChanged(c.field), c.changed) << c.what;
}

// A value the client reads as the server's text (the zero date, a time
// with microseconds) is written back as that text in guards and audit, so
// the approved statement finds its row.
TEST_F(Composition, ValuesKeptAsTheServersTextAreGuardedAsSuch)
{
    // The zero date and the microsecond date-time are held as QString, and they are written back
    // verbatim in guards and in the audit. The unchanged dibuka is not guarded in the UPDATE, but
    // the DELETE guards every column. The integer key is unquoted.
    ChangeField id = text("id", qint64(1), qint64(1));
    id.kind = FieldKind::Integer;
    ChangeField tgl{"tgl", FieldClass::Date, QString("0000-00-00"), QDate(2024, 1, 2)};
    tgl.kind = FieldKind::Date;
    ChangeField dibuka{"dibuka", FieldClass::DateTime, QString("2024-01-01 10:00:00.123456"),
                       QString("2024-01-01 10:00:00.123456")};
    dibuka.kind = FieldKind::DateTime;
    set.postRow(T, "id", RowState::Editing, {id, tgl, dibuka});
    EXPECT_EQ(set.cAuditTrail, "UPDATE " + T + " SET tgl = '0000-00-00' >> '2024-01-02' WHERE id = 1;");
    EXPECT_EQ(set.cScriptSQL, "UPDATE " + QT + " SET `tgl` = '2024-01-02' WHERE `id` = 1 AND `tgl` <=> '0000-00-00';");
    // Clearing first lets the next check see only the DELETE.
    set.clear();
    set.deleteRow(T, "id", {id, tgl, dibuka});
    EXPECT_EQ(set.cScriptSQL, "DELETE FROM " + QT +
                                  " WHERE `id` = 1\r\n AND `tgl` <=> '0000-00-00'\r\n AND "
                                  "`dibuka` <=> '2024-01-01 10:00:00.123456';");
}

// Comments cannot hide a statement or its missing condition, and nothing
// may end the transaction, change the session or write a file.
TEST(QueryScriptCheck, ReadsTheScriptAsTheServerDoes)
{
    const char* kUpdate = "Kondisi Script UPDATE tidak memiliki kondisi WHERE...!";
    const char* kDelete = "Kondisi Script DELETE tidak memiliki kondisi WHERE...!";
    const struct {
        const char* script;
        const char* refused; // what the message names; a WHERE message when it starts with "Kondisi"
    } cases[] = {
        {"/**/UPDATE t SET saldo=0;", kUpdate},
        {"UPDATE t SET x=0 # WHERE ok\n;", kUpdate},
        {"UPDATE t SET x=0 -- WHERE ok\n;", kUpdate},
        {"UPDATE t SET x=0 /* WHERE ok */;", kUpdate},
        {"UPDATE t SET x='WHERE id=1';", kUpdate},
        {"UPDATE t SET x=(SELECT a FROM u WHERE b=1);", kUpdate},
        {"UPDATE t SET x=1 WHERE id=1;/*!DELETE FROM t*/;", kDelete},
        {"DELETE FROM t WHERE id=1;delete from `t where` ;", kDelete},
        {"TRUNCATE TABLE t;", "TRUNCATE"},
        {"UPDATE t SET a=1 WHERE id=1;DROP TABLE t;", "DROP"},
        {"GRANT ALL ON *.* TO x;", "GRANT"},
        {"SET sql_log_bin=0;", "SET"},
        {"CREATE TABLE t2 AS SELECT * FROM t;", "CREATE"},
        {"UPDATE t SET a=1 WHERE id=1;COMMIT;", "COMMIT"},
        {"ROLLBACK;", "ROLLBACK"},
        {"LOCK TABLES t WRITE;", "LOCK"},
        {"CALL x.sp_rebuild(1);", "CALL"},
        {"LOAD DATA INFILE '/tmp/x' INTO TABLE t;", "LOAD DATA"},
        {"/*! TRUNCATE t */;", "TRUNCATE"},
        {"INSERT INTO t SELECT * FROM u INTO OUTFILE '/tmp/x';", "INTO OUTFILE"},
    };
    for (const auto& c : cases) {
        // A non-empty RFM number lets the check reach the script itself.
        const ScriptCheckResult r = CheckQueryScript(QString::fromUtf8(c.script), "RFM-1");
        EXPECT_FALSE(r.ok) << c.script;
        const QString refused = QString::fromUtf8(c.refused);
        // A message that starts with "Kondisi" is a missing-WHERE refusal; any other case expects
        // the refusal that names the forbidden word.
        if (refused.startsWith("Kondisi"))
            EXPECT_EQ(r.message, refused) << c.script;
        else
            EXPECT_EQ(r.message, "Script Query hanya boleh berisi INSERT, UPDATE, DELETE atau REPLACE: " + refused +
                                     " tidak diizinkan...!")
                << c.script;
    }
}

TEST(QueryScriptCheck, RefusesWhatWouldBeUnsafeOrMalformed)
{
    // Cases: an empty script; a blank RFM (one space counts as empty); a missing final semicolon
    // or text after it; a WHERE followed by nothing or by a bare column; and every statement in a
    // script checked separately. Semicolons and comment markers inside a quoted value neither
    // split a statement nor hide anything.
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
        {"DELETE FROM x WHERE id=1;DELETE FROM y;", "RFM-1", "Kondisi Script DELETE tidak memiliki kondisi WHERE...!",
         ""},
        {"UPDATE x SET a=1 WHERE id=2;", "RFM-1", "", "Update"},
        {"INSERT INTO x SET a=1;UPDATE x SET a=2 WHERE id=3;\nDELETE FROM x WHERE id=4;", "RFM-1", "",
         "Insert,Update,Delete"},
        {"INSERT INTO x SET last_update=NOW();", "RFM-1", "", "Insert,Update"},
        {"DELETE FROM x WHERE id=1;", "RFM-1", "", "Delete"},
        {"REPLACE INTO x SET id=1, a='b';", "RFM-1", "", ""},
        {"INSERT INTO x SET a='x;y -- z # w /* v */';UPDATE x SET a=1 WHERE b=2;", "RFM-1", "", "Insert,Update"},
        {"INSERT INTO x SET a=1 ON DUPLICATE KEY UPDATE a=2;", "RFM-1", "", "Insert,Update"},
    };
    for (const ScriptCase& c : cases) {
        const ScriptCheckResult r = CheckQueryScript(c.script, c.rfm);
        EXPECT_EQ(r.message, QString::fromUtf8(c.message)) << c.script;
        // ok holds exactly when the message is empty.
        EXPECT_EQ(r.ok, QString::fromUtf8(c.message).isEmpty()) << c.script;
        if (r.ok) {
            EXPECT_EQ(r.actions, c.actions) << c.script;
        }
    }
}

} // namespace
