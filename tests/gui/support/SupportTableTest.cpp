/*
 * Tests the support table screen short of a successful save. It covers how the screen opens, the
 * table and RFM pickers, the checks Execute makes on its inputs, how a table's rows and keys are
 * shown, and how edits, inserts and deletes are counted, marked, rolled back, reset or lost on
 * close. It also covers query mode's checks and a failed connection to the second database. The
 * SupportTable fixture adds readers for the grid's column titles, the footer buttons' enabled
 * state and the cells marked as changed, so expectations read as short strings. Tests that change
 * data keep the table and compare it with a snapshot to show nothing was written.
 */
#include "SupportTableFixture.h"

#include "foundation/config/IniFile.h"
#include "foundation/config/Session.h"
#include "foundation/db/Tdm_bpr1.h"
#include "shell/ScreenRegistry.h"
#include "widgets/DataGrid.h"
#include "widgets/GridTableView.h"
#include "widgets/NoticeWindow.h"
#include "widgets/NoticeWindowManager.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace tvx;
using namespace tvx::test;

namespace {

class SupportTable : public SupportTableFixture {
protected:
    // Titles come from the filter model the view shows, so they include the " (Key)" marks.
    QStringList columnTitles()
    {
        QStringList titles;
        const QAbstractItemModel* m = m_form->cxGridDBTableView1->filterModel();
        for (int c = 0; c < m->columnCount(); ++c)
            titles << m->headerData(c, Qt::Horizontal).toString();
        return titles;
    }
    // Which of Tambah, Koreksi, Hapus, Rollback, Simpan are enabled, as "TKHRS" with "-".
    QString footerState()
    {
        QString s;
        // Fixed order T, K, H, R, S, with '-' for a disabled button: "TKH--" means insert, edit
        // and delete on, rollback and save off.
        const QList<QPair<QPushButton*, QChar>> buttons = {{m_form->bt_insert, u'T'},
                                                           {m_form->bt_edit, u'K'},
                                                           {m_form->bt_delete, u'H'},
                                                           {m_form->bt_rollback, u'R'},
                                                           {m_form->bt_save, u'S'}};
        for (const auto& [button, mark] : buttons)
            s += button->isEnabled() ? mark : u'-';
        return s;
    }
    // The grid takes edits only while it is not read-only, which Koreksi switches off.
    bool gridEditing() { return !m_form->cxGridDBTableView1->isReadOnly(); }
    // Cells the grid marks as changed, as "row:field".
    QStringList markedCells()
    {
        QStringList out;
        const QAbstractItemModel* m = m_form->cxGridDBTableView1->filterModel();
        // A cell counts as marked when it has any background role data.
        for (int r = 0; r < m->rowCount(); ++r)
            for (int c = 0; c < m->columnCount(); ++c)
                if (m->index(r, c).data(Qt::BackgroundRole).isValid())
                    out << QString::number(r) + ":" + m_form->MyQSupportTable.field(c).name;
        return out;
    }
};

TEST_F(SupportTable, OpensFilteringWithTheCoreAndTheActiveInstallations)
{
    EXPECT_EQ(m_form->objectName(), "fr_SupportTable");
    EXPECT_TRUE(ScreenFactoryFor("RFM Support Table")); // the main window's menu opens it
    EXPECT_FALSE(m_form->PanelFooter->isEnabled());
    // The first entry names the session's connection section.
    WriteIni(Var().IniFileName, "KONEKSI_01", "Name", "Kantor Pusat");
    m_form->FormShow();
    QStringList entries;
    for (int i = 0; i < m_form->cb_ConnectTo->count(); ++i)
        entries << m_form->cb_ConnectTo->itemText(i);
    // Exactly two entries: the core entry, then the active second installation.
    EXPECT_EQ(entries, (QStringList{"Kantor Pusat", "BPR VARUNESA KLATEN"}));
    EXPECT_EQ(m_form->cb_ConnectTo->currentIndex(), 0);
    EXPECT_TRUE(m_form->cxGroupPanel->isEnabled());
    EXPECT_FALSE(m_form->PanelFooter->isEnabled());
    EXPECT_FALSE(m_form->btlb_Close->isVisible());
    EXPECT_EQ(m_form->bt_save->text(), "Simpan");
    // 85 wide without a count; it grows to 165 once a pending count is shown.
    EXPECT_EQ(m_form->bt_save->width(), 85);
    EXPECT_EQ(m_form->cnama_rfm->text(), ""); // nothing under No. RFM before one is picked
}

TEST_F(SupportTable, PickersFillTheTableAndTheRfmAndMarkTheScreen)
{
    pickTable("hari_libur");
    EXPECT_EQ(m_form->nama_table->text(), "rwn_online.hari_libur");
    // Tag 1 marks that a table has been picked.
    EXPECT_EQ(m_form->Tag(), 1);
    pickRfm("Penambahan hari libur cuti bersama");
    EXPECT_TRUE(m_form->no_rfm->text().startsWith("RFM-"));
    EXPECT_EQ(m_form->cnama_rfm->text(), "Penambahan hari libur cuti bersama");

    // Keluar: nothing changes.
    m_modal->onNext(ClickButton("btlb_Close"));
    m_form->nama_table_button->click();
    EXPECT_EQ(m_form->nama_table->text(), "rwn_online.hari_libur");
}

TEST_F(SupportTable, LeavingTheRfmFieldShowsTheSubjectOfAnAssignedTicketOnly)
{
    // own uses ownRfm's filter without the approval condition; other belongs to a different
    // assignee and must show no subject.
    const QString own = scalar("SELECT no_rfm FROM ticket_support.rfm_new_detail WHERE assign_to='3' "
                               "AND request_type=2 AND request_status='ASSIGNED' ORDER BY no_rfm LIMIT 1");
    const QString other = scalar("SELECT no_rfm FROM ticket_support.rfm_new_detail WHERE assign_to='6' "
                                 "LIMIT 1");
    const struct {
        QString number;
        QString subject;
    } cases[] = {
        {own, scalar("SELECT subject FROM ticket_support.rfm_new_detail WHERE no_rfm='" + own + "'")},
        {other, ""},
        {"RFM-' OR '1'='1", ""},
        {"-", ""},
    };
    for (const auto& c : cases) {
        // A placeholder first, so a subject left from the previous case cannot pass.
        m_form->cnama_rfm->setText("...");
        m_form->no_rfm->setText(c.number);
        // no_rfmExit is called directly, as leaving the field would.
        m_form->no_rfmExit();
        EXPECT_EQ(m_form->cnama_rfm->text(), c.subject) << c.number.toStdString();
    }
}

TEST_F(SupportTable, ExecuteRefusesBlankInputsAndReportsAnEmptyResult)
{
    // Each case leaves one input blank or matches nothing and expects exactly one warning; notices
    // are cleared between cases.
    const QString rfm = ownRfm();
    const struct {
        QString table;
        QString condition;
        QString rfm;
        QString warning;
    } cases[] = {
        {"rwn_online.hari_libur", "  ", rfm, "Script WHERE (Kondisi) masih kosong...!"},
        {"rwn_online.hari_libur", "id=1", "", "No RFM masih kosong...!"},
        {"rwn_online.hari_libur", "id=-1", rfm, "Tidak ada data...!"},
    };
    for (const auto& c : cases) {
        m_notifier->notices.clear();
        m_form->nama_table->setText(c.table);
        m_form->script_where->setPlainText(c.condition);
        m_form->no_rfm->setText(c.rfm);
        m_form->bt_execute->click();
        EXPECT_EQ(m_notifier->texts(NoticeWarning), QStringList{c.warning}) << c.condition.toStdString();
    }
    // Only the empty result opened the table.
    EXPECT_FALSE(m_form->cxGroupPanel->isEnabled());
    EXPECT_TRUE(m_form->PanelFooter->isEnabled());
}

TEST_F(SupportTable, AConditionCannotRunASecondStatement)
{
    keepTable("rwn_online", "hari_libur");
    const QStringList before = rowsOf("rwn_online.hari_libur");
    m_form->nama_table->setText("rwn_online.hari_libur");
    m_form->no_rfm->setText(ownRfm());
    // The semicolon must be refused before anything runs; the table snapshot below shows the
    // DELETE never ran.
    m_form->script_where->setPlainText("id=1; DELETE FROM rwn_online.hari_libur");
    m_form->bt_execute->click();
    EXPECT_EQ(m_notifier->texts(NoticeWarning),
              QStringList{"Maaf, Script WHERE tidak boleh memuat tanda ; (lebih dari satu perintah), "
                          "data tidak dibuka...!"});
    EXPECT_EQ(rowsOf("rwn_online.hari_libur"), before);
    // No connection of the program takes two statements in one text.
    EXPECT_FALSE(CreateDataModule().MyCon2.execute("SELECT 1; SELECT 2").ok);
}

TEST_F(SupportTable, ExecuteShowsTheRowsWithLowerCaseCaptionsAndKeysMarked)
{
    // No notice at all means the result was not empty.
    executeTable("parameter", "id LIKE 'SYS_TANGGAL_TUTUP_TRANSAKSI%'");
    EXPECT_TRUE(m_notifier->notices.isEmpty());
    // Key columns, comma-separated; here one.
    EXPECT_EQ(m_form->KeyList, "id");
    EXPECT_EQ(columnTitles(), (QStringList{"id (Key)", "value", "keterangan"}));
    EXPECT_GT(m_form->MyQSupportTable.rowCount(), 1);
    EXPECT_FALSE(m_form->cxGroupPanel->isEnabled());
    EXPECT_TRUE(m_form->PanelFooter->isEnabled());
    EXPECT_EQ(footerState(), "TKH--");
    EXPECT_FALSE(gridEditing());
    // Each column is at most 250 wide and at least as wide as its title plus 10, so titles are not
    // cut off.
    for (int c = 0; c < 3; ++c) {
        const int width = m_form->cxGridDBTableView1->view()->columnWidth(c);
        EXPECT_LE(width, 250);
        EXPECT_GE(width, QFontMetrics(m_form->cxGridDBTableView1->view()->horizontalHeader()->font())
                                 .horizontalAdvance(columnTitles()[c]) +
                             10);
    }
}

TEST_F(SupportTable, DatesShowInSqlFormAndAKeyOfTwoColumnsIsMarkedTwice)
{
    // DATE values show as yyyy-mm-dd.
    executeTable("hari_libur", "id=1");
    EXPECT_EQ(m_form->cxGridDBTableView1->filterModel()->index(0, 1).data().toString(), "2026-01-01");
    // A key of a and user_id, with b between them, checks that both key columns are marked and
    // listed in table order.
    run("CREATE TABLE rwn_online.tvx_dua_kunci (a INT, b INT, user_id INT, nama VARCHAR(20), "
        "PRIMARY KEY (a, user_id))");
    run("INSERT INTO rwn_online.tvx_dua_kunci VALUES (1, 2, 3, 'x')");
    run("INSERT INTO rwn_online.sys_tabel_support VALUES ('rwn_online', 'tvx_dua_kunci', 1)");
    // Reset asks first; yes clears the grid so another table can be picked.
    m_notifier->answerNext(true);
    m_form->bt_reset->click();
    pickTable("tvx_dua_kunci");
    m_form->script_where->setPlainText("a=1");
    m_form->bt_execute->click();
    // Cleanup runs before the checks, so a failing expectation does not leave the table behind.
    run("DELETE FROM rwn_online.sys_tabel_support WHERE nama_tabel='tvx_dua_kunci'");
    run("DROP TABLE rwn_online.tvx_dua_kunci");
    EXPECT_EQ(m_form->KeyList, "a,user_id");
    EXPECT_EQ(columnTitles(), (QStringList{"a (Key)", "b", "user_id (Key)", "nama"}));
}

TEST_F(SupportTable, ChangesAreCountedAndRolledBackWithoutWriting)
{
    keepTable("rwn_online", "hari_libur");
    const QStringList before = rowsOf("rwn_online.hari_libur");
    executeTable("hari_libur", "id IN (1,2,3)");
    ASSERT_EQ(m_form->MyQSupportTable.rowCount(), 3);

    // Koreksi alone: only edit, rollback and save are on.
    m_form->bt_edit->click();
    EXPECT_EQ(footerState(), "-K-RS");
    EXPECT_TRUE(gridEditing());
    typeIntoCell(0, "keterangan", "TAHUN BARU");
    selectRow(1); // scrolling off the row posts it; Koreksi stays on for the next
    EXPECT_TRUE(gridEditing());
    EXPECT_EQ(footerState(), "TKHRS");
    EXPECT_EQ(m_form->Pending.nJmlCache, 1);
    EXPECT_EQ(m_form->bt_save->text(), "Simpan (1 Pending)");
    EXPECT_EQ(m_form->bt_save->width(), 165);
    EXPECT_EQ(markedCells(), QStringList{"0:keterangan"}); // marked until saved or rolled back
    EXPECT_EQ(m_form->Pending.cScriptSQL,
              "UPDATE `rwn_online`.`hari_libur` SET `keterangan` = 'TAHUN BARU' WHERE `id` = 1"
              " AND `keterangan` <=> _utf8mb4'TAHUN BARU MASEHI' COLLATE utf8mb4_nopad_bin;");

    m_notifier->answerNext(true); // "Yakin menghapus data ini ?"
    m_form->bt_delete->click();
    EXPECT_EQ(m_form->MyQSupportTable.rowCount(), 2);
    EXPECT_EQ(m_form->Pending.cAksi, "Update,Delete");

    // Answering no to the rollback keeps both changes counted.
    m_notifier->answerNext(false); // "Yakin membatalkan perubahan pada data ini ?"
    m_form->bt_rollback->click();
    EXPECT_EQ(m_form->Pending.nJmlCache, 2);
    m_notifier->answerNext(true);
    m_form->bt_rollback->click();
    EXPECT_EQ(m_notifier->questions,
              (QStringList{"Yakin menghapus data ini ?", "Yakin membatalkan perubahan pada data ini ?",
                           "Yakin membatalkan perubahan pada data ini ?"}));
    // After rollback the rows are read again: the deleted one is back, nothing is marked and the
    // footer is as after Execute.
    EXPECT_EQ(m_form->MyQSupportTable.rowCount(), 3);
    EXPECT_FALSE(m_form->MyQSupportTable.updatesPending());
    EXPECT_TRUE(m_form->Pending.cScriptSQL.isEmpty());
    EXPECT_TRUE(m_form->Pending.cAksi.isEmpty());
    EXPECT_EQ(m_form->bt_save->text(), "Simpan");
    EXPECT_EQ(footerState(), "TKH--");
    EXPECT_TRUE(markedCells().isEmpty());
    EXPECT_EQ(rowsOf("rwn_online.hari_libur"), before);
}

// While Koreksi is on, any row of the shown set takes edits: a change on
// one row, then on others (typed into or double-clicked, without pressing
// Koreksi again), each joins the pending changes.
TEST_F(SupportTable, KoreksiTakesEditsOnEveryShownRow)
{
    keepTable("rwn_online", "hari_libur");
    const QStringList before = rowsOf("rwn_online.hari_libur");
    executeTable("hari_libur", "id IN (1,2,3)");
    ASSERT_EQ(m_form->MyQSupportTable.rowCount(), 3);
    m_form->bt_edit->click();
    typeIntoCell(0, "keterangan", "TAHUN BARU");
    // Rows are edited in the order 0, 2, 1 without pressing Koreksi again; opening the next cell
    // posts the previous row, and the final selectRow posts row 1.
    typeIntoCell(2, "keterangan", "HARI KETIGA");
    typeIntoCell(1, "keterangan", "HARI KEDUA");
    selectRow(0);
    EXPECT_TRUE(gridEditing());
    EXPECT_EQ(m_form->Pending.nJmlCache, 3);
    EXPECT_EQ(m_form->bt_save->text(), "Simpan (3 Pending)");
    EXPECT_EQ(markedCells(), (QStringList{"0:keterangan", "1:keterangan", "2:keterangan"}));
    // One guarded UPDATE per edited row.
    EXPECT_EQ(m_form->Pending.cScriptSQL.count("UPDATE `rwn_online`.`hari_libur`"), 3);

    // Rollback ends Koreksi: the grid is read-only again.
    m_notifier->answerNext(true);
    m_form->bt_rollback->click();
    EXPECT_FALSE(gridEditing());
    EXPECT_EQ(rowsOf("rwn_online.hari_libur"), before);
}

TEST_F(SupportTable, SaveWithNothingChangedSaysSoAndSendsNothing)
{
    executeTable("hari_libur", "id IN (1,2)");
    // Called directly while Save is disabled, to show that with nothing pending no question is
    // asked.
    m_form->bt_saveClick();
    EXPECT_TRUE(m_notifier->questions.isEmpty());

    // Koreksi, then leaving the row untouched (or typing its own value back)
    // posts no change: nothing is counted and "Simpan" sends no request.
    m_form->bt_edit->click();
    // Typing the cell's own value back must not count as a change.
    typeIntoCell(0, "keterangan", m_form->MyQSupportTable.text(0, m_form->MyQSupportTable.fieldIndex("keterangan")));
    selectRow(1);
    EXPECT_EQ(m_form->Pending.nJmlCache, 0);
    EXPECT_EQ(m_form->bt_save->text(), "Simpan");
    m_form->bt_edit->click();
    m_form->bt_save->click(); // the row in edit is posted first
    EXPECT_TRUE(m_notifier->questions.isEmpty());
    // Two notices: one from the direct bt_saveClick above, one from this click after the row in
    // edit was posted unchanged.
    EXPECT_EQ(m_notifier->texts(NoticeInformation), (QStringList{kNothingToSave, kNothingToSave}));
    EXPECT_TRUE(m_form->Pending.cScriptSQL.isEmpty());
    EXPECT_TRUE(m_form->Pending.cAksi.isEmpty());
    EXPECT_FALSE(m_form->MyQSupportTable.updatesPending());
    EXPECT_FALSE(m_form->bt_save->isEnabled());
    EXPECT_TRUE(newRows("rwn_online", "flg_otorisasi", "id").isEmpty());
}

// The screen fills the screen's work area as in the main window; notices
// that pile up (results, reminders, the other copy's messages) stay off its
// footer, so a click on Rollback reaches Rollback.
TEST_F(SupportTable, AClickOnRollbackWhileNoticesAreOpenReachesRollback)
{
    keepTable("rwn_online", "hari_libur");
    // Filling the available area reproduces the main window's placement, where notices could cover
    // the footer.
    m_form->setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
    executeTable("hari_libur", "id IN (1,2,3)");
    m_form->bt_edit->click();
    typeIntoCell(0, "keterangan", "TAHUN BARU");
    selectRow(1);
    ASSERT_EQ(m_form->Pending.nJmlCache, 1);

    NoticeWindowManager notices;
    // Twelve two-line notices, enough that the oldest one is collapsed while the newest shows
    // whole.
    for (int i = 0; i < 12; ++i)
        notices.show("Information", QString("Pemberitahuan %1\r\nbaris kedua").arg(i));
    // Notices slide into place; the checks wait up to 5 seconds for all of them to stop moving.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (NoticeWindow* w : notices.windows())
                if (w->isMoving())
                    return false;
            return true;
        },
        5000));

    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect footer(m_form->PanelFooter->mapToGlobal(QPoint(0, 0)), m_form->PanelFooter->size());
    const QPoint rollback = m_form->bt_rollback->mapToGlobal(m_form->bt_rollback->rect().center());
    ASSERT_FALSE(notices.windows().isEmpty());
    for (NoticeWindow* w : notices.windows()) {
        EXPECT_FALSE(w->frameGeometry().intersects(footer)) << w->text().toStdString();
        EXPECT_TRUE(area.contains(w->frameGeometry())) << w->text().toStdString(); // within the screen
    }
    EXPECT_FALSE(notices.windows().constLast()->isCollapsed()); // the newest reads whole
    EXPECT_TRUE(notices.windows().constFirst()->isCollapsed());

    // widgetAt shows that no notice lies over the centre of Rollback before the real mouse click
    // there.
    QWidget* hit = QApplication::widgetAt(rollback);
    ASSERT_EQ(hit, m_form->bt_rollback);
    m_notifier->answerNext(true); // "Yakin membatalkan perubahan pada data ini ?"
    QTest::mouseClick(hit, Qt::LeftButton, {}, hit->mapFromGlobal(rollback));
    EXPECT_EQ(m_notifier->questions, QStringList{"Yakin membatalkan perubahan pada data ini ?"});
    EXPECT_EQ(m_form->Pending.nJmlCache, 0);
    EXPECT_FALSE(m_form->MyQSupportTable.updatesPending());
}

