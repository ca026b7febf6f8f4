/*
 * Tests the approver's inbox (RunAuthorisationInbox) and the requester's side
 * (RunAuthorisedExecution), which meet in flg_otorisasi. Inbox tests write pending rows through
 * RequestStore and queue what the confirmation dialog and the password prompt will do. They then
 * run one inbox pass and read back the row as otorisasi|keterangan, where 0 is pending, 1 approved
 * and 2 rejected. AuthorisedRun tests request a probe INSERT, with the decision supplied by a
 * queued handler, and check the probe table, the stored body and user_log. RoundTrip does the same
 * with a separate approver process.
 */
#include "ApproverCopy.h"
#include "ApproverDecides.h"
#include "AuthorisationFixture.h"

#include "authorisation/AuthorisationInbox.h"
#include "authorisation/AuthorisedExecution.h"
#include "authorisation/RequestStore.h"
#include "authorisation/Tfr_KonfirmasiOtorisasi.h"
#include "authorisation/Tfr_OtorisasiCetak.h"
#include "foundation/config/Session.h"
#include "foundation/db/SqlExec.h"
#include "foundation/db/Tdm_bpr1.h"
#include "widgets/KeyValueList.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

using namespace tvx;
using namespace tvx::test;

namespace {

// The module filter set in SetUp; a request whose modul is in this list, such as CUTI, is skipped
// by the inbox.
const QString kDefaultFilter = "\"SIC\", \"CUTI\", \"LEMBUR\", \"LAMBAT\", \"IJIN ABSEN\", \"EMRF\", \"EPRF\"";

class Inbox : public AuthorisationFixture {
protected:
    void SetUp() override
    {
        AuthorisationFixture::SetUp();
        loginAs("kadivit");
        Var().FilterOtorisasi = kDefaultFilter;
        // The approver profile names kadivit, who is user id 2 throughout these tests.
        Var().ApproverProfile = "2;kadivit";
    }

