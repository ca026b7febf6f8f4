/*
 * Tests the change history kept for edits made through the support table screen, and the history
 * screen that lists, details, certifies, verifies and undoes those changes. The fixture drives the
 * support table to update, insert and delete rows of a holiday table under an approver's decision,
 * then reads the records the save writes to tvx_change, tvx_change_statement and tvx_change_row.
 * changeThreeRows makes the standard change and returns its reference. history() opens the history
 * screen once and rereads it on every call, and selectChange, detailRows and undo all work on that
 * screen. The tests cover the hash against the approved script, PDF certificates read back through
 * pdftotext, the rules for refusing an undo, times taken from the server, rollback when a guarded
 * update finds nothing, history kept in the database the change is made in, and exact restoration
 * of NULLs, empty text, text keys and decimals.
 */
#include "ApproverDecides.h"
#include "SupportTableFixture.h"

#include "authorisation/RequestStore.h"
#include "authorisation/Tfr_OtorisasiCetak.h"
#include "foundation/config/Session.h"
#include "foundation/db/ApprovedScript.h"
#include "foundation/db/Tdm_bpr1.h"
#include "foundation/util/ChangeHash.h"
#include "foundation/util/Cipher.h"
#include "history/HistoryRecord.h"
#include "history/HistoryScreens.h"
#include "history/HistoryStore.h"
#include "history/Tfr_RiwayatPerubahan.h"
#include "widgets/DataGrid.h"

#include <QComboBox>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tvx;
using namespace tvx::test;

namespace {

// The change records store the table with its database, so the expectations use the qualified
// name.
const QString kTable = "rwn_online.hari_libur";

class ChangeHistory : public SupportTableFixture {
protected:
    void SetUp() override
    {
        SupportTableFixture::SetUp();
        keepTable("rwn_online", "hari_libur");
        keepTable("rwn_online", "tvx_change");
        keepTable("rwn_online", "tvx_change_statement");
        keepTable("rwn_online", "tvx_change_row");
        RegisterHistoryScreens();
        Var().CompanyName = "PT BPR VARUNESA DEMO";
        // m_rfm is the number of the fixture's ticket with this subject; the history row, the
        // certificates and the undo approval are all expected to carry it.
        m_rfm = scalar("SELECT no_rfm FROM ticket_support.rfm_new_detail WHERE subject='"
                       "Penambahan hari libur cuti bersama'");
    }
    void TearDown() override
    {
        // Destroys the history screen before the base fixture tears down.
        m_history.reset();
        SupportTableFixture::TearDown();
    }

    // Through the support table: row 2 edited, a row added (its id from the
    // server), row 3 deleted; approved by kadivit. The change's reference.
    QString changeThreeRows()
    {
        executeTable("hari_libur", "id IN (1,2,3)");
        const int second = rowWith("id", "2");
        selectRow(second);
        m_form->bt_edit->click();
        // A quote, a backslash and a non-ASCII letter, so the stored JSON, the detail grid and the
        // undo must all carry them through unchanged.
        typeIntoCell(second, "keterangan", QString::fromUtf8("Cuti 'bersama' \\ é"));
        selectRow(rowWith("id", "1"));
        m_form->bt_insert->click();
        // A new row is appended at the end of the query, so its index is rowCount - 1.
        const int fresh = m_form->MyQSupportTable.rowCount() - 1;
        typeIntoCell(fresh, "tgl", "2026-12-24");
        typeIntoCell(fresh, "keterangan", "Natal");
        // The selection moves to row 0 before the row with id 3 is picked for deletion.
        selectRow(0);
        selectRow(rowWith("id", "3"));
        m_notifier->answerNext(true); // "Yakin menghapus data ini ?"
        m_form->bt_delete->click();
        // The pending script is captured before saving, because later checks rebuild the approved
        // change and its hash from it.
        m_script = m_form->Pending.cScriptSQL;
        m_notifier->answerNext(true); // "Yakin menyimpan perubahan pada data ini ?"
        approverDecides(true);
        m_form->bt_save->click();
        // Each test starts from one saved change, so the highest reference is the change just
        // made.
        return scalar("SELECT MAX(reference) FROM rwn_online.tvx_change");
    }

    Tfr_RiwayatPerubahan& history()
    {
        if (!m_history) {
            m_history = openScreen<Tfr_RiwayatPerubahan>("Riwayat Perubahan");
            // The PDFs are written to the temporary directory, which QTemporaryDir removes when
            // the fixture is destroyed.
            m_history->CertificateFolder = m_pdfDir.path();
        }
        // Rereads on every call, so the list includes changes saved since the screen was opened.
        m_history->OpenOrRefresh();
        return *m_history;
    }

