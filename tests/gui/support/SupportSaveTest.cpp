/*
 * Drives the support table screen through whole saves and checks what each one leaves behind. Each
 * test changes rows or types a script, answers the confirmation prompts through the scripted
 * notifier and lets an approver decide the authorisation request. It then checks the target table,
 * the log_support, flg_otorisasi and user_log rows, and the screen's pending state. SupportSave
 * adds an encrypted server account in app_support for each test and looks up the RFM number that
 * the activity texts and log rows carry. The round trip runs once per installation: the core
 * database, and a second database with and without a stored account.
 */
#include "ApproverCopy.h"
#include "SupportTableFixture.h"

#include "authorisation/ApprovedChangeBody.h"
#include "foundation/db/ApprovedScript.h"

#include "authorisation/RequestStore.h"
#include "authorisation/Tfr_OtorisasiCetak.h"
#include "foundation/config/Session.h"
#include "foundation/util/Cipher.h"
#include "foundation/util/Dates.h"
#include "foundation/util/Text.h"
#include "widgets/DataGrid.h"
#include "widgets/GridTableView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace tvx;
using namespace tvx::test;

namespace {

// Subject of the RFM ticket every test here picks; SetUp turns it into the ticket number held in
// m_rfm, and the query-mode request subject embeds both.
const QString kRfmSubject = "Penambahan hari libur cuti bersama";

// Save fixture: puts the account into app_support and reads the RFM number on top of
// SupportTableFixture, and on teardown checks that the approver's separate process ended without
// errors.
class SupportSave : public SupportTableFixture {
protected:
    void SetUp() override
    {
        SupportTableFixture::SetUp();
        // The second installation's account, kept encrypted in app_support
        // as on a bank's server, so that both copies can reach it.
        const ConnectionSettings server = ServerSettings();
        // TearDown blanks both fields again, so later tests find row 1 of app_support without an
        // account.
        run("UPDATE rwn_online.app_support SET con_user='" + EncryptText(server.user) + "', con_pass='" +
            EncryptText(server.password) + "' WHERE id=1");
        // Read by subject rather than written into the test, so activityOf and the log_support
        // expectations follow whatever number the demo data gives the ticket.
        m_rfm = scalar("SELECT no_rfm FROM ticket_support.rfm_new_detail WHERE subject='" + kRfmSubject + "'");
    }
    void TearDown() override
    {
        // Checked before the base teardown, so an approver process that reported errors fails the
        // test that started it, with its error text in the failure message.
        EXPECT_TRUE(m_approver.finishedCleanly()) << m_approver.errors().toStdString();
        run("UPDATE rwn_online.app_support SET con_user='', con_pass='' WHERE id=1");
        SupportTableFixture::TearDown();
    }

    // Edits the text of row id 2, adds a row, deletes row id 3.
    void changeThreeRows(const QString& edited, const QString& addedDate, const QString& added)
    {
        const int second = rowWith("id", "2");
        selectRow(second);
        m_form->bt_edit->click();
        typeIntoCell(second, "keterangan", edited);
        // Moving to row id 1 posts the edit typed into row id 2, so it becomes the first pending
        // change before the insert starts.
        selectRow(rowWith("id", "1"));

        m_form->bt_insert->click();
        // The inserted row is appended after the shown rows, so its index is the last one.
        const int fresh = m_form->MyQSupportTable.rowCount() - 1;
        typeIntoCell(fresh, "tgl", addedDate);
        typeIntoCell(fresh, "keterangan", added);
        selectRow(0);

        // The delete asks for confirmation, so the yes answer is queued before the click; the
        // changes therefore pend in the order Update, Insert, Delete that cAksi and the audit
        // expect.
        selectRow(rowWith("id", "3"));
        m_notifier->answerNext(true); // "Yakin menghapus data ini ?"
        m_form->bt_delete->click();
    }

