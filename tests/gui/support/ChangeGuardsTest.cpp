#include "ApproverDecides.h"
#include "SupportTableFixture.h"
#include "TestDb.h"

#include "authorisation/AuthorisationInbox.h"
#include "authorisation/ChangeGuards.h"
#include "authorisation/RequestStore.h"
#include "authorisation/Tfr_KonfirmasiOtorisasi.h"
#include "authorisation/Tfr_OtorisasiCetak.h"
#include "foundation/config/InstallSettings.h"
#include "foundation/config/Session.h"
#include "foundation/db/Tdm_bpr1.h"
#include "monitor/MaslaveMonitorIni.h"
#include "monitor/ReplicaGuard.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>

using namespace tvx;
using namespace tvx::test;

namespace {

const QString kSaldo = "rwn_online.tvx_guard_saldo";
const QString kScript = "UPDATE " + kSaldo + " SET saldo = saldo + 1 WHERE id = 1;";

// A guard and how a test makes it refuse: its moment comes (arm) and goes
// (disarm), and the line that names it and its value.
struct GuardCase {
    const char* name;
    std::function<void(Connection&)> arm;
    std::function<void(Connection&)> disarm;
    const char* refusal;
};

// An office of the demo core whose end-of-day run has just made a step.
void eodRuns(Connection& admin)
{
    admin.execute("UPDATE rwn_online.sys_eod_status SET flg_eod = 0, last_proses = NOW() - INTERVAL 2 MINUTE "
                  "WHERE kode_kantor = '001'");
}
void eodDone(Connection& admin)
{
    admin.execute("UPDATE rwn_online.sys_eod_status SET flg_eod = 1 WHERE kode_kantor = '001'");
}

// Allowed hours that begin an hour from now on the server's clock.
void outsideHours(Connection& admin)
{
    const QString window = admin.scalar("SELECT CONCAT(DATE_FORMAT(NOW() + INTERVAL 1 HOUR, '%H:%i'), '-', "
                                        "DATE_FORMAT(NOW() + INTERVAL 2 HOUR, '%H:%i'))");
    SetInstallValue(Var().IniFileName, "GuardHours", window);
}
void anyHours(Connection&) { SetInstallValue(Var().IniFileName, "GuardHours", ""); }

// The test server itself listed as a replica, with a replication source
// (the test server) whose threads were never started.
const QString kSource = "tvx_guard";
void replicaStopped(Connection& admin)
{
    const ConnectionSettings db = ServerSettings();
    admin.execute(QString("CHANGE MASTER '%1' TO MASTER_HOST='%2', MASTER_PORT=%3, MASTER_USER='tvx_none'")
                      .arg(kSource, db.host)
                      .arg(db.port));
    ReplicationSlot slot;
    slot.number = 1;
    slot.name = "REPLIKA-UJI";
    slot.host = db.host;
    slot.port = QString::number(db.port);
    slot.user = db.user;
    slot.password = db.password;
    MaslaveMonitorIni(MaslaveMonitorIni::DefaultFile()).save(slot);
}
void replicaGone(Connection& admin)
{
    try {
        admin.execute(QString("RESET SLAVE '%1' ALL").arg(kSource));
    } catch (const DbError&) {
        // not made, or already gone
    }
    QFile::remove(MaslaveMonitorIni::DefaultFile());
}

const GuardCase kGuards[] = {
    {"EndOfDayRun", eodRuns, eodDone, "Pengaman EOD: proses akhir hari kantor 001 sedang berjalan (langkah terakhir "},
    {"OutsideAllowedHours", outsideHours, anyHours, "Pengaman jam: sekarang "},
    {"ReplicaThreadStopped", replicaStopped, replicaGone,
     "Pengaman replikasi: replika REPLIKA-UJI: thread IO berhenti (No)"},
};

class ChangeGuards : public SupportTableFixture, public ::testing::WithParamInterface<GuardCase> {
protected:
    void SetUp() override
    {
        SupportTableFixture::SetUp();
        keepTable("rwn_online", "sys_eod_status");
        InstallReplicaGuard();
        run("CREATE TABLE " + kSaldo + " (id INT PRIMARY KEY, saldo DECIMAL(15,2) NOT NULL) ENGINE=InnoDB");
        run("INSERT INTO " + kSaldo + " VALUES (1, 1000)");
        m_requests = scalar("SELECT COUNT(*) FROM rwn_online.flg_otorisasi");
    }
    void TearDown() override
    {
        GetParam().disarm(admin());
        SetReplicaReader({});
        m_form.reset();
        run("DROP TABLE IF EXISTS " + kSaldo);
        SupportTableFixture::TearDown();
    }
    void typeQuery() { typeQueryChange(kScript); }
    QString saldo() { return scalar("SELECT saldo FROM " + kSaldo + " WHERE id = 1"); }
    QString logRows()
    {
        return scalar("SELECT COUNT(*) FROM rwn_online.log_support WHERE sql_excute LIKE '%" + kSaldo + "%'");
    }
    QString warnings() { return m_notifier->texts(NoticeWarning).join(" || "); }
    QString m_requests;
};

// While the guard refuses nothing is sent: no request row, no dialog, and
// the officer reads which guard and its value.
TEST_P(ChangeGuards, RefusesBeforeSending)
{
    GetParam().arm(admin());
    typeQuery();
    m_form->bt_execute->click(); // no request dialog may open
    EXPECT_TRUE(warnings().contains(QString("Maaf, permintaan otorisasi tidak dikirim...!\r\n") + GetParam().refusal))
        << warnings().toStdString();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM rwn_online.flg_otorisasi"), m_requests);
    EXPECT_EQ(saldo(), "1000.00");
}

// The guard's moment comes while the approval waits: the approved change
// does not run, and nothing of it is logged.
TEST_P(ChangeGuards, RefusesAtExecution)
{
    typeQuery();
    m_modal->onNext(ApproverDecides(true, {}, [this](Tfr_OtorisasiCetak&) { GetParam().arm(admin()); }));
    m_form->bt_execute->click();
    EXPECT_TRUE(warnings().contains(QString("Maaf, perubahan tidak dijalankan...!\r\n") + GetParam().refusal))
        << warnings().toStdString();
    EXPECT_EQ(saldo(), "1000.00");
    EXPECT_EQ(logRows(), "0");

    // Once the moment has passed, the same change goes the whole way.
    GetParam().disarm(admin());
    m_notifier->answerNext(true);
    m_modal->onNext(ApproverDecides(true));
    m_form->bt_execute->click();
    EXPECT_EQ(saldo(), "1001.00") << warnings().toStdString();
    EXPECT_EQ(logRows(), "1");
}

// The approver's dialog shows the guards while the approver decides: the
// one that refuses now in red, naming its value.
TEST_P(ChangeGuards, TheApproverSeesTheGuards)
{
    QString shown;
    QString style;
    typeQuery();
    m_modal->onNext(ApproverDecides(true, {}, [&](Tfr_OtorisasiCetak& request) {
        GetParam().arm(admin());
        // The approver's copy: its inbox shows the request.
        VaskosoftVAR& v = Var();
        const QString login = v.UserLogin;
        const QString id = v.UserId;
        v.UserLogin = "kadivit";
        v.UserId = "2";
        m_modal->onNext([&](QDialog& dialog) {
            auto& k = static_cast<Tfr_KonfirmasiOtorisasi&>(dialog);
            shown = k.lbl_guard->isVisibleTo(&k) ? k.lbl_guard->text() : QString();
            style = k.lbl_guard->styleSheet();
            k.btlb_Save->click();
        });
        m_notifier->inputNext(QString("kadivit123"));
        HandleAuthorisationRequest(RequestStore(AuthorisationTarget::Core()), request.cIDCetak);
        v.UserLogin = login;
        v.UserId = id;
    }));
    m_form->bt_execute->click();
    EXPECT_TRUE(shown.contains(GetParam().refusal)) << shown.toStdString();
    EXPECT_TRUE(shown.contains("Pengaman EOD: ") && shown.contains("Pengaman replikasi: ") &&
                shown.contains("Pengaman jam: "))
        << shown.toStdString();
    EXPECT_TRUE(style.contains("color")) << style.toStdString();
    EXPECT_EQ(saldo(), "1000.00"); // and the run is refused
}

INSTANTIATE_TEST_SUITE_P(Guards, ChangeGuards, ::testing::ValuesIn(kGuards),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