    void selectChange(const QString& reference)
    {
        Query& q = m_history->MyQRiwayatPerubahan;
        for (int r = 0; r < q.rowCount(); ++r) {
            if (q.text(r, q.fieldIndex("reference")) == reference) {
                // Selects by source row, so the grid's filtering and sorting do not affect which
                // change is picked; the tests then expect the detail grid to show this change.
                m_history->Grid->setCurrentSourceRow(r);
                return;
            }
        }
        // This is a non-fatal failure, so the test continues and its later checks show the effect.
        ADD_FAILURE() << "change not listed: " << reference.toStdString();
    }

    QStringList detailRows()
    {
        QStringList rows;
        QAbstractItemModel* m = m_history->GridDetail->sourceModel();
        for (int r = 0; r < m->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < m->columnCount(); ++c)
                cells << m->index(r, c).data().toString();
            // Each detail row becomes one string, its cells joined by '|', for example
            // "1|<table>|Update|id = 2|keterangan|<old>|<new>".
            rows << cells.join(u'|');
        }
        return rows;
    }

    // The undo from the history screen, approved by kadivit.
    void undo(const QString& reference, bool expectQuestion = true)
    {
        history();
        selectChange(reference);
        // A refusal comes before the confirmation question, so those cases pass false and no
        // answer or approval is set up.
        if (expectQuestion) {
            m_notifier->answerNext(true); // "Yakin membatalkan perubahan ... ?"
            approverDecides(true);
        }
        m_history->bt_batalkan->click();
    }

    QString m_rfm;
    QString m_script;
    QTemporaryDir m_pdfDir;
    std::unique_ptr<Tfr_RiwayatPerubahan> m_history;
};

// Lists compared as text, so that a difference reads in the failure.
std::string lines(const QStringList& list) { return list.join("\n").toStdString(); }

