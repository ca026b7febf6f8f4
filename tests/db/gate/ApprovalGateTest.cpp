#include "authorisation/ApprovalGate.h"
#include "authorisation/RequestStore.h"
#include "support/SupportSaveRun.h"
#include "support/SupportSaveTexts.h"

#include "RecordingNotifier.h"
#include "ScreenFixture.h"
#include "TestDb.h"

#include "authorisation/AuthorisedExecution.h"
#include "authorisation/Tfr_OtorisasiCetak.h"

#include "foundation/config/IniFile.h"
#include "foundation/config/Session.h"
#include "foundation/util/Cipher.h"
#include "shell/Tfr_LoginBPR.h"
#include "foundation/db/Tdm_bpr1.h"
#include "foundation/util/ChangeHash.h"
#include "foundation/util/SqlQuote.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QFile>
#include <QProcess>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace tvx;

namespace {

const QString kGateDb = QStringLiteral("gate_prog");  // the installation with the gate
const QString kTwinDb = QStringLiteral("gate_twin");  // the same installation without it
const QString kOfficerPassword = QStringLiteral("prog-off-secret");
const QString kApproverPassword = QStringLiteral("prog-kadiv-secret");

QString source(const QString& path)
{
    return qEnvironmentVariable("TVX_SOURCE_DIR") + u'/' + path;
}

bool runScript(const QStringList& arguments, QString* output)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("bash"), arguments);
    const bool done = p.waitForFinished(300000);
    *output = QString::fromUtf8(p.readAll());
    return done && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// A fresh core database with the gate and two accounts (officer user 3,
// approver user 2), and its removal.
bool installGate(const QString& database, const QString& accountsFile, const QString& officer,
                 const QString& approver, QString* output)
{
    QFile accounts(accountsFile);
    if (!accounts.open(QIODevice::WriteOnly))
        return false;
    accounts.write((officer + " 3 " + kOfficerPassword + "\n" + approver + " 2 " + kApproverPassword +
                    "\n").toUtf8());
    accounts.close();
    return runScript({source("tests/db/gate/make-gate-db.sh"), database, accountsFile}, output);
}

void removeGate(const QString& database, const QString& accountsFile)
{
    const ConnectionSettings admin = test::ServerSettings();
    QString out;
    runScript({source("scripts/install-approval-gate"), "--host", admin.host, "--port",
               QString::number(admin.port), "--user", admin.user, "--password", admin.password,
               "--database", database, "--accounts", accountsFile, "--uninstall"},
              &out);
    auto c = test::OpenServer();
    c->execute("DROP DATABASE IF EXISTS " + database);
}

ConnectionSettings account(const QString& user, const QString& password, const QString& database)
{
    ConnectionSettings s = test::ServerSettings(database);
    s.user = user;
    s.password = password;
    return s;
}

