/*
 * Drives the support table's typed WHERE through its form and checks what reaches the server. Most
 * tests type a condition into script_where, click bt_execute, and then inspect four things: the
 * warnings the notifier collected, whether the table opened, the modal boxes shown, and the state
 * left on the server or in the SQL error file. A refused condition must give exactly one warning
 * naming the refused construct and must leave the table closed. The limit tests write installation
 * values first and then read them back through SupportWhereLimits or a run.
 */
#include "SupportTableFixture.h"

#include "foundation/config/InstallSettings.h"
#include "foundation/config/Session.h"
#include "foundation/db/SqlExec.h"
#include "foundation/db/Tdm_bpr1.h"
#include "support/WhereGuard.h"

#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace tvx;
using namespace tvx::test;

namespace {

// The typed WHERE of the support table: what is refused before it is sent,
// the limits it runs under, and how a failing condition is reported.
class SupportWhere : public SupportTableFixture {
protected:
    // Every test starts on hari_libur with the officer's own RFM number filled in, so the RFM
    // check passes unless a test overwrites no_rfm.
    void SetUp() override
    {
        SupportTableFixture::SetUp();
        pickTable("hari_libur");
        m_form->no_rfm->setText(ownRfm());
    }
    // The whole condition text is replaced before the click, so nothing from an earlier case
    // carries into the next run.
    void execute(const QString& condition)
    {
        m_form->script_where->setPlainText(condition);
        m_form->bt_execute->click();
    }
    // The table counts as open when the grouping panel is disabled; no other flag is read.
    bool opened() const { return !m_form->cxGroupPanel->isEnabled(); }
    QString errorFile() const
    {
        // A missing or unreadable error file gives an empty string, so the contains() checks on it
        // hold when nothing was logged.
        QFile f(SqlErrorFile());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
};

TEST_F(SupportWhere, RefusedConditionsAreNeverSent)
{
    // The function rewrites every hari_libur row, so a refused call that did reach the server
    // would show up in the row comparison after the loop.
    run("DROP FUNCTION IF EXISTS rwn_online.tvx_tandai");
    run("CREATE FUNCTION rwn_online.tvx_tandai(x INT) RETURNS INT MODIFIES SQL DATA "
        "BEGIN UPDATE rwn_online.hari_libur SET keterangan='diubah'; RETURN x; END");
    keepTable("rwn_online", "hari_libur");
    // Snapshot taken after the function exists and before any case runs, so any change made by a
    // case shows in the final comparison.
    const QStringList before = rowsOf("rwn_online.hari_libur");
    const QString prefix = "Maaf, Script WHERE tidak boleh memuat ";
    const struct {
        QString condition;
        QString what;
    } cases[] = {
        {"1=0 UNION SELECT user_name, password, 1, 1 FROM rwn_online.user", "UNION"},
        {"1=0 /*! union */ SELECT 1", "komentar berversi /*!"},
        {"1=1 INTO OUTFILE '/tmp/tvx_where.txt'", "INTO OUTFILE"},
        {"1=1 INTO DUMPFILE '/tmp/tvx_where.bin'", "INTO DUMPFILE"},
        {"tvx_tandai(1)=1", "fungsi tvx_tandai"},
        {"id IN (SELECT rwn_online.`TVX_TANDAI` (id))", "fungsi rwn_online.TVX_TANDAI"},
        {"1=1 LIMIT 100001", "LIMIT di atas batas 100,000 baris"},
        {"1=1 LIMIT 5, 200000", "LIMIT di atas batas 100,000 baris"},
    };
    // Notices are cleared per case so each expectation sees only that case's warning.
    for (const auto& c : cases) {
        m_notifier->notices.clear();
        execute(c.condition);
        // The message names the construct as written, for example the backtick-quoted upper-case
        // call is named "fungsi rwn_online.TVX_TANDAI", and "LIMIT 5, 200000" is refused because
        // 200000 rows is above the 100,000 cap even after the offset.
        EXPECT_EQ(m_notifier->texts(NoticeWarning), QStringList{prefix + c.what + ", data tidak dibuka...!"})
            << c.condition.toStdString();
        EXPECT_FALSE(opened()) << c.condition.toStdString();
    }
    // Unchanged rows and no OUTFILE on disk show that neither the function nor the file write ran.
    EXPECT_EQ(rowsOf("rwn_online.hari_libur"), before);
    EXPECT_FALSE(QFile::exists("/tmp/tvx_where.txt"));

    // The same words inside texts and comments, and a LIMIT within the cap, are fine.
    m_notifier->notices.clear();
    // Every refused word sits inside a quoted string or after #, and LIMIT 2 is under the cap, so
    // the guard has to skip literals and comments rather than search the raw text.
    execute("keterangan <> 'union; tvx_tandai(1) INTO OUTFILE' # UNION\nLIMIT 2");
    EXPECT_TRUE(opened());
    EXPECT_TRUE(m_notifier->notices.isEmpty());
    // Dropped at the end so the next run can create it again.
    run("DROP FUNCTION rwn_online.tvx_tandai");
}

// What an officer could read or hold through the condition beyond the rows
// of the chosen table: everything outside the allowed expressions is refused
// before anything is sent, naming it; the conditions the desk uses every day
// keep opening.
TEST_F(SupportWhere, OnlyTheAllowedExpressionsAreSent)
{
    const QString prefix = "Maaf, Script WHERE tidak boleh memuat ";
    const QString lockName = "rwn_online.sp_jobtodo_runner";
    // Removed first so the log checks at the end see only what this test wrote.
    QFile::remove(SqlErrorFile());
    // The stored digest is fetched so the end can check that no part of it reached the error file;
    // the assert keeps that check from passing on an empty value.
    const QString digest = scalar("SELECT password FROM rwn_online.user WHERE user = 'kadivit'");
    ASSERT_FALSE(digest.isEmpty());
    const struct {
        QString condition;
        QString refused; // what the message names; empty: it opens
    } cases[] = {
        {"id IN (SELECT EXTRACTVALUE(1, CONCAT(0x7e, (SELECT password FROM rwn_online.user "
         "WHERE user = 'kadivit'))))",
         "fungsi EXTRACTVALUE"},
        {"1=1 LOCK IN SHARE MODE", "LOCK IN SHARE MODE"},
        {"1=1 FOR UPDATE", "FOR UPDATE"},
        {"id IN (SELECT id FROM hari_libur FOR UPDATE SKIP LOCKED)", "FOR UPDATE"},
        {"GET_LOCK('" + lockName + "', 0) = 1", "fungsi GET_LOCK"},
        {"LOAD_FILE('/etc/hostname') IS NOT NULL", "fungsi LOAD_FILE"},
        {"(@tvx_id := id) > 0", "variabel @tvx_id"},
        {"@@hostname <> ''", "variabel @@hostname"},
        {"SLEEP(1) = 0", "fungsi SLEEP"},
        {"BENCHMARK(100, MD5('x')) = 0", "fungsi BENCHMARK"},
        {"keterangan = PASSWORD('rahasia')", "fungsi PASSWORD"},
        {"tvx_udf(id) = 1", "fungsi tvx_udf"},
        {"rwn_online.get_tgl() IS NOT NULL", "fungsi rwn_online.get_tgl"},
        {"CURRENT_USER LIKE '%'", "fungsi CURRENT_USER"},
        {"id = 1 /*!50000 OR 1=1 */", "komentar berversi /*!50000"},
        {"id IN (SELECT 1 FROM rwn_online.flg_otorisasi)",
         "table rwn_online.flg_otorisasi (tidak terdaftar di sys_tabel_support)"},
        {"id IN (SELECT 1 FROM information_schema.TABLES)",
         "table information_schema.TABLES (tidak terdaftar di sys_tabel_support)"},
        {"EXISTS (SELECT 1 FROM hari_libur h JOIN (transaksi_detail d) ON 1=1)",
         "table rwn_online.transaksi_detail (tidak terdaftar di sys_tabel_support)"},
        {"id = 1; DELETE FROM hari_libur", "tanda ; (lebih dari satu perintah)"},
        {"NEXT VALUE FOR rwn_online.seq_x > 0", "NEXT VALUE FOR"},
        {"DATE (tgl) = '2026-01-01'", "spasi sebelum tanda ( pada fungsi DATE"},
        // Every day's conditions.
        {"tgl >= '2026-01-01' AND tgl < DATE_ADD('2026-01-01', INTERVAL 1 YEAR)", ""},
        {"id IN (1, 2, 3)", ""},
        {"keterangan LIKE '%MASEHI%' OR keterangan NOT LIKE 'x%' ESCAPE '!'", ""},
        {"tgl BETWEEN '2020-01-01' AND CURDATE() + INTERVAL 10 YEAR", ""},
        {"id IN (SELECT h.id FROM rwn_online.hari_libur AS h JOIN parameter p ON p.`value` IS NOT NULL "
         "WHERE YEAR(h.tgl) > 2000 GROUP BY h.id HAVING COUNT(*) > 0)",
         ""},
        {"NOT EXISTS (SELECT 1 FROM rwn_online.parameter WHERE id = 'x') AND id > ALL (SELECT 0)", ""},
        {"keterangan IS NOT NULL AND CAST(id AS CHAR) <> '' ORDER BY tgl DESC, id LIMIT 10", ""},
        {"MONTH(tgl) = 1 AND COALESCE(keterangan, '') <> '' AND CHAR_LENGTH(TRIM(keterangan)) > 3", ""},
        {"CASE WHEN id > 2 THEN 1 ELSE 0 END = 1 OR (id, tgl) IN ((1, '2026-01-01'))", ""},
        {"keterangan = _utf8mb4'x' COLLATE utf8mb4_bin OR id = 0x10 OR id = -1.5e0", ""},
        {"id = 1 -- komentar\n OR id = 2 # lagi\n OR /* blok */ id = 3", ""},
    };
    // The cases run in order on one form; the refused ones must stop before sending, and the
    // allowed ones must open.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.condition.toStdString());
        m_notifier->notices.clear();
        // An allowed case leaves the table open, so it is reset after a yes to the confirmation;
        // this way opened() after the next execute reflects only that case.
        if (opened()) {
            m_notifier->answerNext(true); // "Anda ingin Reset Query Support ?"
            m_form->bt_reset->click();
        }
        // A server error would add a modal box, so an equal count afterwards means refused cases
        // stopped before sending and allowed ones ran without error.
        const qsizetype boxes = m_modal->shown.size();
        execute(c.condition);
        if (c.refused.isEmpty()) {
            EXPECT_TRUE(opened());
            // An allowed condition may match no rows; the only warning it may raise is the no-data
            // one.
            for (const QString& w : m_notifier->texts(NoticeWarning))
                EXPECT_EQ(w, "Tidak ada data...!");
        } else {
            EXPECT_EQ(m_notifier->texts(NoticeWarning), QStringList{prefix + c.refused + ", data tidak dibuka...!"});
            EXPECT_FALSE(opened());
        }
        EXPECT_EQ(m_modal->shown.size(), boxes); // no server error box
    }
    // Nothing of it stays behind: no lock held, no digest in a log.
    EXPECT_EQ(scalar("SELECT IS_FREE_LOCK('" + lockName + "')"), "1");
    // Only the first eight characters of the digest are searched, enough to catch it being logged
    // in any form that keeps its start.
    EXPECT_FALSE(errorFile().contains(digest.left(8)));
    EXPECT_FALSE(errorFile().contains("rahasia"));
    Connection& con = CreateDataModule().MyCon2;
    // An unset @tvx_id on MyCon2 shows the assignment case never ran there.
    EXPECT_TRUE(con.scalar("SELECT @tvx_id").isEmpty());
}

// The limits come from the installation with a bound in the program: the
// configuration file can lower them, never raise them past the bound.
TEST_F(SupportWhere, TheLimitsHaveAnUpperBound)
{
    // Expected results per pair: empty values give the defaults of 30 s and 100000 rows; 86400 s
    // is cut to 60 s and 100000000 rows to 100000; 5 and 50 are taken as given; 0, -1, "x" and
    // "1e9" give 30 s and 100000 rows.
    const struct {
        const char* seconds;
        const char* rows;
        int wantSeconds;
        qint64 wantRows;
    } cases[] = {
        {"", "", 30, 100000},    {"86400", "100000000", 60, 100000}, {"5", "50", 5, 50},
        {"0", "-1", 30, 100000}, {"x", "1e9", 30, 100000},
    };
    for (const auto& c : cases) {
        // The values are written before each read, and SupportWhereLimits is called again each
        // time, so each case sees its own values.
        SetInstallValue(Var().IniFileName, "WhereTimeLimitSeconds", c.seconds);
        SetInstallValue(Var().IniFileName, "WhereRowLimit", c.rows);
        const WhereLimits limits = SupportWhereLimits();
        EXPECT_EQ(limits.seconds, c.wantSeconds) << c.seconds;
        EXPECT_EQ(limits.rows, c.wantRows) << c.rows;
    }
}

TEST_F(SupportWhere, ASlowConditionIsStoppedByTheTimeLimit)
{
    SetInstallValue(Var().IniFileName, "WhereTimeLimitSeconds", "1");
    QString shown;
    // The handler records the box title and accepts the box so execute can return.
    m_modal->onNext([&shown](QDialog& d) {
        shown = d.windowTitle();
        d.accept();
    });
    // A read of the whitelisted tables that takes far longer than a second.
    execute("(SELECT COUNT(*) FROM nasabah a, nasabah b, nasabah c, nasabah d "
            "WHERE a.nama_nasabah <> d.nama_nasabah) > 0");
    EXPECT_EQ(shown, "Perhatian");
    EXPECT_TRUE(m_modal->texts.last().contains("Pembacaan data dihentikan karena melebihi batas waktu 1 detik."))
        << m_modal->texts.last().toStdString();
    EXPECT_FALSE(opened());
    // The connection is back to its own limit and can write again.
    Connection& con = CreateDataModule().MyCon2;
    // A value of 0 means the session has no statement time limit again once the read ends.
    EXPECT_EQ(con.scalar("SELECT @@session.max_statement_time").toDouble(), 0.0);
    // No transaction is left open, so later writes on this connection are not refused as
    // read-only.
    EXPECT_FALSE(con.inTransaction());
}

TEST_F(SupportWhere, TheRowCapShowsTheFirstRowsAndSaysSo)
{
    SetInstallValue(Var().IniFileName, "WhereRowLimit", "3");
    // The cap is only tested when the table holds more than 3 rows.
    ASSERT_GT(scalar("SELECT COUNT(*) FROM rwn_online.hari_libur").toInt(), 3);
    execute("1=1");
    EXPECT_TRUE(opened());
    EXPECT_EQ(m_form->MyQSupportTable.rowCount(), 3);
    EXPECT_EQ(m_notifier->texts(NoticeWarning),
              QStringList{"Jumlah data mencapai batas 3 baris, yang tampil hanya 3 baris pertama. "
                          "Persempit kondisi WHERE untuk melihat data lainnya...!"});
    // After the read, the session's select limit is back at the server's default maximum rather
    // than the cap of 3.
    EXPECT_EQ(CreateDataModule().MyCon2.scalar("SELECT @@session.sql_select_limit"), "18446744073709551615");
}

TEST_F(SupportWhere, TheConditionReadsInAReadOnlyTransaction)
{
    Connection& con = CreateDataModule().MyCon2;
    {
        // While the scope lives, the connection runs under the limits it was given: 5 s per
        // statement, as the time check below shows.
        ReadOnlyWhereScope scope(con, WhereLimits{5, 10});
        const ExecResult write = con.execute("UPDATE rwn_online.hari_libur SET keterangan=keterangan");
        EXPECT_FALSE(write.ok);
        EXPECT_EQ(write.errorCode, 1792u) << write.errorMessage.toStdString(); // read-only transaction
        EXPECT_EQ(con.scalar("SELECT @@session.max_statement_time").toDouble(), 5.0);
    }
    // Leaving the scope ends the transaction, and a write that touches no rows succeeds again.
    EXPECT_FALSE(con.inTransaction());
    EXPECT_TRUE(con.execute("UPDATE rwn_online.hari_libur SET keterangan=keterangan WHERE 1=0").ok);
}

// A read the server refuses shows the server's words in a box that stays
// until closed, and they go to the error file, with every quoted value that
// is not the officer's own text hidden.
TEST_F(SupportWhere, AFailedReadShowsTheServersWordsWithoutDataUntilClosedAndIsLogged)
{
    const struct {
        QString condition;
        QString server;
    } cases[] = {
        {"tidak_ada = 1", "Unknown column 'tidak_ada' in 'WHERE'"},
        {"EXP(id * 1000) > 0", "DOUBLE value is out of range in '...'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.condition.toStdString());
        QFile::remove(SqlErrorFile());
        // OK is pressed on the next box so execute returns.
        m_modal->onNext(PressMessageBoxButton(QMessageBox::Ok));
        execute(c.condition);
        ASSERT_EQ(m_modal->shown.last(), "Perhatian");
        const QString text = m_modal->texts.last();
        EXPECT_TRUE(text.startsWith("Perhatian: Error saat membuka table rwn_online.hari_libur dengan kondisi (" +
                                    c.condition + ") !"))
            << text.toStdString();
        EXPECT_TRUE(text.endsWith(c.server)) << text.toStdString();
        // The server's error appears only in the box, not as a notifier warning.
        EXPECT_TRUE(m_notifier->texts(NoticeWarning).isEmpty());
        EXPECT_FALSE(opened());
        const QString logged = errorFile();
        EXPECT_TRUE(logged.contains(c.server)) << logged.toStdString();
        EXPECT_TRUE(logged.contains("FROM rwn_online.hari_libur"));
        // The second server text already shows '...' in place of its quoted expression; this check
        // makes sure the expression with its qualified column names is not written to the log
        // either.
        EXPECT_FALSE(logged.contains("exp(`rwn_online`"));
    }
}

TEST_F(SupportWhere, OnlyAnOpenRfmAssignedToTheOfficerOpensOrSends)
{
    const QString message = " bukan RFM terbuka (ASSIGNED dan sudah di-approve) yang di-assign ke Anda...!";
    // One ticket each is looked up: assigned to another officer, not approved, and not in ASSIGNED
    // status. Missing ones come back empty and are skipped.
    const QString others = scalar("SELECT no_rfm FROM ticket_support.rfm_new_detail WHERE assign_to='6' LIMIT 1");
    const QString notApproved =
        scalar("SELECT no_rfm FROM ticket_support.rfm_new_detail WHERE assign_to='3' AND request_type=2 "
               "AND request_status='ASSIGNED' AND NOT approve_by > 0 LIMIT 1");
    const QString done = scalar("SELECT no_rfm FROM ticket_support.rfm_new_detail WHERE assign_to='3' "
                                "AND request_status<>'ASSIGNED' LIMIT 1");
    for (const QString& number :
         {others, notApproved, done, QString("RFM-TIDAK-ADA"), QString("-"), QString("x' OR '1'='1")}) {
        if (number.isEmpty())
            continue; // the demo has no such ticket
        m_notifier->notices.clear();
        m_form->no_rfm->setText(number);
        execute("1=1");
        EXPECT_EQ(m_notifier->texts(NoticeWarning), QStringList{"Maaf, No RFM " + number + message});
        EXPECT_FALSE(opened()) << number.toStdString();
    }
    // Makes sure the two cases the demo must have were not skipped.
    EXPECT_FALSE(others.isEmpty());
    EXPECT_FALSE(done.isEmpty());

    // Query mode: nothing is asked and no request is written.
    const QString requests = scalar("SELECT COUNT(*) FROM rwn_online.flg_otorisasi");
    // Index 1 is the query mode, where the text is a statement instead of a condition.
    m_form->cb_jenis_support->setCurrentIndex(1);
    m_form->no_rfm->setText(others);
    m_notifier->notices.clear();
    // The RFM check runs before any question is asked, so the refused statement writes no row to
    // flg_otorisasi.
    execute("UPDATE rwn_online.hari_libur SET keterangan='x' WHERE id=-1;");
    EXPECT_EQ(m_notifier->texts(NoticeWarning), QStringList{"Maaf, No RFM " + others + message});
    EXPECT_TRUE(m_notifier->questions.isEmpty());
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM rwn_online.flg_otorisasi"), requests);
}

TEST_F(SupportWhere, AFailedKeyReadShowsTheServersErrorAndRefusesChanges)
{
    execute("1=1");
    ASSERT_TRUE(opened());
    Connection& con = CreateDataModule().MyCon2;
    // With the connection closed, the after-open key read fails; reconnecting right after leaves
    // the connection usable for the rest of the test.
    con.close();
    m_form->MyQSupportTableAfterOpen();
    con.reconnect();
    const QStringList warnings = m_notifier->texts(NoticeWarning);
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings.first().startsWith("Gagal membaca primary key table rwn_online.hari_libur: "))
        << warnings.first().toStdString();
    // The warning must carry the server's failure, not the text for a query that has no key.
    EXPECT_FALSE(warnings.first().contains("Query tidak memiliki key"));

    m_notifier->notices.clear();
    // Editing a cell and moving to another row would normally post; here the same key warning
    // repeats, nothing stays pending, and cancel discards the edit.
    m_form->bt_edit->click();
    typeIntoCell(0, "keterangan", "diubah");
    selectRow(1);
    EXPECT_EQ(m_notifier->texts(NoticeWarning), warnings);
    EXPECT_FALSE(m_form->MyQSupportTable.updatesPending());
    m_form->MyQSupportTable.cancel();
}

} // namespace
