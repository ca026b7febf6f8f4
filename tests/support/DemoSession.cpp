/*
 * Runs a gtest fixture that builds each test's session. It gives the test a scratch folder named
 * after the test and points the session values at it and at the demo databases. It writes the
 * server configuration, then opens an admin connection and the data module's core connection.
 * loginAs() must run after SetUp, because it reads through the admin connection. TearDown frees
 * the data module and the admin connection before resetting the session. WaitUntilDone pumps the
 * event loop until background work drains.
 */
#include "DemoSession.h"

#include "foundation/config/IniFile.h"
#include "foundation/config/InstallSettings.h"
#include "foundation/config/Session.h"
#include "foundation/db/JobWait.h"
#include "foundation/db/Tdm_bpr1.h"
#include "foundation/util/Cipher.h"
#include "foundation/util/SqlQuote.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QEventLoop>

namespace tvx::test {

void DemoSession::SetUp()
{
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Each test gets its own folder, named suite_test, so files from one test never meet
    // another's.
    m_dir = ScratchDir(QString::fromLatin1(info->test_suite_name()) + u'_' + QString::fromLatin1(info->name()));
    // Session values are reset before the new ones are set, so nothing carries over from an
    // earlier test.
    ResetSession();
    VaskosoftVAR& v = Var();
    v.AppDir = m_dir;
    v.IniFileName = m_dir + QStringLiteral("TVXSupport.ini");
    v.CoreDatabase = QStringLiteral("rwn_online");
    v.OtorisasiDatabase = v.CoreDatabase;
    v.TempDatabase = QStringLiteral("test");

    WriteServerConfiguration(v.IniFileName, v.CoreDatabase);

    // The admin connection is separate from the data module's, so arranging or checking data does
    // not disturb the screen's connection.
    m_admin = OpenServer(v.CoreDatabase);
    Tdm_bpr1& dm = CreateDataModule();
    dm.ConnectCore();
    dm.MyCon2.selectDatabase(v.CoreDatabase);
}

void DemoSession::TearDown()
{
    FreeDataModule();
    m_admin.reset();
    ResetSession();
}

void DemoSession::loginAs(const QString& login)
{
    VaskosoftVAR& v = Var();
    const ResultSet rs =
        m_admin->select("SELECT u.user_id, u.kd_cabang, k.kode_cabang, u.email FROM rwn_online.`user` u "
                        "LEFT JOIN rwn_online.app_kode_kantor k ON k.kode_kantor = u.kd_cabang WHERE u.`user` = " +
                        QuotedStr(login));
    // ASSERT_EQ returns from loginAs when the user is missing or not unique, so no session value
    // is changed.
    ASSERT_EQ(rs.rows.size(), 1) << login.toStdString();
    v.UserLogin = login;
    v.UserId = rs.rows[0][0].toString();
    v.UserOffice = rs.rows[0][1].toString();
    v.UserBranch = rs.rows[0][2].toString();
    v.UserEmail = rs.rows[0][3].toString();
    const QDate day = QDate::fromString(m_admin->scalar("SELECT rwn_online.get_tgl()"), u"yyyy-MM-dd");
    // The core date must parse as yyyy-MM-dd; anything else falls back to today's date, at
    // midnight either way.
    v.SystemDate = QDateTime(day.isValid() ? day : QDate::currentDate(), QTime(0, 0));
}

bool WaitUntilDone(int maxMs)
{
    QElapsedTimer waited;
    waited.start();
    // Events posted by work that just ended (its rows) are taken too.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    while (BackgroundWorkPending() > 0) {
        if (waited.elapsed() > maxMs)
            return false;
        // Waits at most 50 ms per pass, so the time limit is checked at least that often.
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    }
    // A last pass delivers events posted by the final job that ended.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    return true;
}

void DemoSession::run(const QString& sql)
{
    const ExecResult r = m_admin->execute(sql);
    ASSERT_TRUE(r.ok) << r.errorMessage.toStdString() << "\n" << sql.toStdString();
}

} // namespace tvx::test