QString pdfText(const QString& path)
{
    QProcess p;
    p.start("pdftotext", {"-layout", path, "-"});
    // Gives up after 30 seconds and returns empty text, so the text checks fail instead of the
    // test hanging.
    if (!p.waitForFinished(30000))
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

TEST_F(ChangeHistory, ApprovedChangeKeepsItsBeforeImagesInItsOwnTransaction)
{
    const QString oldText = scalar("SELECT keterangan FROM " + kTable + " WHERE id=2");
    const QString deleted = scalar("SELECT tgl FROM " + kTable + " WHERE id=3");
    const QString ref = changeThreeRows();
    ASSERT_FALSE(ref.isEmpty());
    const QString newId = scalar("SELECT MAX(id) FROM " + kTable);

    // The server as it names itself, the approval of record, the approved
    // hash; without the approval gate no seal.
    const QString server = scalar("SELECT CONCAT(@@hostname, ':', @@port)");
    const QString approval = scalar("SELECT MAX(id) FROM rwn_online.flg_otorisasi WHERE otorisasi = '1'");
    // Rebuilds the change from the captured script, with one row affected per statement ({1, 1,
    // 1}); ChangeHash of the result must equal the stored change_hash.
    const ApprovedChange approved = ApprovedChangeOfScript(server, "rwn_online", m_script, {1, 1, 1});
    // The two times are read back from the row itself, so they are only formatted here; every
    // other field is compared to a value computed in the test.
    EXPECT_EQ(lines(rowsOf("rwn_online.tvx_change", "reference")),
              lines(QStringList{
                  ref + "|" + approval + "|" + m_rfm + "|Penambahan hari libur cuti bersama|" + server +
                  "|rwn_online|" + kTable + "|Update,Insert,Delete|officer|3|2|" +
                  scalar("SELECT DATE_FORMAT(requested_at, '%Y-%m-%dT%H:%i:%s.000') FROM rwn_online.tvx_change") + "|" +
                  scalar("SELECT DATE_FORMAT(executed_at, '%Y-%m-%dT%H:%i:%s.000') FROM rwn_online.tvx_change") + "|" +
                  ChangeHash(approved) + "|1,1,1|" + m_script + "|" +
                  scalar("SELECT audit_trail FROM rwn_online.tvx_change") + "|NULL|NULL"}));
    QStringList statements;
    // One record per statement, with seq counted from 1, the statement text and its row count of
    // 1.
    for (int i = 0; i < approved.statements.size(); ++i)
        statements << ref + "|" + QString::number(i + 1) + "|" + approved.statements[i].text + "|1";
    EXPECT_EQ(lines(rowsOf("rwn_online.tvx_change_statement", "seq")), lines(statements));
    // Each row record holds the key, the old values, the new values and the column types as JSON.
    // The update keeps only the changed column, with the backslash written as two in JSON, the
    // insert has empty old values and the id the server assigned, and the delete keeps the whole
    // row. The deleted row's keterangan is read back from the stored JSON itself.
    EXPECT_EQ(
        lines(rowsOf("rwn_online.tvx_change_row", "statement_no")),
        lines(QStringList{ref + "|1|" + kTable + "|Update|{\"id\": \"2\"}|{\"keterangan\":\"" + oldText +
                              "\"}|{\"keterangan\":\"Cuti 'bersama' \\\\ é\"}|[[\"id\",\"int\"],[\"tgl\",\"date\"],"
                              "[\"keterangan\",\"text\"]]",
                          ref + "|2|" + kTable + "|Insert|{\"id\": \"" + newId +
                              "\"}|{}|{\"keterangan\":\"Natal\",\"tgl\":\"2026-12-24\"}|[[\"id\",\"int\"],"
                              "[\"tgl\",\"date\"],[\"keterangan\",\"text\"]]",
                          ref + "|3|" + kTable + "|Delete|{\"id\": \"3\"}|{\"id\":\"3\",\"keterangan\":\"" +
                              scalar("SELECT JSON_VALUE(old_values, '$.keterangan') FROM rwn_online.tvx_change_row "
                                     "WHERE statement_no=3") +
                              "\",\"tgl\":\"" + deleted +
                              "\"}|{}|[[\"id\",\"int\"],[\"tgl\",\"date\"],"
                              "[\"keterangan\",\"text\"]]"}));

    // The screen lists it with the ticket and the people, and shows the
    // changed fields one per row.
    Tfr_RiwayatPerubahan& screen = history();
    EXPECT_EQ(screen.objectName(), "fr_RiwayatPerubahan");
    Query& q = screen.MyQRiwayatPerubahan;
    ASSERT_EQ(q.rowCount(), 1);
    EXPECT_EQ(q.text(0, q.fieldIndex("decider")), "RUDI HARTONO");
    EXPECT_EQ(q.text(0, q.fieldIndex("officer")), "officer");
    EXPECT_EQ(q.text(0, q.fieldIndex("statement_rows")), "1,1,1");
    selectChange(ref);
    // The detail grid shows one line per field: the update gives one line, the insert two (tgl,
    // keterangan) and the delete three (id, tgl, keterangan), with the missing side left empty.
    EXPECT_EQ(
        lines(detailRows()),
        lines(QStringList{"1|" + kTable + "|Update|id = 2|keterangan|" + oldText + "|Cuti 'bersama' \\ é",
                          "2|" + kTable + "|Insert|id = " + newId + "|tgl||2026-12-24",
                          "2|" + kTable + "|Insert|id = " + newId + "|keterangan||Natal",
                          "3|" + kTable + "|Delete|id = 3|id|3|", "3|" + kTable + "|Delete|id = 3|tgl|" + deleted + "|",
                          "3|" + kTable + "|Delete|id = 3|keterangan|" +
                              scalar("SELECT JSON_VALUE(old_values, '$.keterangan') FROM "
                                     "rwn_online.tvx_change_row WHERE statement_no=3") +
                              "|"}));

    // Filters: another officer or table shows nothing.
    screen.petugas->setText("kadivit");
    // Filters take effect on OpenOrRefresh; with the officer filter set to another user, no change
    // matches.
    screen.OpenOrRefresh();
    EXPECT_EQ(q.rowCount(), 0);
    // Restoring the officer but naming another table also leaves the list empty.
    screen.petugas->setText("officer");
    screen.nama_tabel->setText("nasabah");
    screen.OpenOrRefresh();
    EXPECT_EQ(q.rowCount(), 0);
    screen.nama_tabel->setText("hari_libur");
    screen.no_rfm->setText(m_rfm);
    screen.OpenOrRefresh();
    EXPECT_EQ(q.rowCount(), 1);
}

TEST_F(ChangeHistory, CertificateNamesTheChangeAndVerificationCatchesAnEditedRecord)
{
    const QString ref = changeThreeRows();
    Tfr_RiwayatPerubahan& screen = history();
    selectChange(ref);
    screen.bt_cetak->click();
    // LastCertificate holds the path of the PDF just written.
    ASSERT_TRUE(QFile::exists(screen.LastCertificate));
    const QString text = pdfText(screen.LastCertificate);
    const QString hash = scalar("SELECT change_hash FROM rwn_online.tvx_change");
    // Each expected text must appear somewhere in the extracted PDF text; on failure the whole
    // text is printed.
    for (const QString& expected :
         {QString("SERTIFIKAT PERUBAHAN DATA"), Var().CompanyName, ref, m_rfm,
          QString("Penambahan hari libur cuti bersama"), QString("officer"), QString("RUDI HARTONO"),
          QString("rwn_online"), hash, QString("1,1,1"), QString("Natal"), QString("2026-12-24"), QString("Nilai Lama"),
          QString("UPDATE `rwn_online`.`hari_libur` SET `keterangan`"), QString("TIDAK tahan-ubah")})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n" << text.toStdString();

    // One RFM: every change of the ticket, one after another.
    screen.bt_cetak_rfm->click();
    // The RFM certificate file is named after the ticket number and includes this change.
    EXPECT_TRUE(screen.LastCertificate.endsWith("Sertifikat-RFM-" + m_rfm + ".pdf"));
    EXPECT_TRUE(pdfText(screen.LastCertificate).contains(ref));

    screen.bt_verifikasi->click();
    // Information notices are counted from the start of the test: the save, two certificates and
    // the verification, which is the last one.
    ASSERT_EQ(m_notifier->texts(NoticeInformation).size(), 4); // saved, two certificates, verified
    const QString approval = scalar("SELECT approval_id FROM rwn_online.tvx_change");
    const QString verified = m_notifier->texts(NoticeInformation).last();
    EXPECT_TRUE(verified.startsWith("Sertifikat perubahan " + ref + " COCOK dengan database dan otorisasinya (" +
                                    approval + ")."))
        << verified.toStdString();
    // Without the approval gate the record carries no seal, and says so.
    EXPECT_TRUE(verified.endsWith("Perhatian: " + kNotTamperEvident + ".")) << verified.toStdString();

    // An edited statement no longer gives the record's hash; an approval
    // that did not approve this hash no longer vouches for it.
    struct Edit {
        const char* sql;
        const char* named;
    };
    // The two edits are not reverted, so the second verification runs with both tampered; each
    // verdict only has to name its own cause.
    for (const Edit& edit :
         {Edit{"UPDATE rwn_online.tvx_change_statement SET stmt = CONCAT(stmt, ' ') WHERE seq = 1", "hash tersimpan"},
          Edit{"UPDATE rwn_online.flg_otorisasi SET pesan = REPLACE(pesan, 'Hash Perubahan=', "
               "'Hash Perubahan=0') WHERE otorisasi = '1'",
               "tidak menyetujui hash"}}) {
        run(edit.sql);
        screen.bt_verifikasi->click();
        const QString verdict = m_notifier->texts(NoticeWarning).last();
        EXPECT_TRUE(verdict.startsWith("Sertifikat perubahan " + ref + " TIDAK COCOK dengan database:"))
            << verdict.toStdString();
        EXPECT_TRUE(verdict.contains(edit.named)) << verdict.toStdString();
    }
}

// An undo needs a record that verifies against its approval, tables still
// on the whitelist, and the RFM open and assigned to the officer asking.
TEST_F(ChangeHistory, UndoNeedsAVerifiedRecordAWhitelistedTableAndTheOfficersOpenRfm)
{
    const QString ref = changeThreeRows();
    const QStringList changed = rowsOf(kTable);
    keepTable("ticket_support", "rfm_new_detail");
    keepTable("rwn_online", "sys_tabel_support");
    // The WHERE clause that selects the ticket row; the cases below splice a SET part in front of
    // its WHERE.
    const QString rfm = "ticket_support.rfm_new_detail WHERE no_rfm = '" + m_rfm + "'";
    struct Case {
        QString spoil;
        QString mend;
        QString refusal;
    };
    const QString name = "Perubahan " + ref + " tidak dapat dibatalkan: ";
    // Each case breaks one condition, expects the refusal text, then restores the condition. The
    // first restore rebuilds statement 2's text from the script and doubles its single quotes for
    // the SQL literal; the server and database names passed there do not affect the statement
    // text.
    const Case cases[] = {
        {"UPDATE rwn_online.tvx_change_statement SET stmt = 'DELETE FROM x' WHERE seq = 2",
         "UPDATE rwn_online.tvx_change_statement SET stmt = '" +
             QString(ApprovedChangeOfScript("s", "d", m_script).statements.value(1).text).replace("'", "''") +
             "' WHERE seq = 2",
         name + "rekamannya tidak cocok dengan otorisasinya."},
        {"UPDATE rwn_online.sys_tabel_support SET flg_aktif = 0 WHERE nama_tabel = 'hari_libur'",
         "UPDATE rwn_online.sys_tabel_support SET flg_aktif = 1 WHERE nama_tabel = 'hari_libur'",
         name + "table " + kTable + " tidak lagi ada di daftar table support...!"},
        {"UPDATE " + QString(rfm).replace(" WHERE", " SET request_status = 'DONE' WHERE"),
         "UPDATE " + QString(rfm).replace(" WHERE", " SET request_status = 'ASSIGNED' WHERE"),
         name + "RFM " + m_rfm + " tidak terbuka atau tidak ditugaskan kepada anda...!"},
        {"UPDATE " + QString(rfm).replace(" WHERE", " SET assign_to = '6' WHERE"),
         "UPDATE " + QString(rfm).replace(" WHERE", " SET assign_to = '3' WHERE"),
         name + "RFM " + m_rfm + " tidak terbuka atau tidak ditugaskan kepada anda...!"},
    };
    // The approval count must be the same after every refusal, so each refusal happens before any
    // approval is requested, and the table stays as the change left it.
    const int requests = scalar("SELECT COUNT(*) FROM rwn_online.flg_otorisasi").toInt();
    for (const Case& c : cases) {
        run(c.spoil);
        undo(ref, false);
        const QString said = m_notifier->texts(NoticeWarning).last();
        EXPECT_TRUE(said.startsWith(c.refusal)) << said.toStdString();
        run(c.mend);
    }
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM rwn_online.flg_otorisasi").toInt(), requests);
    EXPECT_EQ(rowsOf(kTable), changed);
}

// A PC whose clock runs five hours ahead: the change's request time, its
// reference and its certificate's printing time still come from the
// server's clock, like its execution time, so they read in order.
TEST_F(ChangeHistory, EveryTimeOfAChangeComesFromTheServersClock)
{
    // The PC clock runs five hours ahead; any time taken from it would land about 18000 seconds
    // after the server's execution time.
    m_pc->clock = QDateTime::currentDateTime().addSecs(5 * 3600);
    const QString ref = changeThreeRows();
    ASSERT_FALSE(ref.isEmpty());
    const auto serverTime = [this](const QString& sql) {
        return QDateTime::fromString(scalar(sql), "yyyy-MM-dd HH:mm:ss");
    };
    const QDateTime executed = serverTime("SELECT executed_at FROM rwn_online.tvx_change");
    const QDateTime requested = serverTime("SELECT requested_at FROM rwn_online.tvx_change");
    ASSERT_TRUE(executed.isValid());
    ASSERT_TRUE(requested.isValid());
    EXPECT_LE(requested, executed);
    EXPECT_LT(requested.secsTo(executed), 600);
    // Characters 4 to 18 of the reference hold a yyyyMMdd-HHmmss stamp; the extra second allows
    // the stamp to be taken in the second after executed_at, and the 600-second bound would fail
    // by hours with the PC clock.
    const QDateTime referenced = QDateTime::fromString(ref.mid(4, 15), "yyyyMMdd-HHmmss");
    ASSERT_TRUE(referenced.isValid()) << ref.toStdString();
    EXPECT_LE(referenced, executed.addSecs(1));
    EXPECT_LT(referenced.secsTo(executed), 600);

    Tfr_RiwayatPerubahan& screen = history();
    selectChange(ref);
    screen.bt_cetak->click();
    const QRegularExpressionMatch printed = QRegularExpression("Dicetak (\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d)")
                                                .match(pdfText(screen.LastCertificate));
    ASSERT_TRUE(printed.hasMatch());
    const QDateTime printedAt = QDateTime::fromString(printed.captured(1), "dd/MM/yyyy HH:mm:ss");
    // The printed time must fall within ten minutes after execution, which a time taken from the
    // PC clock would miss.
    EXPECT_GE(printedAt, executed);
    EXPECT_LT(executed.secsTo(printedAt), 600);
}

TEST_F(ChangeHistory, UndoRestoresTheExactBeforeImageThroughItsOwnApproval)
{
    const QStringList before = rowsOf(kTable);
    const QString ref = changeThreeRows();
    ASSERT_NE(rowsOf(kTable), before);
    const int requests = scalar("SELECT COUNT(*) FROM rwn_online.flg_otorisasi").toInt();

    undo(ref);
    EXPECT_EQ(rowsOf(kTable), before); // update, insert and delete put back exactly
    // Three statements each affecting one row give "3 row(s) affected".
    EXPECT_EQ(m_notifier->texts(NoticeInformation).last(),
              "Perubahan " + ref + " telah dibatalkan...\r\n\r\n3 row(s) affected");
    // Its own approval, record and hash, linked to the change it undoes.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM rwn_online.flg_otorisasi").toInt(), requests + 1);
    // The undo gets its own approval request, whose subject names the undone reference, the RFM
    // and its subject.
    EXPECT_EQ(scalar("SELECT CONCAT(subject, '|', otorisasi) FROM rwn_online.flg_otorisasi ORDER BY id DESC LIMIT 1"),
              "Batalkan Perubahan " + ref + ", No. RFM=" + m_rfm + " Penambahan hari libur cuti bersama|1");
    const QString undoRef = scalar("SELECT reference FROM rwn_online.tvx_change WHERE undo_of = '" + ref + "'");
    ASSERT_FALSE(undoRef.isEmpty());
    // The undo runs the inverse actions in reverse order, Insert for the delete, Delete for the
    // insert, Update for the update, each affecting one row.
    EXPECT_EQ(scalar("SELECT CONCAT(aksi, '|', officer, '|', decider_id, '|', statement_rows) FROM "
                     "rwn_online.tvx_change WHERE reference = '" +
                     undoRef + "'"),
              "Insert,Delete,Update|officer|2|1,1,1");
    const QString server = scalar("SELECT CONCAT(@@hostname, ':', @@port)");
    // The undo's hash is computed the same way as the original change's, from its own stored
    // script.
    EXPECT_EQ(scalar("SELECT change_hash FROM rwn_online.tvx_change WHERE reference = '" + undoRef + "'"),
              ChangeHash(ApprovedChangeOfScript(
                  server, "rwn_online",
                  scalar("SELECT script FROM rwn_online.tvx_change WHERE reference = '" + undoRef + "'"), {1, 1, 1})));
    // Two new log_support rows are expected across the change and its undo.
    EXPECT_EQ(newRows("rwn_online", "log_support", "aksi").size(), 2);

    // Undone once is enough.
    undo(ref, false);
    // A second undo is refused and names the change that undid it.
    EXPECT_EQ(m_notifier->texts(NoticeWarning).last(),
              "Perubahan " + ref + " sudah dibatalkan oleh " + undoRef + "...!");
}

TEST_F(ChangeHistory, UndoOfARowChangedSinceIsRefusedAndShowsTheDrift)
{
    const QString ref = changeThreeRows();
    // The rows with id 2 and the new id now differ from the change's results; the row with id 3 is
    // still deleted, as the change left it.
    run("UPDATE " + kTable + " SET keterangan = 'Diubah lagi' WHERE id = 2");
    const QString newId = scalar("SELECT MAX(id) FROM " + kTable);
    run("UPDATE " + kTable + " SET tgl = '2026-12-25' WHERE id = " + newId);
    const QStringList changedSince = rowsOf(kTable);
    const int requests = scalar("SELECT COUNT(*) FROM rwn_online.flg_otorisasi").toInt();

    undo(ref, false);
    ASSERT_FALSE(m_notifier->texts(NoticeWarning).isEmpty());
    const QString drift = m_notifier->texts(NoticeWarning).last();
    EXPECT_TRUE(
        drift.startsWith("Perubahan " + ref + " tidak dapat dibatalkan: data telah berubah sejak perubahan itu.\r\n"));
    EXPECT_TRUE(
        drift.contains(kTable + " [id = " + newId + "] kolom tgl: hasil perubahan 2026-12-24, sekarang 2026-12-25"))
        << drift.toStdString();
    EXPECT_TRUE(drift.contains(kTable + " [id = 2] kolom keterangan: hasil perubahan Cuti 'bersama' \\ é, "
                                        "sekarang Diubah lagi"))
        << drift.toStdString();
    // The deleted row is still absent, so it shows no drift and is not listed.
    EXPECT_FALSE(drift.contains("[id = 3]")) << drift.toStdString();
    // Nothing asked, sent or changed.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM rwn_online.flg_otorisasi").toInt(), requests);
    EXPECT_EQ(rowsOf(kTable), changedSince);
    // Only the original change is recorded, so nothing was written for the refused undo.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM rwn_online.tvx_change"), "1");
}

TEST_F(ChangeHistory, TheRequesterCannotApproveTheirOwnUndo)
{
    const QString ref = changeThreeRows();
    const QStringList changed = rowsOf(kTable);
    history();
    selectChange(ref);
    m_notifier->answerNext(true); // "Yakin membatalkan perubahan ... ?"
    // The dialog handler adds the requesting officer, id "3", to the approver list, tries Save,
    // which is refused, then cancels.
    m_modal->onNext([](QDialog& dialog) {
        auto& d = static_cast<Tfr_OtorisasiCetak&>(dialog);
        d.cb_otorisator->addItem("officer", "3"); // put on the list by hand
        d.cb_otorisator->setCurrentIndex(d.cb_otorisator->findText("officer"));
        d.btlb_Save->click();
        d.btlb_Cancel->click();
    });
    m_history->bt_batalkan->click();
    // The refusal is shown exactly once and is the last warning.
    EXPECT_EQ(m_notifier->texts(NoticeWarning).count(kSelfApprovalRefused), 1);
    EXPECT_EQ(m_notifier->texts(NoticeWarning).last(), kSelfApprovalRefused);
    EXPECT_EQ(rowsOf(kTable), changed);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM rwn_online.tvx_change"), "1");
}

TEST_F(ChangeHistory, AChangeThatDoesNotCommitLeavesNoHistory)
{
    Connection& core = CreateDataModule().MyCon2;
    // The history tables exist in rwn_online but not in sync_cbs.
    EXPECT_TRUE(ChangeHistoryInstalled(core, "rwn_online"));
    EXPECT_FALSE(ChangeHistoryInstalled(core, "sync_cbs"));

    executeTable("hari_libur", "id IN (1,2)");
    m_form->bt_edit->click();
    typeIntoCell(0, "keterangan", "Tidak jadi");
    selectRow(1);
    m_notifier->answerNext(true);
    // Someone changes the row while the request waits: the guarded UPDATE
    // finds no row, and the whole script, history included, rolls back.
    m_modal->onNext(ApproverDecides(
        true, {}, [this](Tfr_OtorisasiCetak&) { run("UPDATE " + kTable + " SET keterangan = 'Sela' WHERE id = 1"); }));
    // The callback changes row 1 while the approval dialog is open, so the save's guarded UPDATE
    // finds no matching row and the script rolls back, history included.
    m_form->bt_save->click();
    // The concurrent value survives and neither history table has any rows.
    EXPECT_EQ(scalar("SELECT keterangan FROM " + kTable + " WHERE id = 1"), "Sela");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM rwn_online.tvx_change"), "0");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM rwn_online.tvx_change_row"), "0");
}

