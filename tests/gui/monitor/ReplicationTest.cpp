#include "MonitorFixture.h"
#include "ReplicationServers.h"

#include "foundation/config/IniFile.h"
#include "foundation/db/Tdm_bpr1.h"
#include "foundation/util/Cipher.h"
#include "monitor/MaslaveMonitorIni.h"
#include "monitor/Tfr_BinaryLogReplication.h"
#include "monitor/Tfr_SettingKoneksiReplikasi.h"
#include "monitor/Tfr_StatusReplikasi.h"
#include "widgets/KeyValueList.h"

#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace tvx::test {
namespace {

using Servers = ReplicationServers;

const QString kGreen = "#c8ecc8";
const QString kRed = "#f6b8b8";

class Replication : public MonitorFixture {
protected:
    static void SetUpTestSuite() { Servers::Start(); }
    static void TearDownTestSuite() { Servers::Stop(); }
    void TearDown() override
    {
        Servers::ResumeReplicaServer();
        SetDbTimeouts(DbTimeouts());
        MonitorFixture::TearDown();
    }

    void SetUp() override
    {
        MonitorFixture::SetUp();
        Servers::EnsureReplicating();
        m_ini = MaslaveMonitorIni::DefaultFile();
        // Slot 1: the primary, master block only; slot 2: the replica, both.
        slot(1, "PUSAT", Servers::PrimaryPort(), true, false);
        slot(2, "REPLIKA", Servers::ReplicaPort(), true, true);
    }
    void slot(int n, const QString& name, unsigned port, bool master, bool slave, bool aktif = true)
    {
        ReplicationSlot s;
        s.monitorAktif = aktif;
        s.number = n;
        s.name = name;
        s.host = "127.0.0.1";
        s.port = QString::number(port);
        s.user = "tvx";
        s.password = "tvx";
        s.monitorMaster = master;
        s.monitorSlave = slave;
        MaslaveMonitorIni(m_ini).save(s);
    }
    static QStringList keys(const KeyValueList* list)
    {
        QStringList k;
        for (int r = 0; r < list->count(); ++r)
            k << list->key(r);
        return k;
    }
    QString m_ini;
};

TEST_F(Replication, PanelsShowThePrimaryAndTheReplicaAndTurnRedWhenTheReplicaStops)
{
    const ResultSet master = Servers::Primary()->select("SHOW MASTER STATUS");
    auto screen = openScreen<Tfr_StatusReplikasi>("Status Replication Slave");
    EXPECT_EQ(screen->objectName(), "fr_StatusReplikasi");
    EXPECT_TRUE(m_notifier->notices.isEmpty());

    const KeyValueList* primary = screen->VarList(1);
    ASSERT_NE(primary, nullptr);
    EXPECT_EQ(screen->Panel(1)->title(), "Panel Server PUSAT (tvx)");
    EXPECT_EQ(keys(primary).mid(0, 4),
              QStringList({"Server Name ", "Server Version", "Master Log File", "Master Log Position"}));
    EXPECT_EQ(primary->value("Server Name "), "Panel Server 127.0.0.1");
    EXPECT_EQ(primary->value("Master Log File"), master.rows[0][0].toString());
    EXPECT_EQ(primary->value("Master Log Position"), master.rows[0][1].toString());
    EXPECT_FALSE(primary->value("Gtid Binlog Pos").isEmpty());

    const KeyValueList* replica = screen->VarList(2);
    ASSERT_NE(replica, nullptr);
    EXPECT_EQ(keys(replica).mid(0, 12),
              QStringList({"Server Name ", "Server Version", "Master Log File", "Master Log Position", "Server Name ",
                           "Server Version", "Slave IO State", "Master Host", "Relay Log File", "Last Error",
                           "Last IO Error", "Seconds Behind Master"}));
    EXPECT_EQ(replica->value("Slave IO State"), "Waiting for master to send event");
    EXPECT_EQ(replica->value("Master Host"), "127.0.0.1 | Master Log File = " + master.rows[0][0].toString() +
                                                 " | Read Master Log Pos = " + master.rows[0][1].toString());
    EXPECT_EQ(replica->value("Seconds Behind Master"), "0");
    EXPECT_EQ(replica->value("Slave SQL Running"), "Yes");
    EXPECT_EQ(screen->Panel(2)->property("health").toString(), kGreen);
    EXPECT_EQ(screen->nTinggiMax, screen->Panel(1)->height() + screen->Panel(2)->height());
    // "Setting Koneksi" opens the list on its first server.
    m_modal->onNext([](QDialog& d) {
        auto& list = static_cast<Tfr_SettingKoneksiReplikasi&>(d);
        EXPECT_EQ(list.con_name->count(), 2);
        EXPECT_EQ(list.connection_name->text(), "PUSAT");
        EXPECT_EQ(list.EditMark, 0);
        list.btlb_Cancel->click();
    });
    screen->bt_setting->click();
    screen->resize(1100, 760);
    picture(screen.get(), "replication-healthy.png");

    // The SQL thread stops: red, with the state and the thread shown.
    ASSERT_TRUE(Servers::Replica()->execute("STOP SLAVE SQL_THREAD").ok);
    screen->bt_monitor->click();
    ASSERT_TRUE(WaitUntilDone());
    EXPECT_TRUE(screen->Timer1->isActive()); // "Start" repeats the pass every 10 seconds
    EXPECT_EQ(screen->Timer1->interval(), 10000);
    screen->Timer1->stop(); // the test runs its passes itself
    EXPECT_EQ(screen->Panel(2)->property("health").toString(), kRed);
    EXPECT_EQ(replica->value("Slave SQL Running"), "No");
    EXPECT_EQ(replica->value("Slave IO Running"), "Yes");
    EXPECT_EQ(replica->value("Slave IO State"), "Waiting for master to send event");
    EXPECT_EQ(replica->value("Seconds Behind Master"), "");
    EXPECT_EQ(screen->Panel(1)->property("health").toString(), "#e4e4e4"); // a master alone is not judged
    picture(screen.get(), "replication-stopped.png");

    // The replica's server goes down: this screen shows it offline on every
    // pass and keeps it in the list.
    Servers::StopReplicaServer();
    screen->bt_monitorClick();
    ASSERT_TRUE(WaitUntilDone());
    EXPECT_EQ(keys(replica), QStringList({"Server Name", "Server Status"}));
    EXPECT_EQ(replica->value("Server Name"), "127.0.0.1");
    EXPECT_EQ(replica->value("Server Status"), "Offline, Please cek...!");
    EXPECT_EQ(m_notifier->texts(NoticeWarning),
              QStringList{"Error Connection, Host : 127.0.0.1 Db : , Silahkan dicoba beberapa saat lagi...!"});
    EXPECT_EQ(ReadIni(m_ini, "KONEKSI_02", "MonitorAktif", ""), "1");
    EXPECT_EQ(primary->value("Master Log File"), master.rows[0][0].toString()); // the primary carries on

    // A screen whose first connection to it fails switches the server off;
    // later passes leave it alone.
    m_notifier->notices.clear();
    auto fresh = openScreen<Tfr_StatusReplikasi>("Status Replication Slave");
    EXPECT_EQ(keys(fresh->VarList(2)), QStringList({"Server Name", "Server Status"}));
    EXPECT_EQ(fresh->Panel(2)->property("health").toString(), kRed);
    EXPECT_EQ(m_notifier->texts(NoticeWarning),
              QStringList{"Error Connection, Host : 127.0.0.1 Db : , koneksi dinonaktifkan...!"});
    EXPECT_EQ(ReadIni(m_ini, "KONEKSI_02", "MonitorAktif", ""), "0");
    fresh->bt_monitorClick();
    ASSERT_TRUE(WaitUntilDone());
    EXPECT_EQ(m_notifier->texts(NoticeWarning).size(), 1);

    // Closing asks first; No keeps the screen.
    m_notifier->answerNext(false);
    EXPECT_FALSE(fresh->close());
    EXPECT_EQ(m_notifier->questions, QStringList{"Keluar dari aplikasi ?"});
}

TEST_F(Replication, AServerThatStopsAnsweringCostsOnlyItsOwnPanel)
{
    DbTimeouts quick;
    quick.monitorSeconds = 2; // the monitors' timeout of this installation
    SetDbTimeouts(quick);
    auto screen = openScreen<Tfr_StatusReplikasi>("Status Replication Slave");
    ASSERT_EQ(screen->Panel(2)->property("health").toString(), kGreen);
    const KeyValueList* primary = screen->VarList(1);
    const KeyValueList* replica = screen->VarList(2);

    Servers::PauseReplicaServer(); // a hung host: the link stays, nothing answers
    ASSERT_TRUE(Servers::Primary()->execute("DELETE FROM repl_uji.t WHERE id = 2").ok);
    ASSERT_TRUE(Servers::Primary()->execute("INSERT INTO repl_uji.t VALUES (2)").ok);
    const QString moved = Servers::Primary()->select("SHOW MASTER STATUS").rows[0][1].toString();
    screen->bt_monitorClick();
    // The primary's panel is read again while the replica is still asked.
    ASSERT_TRUE(QTest::qWaitFor([&] { return primary->value("Master Log Position") == moved; }, 30000));
    EXPECT_EQ(screen->SlotsAsked(), 1);
    EXPECT_EQ(screen->Panel(2)->property("health").toString(), kGreen);
    // The next pass asks the primary again; the replica's question still
    // runs and is not asked twice.
    screen->bt_monitorClick();
    EXPECT_TRUE(screen->IsAsked(1));
    EXPECT_TRUE(screen->IsAsked(2));
    EXPECT_EQ(screen->SlotsAsked(), 2);

    ASSERT_TRUE(WaitUntilDone());
    EXPECT_EQ(screen->Panel(2)->property("health").toString(), kRed);
    EXPECT_EQ(replica->value("Server Status"), "Offline, Please cek...!");
    EXPECT_EQ(replica->value("Server Message"),
              ServerNotAnsweringMessage("127.0.0.1:" + QString::number(Servers::ReplicaPort()), 2));
    EXPECT_EQ(m_notifier->texts(NoticeWarning),
              QStringList{"Error Connection, Host : 127.0.0.1 Db : , Silahkan dicoba beberapa saat lagi...!"});
    EXPECT_EQ(ReadIni(m_ini, "KONEKSI_02", "MonitorAktif", ""), "1");
    screen->resize(1100, 760);
    picture(screen.get(), "replication-not-answering.png");

    // Answering again, it is asked over a new link at the next pass.
    Servers::ResumeReplicaServer();
    screen->bt_monitorClick();
    ASSERT_TRUE(WaitUntilDone());
    EXPECT_EQ(screen->Panel(2)->property("health").toString(), kGreen);
}

TEST_F(Replication, TheListDialogAddsTestsAndSavesASlotWithEncipheredCredentials)
{
    Tfr_SettingKoneksiReplikasi dialog;
    dialog.Local_FileIni = m_ini;
    dialog.FormCreate();
    dialog.SelectEntry(0);
    EXPECT_EQ(dialog.connection_name->text(), "PUSAT");
    EXPECT_EQ(dialog.db_port->text(), QString::number(Servers::PrimaryPort()));
    EXPECT_TRUE(dialog.db_password->text().isEmpty()); // stored credentials are never shown
    EXPECT_EQ(dialog.EditMark, 0);

    dialog.bt_addClick();
    EXPECT_EQ(dialog.con_name->currentText(), "KONEKSI_03");
    dialog.connection_name->setText("CABANG");
    dialog.db_host->setText("127.0.0.1");
    dialog.db_port->setText("1"); // nothing listens there
    dialog.db_username->setText("tvx");
    dialog.db_password->setText("tvx");
    EXPECT_EQ(dialog.EditMark, 1);
    dialog.chk_test_koneksi->setChecked(true);
    dialog.bt_saveClick();
    EXPECT_EQ(m_notifier->texts(NoticeWarning),
              QStringList{"Koneksi ke Host : 127.0.0.1 gagal...!, Silahkan dicoba beberapa saat lagi..."});
    EXPECT_TRUE(ReadIni(m_ini, "KONEKSI_03", "Name", "").isEmpty());

    dialog.db_port->setText(QString::number(Servers::ReplicaPort()));
    dialog.bt_testClick();
    dialog.bt_saveClick();
    EXPECT_EQ(m_notifier->texts(NoticeInformation),
              QStringList({"Koneksi berhasil...", "Koneksi ke Host : 127.0.0.1 berhasil..."}));
    EXPECT_EQ(dialog.EditMark, 2);
    EXPECT_EQ(dialog.con_name->currentText(), "CABANG");
    EXPECT_EQ(ReadIni(m_ini, "KONEKSI_03", "UserName", ""), EncryptText("tvx"));
    EXPECT_EQ(MaslaveMonitorIni(m_ini).read(3).password, "tvx");
    EXPECT_EQ(MaslaveMonitorIni(m_ini).names(), QStringList({"PUSAT", "REPLIKA", "CABANG"}));

    // A blank field is refused before anything else.
    dialog.db_port->clear();
    dialog.bt_saveClick();
    EXPECT_EQ(m_notifier->texts(NoticeWarning).last(), "Semua field harap di isi dengan benar...!");
    // The dialog's own alerts are captioned "Info" and "Error".
    for (const auto& n : m_notifier->notices)
        EXPECT_EQ(n.caption, n.kind == NoticeWarning ? "Error" : "Info") << n.text.toStdString();
    EXPECT_EQ(m_notifier->notices.size(), 4);
}

class BinaryLogs : public Replication {};

TEST_F(BinaryLogs, ApplyingTheRetentionAfterApprovalChangesTheServerSetting)
{
    cleanUpNewRows("rwn_online", "user_log");
    cleanUpNewRows("rwn_online", "flg_otorisasi");
    const QString before = scalar("SELECT @@GLOBAL.expire_logs_days");
    run("SET GLOBAL expire_logs_days = 0");
    auto screen = openScreen<Tfr_BinaryLogReplication>("Status Binary / Log Replication");
    EXPECT_EQ(screen->cxSpinEdit1->value(), 7); // 0 (no expiry) shows as the bound
    EXPECT_EQ(screen->MyQBinLog.rowCount(), int(admin().select("SHOW BINARY LOGS").rows.size()));
    EXPECT_TRUE(screen->NeededLogs.isEmpty()); // no replica reads this server

    run("SET GLOBAL expire_logs_days = 12");
    screen->btlb_Refresh->click();
    ASSERT_TRUE(WaitUntilDone());                // read in the background
    EXPECT_EQ(screen->cxSpinEdit1->value(), 12); // "12.000000" read as a number

    // Typed below the bound, applied as the bound.
    screen->cxSpinEdit1->findChild<QLineEdit*>()->setText("3");
    m_notifier->answerNext(true);
    approverDecides(true);
    screen->bt_flush_tables->click();
    EXPECT_EQ(scalar("SELECT @@GLOBAL.expire_logs_days + 0"), "7");
    EXPECT_EQ(screen->cxSpinEdit1->value(), 7);
    EXPECT_EQ(newRows("rwn_online", "flg_otorisasi", "subject"), QStringList{"Execute Apply 7 hari"});
    EXPECT_EQ(newRows("rwn_online", "user_log", "kd_menu").value(0), "fr_BinaryLogReplication");
    EXPECT_TRUE(
        newRows("rwn_online", "user_log", "ket")
            .value(0)
            .endsWith(
                "keterangan=SET GLOBAL expire_logs_days = 7;PURGE BINARY LOGS BEFORE DATE(NOW() - INTERVAL 7 DAY);"));
    run("SET GLOBAL expire_logs_days = " + before);
}

TEST_F(BinaryLogs, APurgeThatWouldTakeALogTheReplicaNeedsIsFlaggedAndAsksTwice)
{
    // The screen on the primary; the replica stops reading while the
    // primary moves on two logs.
    CreateDataModule().MyCon2.open(Servers::Settings(Servers::PrimaryPort()));
    ASSERT_TRUE(Servers::Replica()->execute("STOP SLAVE").ok);
    const QString needed = Servers::SlaveValue("Relay_Master_Log_File");
    ASSERT_TRUE(Servers::Primary()->execute("FLUSH BINARY LOGS").ok);
    ASSERT_TRUE(Servers::Primary()->execute("FLUSH BINARY LOGS").ok);

    auto screen = openScreen<Tfr_BinaryLogReplication>("Status Binary / Log Replication");
    ASSERT_TRUE(screen->NeededLogs.contains(needed));
    EXPECT_EQ(screen->NeededLogs.value(needed), QStringList{"REPLIKA"});
    EXPECT_EQ(screen->NeededLogs.size(), 2); // its log and the next; the active one is never purged
    EXPECT_TRUE(screen->lbl_needed->text().contains(needed + " (REPLIKA)"));

    // Yes to the first question, No to the second: no request is made.
    m_notifier->answerNext(true);
    m_notifier->answerNext(false);
    screen->bt_flush_tables->click();
    ASSERT_EQ(m_notifier->questions.size(), 2);
    EXPECT_TRUE(m_notifier->questions[1].contains(needed));
    EXPECT_EQ(Servers::Primary()->select("SHOW BINARY LOGS").rows.first().first().toString(),
              screen->MyQBinLog.text(0, 0));

    // Caught up again, the replica needs nothing a purge could take.
    Servers::EnsureReplicating();
    screen->btlb_Refresh->click();
    ASSERT_TRUE(WaitUntilDone()); // read in the background
    EXPECT_TRUE(screen->NeededLogs.isEmpty());
    EXPECT_FALSE(screen->lbl_needed->isVisible());
}

// The monitor switches a slot off after one failed connection; the replica
// is still there and still needs its logs. A replica that cannot be asked
// may need any of them. Both stop the purge for the second question.
TEST_F(BinaryLogs, ASwitchedOffOrUnreachableReplicaStillStopsThePurgeForASecondQuestion)
{
    cleanUpNewRows("rwn_online", "flg_otorisasi");
    CreateDataModule().MyCon2.open(Servers::Settings(Servers::PrimaryPort()));
    slot(2, "REPLIKA", Servers::ReplicaPort(), true, true, false);
    ASSERT_TRUE(Servers::Replica()->execute("STOP SLAVE").ok);
    const QString needed = Servers::SlaveValue("Relay_Master_Log_File");
    ASSERT_TRUE(Servers::Primary()->execute("FLUSH BINARY LOGS").ok);
    ASSERT_TRUE(Servers::Primary()->execute("FLUSH BINARY LOGS").ok);

    auto screen = openScreen<Tfr_BinaryLogReplication>("Status Binary / Log Replication");
    EXPECT_EQ(screen->NeededLogs.value(needed), QStringList{"REPLIKA"});
    m_notifier->answerNext(true);
    m_notifier->answerNext(false);
    screen->bt_flush_tables->click();
    ASSERT_EQ(m_notifier->questions.size(), 2);
    EXPECT_TRUE(m_notifier->questions[1].contains(needed + " (REPLIKA)"));
    EXPECT_TRUE(newRows("rwn_online", "flg_otorisasi", "id").isEmpty());
    Servers::EnsureReplicating();

    // A third slot nobody answers at (a closed port): nothing is known to
    // be needed, and still the purge asks again, naming it.
    slot(3, "CABANG JAUH", 1, false, true);
    screen->btlb_Refresh->click();
    ASSERT_TRUE(WaitUntilDone()); // read in the background
    EXPECT_TRUE(screen->NeededLogs.isEmpty());
    EXPECT_EQ(screen->UnreachableReplicas, QStringList{"CABANG JAUH"});
    EXPECT_TRUE(screen->lbl_needed->isVisible());
    m_notifier->questions.clear();
    m_notifier->answerNext(true);
    m_notifier->answerNext(false);
    screen->bt_flush_tables->click();
    ASSERT_EQ(m_notifier->questions.size(), 2);
    EXPECT_TRUE(m_notifier->questions[1].contains("CABANG JAUH"));
    EXPECT_TRUE(newRows("rwn_online", "flg_otorisasi", "id").isEmpty());
}

} // namespace
} // namespace tvx::test
