#include "GateTestSupport.h"

#include "ApproverCopy.h"
#include "RecordingNotifier.h"
#include "ScreenFixture.h"
#include "TestDb.h"

#include "authorisation/AuthorisedExecution.h"
#include "authorisation/ChangeReview.h"
#include "authorisation/RequestStore.h"
#include "authorisation/Tfr_OtorisasiCetak.h"
#include "foundation/config/IniFile.h"
#include "foundation/config/Session.h"
#include "foundation/db/ApprovedScript.h"
#include "foundation/db/Tdm_bpr1.h"
#include "shell/Tfr_LoginBPR.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace tvx;
using namespace tvx::test;

namespace {

// The program's own road on an installation with the gate: the request
// dialog files the change through the gate, the approver decides from their
// own account on what the gate holds, and the approved change runs through
// the gate's procedure.
class GateRoad : public test::ScreenFixture {
protected:
    static void SetUpTestSuite()
    {
        s_dir = test::ScratchDir(QStringLiteral("GateRoad"));
        QString out;
        // Personal accounts: the program's login name and password.
        ASSERT_TRUE(InstallGate(kRoadDb, s_dir + QStringLiteral("accounts"),
                                "road_off 3 " + kOfficerPassword + "\nroad_kadiv 2 " + kApproverPassword +
                                    "\nofficer 3 officer123\nroad_dir 2090 " + kApproverPassword + "\n",
                                &out))
            << out.toStdString();
    }
    static void TearDownTestSuite() { RemoveGate(kRoadDb, s_dir + QStringLiteral("accounts")); }