// The program's own session on an installation: the data module's core
// connection opened with the given account, the officer logged in.
class ApprovalGateTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_dir = test::ScratchDir(QStringLiteral("ApprovalGate"));
        QString out;
        ASSERT_TRUE(installGate(kGateDb, s_dir + QStringLiteral("accounts"), "prog_off", "prog_kadiv",
                                &out))
            << out.toStdString();
        ASSERT_TRUE(runScript({source("tests/db/gate/make-gate-db.sh"), kTwinDb}, &out))
            << out.toStdString();
    }

    static void TearDownTestSuite()
    {
        removeGate(kGateDb, s_dir + QStringLiteral("accounts"));
        test::OpenServer()->execute("DROP DATABASE IF EXISTS " + kTwinDb);
    }

    void SetUp() override
    {
        ResetSession();
        VaskosoftVAR& v = Var();
        v.AppDir = s_dir;
        v.IniFileName = s_dir + QStringLiteral("TVXSupport.ini");
        v.UserLogin = QStringLiteral("officer");
        v.UserId = QStringLiteral("3");
        v.SystemDate = QDateTime(QDate(2026, 12, 11), QTime(0, 0));
        m_admin = test::OpenServer();
        openCore(account("prog_off", kOfficerPassword, kGateDb), kGateDb);
    }

    void TearDown() override
    {
        FreeDataModule();
        m_admin.reset();
        ResetSession();
    }

    void openCore(const ConnectionSettings& settings, const QString& database)
    {
        Var().CoreDatabase = database;
        Var().OtorisasiDatabase = database;
        Tdm_bpr1& dm = CreateDataModule();
        dm.MyCon2.close();
        dm.MyCon2.open(settings);
    }

    void run(const QString& sql)
    {
        const ExecResult r = m_admin->execute(sql);
        ASSERT_TRUE(r.ok) << r.errorMessage.toStdString() << "\n" << sql.toStdString();
    }
    QString scalar(const QString& sql) { return m_admin->scalar(sql); }

    // A pending request of the officer addressed to user 2, carrying the
    // change to the gate.
    QString sendRequest(GateChange& change, const QString& approverId = QStringLiteral("2"))
    {
        const AuthorisationTarget core = AuthorisationTarget::Core();
        PrepareGateChange(change, GateServerName(core), kGateDb);
        const RequestStore store(core);
        RequestRow row;
        row.id = store.nextId();
        row.userId = approverId;
        row.modul = kSupportModul;
        row.pesan = "Transaksi=Support Query\r\nNama User=" + Var().UserLogin.toUpper() +
                    "\r\nAlasan=Support Query";
        row.subject = QStringLiteral("Support Query");
        row.tgl = Var().SystemDate;
        row.jam = store.serverTime();
        QString error;
        EXPECT_TRUE(store.insertPending(row, &error)) << error.toStdString();
        EXPECT_TRUE(SubmitGateChange(core, row.id, change, &error)) << error.toStdString();
        return row.id;
    }

    static QString s_dir;
    test::NotifierGuard m_notifier;
    std::unique_ptr<Connection> m_admin;
};

QString ApprovalGateTest::s_dir;

TEST_F(ApprovalGateTest, TheServerComputesTheSameHashAndTheStatementsRebuildTheScript)
{
    // Quotes holding ";", comments between statements, characters outside
    // the Basic Multilingual Plane: the hash and the split must survive all.
    GateChange change;
    change.script = QStringLiteral(
        "UPDATE parameter SET value='Zoë; “kutip” 漢字 😀' WHERE id='GATEH_1'; -- catatan\n"
        "/* blok */ UPDATE parameter SET value = 'a\\'b' WHERE id = 'GATEH_2';\r\n");
    change.expected = {1, 1};
    const QString id = sendRequest(change);

    ASSERT_EQ(change.statements.size(), 2);
    EXPECT_EQ(change.statements[0].text,
              QStringLiteral("UPDATE parameter SET value='Zoë; “kutip” 漢字 😀' WHERE id='GATEH_1'"));
    EXPECT_EQ(change.statements[1].lead, QStringLiteral("; -- catatan\n/* blok */ "));
    EXPECT_EQ(change.statements[1].expected, 1);
    QString rebuilt;
    for (const GateStatement& s : change.statements)
        rebuilt += s.lead + s.text;
    EXPECT_EQ(rebuilt + change.tail, change.script);

    const QString server = GateServerName(AuthorisationTarget::Core());
    EXPECT_EQ(scalar("SELECT SHA2(CONCAT_WS(CHAR(10), " + QuotedStr(server) + ", " +
                     QuotedStr(kGateDb) + ", " + QuotedStr(change.script) + "), 256)"),
              ChangeHash(server, kGateDb, change.script));
    // The gate accepted the request, so its own check agreed; it stored the
    // script as sent.
    EXPECT_EQ(scalar("SELECT script FROM " + kGateDb + ".tvx_gate_request WHERE request_id=" + id),
              change.script);
    EXPECT_EQ(scalar("SELECT change_hash FROM " + kGateDb + ".tvx_gate_request WHERE request_id=" + id),
              ChangeHash(server, kGateDb, change.script));
}

