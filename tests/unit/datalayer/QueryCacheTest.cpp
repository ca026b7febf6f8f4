/*
 * Tests three data-layer pieces. RowStore packs rows of raw cells (a pointer and a length, with
 * nullptr for NULL) into blocks and hands them back by row and column. CoerceFieldValue converts
 * typed input to the value class of a field and reports whether it could. RowChange::changed
 * compares a row's old and new value per field.
 */
#include "foundation/db/Field.h"
#include "foundation/db/RowChange.h"
#include "foundation/db/RowStore.h"

#include <QDate>

#include <gtest/gtest.h>

using namespace tvx;

namespace {

TEST(RowStore, KeepsCellsNullsAndLargeRows)
{
    // The constructor argument is the number of columns in every row.
    RowStore store(3);
    const QByteArray big(5 << 20, 'x');
    const char* row1[] = {"1", nullptr, ""};
    const unsigned long len1[] = {1, 0, 0};
    const char* row2[] = {big.constData(), "a\0b", "z"};
    const unsigned long len2[] = {(unsigned long)big.size(), 3, 1};
    const char* row3[] = {"x", "a\0b", "z"};
    const unsigned long len3[] = {1, 3, 1};
    // 999 pairs plus two rows give 2000; row 1997 is the last copy of row3 (2·998+1), and row 1999
    // is row2 with its 5 MiB cell.
    for (int i = 0; i < 999; ++i) {
        store.append(row1, len1);
        store.append(row3, len3);
    }
    store.append(row1, len1);
    store.append(row2, len2); // larger than a block
    ASSERT_EQ(store.size(), 2000);
    const char* data = nullptr;
    unsigned long n = 0;
    EXPECT_TRUE(store.cell(0, 0, &data, &n));
    EXPECT_EQ(QByteArray(data, qsizetype(n)), "1");
    // cell returns false for NULL but true with length 0 for an empty string, so NULL and "" stay
    // apart.
    EXPECT_FALSE(store.cell(0, 1, &data, &n));
    EXPECT_TRUE(store.cell(0, 2, &data, &n));
    EXPECT_EQ(n, 0u);
    EXPECT_TRUE(store.cell(1997, 1, &data, &n));
    // The embedded NUL is kept: the length is 3, not 1.
    EXPECT_EQ(QByteArray(data, qsizetype(n)), QByteArray("a\0b", 3));
    EXPECT_TRUE(store.cell(1999, 1, &data, &n));
    EXPECT_EQ(QByteArray(data, qsizetype(n)), QByteArray("a\0b", 3));
    EXPECT_TRUE(store.cell(1999, 0, &data, &n));
    EXPECT_EQ(n, (unsigned long)big.size());
}

// Rows lie back to back in their blocks, also once their starts no longer
// fit four bytes (here past two blocks instead of 4 GB).
TEST(RowStore, BlocksHoldTheRowsBackToBack)
{
    // The test runs once with 1024 and once with 2 as the second constructor argument; per the
    // comment above, the 2 makes row starts outgrow four bytes after two blocks instead of after 4
    // GB.
    for (const size_t narrowBlocks : {size_t(1024), size_t(2)}) {
        RowStore store(2, narrowBlocks);
        // 900 KiB bodies fit four or five to a block, while row 17's 5 MiB body needs a block of
        // its own.
        const QByteArray part(900 << 10, 'p'); // four or five rows a block
        const QByteArray big(5 << 20, 'b');    // a block of its own
        for (int i = 0; i < 40; ++i) {
            const QByteArray id = QByteArray::number(i);
            const QByteArray& body = i == 17 ? big : part;
            // Every third row, from row 0, has a NULL second cell.
            const char* row[] = {id.constData(), i % 3 == 0 ? nullptr : body.constData()};
            const unsigned long len[] = {(unsigned long)id.size(), (unsigned long)body.size()};
            store.append(row, len);
        }
        ASSERT_EQ(store.size(), 40);
        ASSERT_GT(store.blockCount(), 3);
        int next = 0;
        for (int b = 0; b < store.blockCount(); ++b) {
            int first = 0;
            int count = 0;
            // blockRows gives a block's first row and row count; each block must start where the
            // previous one ended, and together the blocks must cover rows 0 to 39.
            store.blockRows(b, &first, &count);
            EXPECT_EQ(first, next);
            next = first + count;
            for (int row = first; row < next; ++row) {
                const char* data[2];
                unsigned long len[2];
                // cells returns the end of the row's bytes; within a block it must equal the start
                // of the next row, so no gap lies between rows.
                const char* end = store.cells(row, data, len);
                EXPECT_EQ(QByteArray(data[0], qsizetype(len[0])), QByteArray::number(row));
                EXPECT_EQ(data[1] == nullptr, row % 3 == 0);
                if (data[1]) {
                    EXPECT_EQ(len[1], (unsigned long)(row == 17 ? big.size() : part.size()));
                }
                if (row + 1 < next) {
                    EXPECT_EQ(end, store.rowBytes(row + 1)) << "row " << row;
                }
            }
        }
        EXPECT_EQ(next, 40);
    }
}

// Integer input is trimmed, and empty input gives NULL with ok; "4x" fails. Decimals stay as their
// text ("-12.50"), and an exponent is refused. Dates accept ISO and MM/DD/YYYY but refuse month
// 31. A QDate given to a DateTime field becomes midnight of that day.
TEST(FieldValues, TypedInputIsCoercedToTheFieldClass)
{
    FieldInfo f;
    struct Case {
        FieldKind kind;
        QVariant in;
        bool ok;
        QVariant out;
    } cases[] = {
        {FieldKind::Text, QString(""), true, QString("")},
        {FieldKind::Integer, QString(" 42 "), true, QVariant::fromValue(qint64(42))},
        {FieldKind::Integer, QString(""), true, QVariant()},
        {FieldKind::Integer, QString("4x"), false, QVariant()},
        {FieldKind::Decimal, QString("-12.50"), true, QString("-12.50")},
        {FieldKind::Decimal, QString("1e5"), false, QVariant()},
        {FieldKind::Date, QString("2024-02-29"), true, QDate(2024, 2, 29)},
        {FieldKind::Date, QString("02/29/2024"), true, QDate(2024, 2, 29)},
        {FieldKind::Date, QString(""), true, QVariant()},
        {FieldKind::Date, QString("31/31/2024"), false, QVariant()},
        {FieldKind::DateTime, QDate(2024, 1, 5), true, QDateTime(QDate(2024, 1, 5), QTime(0, 0))},
        {FieldKind::Time, QString("08:30"), true, QTime(8, 30)},
    };
    // One FieldInfo is reused with only its kind changed, and the output is compared only when the
    // conversion reports ok.
    for (const Case& c : cases) {
        f.kind = c.kind;
        bool ok = false;
        const QVariant v = CoerceFieldValue(f, c.in, &ok);
        EXPECT_EQ(ok, c.ok) << c.in.toString().toStdString();
        if (ok) {
            EXPECT_EQ(v.isNull(), c.out.isNull()) << c.in.toString().toStdString();
            if (!c.out.isNull()) {
                EXPECT_EQ(v, c.out) << c.in.toString().toStdString();
            }
        }
    }
}

// A NULL and an empty string differ in both directions, while two NULLs are equal. For the decimal
// field, "1500.00" and "1500" are equal by value and "1500.01" differs. Fields 0 to 2 keep the
// default FieldInfo.
TEST(RowChanges, NullEqualsOnlyNullAndDecimalsCompareByValue)
{
    RowChange c;
    c.fields = {FieldInfo{}, FieldInfo{}, FieldInfo{}, FieldInfo{}};
    c.fields[3].kind = FieldKind::Decimal;
    c.oldValues = {QVariant(), QVariant(), QString(""), QString("1500.00")};
    c.newValues = {QVariant(), QString(""), QVariant(), QString("1500")};
    EXPECT_FALSE(c.changed(0));
    EXPECT_TRUE(c.changed(1));
    EXPECT_TRUE(c.changed(2));
    EXPECT_FALSE(c.changed(3));
    c.newValues[3] = QString("1500.01");
    EXPECT_TRUE(c.changed(3));
}

} // namespace