// Closing (Esc, the tab's close button) with changes pending says how many
// will be lost and what closes; No, the default, keeps everything.
TEST_F(SupportTable, ClosingWithPendingChangesSaysHowManyAreLost)
{
    // Embedding in a shown page makes close() go through the tab's confirmation.
    QWidget page; // the screen sits in a tab, as the main window puts it
    m_form->EmbedIn(&page);
    page.show();
    m_form->show();
    executeTable("hari_libur", "id IN (1,2,3)");
    ASSERT_EQ(m_form->windowTitle(), "RFM - Support Table");

    // With nothing pending the question is the plain close question; no keeps the screen open.
    m_notifier->answerNext(false);
    EXPECT_FALSE(m_form->close()); // nothing pending yet: the tab's own question
    m_form->bt_edit->click();
    typeIntoCell(0, "keterangan", "TAHUN BARU");
    selectRow(1);
    m_notifier->answerNext(true);
    m_form->bt_delete->click();
    m_form->bt_edit->click();
    // The row still in edit counts with the posted edit and the delete, making the 3 in the
    // message, while nJmlCache holds only the 2 posted changes.
    typeIntoCell(1, "keterangan", "DIKETIK"); // still in edit: counts too
    m_notifier->answerNext(false);
    EXPECT_FALSE(m_form->close());
    EXPECT_EQ(m_notifier->questions, (QStringList{"Yakin menutup RFM - Support Table ?", "Yakin menghapus data ini ?",
                                                  "Ada 3 perubahan yang belum disimpan dan akan hilang.\r\n"
                                                  "Yakin menutup RFM - Support Table ?"}));
    EXPECT_TRUE(m_form->isVisible());
    EXPECT_EQ(m_form->Pending.nJmlCache, 2);
    // Detached before page is destroyed, so only the fixture's unique_ptr deletes the screen.
    m_form->setParent(nullptr); // the fixture frees the screen
}

TEST_F(SupportTable, ResetReturnsToFiltering)
{
    executeTable("hari_libur", "id IN (1,2)");
    m_form->bt_insert->click();
    // Typing into the new row leaves a pending insert that the reset must drop.
    typeIntoCell(2, "keterangan", "BARU");
    m_notifier->answerNext(false); // "Anda ingin Reset Query Support ?"
    m_form->bt_reset->click();
    // Answering no keeps the table open, so the filter panel stays disabled.
    EXPECT_FALSE(m_form->cxGroupPanel->isEnabled());
    m_notifier->answerNext(true);
    m_form->bt_reset->click();
    EXPECT_EQ(m_notifier->questions,
              (QStringList{"Anda ingin Reset Query Support ?", "Anda ingin Reset Query Support ?"}));
    EXPECT_FALSE(m_form->MyQSupportTable.isActive());
    EXPECT_EQ(m_form->cxGridDBTableView1->filterModel()->columnCount(), 0);
    EXPECT_TRUE(m_form->cxGroupPanel->isEnabled());
    EXPECT_FALSE(m_form->PanelFooter->isEnabled());
    EXPECT_EQ(m_form->Pending.nJmlCache, 0);
    // The chosen table stays after the reset, ready for a new condition.
    EXPECT_EQ(m_form->nama_table->text(), "rwn_online.hari_libur");
}

