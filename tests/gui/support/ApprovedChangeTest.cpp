#include "ApproverDecides.h"
#include "SupportTableFixture.h"

#include "authorisation/RequestStore.h"
#include "authorisation/Tfr_OtorisasiCetak.h"
#include "foundation/config/InstallSettings.h"
#include "foundation/config/Session.h"
#include "foundation/db/BprLink.h"
#include "foundation/db/SqlExec.h"
#include "foundation/db/Tdm_bpr1.h"
#include "foundation/util/ChangeHash.h"
#include "foundation/util/Cipher.h"
#include "support/SupportSaveRun.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

using namespace tvx;
using namespace tvx::test;

namespace {

const QString kRfmSubject = "Penambahan hari libur cuti bersama";
const QString kSaldo = "rwn_online.tvx_saldo";

// Query mode on a small balance table, the approver deciding at once; what
// the test does while the approval waits runs inside the request dialog.
class ApprovedChange : public SupportTableFixture {
protected:
    void SetUp() override
    {
        SupportTableFixture::SetUp();
        run("CREATE TABLE " + kSaldo + " (id INT PRIMARY KEY, saldo DECIMAL(15,2) NOT NULL) ENGINE=InnoDB");
        run("INSERT INTO " + kSaldo + " VALUES (1, 1000), (2, 500), (3, 700)");
    }
    void TearDown() override
    {
        SetCommitSeam({});
        m_form.reset();
        run("DROP TABLE IF EXISTS " + kSaldo);
        run("DROP TABLE IF EXISTS rwn_online.tvx_catatan");
        SupportTableFixture::TearDown();
    }

    // Types the script in query mode and presses "Execute": the officer
    // confirms, the approver approves; meanwhile runs while the request
    // waits (the dialog's body at hand).
    void executeQuery(const QString& script, const std::function<void(Tfr_OtorisasiCetak&)>& meanwhile = {})
    {
        m_form->cb_jenis_support->setCurrentIndex(1);
        pickRfm(kRfmSubject);
        m_form->script_where->setPlainText(script);
        m_notifier->answerNext(true); // "Yakin menyimpan perubahan pada data ini ?"
        m_modal->onNext(ApproverDecides(true, {}, meanwhile));
        m_form->bt_execute->click();
    }