    // Builds the user_log ket text of a table-mode save from the table name, the session's system
    // date in long form, the audit trail and the quoted RFM number; the query-mode test builds the
    // same text with an empty table name.
    QString activityOf(const QString& table, const QString& audit)
    {
        return "Support Table " + table + ", Tanggal=" + LongDateId(Var().SystemDate) + ", keterangan=" + audit +
               ", no_rfm = '" + m_rfm + "'";
    }

    QString m_rfm;
    // The authoriser's own copy of the program, in its own process.
    ApproverCopy m_approver;
};

// One save target for the round trip, given to each instance as its parameter.
struct Installation {
    // 0 keeps the session's default connection; a positive entry is chosen with chooseConnection
    // before Execute and also turns on the checks that nothing reached rwn_online.
    int entry;        // connection entry of the screen
    const char* db;   // its core-banking database
    // Expected count in the "row(s) affected" notice: 3 here, one row for each of the update,
    // insert and delete.
    int rowsAffected; // the change's own statements
    // The installation's app_support row names no account (as in the demo):
    // both copies reach it with the account they use for the core server.
    bool blankAccount = false;
};

// Joins the save fixture with gtest's value parameters; the instances and their names come from
// INSTANTIATE_TEST_SUITE_P below.
class SupportSaveRoundTrip : public SupportSave, public ::testing::WithParamInterface<Installation> {};

TEST_P(SupportSaveRoundTrip, ApprovedChangeRunsWithItsLogRowAndKeepsTypedTextExactly)
{
    const Installation at = GetParam();
    const QString db = at.db;
    const QString table = db + ".hari_libur";
    // This test really writes to hari_libur, so the table is kept and put back after it.
    keepTable(db, "hari_libur");
    // Rows, the old text of id 2, the whole id 3 row and the highest id are read before any
    // change, to build the expected audit and table afterwards.
    const QStringList before = rowsOf(table);
    const QString oldText = scalar("SELECT keterangan FROM " + table + " WHERE id=2");
    // Joined with '|' so the audit check can split it into tgl and keterangan with section.
    const QString deleted = scalar("SELECT CONCAT(tgl, '|', keterangan) FROM " + table + " WHERE id=3");
    const QString maxBefore = scalar("SELECT MAX(id) FROM " + table);

    // Blanked after SetUp stored the account, so this case reaches the second database with the
    // account used for the core server.
    if (at.blankAccount)
        run("UPDATE rwn_online.app_support SET con_user='', con_pass='' WHERE id=1");
    if (at.entry > 0)
        chooseConnection(at.entry);
    executeTable("hari_libur", "id IN (1,2,3)", kRfmSubject);
    ASSERT_EQ(m_form->nama_table->text(), table);
    // The condition must show exactly ids 1, 2 and 3, since changeThreeRows looks each of them up
    // and rowWith returns -1 for a missing one.
    ASSERT_EQ(m_form->MyQSupportTable.rowCount(), 3);

    // Quotes, backslashes and non-Latin-1 characters test both the escaping in the script and that
    // the stored text equals what was typed.
    const QString edited = QString::fromUtf8("Cuti 'Idul' Fitri \\ — é 日本");
    const QString added = QString::fromUtf8("Natal \"bersama\" \\' ½ hari");
    changeThreeRows(edited, "2026-12-24", added);
    // Each posted change adds one to the count in the Save caption.
    EXPECT_EQ(m_form->bt_save->text(), "Simpan (3 Pending)");
    const QString audit = m_form->Pending.cAuditTrail;
    const QString script = m_form->Pending.cScriptSQL;
    // The audit shows the deleted row whole: the DELETE requires all of it.
    EXPECT_EQ(audit, "UPDATE " + table + " SET keterangan = '" + oldText +
                         "' >> 'Cuti ''Idul'' Fitri \\\\ — é 日本' WHERE id = 2;"
                         "INSERT INTO " +
                         table +
                         " SET tgl = '2026-12-24', keterangan = "
                         "'Natal \"bersama\" \\\\'' ½ hari';"
                         "DELETE FROM " +
                         table + " WHERE id = 3\r\n AND tgl = '" + deleted.section(u'|', 0, 0) +
                         "'\r\n AND keterangan = '" + deleted.section(u'|', 1) + "';");
    // The kinds of change appear in the order they were made, comma-separated without spaces.
    EXPECT_EQ(m_form->Pending.cAksi, "Update,Insert,Delete");

    // Both answers are queued before Save: first the save confirmation, then the modal
    // authorisation dialog, which the approver's separate copy decides.
    m_notifier->answerNext(true); // "Yakin menyimpan perubahan pada data ini ?"
    m_modal->onNext(m_approver.decides({"kadivit", "kadivit123", "approve"}));
    m_form->bt_save->click();

    // Exactly the three changes, the texts as typed.
    QStringList expected;
    // Expected table after the save: row 2 keeps its id and date but takes the edited text, row 3
    // is dropped, other rows stay as they were, and the inserted row is appended last.
    for (const QString& row : before) {
        if (row.startsWith("2|"))
            expected << row.section(u'|', 0, 1) + u'|' + edited;
        else if (!row.startsWith("3|"))
            expected << row;
    }
    const QString newId = scalar("SELECT MAX(id) FROM " + table);
    // The inserted row must get an id above every id that existed before the save.
    EXPECT_GT(newId.toInt(), maxBefore.toInt());
    expected << newId + "|2026-12-24|" + added;
    EXPECT_EQ(rowsOf(table), expected);

    // Exactly one log row for the save, carrying the three kinds of change, the full table name
    // and the RFM number.
    EXPECT_EQ(newRows(db, "log_support", "aksi, tabel, no_rfm, otorisasi, userid"),
              QStringList{"Update,Insert,Delete|" + table + u'|' + m_rfm + "|2|3"});
    const QStringList stored = newRows(db, "log_support", "sql_excute");
    ASSERT_EQ(stored.size(), 1);
    // storedScript checks and strips the record header, so what remains must equal the pending
    // script exactly.
    EXPECT_EQ(storedScript(stored[0]), script);
    const QString hash = hashOn(db, script, {1, 1, 1});
    EXPECT_TRUE(stored[0].contains(" Hash=" + hash + " */"));
    // Requests are read as modul|otorisasi|pesan; section(u'|', 2) takes everything after the
    // second bar, so bars inside the message stay part of it.
    const QStringList requests = newRows(db, "flg_otorisasi", "CONCAT(modul,'|',otorisasi,'|',pesan)");
    ASSERT_EQ(requests.size(), 1);
    EXPECT_TRUE(requests[0].startsWith("SIMPAN_TRANSAKSI_SUPPORT|1|Transaksi=Support Table " + table));
    // The approver reads the audit, each statement as it runs with the rows
    // it must change, and the fingerprint.
    const BodyChange carried = ApprovedChangeOfBody(requests[0].section(u'|', 2));
    EXPECT_TRUE(carried.problem.isEmpty()) << carried.problem.toStdString();
    // The statements carried in the message must match those parsed from the script itself; server
    // and database are left empty since only the texts are compared.
    EXPECT_EQ(carried.change.texts(), ApprovedChangeOfScript("", "", script).texts());
    // One row per statement, the same {1, 1, 1} the expected hash was computed with.
    EXPECT_EQ(carried.change.rows(), (QList<qint64>{1, 1, 1}));
    EXPECT_EQ(carried.hash, hash);
    // In the message the audit's equals signs appear as "::", which is why the check below looks
    // for "keterangan :: " rather than "keterangan = ".
    EXPECT_TRUE(requests[0].contains("\r\nScript Audit Trail SQL =" + ReplaceAll(audit, "=", "::") + "\r\nServer=" +
                                     carried.change.server + "\r\nDatabase=" + db + "\r\nStatement 1="));
    EXPECT_TRUE(requests[0].contains("\r\nJumlah Baris=1 baris per statement (3 statement)"
                                     "\r\nHash Perubahan=" +
                                     hash + "\r\nNama User=OFFICER"));
    EXPECT_TRUE(requests[0].contains("keterangan :: '" + oldText + "' >> 'Cuti ''Idul'' Fitri"));

    // Only rows whose kd_menu is fr_SupportTable are compared, so activity rows under other menus
    // do not count.
    const QString activity = "fr_SupportTable|" + activityOf(table, audit);
    const QString ours = "kd_menu='fr_SupportTable'";
    EXPECT_EQ(newRows(db, "user_log", "CONCAT(kd_menu,'|',ket)", ours), QStringList{activity});
    // With a chosen entry the activity and the request must go to the second database alone,
    // leaving rwn_online without new rows.
    if (at.entry > 0) {
        EXPECT_TRUE(newRows("rwn_online", "user_log", "kd_menu", ours).isEmpty());
        EXPECT_TRUE(newRows("rwn_online", "flg_otorisasi", "id").isEmpty());
    }

    // Exactly one information notice, whose count comes from the installation parameter.
    EXPECT_EQ(m_notifier->texts(NoticeInformation),
              QStringList{"Query Successful...\r\n\r\n" + QString::number(at.rowsAffected) + " row(s) affected"});
    EXPECT_EQ(m_form->MyQSupportTable.rowCount(), 2); // read again: id 3 is gone
    // A successful save empties the pending state: no count, no script, Save back to its plain
    // caption and disabled, and the session-wide script list empty.
    EXPECT_EQ(m_form->Pending.nJmlCache, 0);
    EXPECT_TRUE(m_form->Pending.cScriptSQL.isEmpty());
    EXPECT_EQ(m_form->bt_save->text(), "Simpan");
    EXPECT_FALSE(m_form->bt_save->isEnabled());
    EXPECT_TRUE(m_form->bt_insert->isEnabled());
    EXPECT_TRUE(Var().ScriptList.isEmpty());
}

// Three instances: the core database on the default connection, the second database through entry
// 1 with the stored account, and the same with app_support's account blanked.
INSTANTIATE_TEST_SUITE_P(CoreAndBpr, SupportSaveRoundTrip,
                         ::testing::Values(Installation{0, "rwn_online", 3}, Installation{1, "rwn_cabang2", 3},
                                           Installation{1, "rwn_cabang2", 3, true}),
                         [](const auto& info) {
                             // Instances are named from the parameter rather than by index, so a
                             // failure shows which installation broke.
                             return info.param.entry == 0     ? "Core"
                                    : info.param.blankAccount ? "BprWithoutAnAccount"
                                                              : "Bpr";
                         });

TEST_F(SupportSave, RefusedApprovalKeepsTheChangePendingAndAnotherSaveAsksAgain)
{
    keepTable("rwn_online", "hari_libur");
    const QStringList before = rowsOf("rwn_online.hari_libur");
    executeTable("hari_libur", "id IN (1,2)", kRfmSubject);
    m_form->bt_edit->click();
    typeIntoCell(0, "keterangan", "TAHUN BARU");
    // Still typing: the save posts the row first.
    m_notifier->answerNext(true);
    // The first decision refuses: nothing may reach the table, log_support or user_log, and the
    // edit must stay pending with its script.
    approverDecides(false);
    m_form->bt_save->click();

    EXPECT_EQ(rowsOf("rwn_online.hari_libur"), before);
    EXPECT_TRUE(newRows("rwn_online", "log_support", "id").isEmpty());
    EXPECT_TRUE(newRows("rwn_online", "user_log", "id").isEmpty());
    EXPECT_TRUE(m_form->MyQSupportTable.updatesPending());
    EXPECT_EQ(m_form->Pending.nJmlCache, 1);
    // The UPDATE checks the old value with a null-safe, binary no-pad comparison, so it matches
    // only if keterangan still holds exactly the text shown when the row was read.
    const QString approved = "UPDATE `rwn_online`.`hari_libur` SET `keterangan` = 'TAHUN BARU' WHERE `id` = 1"
                             " AND `keterangan` <=> _utf8mb4'TAHUN BARU MASEHI' COLLATE utf8mb4_nopad_bin;";
    EXPECT_EQ(m_form->Pending.cScriptSQL, approved);
    EXPECT_EQ(m_form->bt_save->text(), "Simpan (1 Pending)");
    EXPECT_TRUE(m_form->bt_save->isEnabled());

    // Saving again asks the same question and raises a new request, which this time is approved.
    m_notifier->answerNext(true);
    approverDecides(true);
    m_form->bt_save->click();
    EXPECT_EQ(m_notifier->questions,
              (QStringList{"Yakin menyimpan perubahan pada data ini ?", "Yakin menyimpan perubahan pada data ini ?"}));
    // Both saves left their own request row, the refused one and the approved one.
    EXPECT_EQ(newRows("rwn_online", "flg_otorisasi", "otorisasi"), (QStringList{"2", "1"}));
    EXPECT_EQ(scalar("SELECT keterangan FROM rwn_online.hari_libur WHERE id=1"), "TAHUN BARU");
    const QStringList stored = newRows("rwn_online", "log_support", "sql_excute");
    ASSERT_EQ(stored.size(), 1);
    // Only the approved save is logged, with the same script that stayed pending after the
    // refusal.
    EXPECT_EQ(storedScript(stored[0]), approved);
}

TEST_F(SupportSave, AFailingScriptRollsBackEverythingIncludingTheLogRow)
{
    // The table has no key, so the screen can build no WHERE for the update, and the script is
    // made to fail when it runs.
    run("CREATE TABLE rwn_online.tvx_tanpa_kunci (kode VARCHAR(5), nama VARCHAR(20))");
    run("INSERT INTO rwn_online.tvx_tanpa_kunci VALUES ('A', 'Satu'), ('B', 'Dua')");
    // Registering the table in sys_tabel_support makes it pickable; both the registration and the
    // table are removed right after the save, before the checks.
    run("INSERT INTO rwn_online.sys_tabel_support VALUES ('rwn_online', 'tvx_tanpa_kunci', 1)");
    executeTable("tvx_tanpa_kunci", "1=1", kRfmSubject);
    // The inserted row is index 2 because the condition 1=1 shows both existing rows.
    m_form->bt_insert->click();
    typeIntoCell(2, "kode", "C");
    typeIntoCell(2, "nama", "Tiga");
    selectRow(0);
    m_form->bt_edit->click();
    typeIntoCell(0, "nama", "Satu baru");
    selectRow(1);
    // Posting the edit on a keyless table warns once but still queues the UPDATE, with an empty
    // WHERE.
    EXPECT_EQ(m_notifier->texts(NoticeWarning), QStringList{"Query tidak memiliki key...!"});
    EXPECT_EQ(m_form->Pending.cScriptSQL,
              "INSERT INTO `rwn_online`.`tvx_tanpa_kunci` SET `kode` = 'C', `nama` = 'Tiga';"
              "UPDATE `rwn_online`.`tvx_tanpa_kunci` SET `nama` = 'Satu baru' WHERE ;");

    m_notifier->answerNext(true);
    approverDecides(true);
    // Declining the retry ends the save, so the INSERT that ran before the failing UPDATE must be
    // rolled back with it.
    m_notifier->answerNext(false); // "Proses Simpan Gagal...!, Coba lagi (Retry 0) ?"
    m_form->bt_save->click();
    // Read before the cleanup below drops the table.
    const QStringList rows = rowsOf("rwn_online.tvx_tanpa_kunci", "kode");
    run("DELETE FROM rwn_online.sys_tabel_support WHERE nama_tabel='tvx_tanpa_kunci'");
    run("DROP TABLE rwn_online.tvx_tanpa_kunci");

    EXPECT_EQ(m_notifier->questions, (QStringList{"Yakin menyimpan perubahan pada data ini ?",
                                                  "Proses Simpan Gagal...!, Coba lagi (Retry 0) ?"}));
    EXPECT_EQ(rows, (QStringList{"A|Satu", "B|Dua"}));
    EXPECT_TRUE(newRows("rwn_online", "log_support", "id").isEmpty());
    // The activity row was written before the script and stays.
    EXPECT_EQ(newRows("rwn_online", "user_log", "kd_menu"), QStringList{"fr_SupportTable"});
    EXPECT_TRUE(m_notifier->texts(NoticeInformation).isEmpty());
    EXPECT_FALSE(m_form->Pending.cScriptSQL.isEmpty());
    // The failed script stays with the pending change, not in a
    // session-wide list.
    EXPECT_TRUE(Var().ScriptList.isEmpty());
    // The officer's edits are still pending, to be corrected and saved again.
    EXPECT_TRUE(m_form->MyQSupportTable.updatesPending());
    // Both edits stay counted, so Save still shows 2.
    EXPECT_EQ(m_form->bt_save->text(), "Simpan (2 Pending)");
    EXPECT_TRUE(m_form->bt_save->isEnabled());
}

TEST_F(SupportSave, QueryModeRunsTheTypedScriptAfterApproval)
{
    keepTable("rwn_online", "parameter");
    // Index 1 is query mode, where the script field holds whole statements instead of a WHERE
    // condition.
    m_form->cb_jenis_support->setCurrentIndex(1);
    pickRfm(kRfmSubject);
    // An equals sign inside a quoted value shows that the typed script is stored and run
    // unchanged.
    const QString script = "UPDATE rwn_online.parameter SET keterangan='Batas = 3 PC' "
                           "WHERE id='SYS_TRANSAKSI_SABTU';";
    m_form->script_where->setPlainText(script);
    // With the log box ticked, the information notices below are expected to start with the Task
    // Add text carrying the script.
    m_form->chk_show_log->setChecked(true);
    m_notifier->answerNext(true);
    approverDecides(true);
    m_form->bt_execute->click();

    EXPECT_EQ(scalar("SELECT keterangan FROM rwn_online.parameter WHERE id='SYS_TRANSAKSI_SABTU'"), "Batas = 3 PC");
    // Query mode has no table, so the tabel column is empty.
    EXPECT_EQ(newRows("rwn_online", "log_support", "aksi, tabel, no_rfm"), QStringList{"Update||" + m_rfm});
    EXPECT_EQ(storedScript(newRows("rwn_online", "log_support", "sql_excute").value(0)), script);
    // The dry run's count travelled with the request.
    EXPECT_EQ(
        newRows("rwn_online", "flg_otorisasi", "pesan", "pesan LIKE '%Jumlah Baris=Statement 1: 1 baris\r\n%'").size(),
        1);
    // The subject joins the RFM number and the ticket's subject with a single space.
    const QStringList requests = newRows("rwn_online", "flg_otorisasi", "subject");
    EXPECT_EQ(requests, QStringList{"Support Query, No. RFM=" + m_rfm + u' ' + kRfmSubject});
    // Same text as activityOf, with an empty table name and the script in place of the audit
    // trail.
    EXPECT_EQ(newRows("rwn_online", "user_log", "ket"),
              QStringList{"Support Table , Tanggal=" + LongDateId(Var().SystemDate) + ", keterangan=" + script +
                          ", no_rfm = '" + m_rfm + "'"});
    EXPECT_EQ(m_notifier->texts(NoticeInformation),
              (QStringList{"Task Add :: \r\n" + script, "Query Successful...\r\n\r\n1 row(s) affected"}));
    // The grid was never opened in query mode, so the footer stays disabled after the save.
    EXPECT_FALSE(m_form->PanelFooter->isEnabled());
}

} // namespace