TEST_F(SupportTable, QueryModeTakesTheScriptFieldAndChecksTheScript)
{
    pickTable("hari_libur");
    m_form->cb_jenis_support->setCurrentIndex(1);
    // Switching to query mode clears and disables the table name picked above.
    EXPECT_TRUE(m_form->nama_table->text().isEmpty());
    EXPECT_FALSE(m_form->nama_table->isEnabled());
    EXPECT_EQ(m_form->LabelScript->text(), "Script Query");
    EXPECT_EQ(m_form->script_where->toolTip(), "Script Query");

    m_form->no_rfm->setText(ownRfm());
    // A DELETE without WHERE is refused, then an empty script is refused; neither opens the
    // footer.
    m_form->script_where->setPlainText("DELETE FROM rwn_online.hari_libur;");
    m_form->bt_execute->click();
    m_form->script_where->setPlainText("");
    m_form->bt_execute->click();
    EXPECT_EQ(m_notifier->texts(NoticeWarning),
              (QStringList{"Kondisi Script DELETE tidak memiliki kondisi WHERE...!", "Script Query masih kosong...!"}));
    EXPECT_FALSE(m_form->PanelFooter->isEnabled());

    m_form->cb_jenis_support->setCurrentIndex(0);
    EXPECT_TRUE(m_form->nama_table->isEnabled());
    EXPECT_EQ(m_form->LabelScript->text(), "Script WHERE");
    EXPECT_EQ(m_form->script_where->toolTip(), "Script WHERE (Kondisi)");
}

TEST_F(SupportTable, AFailedBprConnectionNamesItsDatabase)
{
    // A database name that does not exist makes the connection fail; the real name is written back
    // right after, before the checks.
    run("UPDATE rwn_online.app_support SET con_db_cbs='tidak_ada' WHERE id=1");
    chooseConnection(1);
    run("UPDATE rwn_online.app_support SET con_db_cbs='rwn_cabang2' WHERE id=1");
    EXPECT_EQ(m_notifier->texts(NoticeWarning), QStringList{"Maaf, tidak dapat terhubung ke database (tidak_ada) !"});
    EXPECT_FALSE(m_form->MyBprLink.IsOpen());
    // After the failure the query stays bound to the second link's connection even though it is
    // not open; entry 0 binds it back to the core connection.
    EXPECT_EQ(m_form->MyQSupportTable.connection(), &m_form->MyBprLink.MyConBPR);
    chooseConnection(0);
    EXPECT_EQ(m_form->MyQSupportTable.connection(), &CreateDataModule().MyCon2);
}

} // namespace