TEST_F(ApprovalGateTest, AnApprovedChangeThroughTheGateMatchesTheClientPath)
{
    for (const QString& db : {kGateDb, kTwinDb})
        run("INSERT INTO " + db + ".parameter (id, value) VALUES ('GATEP_A', 'a'), ('GATEP_B', 'b')");

    SupportSave save;
    save.queryMode = true;
    save.rfmNumber = QStringLiteral("RFM-GATE-P");
    save.rfmSubject = QStringLiteral("Ubah parameter");
    save.actions = QStringLiteral("Update");
    save.script = QStringLiteral("UPDATE parameter SET value='Ä1' WHERE id='GATEP_A';"
                                 "UPDATE parameter SET value=CONCAT(value, '-2') WHERE id LIKE 'GATEP_%';");
    save.auditTrail = save.script;
    const AuthorisedRequest request = SupportApprovalRequest(save);

    // Through the gate: the officer's account cannot write the table; the
    // approver's own account decides.
    ASSERT_TRUE(GateModeOn(AuthorisationTarget::Core()));
    GateChange change = request.gate;
    const QString id = sendRequest(change);
    Connection approver;
    approver.open(account("prog_kadiv", kApproverPassword, kGateDb));
    const ExecResult decided = approver.execute("CALL tvx_gate_decide(" + id + ", 1, NULL)");
    ASSERT_TRUE(decided.ok) << decided.errorMessage.toStdString();
    const ScriptResult gated = RunApprovedSupportSave(save, request.execution, "2", nullptr, id, id);
    ASSERT_TRUE(gated.ok);

    // The ordinary path on the twin installation, which has no gate.
    openCore(test::ServerSettings(kTwinDb), kTwinDb);
    ASSERT_FALSE(GateModeOn(AuthorisationTarget::Core()));
    const ScriptResult direct = RunApprovedSupportSave(save, request.execution, "2", nullptr);
    ASSERT_TRUE(direct.ok);

    EXPECT_EQ(gated.rowsAffected, 3);
    EXPECT_EQ(direct.rowsAffected, 3);
    const QString rows = "SELECT GROUP_CONCAT(id, '=', value ORDER BY id) FROM %1.parameter "
                         "WHERE id LIKE 'GATEP_%'";
    EXPECT_EQ(scalar(rows.arg(kGateDb)), QStringLiteral("GATEP_A=Ä1-2,GATEP_B=b-2"));
    EXPECT_EQ(scalar(rows.arg(kGateDb)), scalar(rows.arg(kTwinDb)));
    const QString log = "SELECT CONCAT_WS('|', COUNT(*), aksi, tabel, sql_excute, no_rfm, otorisasi, "
                        "userid) FROM %1.log_support WHERE no_rfm='RFM-GATE-P'";
    EXPECT_EQ(scalar(log.arg(kGateDb)), "1|Update||" + save.script + "|RFM-GATE-P|2|3");
    // The client path's record starts with its reference and fingerprint
    // comment; the gate keeps those in its own request row.
    const QString direct_log = scalar(log.arg(kTwinDb));
    EXPECT_TRUE(direct_log.startsWith("1|Update||/* Ref=")) << direct_log.toStdString();
    EXPECT_TRUE(direct_log.endsWith(save.script + "|RFM-GATE-P|2|3")) << direct_log.toStdString();
    const QString activity = "SELECT CONCAT_WS('|', COUNT(*), user, kd_menu, ket) FROM %1.user_log "
                             "WHERE kd_menu='fr_SupportTable'";
    EXPECT_EQ(scalar(activity.arg(kGateDb)), scalar(activity.arg(kTwinDb)));

    // One approval runs once.
    openCore(account("prog_off", kOfficerPassword, kGateDb), kGateDb);
    EXPECT_THROW(RunGateApproved(AuthorisationTarget::Core(), id), DbError);
}