    void SetUp() override
    {
        ScreenFixture::SetUp();
        loginAs(QStringLiteral("officer"));
        Var().CoreDatabase = kRoadDb;
        Var().OtorisasiDatabase = kRoadDb;
        Connection& core = CreateDataModule().MyCon2;
        core.close();
        core.open(Account("road_off", kOfficerPassword, kRoadDb));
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

    // Sends the request to kadivit; the approver's own account decides on
    // what the gate holds, as the approver's copy does, while the dialog
    // waits.
    void approverDecides(bool* onTheSpotOffered, const QString& name = "kadivit", const QString& account = "road_kadiv")
    {
        m_modal->onNext([this, onTheSpotOffered, name, account](QDialog& dialog) {
            auto& d = static_cast<Tfr_OtorisasiCetak&>(dialog);
            *onTheSpotOffered = d.btlb_Print->isEnabled();
            d.cb_otorisator->setCurrentIndex(d.cb_otorisator->findText(name));
            d.btlb_Save->click();
            {
                Connection approver;
                approver.open(Account(account, kApproverPassword, kRoadDb));
                CoreConnectionScope scope(approver);
                const RequestStore store(AuthorisationTarget::Core());
                const ChangeReview review = ReviewRequestChange(store.target(), d.cIDCetak, store.body(d.cIDCetak));
                EXPECT_TRUE(review.approvable()) << review.problem.toStdString();
                EXPECT_EQ(store.approve(d.cIDCetak, review.hash), DecisionWrite::Written);
            }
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
    const Change out = RunAuthorisedExecution(request(sql));
    EXPECT_FALSE(onTheSpot); // the decision must come from the approver's account
    EXPECT_TRUE(out.approved());
    EXPECT_TRUE(out.executed);
    EXPECT_EQ(out.rowsAffected, 1);
    EXPECT_TRUE(out.throughGate());
    EXPECT_FALSE(out.requestId.isEmpty());
    EXPECT_EQ(scalar("SELECT value FROM " + kRoadDb + ".parameter WHERE id='ROAD_A'"), "b");
    EXPECT_EQ(scalar("SELECT CONCAT_WS('|', aksi, sql_excute, otorisasi, userid) FROM " + kRoadDb +
                     ".log_support WHERE id=(SELECT MAX(id) FROM " + kRoadDb + ".log_support)"),
              "Update|" + sql + "|2|3");
    EXPECT_EQ(scalar("SELECT ket LIKE 'Setting Update Parameter Global, Tanggal=%' FROM " + kRoadDb +
                     ".user_log WHERE id=(SELECT MAX(id) FROM " + kRoadDb + ".user_log)"),
              "1");
    EXPECT_EQ(scalar("SELECT " + kRoadDb + ".tvx_change_verify(history_reference) FROM " + kRoadDb +
                     ".tvx_gate_request WHERE request_id=" + out.requestId),
              "COCOK");
}

// A change of a critical table goes to a second approver (another one)
// through the gate, which runs it only with both approvals of its hash.
TEST_F(GateRoad, ACriticalChangeRunsAfterTwoApprovals)
{
    run("INSERT INTO " + kRoadDb + ".tvx_critical_table (db, nama_tabel) VALUES ('" + kRoadDb + "', 'parameter')");
    const QString sql = QStringLiteral("UPDATE parameter SET value='k' WHERE id='ROAD_A';");
    bool onTheSpot = true;
    approverDecides(&onTheSpot);
    approverDecides(&onTheSpot, "direktur", "road_dir");
    const Change out = RunAuthorisedExecution(request(sql));
    run("DELETE FROM " + kRoadDb + ".tvx_critical_table");
    EXPECT_TRUE(out.executed) << m_notifier->texts(NoticeWarning).join(" || ").toStdString();
    EXPECT_EQ(scalar("SELECT value FROM " + kRoadDb + ".parameter WHERE id='ROAD_A'"), "k");
    EXPECT_TRUE(out.throughGate());
    EXPECT_FALSE(out.secondRequestId.isEmpty());
    EXPECT_EQ(scalar("SELECT CONCAT_WS('|', state, second_of) FROM " + kRoadDb +
                     ".tvx_gate_request WHERE request_id=" + out.secondRequestId),
              "executed|" + out.requestId);
    EXPECT_EQ(scalar("SELECT GROUP_CONCAT(a.decider_id ORDER BY a.step) FROM " + kRoadDb +
                     ".tvx_change_approval a JOIN " + kRoadDb +
                     ".tvx_gate_request r ON r.history_reference = a.reference WHERE r.request_id=" + out.requestId),
              "2,2090");
}

TEST_F(GateRoad, TheGatesRefusalIsShownAndNothingChanges)
{
    // Two rows match where the approved change counted one: the gate
    // refuses, and the officer is shown why instead of a retry question.
    run("INSERT INTO " + kRoadDb + ".parameter (id, value) VALUES ('ROAD_B', 'a')");
    AuthorisedRequest r = request(QStringLiteral("UPDATE parameter SET value='c' WHERE id LIKE 'ROAD%';"));
    r.change.approvedChange = ApprovedChangeOn(CoreConnection(), r.execution.executeSql, {1});
    r.change.hash = ChangeHash(r.change.approvedChange);
    bool onTheSpot = true;
    approverDecides(&onTheSpot);
    const Change out = RunAuthorisedExecution(r);
    EXPECT_TRUE(out.approved());
    EXPECT_FALSE(out.executed);
    ASSERT_FALSE(m_notifier->notices.isEmpty());
    EXPECT_TRUE(m_notifier->notices.last().text.startsWith(
        "Proses Simpan Gagal...!\r\nGate: statement 1 mengubah 2 baris, disetujui 1 baris"))
        << m_notifier->notices.last().text.toStdString();
    EXPECT_EQ(scalar("SELECT GROUP_CONCAT(value ORDER BY id) FROM " + kRoadDb + ".parameter WHERE id LIKE 'ROAD%'"),
              "a,a");
}

// A statement the gate does not take is refused when the request is sent:
// nothing is filed, and the officer reads the gate's reason.
TEST_F(GateRoad, TheGateRefusesAStatementItDoesNotTake)
{
    bool offered = false;
    m_modal->onNext([&offered](QDialog& dialog) {
        auto& d = static_cast<Tfr_OtorisasiCetak&>(dialog);
        offered = true;
        d.cb_otorisator->setCurrentIndex(d.cb_otorisator->findText("kadivit"));
        d.btlb_Save->click();
        EXPECT_EQ(d.Tag(), 0); // not waiting: nothing was sent
        d.btlb_Cancel->click();
    });
    const QString before = scalar("SELECT COUNT(*) FROM " + kRoadDb + ".flg_otorisasi");
    const Change out =
        RunAuthorisedExecution(request(QStringLiteral("INSERT INTO sys_jobtodo SET job_todo='CALL x()';")));
    EXPECT_TRUE(offered);
    EXPECT_FALSE(out.approved());
    EXPECT_TRUE(m_notifier->texts(NoticeWarning).join("\n").contains("dilindungi gate: sys_jobtodo"))
        << m_notifier->texts(NoticeWarning).join("\n").toStdString();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM " + kRoadDb + ".flg_otorisasi"), before);
}

// The two copies of the program, each with its own account: the approver's
// copy (a process of its own) shows the statements from the gate and
// approves what it showed; the officer's change then runs.
TEST_F(GateRoad, TheApproversOwnCopyApprovesWhatItShows)
{
    test::ApproverCopy approver;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TVX_AGENT_DATABASE", kRoadDb);
    env.insert("TVX_AGENT_DB_USER", "road_kadiv");
    env.insert("TVX_AGENT_DB_PASSWORD", kApproverPassword);
    approver.setEnvironment(env);
    m_modal->onNext(approver.decides({"kadivit", "kadivit123", "approve"}));
    const QString sql = QStringLiteral("UPDATE parameter SET value='dua copy' WHERE id='ROAD_A';");
    const Change out = RunAuthorisedExecution(request(sql));
    ASSERT_TRUE(approver.finishedCleanly()) << approver.errors().toStdString();
    const QString shown = approver.errors();
    EXPECT_TRUE(shown.contains("agent statement 1 [-1]: UPDATE parameter SET value='dua copy' WHERE id='ROAD_A'\n"))
        << shown.toStdString();
    EXPECT_TRUE(shown.contains("agent review: gate ")) << shown.toStdString();
    EXPECT_TRUE(out.approved());
    EXPECT_TRUE(out.executed);
    EXPECT_EQ(scalar("SELECT value FROM " + kRoadDb + ".parameter WHERE id='ROAD_A'"), "dua copy");
}

TEST_F(GateRoad, TheOfficerLogsInWithAPersonalAccountWithoutReadingDigests)
{
    // The copy's connection stores no account: the login's own name and
    // password are the database account.
    const QString ini = Var().IniFileName;
    WriteIni(ini, QStringLiteral("KONEKSI_01"), QStringLiteral("UserName"), QString());
    WriteIni(ini, QStringLiteral("KONEKSI_01"), QStringLiteral("Password"), QString());
    WriteIni(ini, QStringLiteral("KONEKSI_01"), QStringLiteral("AkunPribadi"), QStringLiteral("Y"));
    WriteIni(ini, QStringLiteral("KONEKSI_01"), QStringLiteral("DatabaseName"), kRoadDb);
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
    EXPECT_EQ(CreateDataModule().MyCon2.settings().user, QStringLiteral("officer"));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM " + kRoadDb +
                     ".user_log WHERE `user`='officer' AND ket LIKE 'Login Sukses : officer%'"),
              "1");
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace
