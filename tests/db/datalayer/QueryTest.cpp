/*
 * Checks Query and QueryModel on real tables: field kinds and nulls, macro expansion in the SQL
 * text, rows read in blocks on demand, cached edits that never reach the server, and the grid
 * model following the query. SetUp rebuilds typed, with one row of extreme values, one all-null
 * row and one with a zero date, and many, with 1200 rows from seq_1_to_1200. Cached edits pass
 * through the beforePost and beforeDelete hooks, which receive old and new values and can refuse
 * the change. Refresh ticks reread in the background unless an edit is pending.
 */
#include "CoreFixture.h"

#include "foundation/db/Query.h"
#include "foundation/db/QueryModel.h"
#include "foundation/db/SqlExec.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

using namespace tvx;
using namespace tvx::test;

namespace {

class QueryOnServer : public CoreFixture {
protected:
    void SetUp() override
    {
        // Base set-up first; then both tables are dropped and rebuilt so each test starts from the
        // same rows. The empty sql_mode lets the zero date be inserted.
        CoreFixture::SetUp();
        // Row 3 holds a zero date, as data written before strict sessions may.
        const ExecResult r = admin().execute(
            "SET SESSION sql_mode = '';"
            "DROP TABLE IF EXISTS dl_core.typed;"
            "CREATE TABLE dl_core.typed (id INT PRIMARY KEY, big BIGINT UNSIGNED, amount DECIMAL(18,2), ratio DOUBLE,"
            " nama VARCHAR(30), tgl DATE, waktu DATETIME, jam TIME, raw VARBINARY(4), note TEXT COLLATE utf8mb4_bin);"
            "INSERT INTO dl_core.typed VALUES"
            " (1, 18446744073709551615, 1234567890123.45, 0.5, 'satu', '2024-02-29', '2024-01-05 14:07:33', "
            "'08:30:00', x'00ff', 'a'),"
            " (2, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),"
            " (3, 3, -0.10, 2, 'tiga', '0000-00-00', '2024-01-05 00:00:00', '23:59:59', '', '');"
            "DROP TABLE IF EXISTS dl_core.many;"
            "CREATE TABLE dl_core.many (id INT PRIMARY KEY, nama VARCHAR(20));"
            "INSERT INTO dl_core.many SELECT seq, CONCAT('n', seq) FROM dl_core.seq_1_to_1200");
        ASSERT_TRUE(r.ok) << r.errorMessage.toStdString();
    }
};

TEST_F(QueryOnServer, FieldsAreTypedAndNullIsNull)
{
    // No database is named in the SQL; MyCon2 is already on dl_core.
    Query q(&dm().MyCon2, "SELECT * FROM typed ORDER BY id");
    q.open();
    ASSERT_EQ(q.rowCount(), 3);
    // BIGINT UNSIGNED is expected as Integer, the binary-collated TEXT as Text and VARBINARY as
    // Bytes.
    const QList<FieldKind> kinds = {FieldKind::Integer, FieldKind::Integer, FieldKind::Decimal,  FieldKind::Float,
                                    FieldKind::Text,    FieldKind::Date,    FieldKind::DateTime, FieldKind::Time,
                                    FieldKind::Bytes,   FieldKind::Text};
    ASSERT_EQ(q.fieldCount(), kinds.size());
    for (int c = 0; c < kinds.size(); ++c)
        EXPECT_EQ(q.field(c).kind, kinds[c]) << q.field(c).name.toStdString();
    EXPECT_TRUE(q.field(0).primaryKey);
    EXPECT_EQ(q.value(0, 0).toLongLong(), 1);
    // The largest unsigned 64-bit value must come through whole, so unsigned columns are not read
    // as signed.
    EXPECT_EQ(q.value(0, 1).toULongLong(), 18446744073709551615ull);
    // DECIMAL is compared as text, with all 13 integer digits and both decimals kept.
    EXPECT_EQ(q.value(0, 2).toString(), "1234567890123.45");
    EXPECT_DOUBLE_EQ(q.value(0, 3).toDouble(), 0.5);
    EXPECT_EQ(q.value(0, 5).toDate(), QDate(2024, 2, 29));
    EXPECT_EQ(q.value(0, 6).toDateTime(), QDateTime(QDate(2024, 1, 5), QTime(14, 7, 33)));
    EXPECT_EQ(q.value(0, 7).toTime(), QTime(8, 30));
    EXPECT_EQ(q.value(0, 8).toByteArray(), QByteArray("\x00\xff", 2));
    EXPECT_EQ(q.value(0, 9).toString(), "a");
    // In row 2 every column except id is null, not an empty or zero value.
    for (int c = 1; c < q.fieldCount(); ++c)
        EXPECT_TRUE(q.value(1, c).isNull()) << c;
    // The zero date has no valid QDate, so its value is the server's text.
    EXPECT_EQ(q.value(2, 5), QVariant(QString("0000-00-00"))); // the zero date as the server's text
    EXPECT_EQ(q.text(2, 5), "0000-00-00");
    // Dates show month/day/year; a DATETIME at midnight shows only the date part.
    EXPECT_EQ(q.text(0, 5), "02/29/2024");
    EXPECT_EQ(q.text(2, 6), "01/05/2024");
    EXPECT_EQ(q.text(0, 6), "01/05/2024 14:07:33");
    EXPECT_EQ(q.text(1, 4), "");
}

TEST_F(QueryOnServer, MacrosExpandAsStoredAndStayUntilChanged)
{
    // Macro names match regardless of case: &Nama_Table is set as nama_table, and &ORDER as order.
    Query q(&dm().MyCon2, "SELECT id, nama FROM &Nama_Table\n&WHERE\n&ORDER\n&LIMIT");
    q.setMacro("nama_table", "many");
    // An & inside a macro value is not expanded again.
    q.setMacro("WHERE", "WHERE id <= 3 AND nama <> 'A&B'");
    q.setMacro("order", "ORDER BY id DESC ");
    // An empty macro removes its marker but keeps the newlines around it, giving the trailing
    // newline below.
    q.setMacro("LIMIT", "");
    EXPECT_EQ(q.expandedSql(), "SELECT id, nama FROM many\nWHERE id <= 3 AND nama <> 'A&B'\nORDER BY id DESC \n");
    q.open();
    EXPECT_EQ(q.rowCount(), 3);
    EXPECT_EQ(q.value(0, 0).toInt(), 3);
    // The other macros keep their values; refresh reruns the text with the new LIMIT.
    q.setMacro("Limit", "LIMIT 1");
    q.refresh();
    EXPECT_EQ(q.rowCount(), 1);
    QStringList sent = sentBy(dm().MyCon2.threadId());
    // The first logged statement is the session set-up sent at connect.
    sent.removeFirst(); // the session's set-up at connect
    // (the server's log drops trailing blanks)
    EXPECT_EQ(sent.value(0), "SELECT id, nama FROM many\nWHERE id <= 3 AND nama <> 'A&B'\nORDER BY id DESC");
    EXPECT_EQ(sent.value(1), "SELECT id, nama FROM many\nWHERE id <= 3 AND nama <> 'A&B'\nORDER BY id DESC \nLIMIT 1");
}

TEST_F(QueryOnServer, RowsOnDemandAreReadWhenAskedOrWhenTheConnectionIsNeeded)
{
    Query q(&dm().MyCon2, "SELECT * FROM many ORDER BY id");
    // On demand, rows come in blocks of 500: open reads the first block and each fetchMore the
    // next.
    q.setFetchMode(Query::FetchMode::OnDemand);
    q.open();
    EXPECT_EQ(q.rowCount(), 500);
    EXPECT_TRUE(q.canFetchMore());
    EXPECT_EQ(q.fetchMore(), 500);
    EXPECT_EQ(q.rowCount(), 1000);
    // Another statement on the same connection first reads the rest.
    EXPECT_EQ(GetValueCore("SELECT COUNT(*) FROM many"), "1200");
    EXPECT_EQ(q.rowCount(), 1200);
    EXPECT_FALSE(q.canFetchMore());
    EXPECT_EQ(q.value(1199, 1).toString(), "n1200");

    // Refresh keeps the position; close forgets everything.
    q.setCurrentRow(700);
    q.refresh();
    EXPECT_EQ(q.currentRow(), 700);
    EXPECT_EQ(q.fieldText("nama"), "n701");
    // Close drops all rows, and the connection is still usable afterwards.
    q.close();
    EXPECT_FALSE(q.isActive());
    EXPECT_EQ(q.rowCount(), 0);
    EXPECT_EQ(GetValueCore("SELECT 1"), "1");
}

TEST_F(QueryOnServer, AFailedOpenLeavesTheQueryClosedAndTheConnectionUsable)
{
    Query q(&dm().MyCon2, "SELECT * FROM &T");
    q.setMacro("T", "nowhere");
    // The missing table makes open throw; the query stays closed and MyCon2 still answers.
    EXPECT_THROW(q.open(), DbError);
    EXPECT_FALSE(q.isActive());
    EXPECT_EQ(GetValueCore("SELECT 1"), "1");
}

TEST_F(QueryOnServer, CachedUpdatesHandTheHooksOldAndNewValuesAndNeverWrite)
{
    Query q(&dm().MyCon2, "SELECT id, nama, tgl FROM typed ORDER BY id");
    q.setCachedUpdates(true);
    q.open();
    QList<RowChange> posted, deleted;
    bool allow = true;
    // Each hook records the change and returns allow; false aborts the post or the delete.
    q.setBeforePost([&](const RowChange& c) {
        posted << c;
        return allow;
    });
    q.setBeforeDelete([&](const RowChange& c) {
        deleted << c;
        return allow;
    });

    // Edit row 1: nama changes, tgl cleared.
    ASSERT_TRUE(q.setValue(0, 1, "SATU"));
    ASSERT_TRUE(q.setFieldValue("tgl", ""));
    EXPECT_EQ(q.editState(), Query::EditState::Edit);
    ASSERT_TRUE(q.post());
    ASSERT_EQ(posted.size(), 1);
    EXPECT_EQ(posted[0].kind, RowChange::Edit);
    EXPECT_EQ(posted[0].oldValues.value(1).toString(), "satu");
    EXPECT_EQ(posted[0].newValues.value(1).toString(), "SATU");
    EXPECT_TRUE(posted[0].newValues.value(2).isNull());
    // changed(i) compares old and new values per column: id is unchanged, nama and tgl changed.
    EXPECT_FALSE(posted[0].changed(0));
    EXPECT_TRUE(posted[0].changed(1));
    EXPECT_TRUE(posted[0].changed(2));
    EXPECT_EQ(posted[0].fields.value(2).kind, FieldKind::Date);
    // After post, the row is Modified in the cache, and oldValue still gives the value read from
    // the server.
    EXPECT_EQ(q.rowState(0), Query::RowState::Modified);
    EXPECT_EQ(q.oldValue(0, 1).toString(), "satu");
    EXPECT_TRUE(q.updatesPending());

    // The hook aborts: the row stays in edit, nothing more is cached.
    allow = false;
    ASSERT_TRUE(q.setValue(2, 1, "TIGA")); // moving posts row 0? it is already posted
    EXPECT_FALSE(q.post());
    EXPECT_EQ(q.editState(), Query::EditState::Edit);
    // Leaving the row would post it, which the hook refuses, so the move fails and the edit stays.
    EXPECT_FALSE(q.setCurrentRow(0)); // leaving the row would post it
    // cancel drops the unposted edit of row 2.
    q.cancel();
    EXPECT_EQ(q.value(2, 1).toString(), "tiga");
    allow = true;

    // A new row, then deletion of row 2 (id 2).
    ASSERT_TRUE(q.append());
    EXPECT_EQ(q.rowCount(), 4);
    q.setFieldValue("id", "9");
    q.setFieldValue("nama", "sembilan");
    // A text that is not a date is refused; the field keeps its previous value.
    EXPECT_FALSE(q.setFieldValue("tgl", "not a date"));
    ASSERT_TRUE(q.post());
    EXPECT_EQ(posted.last().kind, RowChange::Insert);
    // An inserted row hands the hook null old values.
    EXPECT_TRUE(posted.last().oldValues.value(0).isNull());
    EXPECT_EQ(posted.last().newValues.value(0).toLongLong(), 9);
    // Row 1 holds id 2. Deleting hands its old values to the delete hook and removes it from the
    // rows.
    ASSERT_TRUE(q.setCurrentRow(1));
    ASSERT_TRUE(q.deleteRow());
    ASSERT_EQ(deleted.size(), 1);
    EXPECT_EQ(deleted[0].kind, RowChange::Delete);
    EXPECT_EQ(deleted[0].oldValues.value(0).toLongLong(), 2);
    EXPECT_EQ(q.rowCount(), 3);

    // Nothing reached the server; discarding brings the server's rows back.
    EXPECT_EQ(admin().scalar("SELECT GROUP_CONCAT(id, IFNULL(nama,'-') ORDER BY id) FROM dl_core.typed"),
              "1satu,2-,3tiga");
    // The server still holds the original rows. cancelUpdates brings back the rows as read,
    // including the deleted id 2.
    q.cancelUpdates();
    EXPECT_FALSE(q.updatesPending());
    EXPECT_EQ(q.rowCount(), 3);
    EXPECT_EQ(q.value(0, 1).toString(), "satu");
    EXPECT_EQ(q.value(1, 0).toLongLong(), 2);
}

TEST_F(QueryOnServer, ANewRowEditedOrDeletedLaterIsIdentifiedByItsPostedValues)
{
    Query q(&dm().MyCon2, "SELECT id, nama FROM typed ORDER BY id");
    q.setCachedUpdates(true);
    q.open();
    QList<RowChange> changes;
    q.setBeforePost([&](const RowChange& c) {
        changes << c;
        return true;
    });
    q.setBeforeDelete([&](const RowChange& c) {
        changes << c;
        return true;
    });
    ASSERT_TRUE(q.append());
    q.setFieldValue("id", "7");
    q.setFieldValue("nama", "tujuh");
    ASSERT_TRUE(q.post());
    // After the post the new row's old values are the posted ones, so the edit and then the delete
    // are reported from id 7 and tujuh, then from TUJUH.
    ASSERT_TRUE(q.setValue(q.rowCount() - 1, 1, "TUJUH"));
    ASSERT_TRUE(q.post());
    ASSERT_TRUE(q.deleteRow());
    ASSERT_EQ(changes.size(), 3);
    EXPECT_EQ(changes[1].kind, RowChange::Edit);
    EXPECT_EQ(changes[1].oldValues.value(0).toString(), "7");
    EXPECT_EQ(changes[1].oldValues.value(1).toString(), "tujuh");
    EXPECT_EQ(changes[2].kind, RowChange::Delete);
    EXPECT_EQ(changes[2].oldValues.value(1).toString(), "TUJUH");
}

TEST_F(QueryOnServer, AReadOnlyQueryTakesNoEdits)
{
    Query q(&dm().MyCon2, "SELECT id, nama FROM typed");
    q.open();
    // Without cached updates the query takes no edits.
    EXPECT_FALSE(q.setValue(0, 1, "x")); // cached updates off
    q.setCachedUpdates(true);
    q.setReadOnly(true);
    EXPECT_FALSE(q.setValue(0, 1, "x"));
    EXPECT_FALSE(q.append());
    q.setReadOnly(false);
    // A read-only field blocks only its own column.
    q.setFieldReadOnly(0, true);
    EXPECT_FALSE(q.setValue(0, 0, 5));
    EXPECT_TRUE(q.setValue(0, 1, "x"));
}

TEST_F(QueryOnServer, TheGridModelPullsRowsOnDemand)
{
    // (Without the model tester: it runs its checks from inside the reset
    // signal and then takes the rows the grid pulls for a change in flight.)
    Query q(&dm().MyCon2, "SELECT id, nama FROM many ORDER BY id");
    q.setFetchMode(Query::FetchMode::OnDemand);
    // The model is attached before open, so it sees the reset that open causes.
    QueryModel model(&q);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    q.open();
    EXPECT_EQ(model.rowCount(), 500);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "nama");
    EXPECT_EQ(model.data(model.index(0, 1)).toString(), "n1");
    EXPECT_EQ(model.data(model.index(0, 0), Qt::TextAlignmentRole).toInt() & Qt::AlignRight, Qt::AlignRight);
    // fetchMore on the model asks for the next block and returns. The loop waits up to 30 seconds
    // for rowsInserted, unless the block has already come.
    while (model.canFetchMore(QModelIndex())) {
        // The block is read on the connection's worker and added when it comes.
        const qsizetype before = inserted.count();
        model.fetchMore(QModelIndex());
        ASSERT_TRUE(inserted.count() > before || inserted.wait(30000));
    }
    EXPECT_EQ(model.rowCount(), 1200);
    // Two blocks arrive after the first 500; the last one fills rows 1000 to 1199.
    EXPECT_EQ(inserted.count(), 2);
    EXPECT_EQ(inserted.last().at(1).toInt(), 1000);
    EXPECT_EQ(inserted.last().at(2).toInt(), 1199);
}