    // Writes one pending request from user 2, dated daysBack days before the system date at 09:00,
    // and returns its id; the insert must succeed.
    QString request(const QString& modul, int daysBack = 0, const QString& pesan = "Transaksi=X")
    {
        RequestStore store(AuthorisationTarget::Core());
        RequestRow row;
        row.id = store.nextId();
        row.userId = "2";
        row.modul = modul;
        row.pesan = pesan;
        row.subject = "X";
        row.tgl = Var().SystemDate.addDays(-daysBack);
        row.jam = QTime(9, 0);
        EXPECT_TRUE(store.insertPending(row));
        return row.id;
    }
    QString state(const QString& id)
    {
        // COALESCE turns a NULL keterangan into "", so an undecided row reads "0|".
        return scalar("SELECT CONCAT(otorisasi,'|',COALESCE(keterangan,'')) FROM flg_otorisasi WHERE id=" + id);
    }
};

TEST_F(Inbox, ApprovesTheRequestOfTheDay)
{
    const QString id = request("SIMPAN_TRANSAKSI_SUPPORT");
    QStringList shownBody;
    // Queued before the pass. It runs when the inbox opens the confirmation dialog, records the
    // body the dialog shows, and confirms.
    m_modal->onNext([&](QDialog& dialog) {
        auto& k = static_cast<Tfr_KonfirmasiOtorisasi&>(dialog);
        // The inbox has already started the countdown when the dialog appears.
        EXPECT_TRUE(k.Timer1->isActive());
        shownBody = k.lst_data_konfirmasi->lines();
        k.btlb_Save->click();
    });
    m_notifier->inputNext(QString("kadivit123"));
    RunAuthorisationInbox();
    EXPECT_EQ(shownBody, QStringList{"Transaksi=X"});
    // A single warning announces the incoming request.
    EXPECT_EQ(m_notifier->texts(NoticeWarning), QStringList{"Request Authorization Incoming..., please standby..."});
    EXPECT_EQ(state(id), "1|");
}

TEST_F(Inbox, TicksAndDecidesWhileAScreenWaitsForTheCoreConnection)
{
    const QString id = request("SIMPAN_TRANSAKSI_SUPPORT");
    Connection& core = CreateDataModule().MyCon2;
    // Reports whether the core connection's thread is inside SLEEP(20), as seen from the server's
    // process list through the fixture's own connection.
    auto sleeping = [&] {
        return scalar("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID=" +
                      QString::number(core.threadId()) + " AND INFO LIKE '%SLEEP(20)%'")
            .toInt();
    };
    m_modal->onNext([](QDialog& dialog) { static_cast<Tfr_KonfirmasiOtorisasi&>(dialog).btlb_Save->click(); });
    m_notifier->inputNext(QString("kadivit123"));
    // The inbox's tick comes while a screen's handler waits for a long
    // statement on the core connection.
    QString decidedMeanwhile;
    int stillSleeping = 0;
    QTimer tick;
    // Each 20 ms tick does nothing until the sleep is under way. It then runs one inbox pass,
    // records the decision, checks that the core connection is still sleeping, and cancels the
    // statement so the test does not wait 20 s.
    QObject::connect(&tick, &QTimer::timeout, [&] {
        if (!decidedMeanwhile.isEmpty() || sleeping() == 0)
            return;
        RunAuthorisationInbox();
        decidedMeanwhile = state(id);
        stillSleeping = sleeping();
        core.cancelRunning(); // the screen's officer gives up
    });
    tick.start(20);
    // The timer fires during this call, so the wait lets events through; the cancel from the tick
    // makes the call throw DbError.
    EXPECT_THROW(GetValueCore("SELECT SLEEP(20)"), DbError);
    tick.stop();
    EXPECT_EQ(decidedMeanwhile, "1|");
    // The decision was written while the core connection's sleep was still running.
    EXPECT_EQ(stillSleeping, 1);
}

TEST_F(Inbox, RejectsWithTheReasonAndLeavesUndecidedRequestsPending)
{
    const QString id = request("SIMPAN_TRANSAKSI_SUPPORT");
    m_modal->onNext([](QDialog& dialog) {
        auto& k = static_cast<Tfr_KonfirmasiOtorisasi&>(dialog);
        k.alasan->setPlainText("Tanpa RFM");
        k.btlb_Cancel->click();
    });
    m_notifier->inputNext(QString("salah"));
    // Answers the wrong-password message box; the dialog then closes undecided.
    m_modal->onNext(PressMessageBoxButton(QMessageBox::Ok));
    RunAuthorisationInbox();
    EXPECT_EQ(state(id), "0|"); // wrong password: undecided, offered again

    m_modal->onNext([](QDialog& dialog) {
        auto& k = static_cast<Tfr_KonfirmasiOtorisasi&>(dialog);
        k.alasan->setPlainText("Tanpa RFM");
        k.btlb_Cancel->click();
    });
    m_notifier->inputNext(QString("kadivit123"));
    RunAuthorisationInbox();
    // With the right password, the reason is stored in keterangan.
    EXPECT_EQ(state(id), "2|Tanpa RFM");
}

TEST_F(Inbox, ARejectionNeedsAReason)
{
    const QString id = request("SIMPAN_TRANSAKSI_SUPPORT");
    bool stayedOpen = false;
    m_modal->onNext([&](QDialog& dialog) {
        auto& k = static_cast<Tfr_KonfirmasiOtorisasi&>(dialog);
        // Whitespace alone counts as no reason.
        k.alasan->setPlainText("  \n ");
        k.btlb_Cancel->click(); // no reason: refused before the password
        // The refusal kept the dialog open and undecided, and it stopped the countdown.
        stayedOpen = k.isVisible() && k.Tag() == 1 && !k.Timer1->isActive();
        k.alasan->setPlainText("Tanpa RFM");
        k.btlb_Cancel->click();
    });
    m_notifier->inputNext(QString("kadivit123"));
    RunAuthorisationInbox();
    EXPECT_TRUE(stayedOpen);
    // The missing-reason warning appears once, for the blank attempt only.
    EXPECT_EQ(m_notifier->texts(NoticeWarning).filter(kRejectReasonMissing).size(), 1);
    EXPECT_EQ(m_notifier->prompts, QStringList{"Password"}); // asked once, after the reason
    EXPECT_EQ(state(id), "2|Tanpa RFM");
}

TEST_F(Inbox, AnUnreachableInstallationWarnsOncePerFailureStreak)
{
    const QString failed = "Connect ke Server DB tidak_ada GAGAL...!";
    // Runs n inbox passes and returns every GAGAL warning so far, not only those from these
    // passes.
    auto passes = [this](int n) {
        for (int i = 0; i < n; ++i)
            RunAuthorisationInbox();
        return m_notifier->texts(NoticeWarning).filter("GAGAL");
    };
    // Pointing con_db_cbs of app_support row 1 at a missing database makes each pass fail to
    // connect.
    run("UPDATE rwn_online.app_support SET con_db_cbs='tidak_ada' WHERE id=1");
    // Three failing passes warn only once.
    EXPECT_EQ(passes(3), QStringList{failed});
    run("UPDATE rwn_online.app_support SET con_db_cbs='rwn_cabang2' WHERE id=1");
    EXPECT_EQ(passes(1), QStringList{failed}); // reached again: quiet
    run("UPDATE rwn_online.app_support SET con_db_cbs='tidak_ada' WHERE id=1");
    // Two new failures add one warning, for two in all.
    EXPECT_EQ(passes(2), (QStringList{failed, failed})); // a new streak warns again
    run("UPDATE rwn_online.app_support SET con_db_cbs='rwn_cabang2' WHERE id=1");
    passes(1);
    // The failure never appears as an information notice.
    EXPECT_TRUE(m_notifier->texts(NoticeInformation).filter("GAGAL").isEmpty());
}

TEST_F(Inbox, IgnoresFilteredModulesAndEarlierDays)
{
    const QString filtered = request("CUTI");
    const QString yesterday = request("SIMPAN_TRANSAKSI_SUPPORT", 1);
    RunAuthorisationInbox(); // no dialog may open
    // Both rows stay pending: CUTI is in kDefaultFilter, and the other row is dated before the
    // system date.
    EXPECT_EQ(state(filtered), "0|");
    EXPECT_EQ(state(yesterday), "0|");
}

TEST_F(Inbox, TheApproversOwnRequestIsNeverShown)
{
    // "Nama User=KADIVIT" in upper case still matches the logged-in kadivit.
    const QString own = request("SIMPAN_TRANSAKSI_SUPPORT", 0, "Transaksi=X\r\nNama User=KADIVIT");
    RunAuthorisationInbox(); // no dialog may open
    EXPECT_EQ(state(own), "0|");
}

TEST_F(Inbox, ADecisionTakenMeanwhileElsewhereIsNotOverwritten)
{
    const QString id = request("SIMPAN_TRANSAKSI_SUPPORT");
    m_modal->onNext([&](QDialog& dialog) {
        // Another approver's copy rejects while this one still shows it.
        RequestStore(AuthorisationTarget::Core()).reject(id, "Ditolak di PC lain");
        static_cast<Tfr_KonfirmasiOtorisasi&>(dialog).btlb_Save->click();
    });
    m_notifier->inputNext(QString("kadivit123"));
    RunAuthorisationInbox();
    // The earlier rejection stands, and the approver is told with kAlreadyDecided.
    EXPECT_EQ(state(id), "2|Ditolak di PC lain");
    EXPECT_EQ(m_notifier->texts(NoticeWarning),
              (QStringList{"Request Authorization Incoming..., please standby...", kAlreadyDecided}));
}

TEST_F(Inbox, ForeignBodiesAreShownAsLines)
{
    // A body that is not Name=Value lines; it is shown split at commas, with the braces and quotes
    // removed, ":" turned into "=" and "_" turned into spaces.
    request("SIMPAN_TRANSAKSI_SUPPORT", 0, "{nama_pegawai: 'Budi', jenis_cuti: 'Tahunan'}");
    QStringList shown;
    m_modal->onNext([&](QDialog& dialog) {
        auto& k = static_cast<Tfr_KonfirmasiOtorisasi&>(dialog);
        shown = k.lst_data_konfirmasi->lines();
        // Closing without a decision leaves the request pending.
        k.btlb_Close->click();
    });
    RunAuthorisationInbox();
    EXPECT_EQ(shown, (QStringList{"nama pegawai=Budi", "jenis cuti=Tahunan"}));
}

// Logged in as the requester, officer. m_logs holds the highest user_log id at setup so that
// newLogs sees only this test's rows. A probe table in rwn_online gives the executed SQL something
// to change.
class AuthorisedRun : public AuthorisationFixture {
protected:
    void SetUp() override
    {
        AuthorisationFixture::SetUp();
        loginAs("officer");
        m_logs = scalar("SELECT COALESCE(MAX(id),0) FROM user_log");
        // Created if missing and then emptied, so a leftover row cannot make the INSERT fail.
        run("CREATE TABLE IF NOT EXISTS rwn_online.tvx_probe (id INT PRIMARY KEY, nilai VARCHAR(20))");
        run("DELETE FROM rwn_online.tvx_probe");
    }
    void TearDown() override
    {
        run("DROP TABLE IF EXISTS rwn_online.tvx_probe");
        AuthorisationFixture::TearDown();
    }