TEST_F(ChangeHistory, RowsAddedWithTheSameValuesKeepTheirOwnGeneratedKeys)
{
    const QStringList before = rowsOf(kTable);
    executeTable("hari_libur", "id = 1");
    // Two new rows with identical values; selecting row 0 after each moves off the new row before
    // the next insert.
    for (int i = 0; i < 2; ++i) {
        m_form->bt_insert->click();
        const int fresh = m_form->MyQSupportTable.rowCount() - 1;
        typeIntoCell(fresh, "tgl", "2026-12-30");
        typeIntoCell(fresh, "keterangan", "Sama");
        selectRow(0);
    }
    m_notifier->answerNext(true);
    approverDecides(true);
    m_form->bt_save->click();
    const QStringList added = rowsOf(kTable + " WHERE keterangan = 'Sama'");
    ASSERT_EQ(added.size(), 2);
    const QString ref = scalar("SELECT reference FROM rwn_online.tvx_change");
    // Each insert record carries its own generated id, so the undo can delete each row by key even
    // though the values are the same.
    EXPECT_EQ(lines(rowsOf("rwn_online.tvx_change_row", "statement_no")),
              lines({ref + "|1|" + kTable + "|Insert|{\"id\": \"" + added[0].section(u'|', 0, 0) +
                         "\"}|{}|{\"keterangan\":\"Sama\",\"tgl\":\"2026-12-30\"}|[[\"id\",\"int\"],"
                         "[\"tgl\",\"date\"],[\"keterangan\",\"text\"]]",
                     ref + "|2|" + kTable + "|Insert|{\"id\": \"" + added[1].section(u'|', 0, 0) +
                         "\"}|{}|{\"keterangan\":\"Sama\",\"tgl\":\"2026-12-30\"}|[[\"id\",\"int\"],"
                         "[\"tgl\",\"date\"],[\"keterangan\",\"text\"]]"}));
    undo(ref);
    EXPECT_EQ(rowsOf(kTable), before);
}

