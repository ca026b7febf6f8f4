/*
 * Drives the holiday master screen through its buttons and checks two things: the rows of
 * rwn_online.hari_libur, and what IsHoliday reports for the same dates. The HolidayMaster fixture
 * logs in and registers the lookup screens. It hands the holiday and parameter tables and new
 * user_log rows to keepTable and cleanUpNewRows, then opens the form. rowOf maps a stored id to a
 * row of the form's query, which the grid's current-row calls take, and activities reads the log
 * lines the screen wrote. The tests cover add, correct and delete, upper-casing of the
 * description, multi-row deletion, blank input, an empty list and the fetch-mode parameter.
 */
#include "QtPrint.h"
#include "ScreenFixture.h"

#include "foundation/config/Session.h"
#include "foundation/db/SqlLookups.h"
#include "foundation/util/Dates.h"
#include "lookup/LookupScreens.h"
#include "lookup/Tfr_MasterHariLibur.h"
#include "widgets/DataGrid.h"
#include "widgets/GridTableView.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace tvx;
using namespace tvx::test;

namespace {

// Working days of the demo bank (Monday to Friday, not in the calendar).
const QDate kWednesday(2026, 12, 16);
// Thursday is the day after kWednesday, and the correction step moves the holiday onto it. The
// first test asserts that neither day is a holiday beforehand.
const QDate kThursday(2026, 12, 17);

class HolidayMaster : public ScreenFixture {
protected:
    // openScreen runs last, after the login, the lookup screen registration and the table
    // bookkeeping, so the form starts as the officer user on tables already handed over.
    void SetUp() override
    {
        ScreenFixture::SetUp();
        loginAs("officer");
        RegisterLookupScreens();
        keepTable("rwn_online", "hari_libur");
        keepTable("rwn_online", "parameter");
        cleanUpNewRows("rwn_online", "user_log");
        m_form = openScreen<Tfr_MasterHariLibur>("Setting Hari Libur");
    }
    // Fetches every pending row first, so the linear scan sees the whole list even when the query
    // reads on demand. It returns -1 when no row carries the id, which the deletion test uses to
    // show a row is gone. For example, with ids 7, 9 and 12 loaded, rowOf("9") returns 1.
    int rowOf(const QString& id)
    {
        Query& q = m_form->MyQHariLibur;
        q.fetchAll();
        for (int r = 0; r < q.rowCount(); ++r)
            if (q.text(r, q.fieldIndex("id")) == id)
                return r;
        return -1;
    }
    // The ket text of new user_log rows for this menu. The first test compares the whole list in
    // order, one line per add, correction and delete.
    QStringList activities() { return newRows("rwn_online", "user_log", "ket", "kd_menu='fr_MasterHariLibur'"); }
    std::unique_ptr<Tfr_MasterHariLibur> m_form;
};

TEST_F(HolidayMaster, AddingCorrectingAndDeletingChangeWhichDaysAreHolidays)
{
    // Both days must start as working days, else the later IsHoliday checks would pass without the
    // screen doing anything.
    ASSERT_FALSE(IsHoliday(kWednesday));
    ASSERT_FALSE(IsHoliday(kThursday));

    // Add: the description is kept in upper case as typed.
    m_form->btlb_Insert->click();
    // Insert shows the edit group and disables Delete while editing, and the date field starts at
    // the session's system date.
    EXPECT_TRUE(m_form->cxGroupEdit->isVisible());
    EXPECT_FALSE(m_form->btlb_Delete->isEnabled());
    EXPECT_EQ(m_form->tgl_libur->date(), Var().SystemDate.date());
    m_form->tgl_libur->setDate(kWednesday);
    // The typed text mixes lower case, quotes and a backslash, and a raw key event adds a
    // non-ASCII letter. The expected value shows all of them kept, upper-cased.
    QTest::keyClicks(m_form->keterangan, "cuti 'bersama' \\ ");
    QTest::sendKeyEvent(QTest::Click, m_form->keterangan, Qt::Key_unknown, QString::fromUtf8("é"), Qt::NoModifier);
    m_form->bt_save->click();
    const QString text = QString::fromUtf8("CUTI 'BERSAMA' \\ É");
    // The new row is taken as the highest id, which holds only while nothing else inserts into the
    // table during the test.
    const QString id = scalar("SELECT MAX(id) FROM rwn_online.hari_libur");
    EXPECT_EQ(scalar("SELECT CONCAT(tgl,'|',keterangan) FROM rwn_online.hari_libur WHERE id=" + id),
              "2026-12-16|" + text);
    EXPECT_TRUE(IsHoliday(kWednesday));
    EXPECT_FALSE(m_form->cxGroupEdit->isVisible());
    EXPECT_TRUE(m_form->btlb_Delete->isEnabled());
    EXPECT_TRUE(Var().ScriptList.isEmpty());

    // Correct: the date moves to Thursday.
    m_form->Grid->setCurrentSourceRow(rowOf(id));
    // Loading the row into the fields does not count as a change, so Edited is still false.
    m_form->btlb_Edit->click();
    EXPECT_EQ(m_form->keterangan->text(), text);
    EXPECT_FALSE(m_form->Edited);
    m_form->tgl_libur->setDate(kThursday);
    m_form->keterangan->setText("LIBUR PENGGANTI");
    m_form->bt_save->click();
    EXPECT_FALSE(IsHoliday(kWednesday));
    EXPECT_TRUE(IsHoliday(kThursday));

    // Delete the current row.
    m_form->Grid->setCurrentSourceRow(rowOf(id));
    // answerNext sets the reply to the next question, so it must come before the click that asks.
    // The question counts the rows to delete, here one.
    m_notifier->answerNext(true);
    m_form->btlb_Delete->click();
    EXPECT_EQ(m_notifier->questions.last(), "Yakin menghapus data ini (1 record) ?");
    EXPECT_FALSE(IsHoliday(kThursday));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM rwn_online.hari_libur WHERE id=" + id), "0");

    // The log keeps one line per action, in order. The add line carries an empty ID=, the
    // correction writes old>>new for both the date and the description, and the delete names the
    // row as it was just before removal.
    EXPECT_EQ(activities(),
              (QStringList{"Tambah Master Hari Libur ID=, Tanggal=" + LongDateId(kWednesday) + ", keterangan=" + text,
                           "Koreksi Master Hari Libur ID=" + id + ", Tanggal=" + LongDateId(kWednesday) + ">>" +
                               LongDateId(kThursday) + ", keterangan=" + text + ">>LIBUR PENGGANTI",
                           "Hapus Master Hari Libur ID=" + id + ", Tanggal=" + LongDateId(kThursday) +
                               ", keterangan=LIBUR PENGGANTI"}));
}

// A description stored in lower case (written by another program) comes
// into "Koreksi" in upper case, and so it is saved.
TEST_F(HolidayMaster, TheDescriptionIsUpperCaseHoweverItComes)
{
    // The row is written straight to the table in lower case, without going through the screen.
    run("INSERT INTO rwn_online.hari_libur (tgl, keterangan) VALUES ('2026-12-16', 'libur daerah')");
    const QString id = scalar("SELECT MAX(id) FROM rwn_online.hari_libur");
    // Refresh reloads in the background, and WaitUntilDone must return true before rowOf, or the
    // new row may not be in the query yet.
    m_form->btlb_Refresh->click();
    ASSERT_TRUE(WaitUntilDone()); // read in the background
    m_form->Grid->setCurrentSourceRow(rowOf(id));
    m_form->btlb_Edit->click();
    EXPECT_EQ(m_form->keterangan->text(), "LIBUR DAERAH");
    // Text set from code is upper-cased too, not only typed text.
    m_form->keterangan->setText("cuti bersama");
    EXPECT_EQ(m_form->keterangan->text(), "CUTI BERSAMA");
    m_form->keterangan->setText("libur daerah");
    m_form->tgl_libur->setDate(kThursday);
    // After moving the date, the stored description is the upper-cased form even though lower case
    // was set.
    m_form->bt_save->click();
    EXPECT_EQ(scalar("SELECT CONCAT(tgl,'|',keterangan) FROM rwn_online.hari_libur WHERE id=" + id),
              "2026-12-17|LIBUR DAERAH");
}

TEST_F(HolidayMaster, DeletesEverySelectedRowWithTheProgressBar)
{
    // Three consecutive days; only the first and third are selected, so the middle one must
    // survive.
    run("INSERT INTO rwn_online.hari_libur (tgl, keterangan) VALUES ('2026-12-16','A'),('2026-12-17','B'),"
        "('2026-12-18','C')");
    m_form->btlb_RefreshClick();
    ASSERT_TRUE(WaitUntilDone()); // read in the background
    const QString first = scalar("SELECT id FROM rwn_online.hari_libur WHERE tgl='2026-12-16'");
    const QString third = scalar("SELECT id FROM rwn_online.hari_libur WHERE tgl='2026-12-18'");
    // The selection model works on filter-model indexes, so each source row found by rowOf is
    // mapped through filterModel before it is selected.
    QItemSelectionModel* selection = m_form->Grid->view()->selectionModel();
    selection->clearSelection();
    for (const QString& id : {first, third}) {
        const QModelIndex shown =
            m_form->Grid->filterModel()->mapFromSource(m_form->Grid->sourceModel()->index(rowOf(id), 0));
        selection->select(shown, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    m_notifier->answerNext(true);
    m_form->btlb_Delete->click();
    // One question for the whole selection, counting two records.
    EXPECT_EQ(m_notifier->questions, QStringList{"Yakin menghapus data ini (2 record) ?"});
    EXPECT_FALSE(IsHoliday(QDate(2026, 12, 16)));
    EXPECT_TRUE(IsHoliday(QDate(2026, 12, 17)));
    EXPECT_FALSE(IsHoliday(QDate(2026, 12, 18)));
    // The progress bar's maximum is the number of selected rows; it ends full and is hidden again.
    EXPECT_EQ(m_form->sGauge1->maximum(), 2);
    EXPECT_EQ(m_form->sGauge1->value(), 2);
    EXPECT_FALSE(m_form->sGauge1->isVisible());
    // After deletion the selection may hold the row that became current, hence at most one.
    EXPECT_LE(selection->selectedRows().size(), 1); // at most the new current row
    EXPECT_EQ(rowOf(first), -1);
    // Two log lines, one per deleted row.
    EXPECT_EQ(activities().size(), 2);
}

TEST_F(HolidayMaster, BlankDescriptionAndCancelQuestion)
{
    m_form->btlb_Insert->click();
    // Saving with an empty description raises the notice checked through texts(2) and leaves the
    // edit open.
    m_form->bt_save->click();
    EXPECT_EQ(m_notifier->texts(2), QStringList{"Keterangan tidak boleh kosong !!"});
    QTest::keyClicks(m_form->keterangan, "x");
    // Refusing the cancel question keeps the edit group open; accepting the second one closes it
    // and re-enables the grid.
    m_notifier->answerNext(false); // "Batalkan pengisian atau perubahan data?"
    m_form->bt_close->click();
    EXPECT_TRUE(m_form->cxGroupEdit->isVisible());
    m_notifier->answerNext(true);
    m_form->bt_close->click();
    EXPECT_FALSE(m_form->cxGroupEdit->isVisible());
    EXPECT_TRUE(m_form->Grid->isEnabled());
    EXPECT_EQ(m_notifier->questions, QStringList(2, "Batalkan pengisian atau perubahan data?"));
    // No save happened, so nothing is logged.
    EXPECT_EQ(activities(), QStringList());
}

TEST_F(HolidayMaster, EmptyListRefusesCorrectionAndDelete)
{
    run("DELETE FROM rwn_online.hari_libur");
    m_form->btlb_RefreshClick();
    ASSERT_TRUE(WaitUntilDone()); // read in the background
    // With the table emptied and reloaded, Edit and Delete each raise a notice instead of opening
    // the edit group or asking a question.
    m_form->btlb_Edit->click();
    m_form->btlb_Delete->click();
    EXPECT_EQ(m_notifier->texts(2), (QStringList{"Tdak terdapat data untuk diedit!", "Maaf, Tdak ada data...!"}));
    EXPECT_FALSE(m_form->cxGroupEdit->isVisible());
}

TEST_F(HolidayMaster, FetchModeFollowsTheParameterAtEachOpen)
{
    // With the parameter as the test data holds it, the query fetches everything. A changed
    // parameter takes effect on the next refresh, not at once.
    EXPECT_EQ(m_form->MyQHariLibur.fetchMode(), Query::FetchMode::All);
    run("UPDATE rwn_online.parameter SET `value`='TIDAK' WHERE id='SYS_HARI_LIBUR_FETCH_ALL'");
    m_form->btlb_RefreshClick();
    ASSERT_TRUE(WaitUntilDone()); // read in the background
    // In on-demand mode the first row carries the latest date.
    EXPECT_EQ(m_form->MyQHariLibur.fetchMode(), Query::FetchMode::OnDemand);
    // Newest first.
    EXPECT_EQ(m_form->MyQHariLibur.fieldValue("tgl").toDate().toString(Qt::ISODate),
              scalar("SELECT MAX(tgl) FROM rwn_online.hari_libur"));
}

} // namespace