    AuthorisedRequest probeRequest()
    {
        AuthorisedRequest r;
        SupportExecution& e = r.execution;
        e.actionWord = "Execute";
        e.transaction = "Execute Probe";
        e.description = e.transaction;
        e.auditSql = "INSERT INTO rwn_online.tvx_probe SET id=1, nilai='a=b';";
        e.executeSql = e.auditSql;
        e.caption = "Permintaan Otorisasi Execute Probe";
        e.memo = "Execute Probe >> " + e.auditSql;
        e.processName = "Proses Eksekusi";
        e.menuCode = "fr_ProcessList";
        return r;
    }
    // The approver's decision arrives while the request dialog waits.
    void approverDecides(int decision) { m_modal->onNext(ApproverDecides(decision == 1, "Tidak")); }
    // Reads kd_menu|ket for each user_log row added since SetUp, through the admin connection.
    QStringList newLogs()
    {
        QStringList out;
        for (const QVariantList& r :
             admin().select("SELECT CONCAT(kd_menu,'|',ket) FROM user_log WHERE id > " + m_logs).rows)
            out << r[0].toString();
        return out;
    }
    QString m_logs;
};

TEST_F(AuthorisedRun, ApprovedChangeIsLoggedAndRunsInOneScript)
{
    approverDecides(1);
    // Blocks in the request dialog until the queued approver handler decides.
    const Change out = RunAuthorisedExecution(probeRequest());
    EXPECT_TRUE(out.approved());
    EXPECT_TRUE(out.executed);
    EXPECT_EQ(out.approverId, "2");
    EXPECT_EQ(scalar("SELECT nilai FROM rwn_online.tvx_probe WHERE id=1"), "a=b");
    const QString body = scalar("SELECT pesan FROM flg_otorisasi WHERE id > " + m_firstId);
    // Every "=" in the SQL is stored in the body as "::", so the value 'a=b' becomes 'a::b'.
    EXPECT_TRUE(body.contains("Execute SQL =INSERT INTO rwn_online.tvx_probe SET id::1, nilai::'a::b';"));
    EXPECT_TRUE(body.contains("\r\nNama User=OFFICER\r\nAlasan=Execute Probe >> "));
    ASSERT_EQ(newLogs().size(), 1);
    EXPECT_TRUE(newLogs()[0].startsWith("fr_ProcessList|Execute Probe, Tanggal="));
    // The log keeps the SQL as it ran, with its "=" intact.
    EXPECT_TRUE(newLogs()[0].endsWith(", keterangan=INSERT INTO rwn_online.tvx_probe SET id=1, nilai='a=b';"));
    // Nothing is left in the session-wide ScriptList.
    EXPECT_TRUE(Var().ScriptList.isEmpty());
}

TEST_F(AuthorisedRun, RejectedChangeWritesAndRunsNothing)
{
    approverDecides(2);
    const Change out = RunAuthorisedExecution(probeRequest());
    EXPECT_FALSE(out.approved());
    EXPECT_FALSE(out.executed);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM rwn_online.tvx_probe"), "0");
    EXPECT_TRUE(newLogs().isEmpty());
}

TEST_F(AuthorisedRun, FailingScriptRollsBackEverything)
{
    AuthorisedRequest r = probeRequest();
    r.execution.executeSql = "INSERT INTO rwn_online.tvx_probe SET id=1, nilai='x';"
                             "INSERT INTO rwn_online.tvx_probe SET id=1, nilai='dup';";
    approverDecides(1);
    m_notifier->answerNext(false); // "Proses Eksekusi Gagal...!, Coba lagi (Retry 0) ?"
    const Change out = RunAuthorisedExecution(r);
    EXPECT_TRUE(out.approved());
    EXPECT_FALSE(out.executed);
    EXPECT_EQ(m_notifier->questions, QStringList{"Proses Eksekusi Gagal...!, Coba lagi (Retry 0) ?"});
    // The first INSERT is undone too, so the script ran as one unit.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM rwn_online.tvx_probe"), "0");
    // The failed script stays with the change (no session-wide list).
    EXPECT_EQ(out.scriptLines, (QStringList{"#officer\r\n ", r.execution.executeSql}));
    EXPECT_TRUE(Var().ScriptList.isEmpty());
}

// The approver is a second copy of the program in its own process; the two
// meet only through flg_otorisasi.
class RoundTrip : public AuthorisedRun {
protected:
    // Checks that the approver process ended without errors before the probe table is dropped.
    void TearDown() override
    {
        EXPECT_TRUE(m_approver.finishedCleanly()) << m_approver.errors().toStdString();
        AuthorisedRun::TearDown();
    }
    ApproverCopy m_approver;
};

TEST_F(RoundTrip, ApproverCopyApprovesAndTheChangeRuns)
{
    // Queued for the request dialog: the approver copy is given kadivit's login and an approve.
    m_modal->onNext(m_approver.decides({"kadivit", "kadivit123", "approve"}));
    const Change out = RunAuthorisedExecution(probeRequest());
    EXPECT_TRUE(out.approved());
    EXPECT_TRUE(out.executed);
    EXPECT_EQ(scalar("SELECT nilai FROM rwn_online.tvx_probe WHERE id=1"), "a=b");
    // One request row, for module SIMPAN_TRANSAKSI_SUPPORT, addressed to approver 2 and approved.
    EXPECT_EQ(newRequests(), QStringList{"SIMPAN_TRANSAKSI_SUPPORT|2|1"});
    EXPECT_EQ(newLogs().size(), 1);
}

TEST_F(RoundTrip, ApproverCopyRejectsAndNothingRuns)
{
    QString memo;
    m_modal->onNext(m_approver.decides({"kadivit", "kadivit123", "reject", "RFM belum disetujui"}, &memo));
    const Change out = RunAuthorisedExecution(probeRequest());
    EXPECT_FALSE(out.approved());
    // The requester's memo gains the rejection reason that was read back from the row.
    EXPECT_TRUE(memo.endsWith("\n\n----- Ditolak dengan alasan -----\nRFM belum disetujui")) << memo.toStdString();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM rwn_online.tvx_probe"), "0");
    EXPECT_EQ(newRequests(), QStringList{"SIMPAN_TRANSAKSI_SUPPORT|2|2"});
    EXPECT_TRUE(newLogs().isEmpty());
}

} // namespace