TEST_F(ChangeHistory, AnotherInstallationKeepsItsOwnHistoryAndOneWithoutTheTablesSavesAsBefore)
{
    const ConnectionSettings server = ServerSettings();
    // Stores the server's encrypted credentials in row 1 of app_support, so that choosing
    // connection 1 can log in and edit rwn_cabang2.
    run("UPDATE rwn_online.app_support SET con_user='" + EncryptText(server.user) + "', con_pass='" +
        EncryptText(server.password) + "' WHERE id=1");
    keepTable("rwn_cabang2", "hari_libur");
    const QString table = "rwn_cabang2.hari_libur";
    auto editFirstRow = [&](const QString& text) {
        chooseConnection(1);
        executeTable("hari_libur", "id IN (1,2)");
        m_form->bt_edit->click();
        typeIntoCell(0, "keterangan", text);
        selectRow(1);
        m_notifier->answerNext(true);
        approverDecides(true);
        m_form->bt_save->click();
    };

    editFirstRow("Cabang satu");
    EXPECT_EQ(scalar("SELECT keterangan FROM " + table + " WHERE id = 1"), "Cabang satu");
    EXPECT_EQ(rowsOf("rwn_cabang2.tvx_change", "reference").size(), 1);
    EXPECT_EQ(scalar("SELECT CONCAT(db_name, '|', tabel, '|', aksi) FROM rwn_cabang2.tvx_change"),
              "rwn_cabang2|" + table + "|Update");
    EXPECT_EQ(scalar("SELECT new_values FROM rwn_cabang2.tvx_change_row"), "{\"keterangan\":\"Cabang satu\"}");
    // History goes to the database the change is made in; rwn_online has no record of it.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM rwn_online.tvx_change"), "0");

    // Without the tables (a fresh session finds them missing) the change and
    // its log row are written as they always were.
    run("DELETE FROM rwn_cabang2.tvx_change_row");
    run("DELETE FROM rwn_cabang2.tvx_change");
    run("DELETE FROM rwn_cabang2.tvx_change_statement");
    // Only tvx_change and tvx_change_row are dropped; the support screen is reopened so its new
    // session checks the tables again.
    run("DROP TABLE rwn_cabang2.tvx_change, rwn_cabang2.tvx_change_row");
    m_form = openScreen<Tfr_SupportTable>("RFM Support Table");
    editFirstRow("Cabang dua");
    // The dropped tables are recreated after the save, with the same structure as in rwn_online.
    run("CREATE TABLE rwn_cabang2.tvx_change LIKE rwn_online.tvx_change");
    run("CREATE TABLE rwn_cabang2.tvx_change_row LIKE rwn_online.tvx_change_row");
    EXPECT_EQ(scalar("SELECT keterangan FROM " + table + " WHERE id = 1"), "Cabang dua");
    // Both edits are logged, the one with history and the one without.
    EXPECT_EQ(newRows("rwn_cabang2", "log_support", "aksi"), (QStringList{"Update", "Update"}));
    // Clears the credentials written at the start of the test.
    run("UPDATE rwn_online.app_support SET con_user='', con_pass='' WHERE id=1");
}

// Text keys, NULLs, empty texts and decimals come back exactly, each change
// undone on its own.
TEST_F(ChangeHistory, UndoRestoresTextKeysNullsAndDecimals)
{
    keepTable("rwn_online", "nasabah");
    keepTable("rwn_online", "tabung");
    const QString customers = "rwn_online.nasabah";
    const QString savings = "rwn_online.tabung";
    const QStringList customersBefore = rowsOf(customers, "nasabah_id");
    const QStringList savingsBefore = rowsOf(savings, "no_rekening");
    const QString account = scalar("SELECT MIN(no_rekening) FROM " + savings);

    executeTable("nasabah", "nasabah_id IN ('001000001', '001000002')");
    const int first = rowWith("nasabah_id", "001000001");
    selectRow(first);
    m_form->bt_edit->click();
    QAbstractItemModel* cells = m_form->cxGridDBTableView1->sourceModel();
    // Setting an empty QVariant stores NULL in tgl_lahir, unlike typing, and the next line stores
    // empty text in alamat, so the undo must tell the two apart.
    ASSERT_TRUE(cells->setData(cells->index(first, m_form->MyQSupportTable.fieldIndex("tgl_lahir")), QVariant()));
    typeIntoCell(first, "alamat", "");
    selectRow(rowWith("nasabah_id", "001000002"));
    m_form->bt_insert->click();
    const int fresh = m_form->MyQSupportTable.rowCount() - 1;
    typeIntoCell(fresh, "nasabah_id", "999000001");
    typeIntoCell(fresh, "nama_nasabah", "NASABAH BARU");
    typeIntoCell(fresh, "kode_kantor", "001");
    selectRow(0);
    selectRow(rowWith("nasabah_id", "001000002"));
    m_notifier->answerNext(true);
    m_form->bt_delete->click();
    m_notifier->answerNext(true);
    approverDecides(true);
    m_form->bt_save->click();
    // IFNULL turns the NULL date into "NULL" and the empty alamat leaves nothing after the
    // separator, giving "NULL|".
    EXPECT_EQ(scalar("SELECT CONCAT_WS('|', IFNULL(tgl_lahir, 'NULL'), alamat) FROM " + customers +
                     " WHERE nasabah_id = '001000001'"),
              "NULL|");
    const QString customerChange = scalar("SELECT MAX(reference) FROM rwn_online.tvx_change");

    m_notifier->answerNext(true); // "Anda ingin Reset Query Support ?"
    // Resetting and clearing the table name lets the next table be loaded for a separate change.
    m_form->bt_reset->click();
    m_form->nama_table->clear();
    executeTable("tabung", "no_rekening = '" + account + "'");
    m_form->bt_edit->click();
    typeIntoCell(0, "suku_bunga", "3.75");
    m_notifier->answerNext(true);
    approverDecides(true);
    m_form->bt_save->click();
    EXPECT_EQ(scalar("SELECT suku_bunga FROM " + savings + " WHERE no_rekening = '" + account + "'"), "3.75");
    const QString savingsChange = scalar("SELECT MAX(reference) FROM rwn_online.tvx_change");
    ASSERT_NE(savingsChange, customerChange);

    // Each change is undone on its own, and each table's rows must match their state before the
    // changes.
    undo(customerChange);
    EXPECT_EQ(lines(rowsOf(customers, "nasabah_id")), lines(customersBefore));
    undo(savingsChange);
    EXPECT_EQ(lines(rowsOf(savings, "no_rekening")), lines(savingsBefore));
}

} // namespace