TEST_F(QueryOnServer, TheGridModelFollowsEditsOfTheQuery)
{
    Query q(&dm().MyCon2, "SELECT id, nama, tgl FROM typed ORDER BY id");
    q.setCachedUpdates(true);
    QueryModel model(&q);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    q.open();
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.data(model.index(0, 2)).toString(), "02/29/2024");
    EXPECT_EQ(model.data(model.index(0, 2), QueryModel::ValueRole).toDate(), QDate(2024, 2, 29));
    EXPECT_EQ(model.data(model.index(0, 2), QueryModel::FieldKindRole).toInt(), int(FieldKind::Date));

    // The model refuses edits until setEditing(true), even with cached updates on.
    EXPECT_FALSE(model.flags(model.index(0, 1)) & Qt::ItemIsEditable);
    EXPECT_FALSE(model.setData(model.index(0, 1), "no"));
    model.setEditing(true);
    EXPECT_TRUE(model.flags(model.index(0, 1)) & Qt::ItemIsEditable);
    EXPECT_TRUE(model.setData(model.index(0, 1), "SATU"));
    EXPECT_EQ(model.data(model.index(0, 1)).toString(), "SATU");
    // Editing another row posts row 0, leaving it Modified with old value satu.
    EXPECT_TRUE(model.setData(model.index(2, 1), "TIGA")); // posts row 0
    EXPECT_EQ(model.data(model.index(0, 1), QueryModel::RowStateRole).toInt(), int(Query::RowState::Modified));
    EXPECT_EQ(model.data(model.index(0, 1), QueryModel::OldValueRole).toString(), "satu");
    q.post();
    q.setCurrentRow(1);
    q.deleteRow();
    EXPECT_EQ(model.rowCount(), 2);
    q.append();
    EXPECT_EQ(model.rowCount(), 3);
    // Cancelling the appended, unposted row removes it from the model again.
    q.cancel();
    EXPECT_EQ(model.rowCount(), 2);
    q.setFieldReadOnly(0, true);
    EXPECT_FALSE(model.flags(model.index(0, 0)) & Qt::ItemIsEditable);
    // cancelUpdates restores all three rows, including the deleted one.
    q.cancelUpdates();
    EXPECT_EQ(model.rowCount(), 3);
    q.refresh();
    // After close, the model reports neither rows nor columns.
    q.close();
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.columnCount(), 0);
}

TEST_F(QueryOnServer, TheRefreshTickRereadsUnlessChangesArePending)
{
    Query q(&dm().MyCon2, "SELECT COUNT(*) AS n FROM many");
    q.setCachedUpdates(true);
    q.setRefreshInterval(5);
    EXPECT_EQ(q.refreshInterval(), 5);
    QSignalSpy refreshed(&q, &Query::afterRefresh);
    // A closed query ignores the tick.
    q.refreshTick(); // closed: nothing
    EXPECT_EQ(refreshed.count(), 0);
    q.open();
    admin().execute("DELETE FROM dl_core.many WHERE id > 1000");
    // The tick starts a reread in the background. The query stays busy and shows the old row until
    // afterRefresh fires.
    q.refreshTick(); // read in the background: done when the rows came
    EXPECT_TRUE(q.isBusy());
    EXPECT_EQ(q.fieldText("n"), "1200"); // the old rows meanwhile
    ASSERT_TRUE(refreshed.wait(30000));
    EXPECT_EQ(refreshed.count(), 1);
    EXPECT_EQ(q.fieldText("n"), "1000");
    // Setting a value puts the row in edit, so the next tick skips the reread and does not start
    // one.
    q.setFieldValue("n", 1);
    q.refreshTick(); // a row in edit: skipped
    EXPECT_FALSE(q.isBusy());
    EXPECT_EQ(refreshed.count(), 1);
    q.setRefreshInterval(0);
}

} // namespace