TEST_F(ApprovalGateTest, TheApproversDecisionComesFromTheirOwnAccount)
{
    GateChange change;
    change.script = QStringLiteral("UPDATE parameter SET value='d' WHERE id='GATED_A';");
    const QString id = sendRequest(change);

    // The approver's copy: its own account, digests compared by the gate.
    openCore(account("prog_kadiv", kApproverPassword, kGateDb), kGateDb);
    Var().UserLogin = QStringLiteral("kadivit");
    Var().UserId = QStringLiteral("2");
    const RequestStore store(AuthorisationTarget::Core());
    EXPECT_TRUE(store.passwordMatches("2", "kadivit", "kadivit123"));
    EXPECT_FALSE(store.passwordMatches("2", "kadivit", "officer123"));
    EXPECT_TRUE(store.passwordMatches("", "kadivit", "kadivit123"));
    EXPECT_EQ(store.approve(id), DecisionWrite::Written);
    EXPECT_EQ(scalar("SELECT CONCAT(d.decision, '|', d.decider, '|', d.decider_db_user, '|', f.otorisasi) "
                     "FROM " + kGateDb + ".tvx_gate_decision d JOIN " + kGateDb +
                     ".flg_otorisasi f ON f.id = d.request_id WHERE d.request_id=" + id),
              QStringLiteral("1|2|prog_kadiv|1"));
    // Written once: a second decision is refused by the gate and shown.
    EXPECT_EQ(store.reject(id, QStringLiteral("terlambat")), DecisionWrite::Failed);
    ASSERT_EQ(m_notifier->notices.size(), 1);
    EXPECT_TRUE(m_notifier->notices[0].text.contains(QStringLiteral("tidak menunggu keputusan")));

    // The approver's own request cannot be approved by the approver.
    GateChange own;
    own.script = change.script;
    const QString ownId = sendRequest(own, QStringLiteral("2"));
    EXPECT_EQ(store.approve(ownId), DecisionWrite::Failed);
    ASSERT_EQ(m_notifier->notices.size(), 2);
    EXPECT_TRUE(m_notifier->notices[1].text.contains(QStringLiteral("pemohonnya sendiri")))
        << m_notifier->notices[1].text.toStdString();
    EXPECT_EQ(scalar("SELECT otorisasi FROM " + kGateDb + ".flg_otorisasi WHERE id=" + ownId), "0");
}

// The program's own road on an installation with the gate: the request
// dialog hands the change to the gate, the approver decides from their own
// account, and the approved change runs through the gate's procedure.
class GateRoad : public test::ScreenFixture {
protected:
    static void SetUpTestSuite()
    {
        s_dir = test::ScratchDir(QStringLiteral("GateRoad"));
        QString out;
        ASSERT_TRUE(installGate(kRoadDb, s_dir + QStringLiteral("accounts"), "road_off", "road_kadiv",
                                &out))
            << out.toStdString();
    }
    static void TearDownTestSuite() { removeGate(kRoadDb, s_dir + QStringLiteral("accounts")); }

    void SetUp() override
    {
        ScreenFixture::SetUp();
        loginAs(QStringLiteral("officer"));
        Var().CoreDatabase = kRoadDb;
        Var().OtorisasiDatabase = kRoadDb;
        Connection& core = CreateDataModule().MyCon2;
        core.close();
        core.open(account("road_off", kOfficerPassword, kRoadDb));
        run("DELETE FROM " + kRoadDb + ".parameter WHERE id LIKE 'ROAD%'");
        run("INSERT INTO " + kRoadDb + ".parameter (id, value) VALUES ('ROAD_A', 'a')");
    }

    AuthorisedRequest request(const QString& sql)
    {
        AuthorisedRequest r;
        SupportExecution& e = r.execution;
        e.actionWord = QStringLiteral("Update");
        e.transaction = QStringLiteral("Setting Update Parameter Global");
        e.description = e.transaction;
        e.auditSql = sql;
        e.executeSql = sql;
        e.caption = QStringLiteral("Permintaan Otorisasi ") + e.transaction;
        e.memo = e.transaction;
        e.processName = QStringLiteral("Proses Simpan");
        e.menuCode = QStringLiteral("fr_SettingParameterGlobal");
        return r;
    }

    // Sends the request to kadivit; the approver's own account decides
    // while the dialog waits.
    void approverDecides(bool* onTheSpotOffered)
    {
        m_modal->onNext([onTheSpotOffered](QDialog& dialog) {
            auto& d = static_cast<Tfr_OtorisasiCetak&>(dialog);
            *onTheSpotOffered = d.btlb_Print->isEnabled();
            d.cb_otorisator->setCurrentIndex(d.cb_otorisator->findText("kadivit"));
            d.btlb_Save->click();
            Connection approver;
            approver.open(account("road_kadiv", kApproverPassword, kRoadDb));
            const ExecResult r = approver.execute("CALL tvx_gate_decide(" + d.cIDCetak + ", 1, NULL)");
            EXPECT_TRUE(r.ok) << r.errorMessage.toStdString();
            d.Timer1Timer();
            d.btlb_Cancel->click();
        });
    }

    static QString s_dir;
    static inline const QString kRoadDb = QStringLiteral("gate_road");
};

QString GateRoad::s_dir;