    QStringList saldo() { return rowsOf(kSaldo); }
    QStringList logRows() { return newRows("rwn_online", "log_support", "sql_excute"); }
};

// The dry run learns each statement's rows without changing anything; they
// travel in the request, and a different count at execution rolls the whole
// change back, naming the statement and both counts.
TEST_F(ApprovedChange, DryRunCountsAreCheckedAtExecution)
{
    const QString script = "UPDATE " + kSaldo + " SET saldo = saldo + 1 WHERE saldo >= 700;";
    QStringList duringApproval;
    QString body;
    executeQuery(script, [&](Tfr_OtorisasiCetak& d) {
        duringApproval = saldo();
        body = d.OtorisasiBody;
        run("UPDATE " + kSaldo + " SET saldo = 900 WHERE id = 2"); // a teller meanwhile
    });

    EXPECT_EQ(duringApproval, (QStringList{"1|1000.00", "2|500.00", "3|700.00"}));
    EXPECT_TRUE(body.contains("\r\nJumlah Baris=Statement 1: 2 baris\r\nHash Perubahan=" +
                              hashOn("rwn_online", script, {2}) + "\r\nNama User=OFFICER"))
        << body.toStdString();
    EXPECT_TRUE(m_notifier->texts(NoticeWarning)
                    .contains("Proses Simpan Gagal...!\r\nStatement 1 mengubah 3 baris, seharusnya 2:\r\n" +
                              script.chopped(1)));
    EXPECT_EQ(saldo(), (QStringList{"1|1000.00", "2|900.00", "3|700.00"}));
    EXPECT_TRUE(logRows().isEmpty());
    EXPECT_TRUE(m_notifier->texts(NoticeInformation).isEmpty());
}

// What runs must hash to what was approved: a target moved to another
// database while the approval waited, or a script changed after it, is
// refused, naming what differs, and nothing runs.
TEST_F(ApprovedChange, AChangedFingerprintIsRefused)
{
    const QString script = "UPDATE " + kSaldo + " SET saldo = 1 WHERE id = 1;";
    Connection& core = CreateDataModule().MyCon2;
    executeQuery(script, [&](Tfr_OtorisasiCetak&) { core.selectDatabase("rwn_cabang2"); });
    core.selectDatabase("rwn_online");
    EXPECT_TRUE(m_notifier->texts(NoticeWarning)
                    .contains("Maaf, perubahan tidak dijalankan: database berbeda dengan yang disetujui "
                              "(disetujui rwn_online, sekarang rwn_cabang2; hash disetujui " +
                              hashOn("rwn_online", script, {1}).left(12) + ", hash sekarang " +
                              hashOn("rwn_cabang2", script, {1}).left(12) + ")...!"))
        << m_notifier->texts(NoticeWarning).join(" || ").toStdString();
    EXPECT_EQ(saldo().value(0), "1|1000.00");

    Change save;
    save.queryMode = true;
    save.rfmNumber = "-";
    save.script = script;
    ASSERT_TRUE(PrepareSupportChange(save, core));
    save.script = "UPDATE " + kSaldo + " SET saldo = 0 WHERE id = 1;"; // after the approval
    SupportExecution approved;
    approved.processName = "Proses Simpan";
    approved.menuCode = "fr_SupportTable";
    save.approverId = "2";
    save.requestId = "1";
    EXPECT_FALSE(RunApprovedSupportChange(save, approved, nullptr));
    EXPECT_EQ(m_notifier->texts(NoticeWarning).last(),
              "Maaf, perubahan tidak dijalankan: script berbeda dengan yang disetujui (hash disetujui " +
                  hashOn("rwn_online", script, {1}).left(12) + ", hash sekarang " +
                  hashOn("rwn_online", save.script, {1}).left(12) + ")...!");
    EXPECT_EQ(saldo().value(0), "1|1000.00");
    EXPECT_TRUE(logRows().isEmpty());
}

struct EngineCase {
    const char* name;
    const char* setUp; // besides tvx_catatan (MyISAM)
    const char* script;
    const char* tables; // named in the warning
};

class NonTransactional : public ApprovedChange, public ::testing::WithParamInterface<EngineCase> {};

// A table that cannot roll back (written by the script or by a trigger of
// a table it writes): no dry run (it would change data for good), and the
// officer, the approver and the record are told.
TEST_P(NonTransactional, WarnsEveryoneAndSkipsTheDryRun)
{
    const EngineCase c = GetParam();
    run("CREATE TABLE rwn_online.tvx_catatan (id INT AUTO_INCREMENT PRIMARY KEY, isi VARCHAR(40)) ENGINE=MyISAM");
    if (*c.setUp)
        run(c.setUp);
    const QString warning = "Perhatian, table " + QString(c.tables) +
                            " tidak mendukung transaksi: perubahannya tidak dapat dibatalkan (rollback), "
                            "uji coba tidak dijalankan dan jumlah baris tidak diketahui...!";
    QString duringApproval;
    QString body;
    executeQuery(c.script, [&](Tfr_OtorisasiCetak& d) {
        duringApproval = scalar("SELECT COUNT(*) FROM rwn_online.tvx_catatan");
        body = d.OtorisasiBody;
    });

    EXPECT_EQ(duringApproval, "0");
    EXPECT_TRUE(m_notifier->texts(NoticeWarning).contains(warning));
    EXPECT_TRUE(body.contains("\r\nJumlah Baris=tidak diketahui\r\nPeringatan=" + warning + "\r\n"))
        << body.toStdString();
    EXPECT_EQ(scalar("SELECT GROUP_CONCAT(isi) FROM rwn_online.tvx_catatan"), "satu");
    const QStringList stored = logRows();
    ASSERT_EQ(stored.size(), 1);
    EXPECT_TRUE(stored[0].contains(" Peringatan=" + warning + " */\r\n"));
    EXPECT_EQ(storedScript(stored[0]), c.script);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NonTransactional,
    ::testing::Values(
        EngineCase{"WrittenByTheScript", "", "INSERT INTO rwn_online.tvx_catatan SET isi = 'satu';",
                   "rwn_online.tvx_catatan (MyISAM)"},
        EngineCase{"WrittenByATrigger",
                   "CREATE TRIGGER rwn_online.tvx_saldo_catat AFTER UPDATE ON rwn_online.tvx_saldo FOR EACH ROW "
                   "BEGIN INSERT INTO tvx_catatan (isi) VALUES ('satu'); END",
                   "UPDATE rwn_online.tvx_saldo SET saldo = 2 WHERE id = 2;", "rwn_online.tvx_catatan (MyISAM)"}),
    [](const auto& info) { return std::string(info.param.name); });

struct HiddenWriteCase {
    const char* name;
    const char* setUp;
    const char* script;
    const char* warning; // beginning "Perhatian, table "
    QStringList after;   // rows of tvx_catatan once the change ran
};

class HiddenWrite : public ApprovedChange, public ::testing::WithParamInterface<HiddenWriteCase> {};

// A write to a table that cannot roll back, behind an alias, a join in
// parentheses or a stored function, is never dry run before anyone
// approved: everyone is warned, and the table changes only once approved.
TEST_P(HiddenWrite, IsNotDryRun)
{
    const HiddenWriteCase c = GetParam();
    run("CREATE TABLE rwn_online.tvx_catatan (id INT AUTO_INCREMENT PRIMARY KEY, isi VARCHAR(40)) ENGINE=MyISAM");
    run("INSERT INTO rwn_online.tvx_catatan VALUES (1, 'lama'), (2, 'tetap')");
    run("DROP FUNCTION IF EXISTS rwn_online.tvx_tulis");
    if (*c.setUp)
        run(c.setUp);
    const QString warning =
        "Perhatian, table " + QString(c.warning) + ", uji coba tidak dijalankan dan jumlah baris tidak diketahui...!";
    QStringList duringApproval;
    QString body;
    executeQuery(c.script, [&](Tfr_OtorisasiCetak& d) {
        duringApproval = rowsOf("rwn_online.tvx_catatan");
        body = d.OtorisasiBody;
    });
    run("DROP FUNCTION IF EXISTS rwn_online.tvx_tulis");

    EXPECT_EQ(duringApproval, (QStringList{"1|lama", "2|tetap"}));
    EXPECT_TRUE(m_notifier->texts(NoticeWarning).contains(warning))
        << m_notifier->texts(NoticeWarning).join(" || ").toStdString();
    EXPECT_TRUE(body.contains("\r\nJumlah Baris=tidak diketahui\r\nPeringatan=" + warning + "\r\n"));
    EXPECT_EQ(rowsOf("rwn_online.tvx_catatan"), c.after);
    EXPECT_EQ(logRows().size(), 1);
}

const char* const kCatatanMyIsam =
    "rwn_online.tvx_catatan (MyISAM) tidak mendukung transaksi: perubahannya tidak dapat dibatalkan (rollback)";

INSTANTIATE_TEST_SUITE_P(
    Cases, HiddenWrite,
    ::testing::Values(
        HiddenWriteCase{"JoinInParentheses",
                        "",
                        "UPDATE (rwn_online.tvx_catatan c JOIN rwn_online.tvx_saldo s ON s.id = c.id) "
                        "SET c.isi = 'baru' WHERE s.id = 1;",
                        kCatatanMyIsam,
                        {"1|baru", "2|tetap"}},
        HiddenWriteCase{"OneTableInParentheses",
                        "",
                        "UPDATE rwn_online.tvx_saldo s JOIN (rwn_online.tvx_catatan c) ON c.id = s.id "
                        "SET c.isi = 'baru' WHERE s.id = 1;",
                        kCatatanMyIsam,
                        {"1|baru", "2|tetap"}},
        HiddenWriteCase{"DeleteByAlias",
                        "",
                        "DELETE c FROM rwn_online.tvx_catatan AS c JOIN rwn_online.tvx_saldo s ON s.id = c.id "
                        "WHERE s.id = 1;",
                        kCatatanMyIsam,
                        {"2|tetap"}},
        HiddenWriteCase{"DeleteUsingAnAlias",
                        "",
                        "DELETE FROM c USING rwn_online.tvx_catatan AS c WHERE c.id = 1;",
                        kCatatanMyIsam,
                        {"2|tetap"}},
        HiddenWriteCase{"StoredFunction",
                        "CREATE FUNCTION rwn_online.tvx_tulis(x INT) RETURNS INT MODIFIES SQL DATA "
                        "BEGIN INSERT INTO rwn_online.tvx_catatan (isi) VALUES ('baru'); RETURN 0; END",
                        "UPDATE rwn_online.tvx_saldo SET saldo = saldo + rwn_online.tvx_tulis(1) WHERE id = 1;",
                        "yang ditulis script tidak dapat dipastikan (fungsi rwn_online.tvx_tulis): perubahannya "
                        "mungkin tidak dapat dibatalkan (rollback)",
                        {"1|lama", "2|tetap", "3|baru"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The dry run has a time limit of its own; a script that reaches it is
// stopped there and nothing is sent.
TEST_F(ApprovedChange, ADryRunIsStoppedByItsTimeLimit)
{
    SetInstallValue(Var().IniFileName, "DryRunTimeLimitSeconds", "1");
    m_form->cb_jenis_support->setCurrentIndex(1);
    pickRfm(kRfmSubject);
    m_form->script_where->setPlainText("UPDATE " + kSaldo + " SET saldo = saldo + SLEEP(5) WHERE id = 1;");
    m_notifier->answerNext(true); // "Yakin menyimpan perubahan pada data ini ?"
    m_form->bt_execute->click();
    EXPECT_EQ(m_notifier->texts(NoticeWarning),
              QStringList{"Maaf, uji coba script gagal, permintaan otorisasi tidak dikirim...!\r\n"
                          "Statement 1 dihentikan karena melebihi batas waktu uji coba 1 detik"});
    EXPECT_TRUE(newRows("rwn_online", "flg_otorisasi", "id").isEmpty());
    EXPECT_EQ(saldo().value(0), "1|1000.00");
}

// The dry run runs on a session of its own while a progress window shows;
// "Batal" ends that session and nothing is sent.
TEST_F(ApprovedChange, TheOfficerStopsADryRun)
{
    m_form->cb_jenis_support->setCurrentIndex(1);
    pickRfm(kRfmSubject);
    m_form->script_where->setPlainText("UPDATE " + kSaldo + " SET saldo = saldo + SLEEP(20) WHERE id = 1;");
    m_notifier->answerNext(true); // "Yakin menyimpan perubahan pada data ini ?"
    QElapsedTimer clock;
    clock.start();
    QTimer press;
    QObject::connect(&press, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* progress = qobject_cast<QProgressDialog*>(w);
            if (progress && progress->isVisible() && clock.elapsed() > 500) {
                press.stop();
                progress->findChild<QPushButton*>()->click();
            }
        }
    });
    press.start(50);
    m_form->bt_execute->click();
    press.stop();

    EXPECT_LT(clock.elapsed(), 15000);
    EXPECT_EQ(m_notifier->texts(NoticeInformation),
              QStringList{"Uji coba script dibatalkan, permintaan otorisasi tidak dikirim...!"});
    EXPECT_TRUE(m_notifier->texts(NoticeWarning).isEmpty());
    EXPECT_TRUE(newRows("rwn_online", "flg_otorisasi", "id").isEmpty());
    EXPECT_EQ(saldo().value(0), "1|1000.00");
    // The screen's own connection was never busy with it.
    EXPECT_EQ(CreateDataModule().MyCon2.scalar("SELECT 1"), "1");
}

struct CommitCase {
    const char* name;
    bool afterCommit; // the link dies once the server committed, else just before
};

class LostCommit : public ApprovedChange, public ::testing::WithParamInterface<CommitCase> {};

// The link dies at COMMIT: the program reconnects, finds (or does not find)
// the change's log row by its reference and says so with certainty; only a
// change that is certainly not done is offered again, and a balance moved by
// +200 moves exactly once.
TEST_P(LostCommit, EndsInACertainState)
{
    const CommitCase c = GetParam();
    bool killed = false;
    SetCommitSeam([&](Connection& connection, bool committed) {
        if (killed || committed != c.afterCommit)
            return false;
        killed = true;
        run("KILL CONNECTION " + QString::number(connection.threadId()));
        return true;
    });
    if (!c.afterCommit)
        m_notifier->answerNext(true); // "Proses Simpan Gagal...!, Coba lagi (Retry 0) ?"
    executeQuery("UPDATE " + kSaldo + " SET saldo = saldo + 200 WHERE id = 1;");

    EXPECT_TRUE(killed);
    EXPECT_EQ(saldo().value(0), "1|1200.00");
    EXPECT_EQ(logRows().size(), 1);
    if (c.afterCommit) {
        EXPECT_EQ(m_notifier->texts(NoticeInformation),
                  (QStringList{kCommitLostDone, "Query Successful...\r\n\r\n1 row(s) affected"}));
        EXPECT_EQ(m_notifier->questions, QStringList{"Yakin menyimpan perubahan pada data ini ?"});
    } else {
        EXPECT_TRUE(m_notifier->texts(NoticeWarning).contains(kCommitLostNotDone));
        EXPECT_EQ(m_notifier->questions.value(1), "Proses Simpan Gagal...!, Coba lagi (Retry 0) ?");
        EXPECT_EQ(m_notifier->texts(NoticeInformation), QStringList{"Query Successful...\r\n\r\n1 row(s) affected"});
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, LostCommit,
                         ::testing::Values(CommitCase{"BeforeTheServerCommitted", false},
                                           CommitCase{"AfterTheServerCommitted", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Without a way to find the change afterwards the outcome is unknown: said
// so, and not offered again.
TEST_F(ApprovedChange, ALostCommitWithoutProbeIsNotOfferedAgain)
{
    SetCommitSeam([&](Connection& connection, bool committed) {
        if (committed)
            run("KILL CONNECTION " + QString::number(connection.threadId()));
        return committed;
    });
    EXPECT_FALSE(ExecScriptCore({"UPDATE " + kSaldo + " SET saldo = 5 WHERE id = 3;"}, "Proses Simpan"));
    EXPECT_EQ(m_notifier->texts(NoticeWarning), QStringList{kCommitLostUnknown});
    EXPECT_TRUE(m_notifier->questions.isEmpty());
}

// The program's own server commands run as composed, though they end a
// transaction by their nature (the procedure flushes tables).
TEST_F(ApprovedChange, TheProgramsOwnServerCommandsRun)
{
    EXPECT_TRUE(ExecScriptCore({"#officer\r\n ", "CALL rwn_online.sp_flush_lock();"}, "Proses Eksekusi"));
    EXPECT_TRUE(m_notifier->notices.isEmpty());
}

// Every session is strict, utf8mb4 and in the installation's time zone, at
// connect and again after the link was lost and made again.
TEST_F(ApprovedChange, SessionSettingsComeBackAfterAReconnect)
{
    const ConnectionSettings server = ServerSettings();
    run("UPDATE rwn_online.app_support SET con_user='" + EncryptText(server.user) + "', con_pass='" +
        EncryptText(server.password) + "' WHERE id=1");
    SetInstallValue(Var().IniFileName, "TimeZone", "+03:00");
    Tdm_bpr1& dm = CreateDataModule();
    dm.ConnectCore();
    BprLink link;
    link.Connect(0);
    for (Connection* c : {&dm.MyCon2, &link.MyConBPR}) {
        ASSERT_TRUE(c->execute("SET SESSION time_zone = '+00:00', sql_mode = 'NO_BACKSLASH_ESCAPES'").ok);
        run("KILL CONNECTION " + QString::number(c->threadId()));
        if (c == &link.MyConBPR)
            m_notifier->answerNext(true); // "Koneksi id=MyConBPR terputus, reconnect ?"
        try {
            c->scalar("SELECT 1");
        } catch (const DbError&) {
            // The core's link is made again, the statement itself fails.
        }
        const QString session = c->scalar("SELECT CONCAT(@@session.time_zone, '|', @@session.sql_mode, '|', "
                                          "@@character_set_client, '|', @@autocommit + 0)");
        EXPECT_EQ(session.toStdString(), ("+03:00|" + QString(kSessionSqlMode) + "|utf8mb4|1").toStdString())
            << c->name().toStdString();
    }
    EXPECT_FALSE(QString(kSessionSqlMode).contains("NO_BACKSLASH_ESCAPES"));
    run("UPDATE rwn_online.app_support SET con_user='', con_pass='' WHERE id=1");
}

class OneChangeTimes : public ApprovedChange, public ::testing::WithParamInterface<int> {};

// The log row and the activity row of one change tell the same time, in
// the installation's time zone, whichever installation it ran on.
TEST_P(OneChangeTimes, Agree)
{
    const int entry = GetParam();
    const QString db = entry == 0 ? "rwn_online" : "rwn_cabang2";
    const ConnectionSettings server = ServerSettings();
    run("UPDATE rwn_online.app_support SET con_user='" + EncryptText(server.user) + "', con_pass='" +
        EncryptText(server.password) + "' WHERE id=1");
    // An installation whose zone is not the server's own.
    SetInstallValue(Var().IniFileName, "TimeZone", "+07:00");
    CreateDataModule().ConnectCore();
    if (entry > 0)
        chooseConnection(entry);
    m_form->cb_jenis_support->setCurrentIndex(1);
    executeQuery("UPDATE " + db + ".hari_libur SET keterangan = keterangan WHERE id = 1;");
    run("UPDATE rwn_online.app_support SET con_user='', con_pass='' WHERE id=1");

    run("SET time_zone = '+07:00'");
    const QString format = "yyyy-MM-dd HH:mm:ss";
    const QDateTime logged = QDateTime::fromString(newRows(db, "log_support", "CAST(waktu AS CHAR)").value(0), format);
    const QDateTime activity = QDateTime::fromString(
        newRows(db, "user_log", "CAST(waktu AS CHAR)", "kd_menu='fr_SupportTable'").value(0), format);
    const QDateTime now = QDateTime::fromString(scalar("SELECT NOW()"), format);
    run("SET time_zone = SYSTEM");
    ASSERT_TRUE(logged.isValid());
    ASSERT_TRUE(activity.isValid());
    EXPECT_LE(qAbs(logged.secsTo(activity)), 5);
    EXPECT_LE(qAbs(activity.secsTo(now)), 60);
}

INSTANTIATE_TEST_SUITE_P(CoreAndBpr, OneChangeTimes, ::testing::Values(0, 1),
                         [](const auto& info) { return info.param == 0 ? "Core" : "Bpr"; });

// A request whose text does not fit flg_otorisasi.pesan is refused before
// anything is sent, never cut.
TEST_F(ApprovedChange, AnOverLongRequestIsRefusedBeforeSending)
{
    const QString script = "UPDATE " + kSaldo + " SET saldo = 1 WHERE id = 1 AND '" + QString(70000, u'x') + "' <> '';";
    executeQuery(script);
    bool refused = false;
    for (const QString& w : m_notifier->texts(NoticeWarning)) {
        refused = refused || (w.startsWith("Maaf, isi permintaan otorisasi terlalu panjang (") &&
                              w.endsWith(" byte, batas kolom pesan 65535 byte), permintaan tidak dikirim; bagi "
                                         "perubahan menjadi beberapa permintaan...!"));
    }
    EXPECT_TRUE(refused);
    EXPECT_TRUE(newRows("rwn_online", "flg_otorisasi", "id").isEmpty());
    EXPECT_EQ(saldo().value(0), "1|1000.00");
    EXPECT_TRUE(logRows().isEmpty());
}

} // namespace
