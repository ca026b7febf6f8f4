/*
 * Tests KeyValueList, a two-column table built from key=value lines. Parsing splits each line at
 * its first "=", key lookups ignore case, and setValue replaces a matching key or appends a row.
 * The table is read-only until told otherwise, and even then only values can be edited.
 */
#include "widgets/KeyValueList.h"

#include <gtest/gtest.h>

using namespace tvx;

TEST(KeyValueList, ShowsNameValueLinesInTwoColumns)
{
    KeyValueList list;
    list.setText("Nama Modul=Support Table\r\nTabel=kredit\r\nketerangan tanpa nilai\r\nSQL=a=b");
    ASSERT_EQ(list.count(), 4);
    EXPECT_EQ(list.key(0), "Nama Modul");
    EXPECT_EQ(list.value("nama modul"), "Support Table");
    // A line without "=" becomes a key with an empty value, and lines() writes it back with a
    // trailing "=".
    EXPECT_EQ(list.value("keterangan tanpa nilai"), "");
    EXPECT_EQ(list.value("SQL"), "a=b"); // only the first "=" separates
    EXPECT_EQ(list.lines(),
              QStringList({"Nama Modul=Support Table", "Tabel=kredit", "keterangan tanpa nilai=", "SQL=a=b"}));
    EXPECT_EQ(list.horizontalHeaderItem(0)->text(), "Key");
    EXPECT_EQ(list.horizontalHeaderItem(1)->text(), "Value");

    list.setValue("TABEL", "tabungan");
    // No key "Baru" exists, so this adds a fifth row, while "TABEL" matched "Tabel" in place.
    list.setValue("Baru", "1");
    EXPECT_EQ(list.value("Tabel"), "tabungan");
    EXPECT_EQ(list.count(), 5);
}

TEST(KeyValueList, ReadOnlyUnlessToldOtherwise)
{
    KeyValueList list;
    list.setLines({"a=1"});
    EXPECT_TRUE(list.isReadOnly());
    EXPECT_EQ(list.editTriggers(), QAbstractItemView::NoEditTriggers);
    list.setReadOnly(false);
    EXPECT_NE(list.editTriggers(), QAbstractItemView::NoEditTriggers);
    // Keys stay fixed, values can be edited.
    EXPECT_FALSE(list.item(0, 0)->flags() & Qt::ItemIsEditable);
    EXPECT_TRUE(list.item(0, 1)->flags() & Qt::ItemIsEditable);
}