TEST_F(GateRoad, AnApprovedChangeRunsThroughTheGate)
{
    const QString sql = QStringLiteral("UPDATE parameter SET value='b' WHERE id='ROAD_A';");
    bool onTheSpot = true;
    approverDecides(&onTheSpot);
    const AuthorisedOutcome out = RunAuthorisedExecution(request(sql));
    EXPECT_FALSE(onTheSpot); // the decision must come from the approver's account
    EXPECT_TRUE(out.approved);
    EXPECT_TRUE(out.executed);
    EXPECT_EQ(out.rowsAffected, 1);
    EXPECT_FALSE(out.gateRequestId.isEmpty());
    EXPECT_EQ(scalar("SELECT value FROM " + kRoadDb + ".parameter WHERE id='ROAD_A'"), "b");
    EXPECT_EQ(scalar("SELECT CONCAT_WS('|', aksi, sql_excute, otorisasi, userid) FROM " + kRoadDb +
                     ".log_support WHERE id=(SELECT MAX(id) FROM " + kRoadDb + ".log_support)"),
              "Update|" + sql + "|2|3");
    EXPECT_EQ(scalar("SELECT ket LIKE 'Setting Update Parameter Global, Tanggal=%' FROM " + kRoadDb +
                     ".user_log WHERE id=(SELECT MAX(id) FROM " + kRoadDb + ".user_log)"),
              "1");
}

TEST_F(GateRoad, TheGatesRefusalIsShownAndNothingChanges)
{
    // Two rows match where the composed change counted none: the gate
    // refuses, and the officer is shown why instead of a retry question.
    run("INSERT INTO " + kRoadDb + ".parameter (id, value) VALUES ('ROAD_B', 'a')");
    AuthorisedRequest r = request(QStringLiteral("UPDATE parameter SET value='c' WHERE id LIKE 'ROAD%';"));
    r.gate.script = r.execution.executeSql;
    r.gate.actions = r.execution.actionWord;
    r.gate.expected = {1};
    bool onTheSpot = true;
    approverDecides(&onTheSpot);
    const AuthorisedOutcome out = RunAuthorisedExecution(r);
    EXPECT_TRUE(out.approved);
    EXPECT_FALSE(out.executed);
    ASSERT_FALSE(m_notifier->notices.isEmpty());
    EXPECT_TRUE(m_notifier->notices.last().text.startsWith(
        "Proses Simpan Gagal...!\r\nGate: statement 1 mengubah 2 baris, disetujui 1 baris"))
        << m_notifier->notices.last().text.toStdString();
    EXPECT_EQ(scalar("SELECT GROUP_CONCAT(value ORDER BY id) FROM " + kRoadDb +
                     ".parameter WHERE id LIKE 'ROAD%'"),
              "a,a");
}

TEST_F(GateRoad, TheOfficerLogsInWithoutReadingPasswordDigests)
{
    // The copy's connection: the officer's own gate account.
    const QString ini = Var().IniFileName;
    WriteIni(ini, QStringLiteral("KONEKSI_01"), QStringLiteral("UserName"), EncryptText("road_off"));
    WriteIni(ini, QStringLiteral("KONEKSI_01"), QStringLiteral("Password"), EncryptText(kOfficerPassword));
    WriteIni(ini, QStringLiteral("KONEKSI_01"), QStringLiteral("DatabaseName"), kRoadDb);
    ASSERT_EQ(test::OpenServer()->scalar("SELECT COUNT(*) FROM " + kRoadDb +
                                         ".`user` WHERE `user`='officer' AND `password`=MD5('officer123')"),
              "1");
    QPointer<Tfr_LoginBPR> form = new Tfr_LoginBPR;
    form->show();
    form->log_user->setText(QStringLiteral("officer"));
    form->log_password->setText(QStringLiteral("officer123"));
    bool mainWindowShown = false;
    m_modal->onNext([&](QDialog& main) {
        mainWindowShown = true;
        m_notifier->answerNext(true); // "Keluar dari aplikasi ?"
        main.close();
    });
    form->bt_ok->click();
    EXPECT_TRUE(mainWindowShown);
    EXPECT_EQ(Var().UserId, "3");
    EXPECT_EQ(Var().CoreDatabase, kRoadDb);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM " + kRoadDb +
                     ".user_log WHERE `user`='officer' AND ket LIKE 'Login Sukses : officer%'"),
              "1");
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace
