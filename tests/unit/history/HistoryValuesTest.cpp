/*
 * Checks that each field kind survives the history round trip. The field rebuilt from its kind
 * name must match, the kept JSON form must be as expected, and the value read back from it must
 * give the same SQL literal and exact-match condition as the original value.
 */
#include "history/HistoryRecord.h"

#include <QDate>
#include <QDateTime>

#include <gtest/gtest.h>

using namespace tvx;

namespace {

// Builds a one-column field named "c" whose type follows from its kind. bit and singleFloat mark
// the variants that share a kind with plain integers and doubles.
ChangeField field(FieldKind kind, bool bit = false, bool singleFloat = false)
{
    ChangeField f;
    f.name = "c";
    f.kind = kind;
    f.type = FieldClassOf(kind);
    f.bit = bit;
    f.singleFloat = singleFloat;
    return f;
}

struct ValueCase {
    const char* name;
    ChangeField field;
    QVariant value;  // as the data layer reads it
    // For example, the bytes "\x00\xff'" are kept as the lowercase hex "00ff27", so the quote
    // survives only as hex digits.
    QJsonValue kept; // as the history keeps it
};

// A value kept in the history and read back gives the same SQL literal and
// the same exact-match condition as the value itself: what an undo writes
// and guards is what the change saw.
TEST(HistoryValues, KeptValuesGiveBackTheSameLiteralsAndConditions)
{
    const QList<ValueCase> cases = {
        {"null", field(FieldKind::Text), QVariant(), QJsonValue::Null},
        {"empty text", field(FieldKind::Text), QString(""), QString("")},
        {"text", field(FieldKind::Text), QString::fromUtf8("O'Brien \\ é"), QString::fromUtf8("O'Brien \\ é")},
        {"integer", field(FieldKind::Integer), qlonglong(-42), QString("-42")},
        {"bit", field(FieldKind::Integer, true), qulonglong(5), QString("5")},
        {"decimal", field(FieldKind::Decimal), QString("1250000.50"), QString("1250000.50")},
        {"double", field(FieldKind::Float), 0.1, QString("0.1")},
        {"float", field(FieldKind::Float, false, true), 2.5, QString("2.5")},
        {"bytes", field(FieldKind::Bytes), QByteArray("\x00\xff'", 3), QString("00ff27")},
        {"date", field(FieldKind::Date), QDate(2026, 12, 24), QString("2026-12-24")},
        {"date-time", field(FieldKind::DateTime), QDateTime(QDate(2026, 12, 24), QTime(8, 30, 5)),
         QString("2026-12-24 08:30:05")},
    };
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The field is rebuilt from nothing but its name and kind name, so the bit and
        // single-float flags must survive that name.
        const ChangeField back = HistoryField(c.field.name, HistoryKindName(c.field));
        EXPECT_EQ(back.kind, c.field.kind);
        EXPECT_EQ(back.type, c.field.type);
        EXPECT_EQ(back.bit, c.field.bit);
        EXPECT_EQ(back.singleFloat, c.field.singleFloat);

        const QJsonValue kept = HistoryValue(c.field, c.value);
        EXPECT_EQ(kept, c.kept);
        const QVariant read = HistoryVariant(back, kept);
        QString original;
        QString restored;
        // An ASSERT failure stops the whole test, not just this case, because comparing literals
        // that could not be made would mean nothing.
        ASSERT_TRUE(SqlLiteral(c.field, c.value, &original));
        ASSERT_TRUE(SqlLiteral(back, read, &restored));
        EXPECT_EQ(restored, original);
        EXPECT_EQ(SameValueCondition(back, read), SameValueCondition(c.field, c.value));
    }
}

} // namespace
