/*
 * Drives the login form Tfr_LoginBPR against the demo bank database and checks what each outcome
 * leaves behind: session values in Var(), entries in user_log, lock rows in daftar_dblock, flags
 * in the user table and values in the ini file. The Login fixture arranges two test users through
 * LoginUsers in SetUp and restores them in TearDown, so each test starts from the same data.
 * Dialogs and questions go through the fixture's m_modal and m_notifier, and answers must be
 * queued with answerNext or onNext before the click that raises them. A successful login shows the
 * main window modally; expectMainWindow checks it and closes it so the click returns.
 */
#include "LoginUsers.h"
#include "ShellFixture.h"
#include "foundation/config/IniFile.h"
#include "foundation/config/Session.h"
#include "foundation/util/Cipher.h"
#include "foundation/util/Dates.h"
#include "foundation/util/Files.h"
#include "shell/ApplicationTitle.h"
#include "shell/Skin.h"
#include "shell/Tfr_LoginBPR.h"
#include "shell/Tfr_SettingKoneksi.h"
#include "shell/Tfr_TVXSupport.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <optional>

using namespace tvx;

namespace {

// The default key that lockRows counts, used for ujilogin's session. Other users' keys are built
// in the tests as LOGIN_TVX_SUPPORT_ plus the upper-cased user name.
const QString kKey = test::LoginUsers::kKey;

// Login on the demo bank with the login tests' two users (LoginUsers):
// ujilogin (staff, password "rahasia1") and ujiadmin (level 1, "admin1").
// Every parameter and row the login touches is put back afterwards.
class Login : public test::ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        // The helper lives in an optional so it is built only after ShellFixture::SetUp has run.
        m_users.emplace(admin());
        // arrange records the branch, the last closed day and the lock-row count before the test;
        // they are copied into fields for the assertions.
        m_users->arrange();
        m_branch = m_users->branch;
        m_closeDay = m_users->closeDay;
        m_lockRowsBefore = m_users->lockRowsBefore;
    }
    void TearDown() override
    {
        // Forms closed during the test are deleted later. Flushing deferred deletes first means
        // none of them outlives the test into restore.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_users->restore();
        // A login applies and stores a skin, as the success test checks, so the default is applied
        // again before the next test.
        Skin::Apply(Skin::kDefaultName, true);
        ShellFixture::TearDown();
    }
    int lockRows(const QString& key = kKey) { return m_users->lockRows(key); }
    QStringList userLog(const QString& user) { return m_users->userLog(user); }
    void setParam(const QString& id, const QString& value) { m_users->setParam(id, value); }
    // A fresh login form, as the program starts it.
    QPointer<Tfr_LoginBPR> startLogin()
    {
        // The form has no parent and is not on the stack, because it may delete itself when the
        // program ends. The QPointer then becomes null instead of dangling.
        QPointer<Tfr_LoginBPR> form = new Tfr_LoginBPR;
        form->show();
        QApplication::setActiveWindow(form);
        return form;
    }
    void type(Tfr_LoginBPR& form, const QString& user, const QString& password)
    {
        form.log_user->setText(user);
        form.log_password->setText(password);
    }
    // The main window the login shows: checked by the action, then closed.
    void expectMainWindow(std::function<void(Tfr_TVXSupport&)> check)
    {
        // The callback runs while the main window is shown modally, so it sees the state during
        // the session. It must be queued before the click that logs in.
        m_modal->onNext([this, check](QDialog& d) {
            auto& main = static_cast<Tfr_TVXSupport&>(d);
            EXPECT_EQ(main.objectName(), "fr_TVXSupport");
            check(main);
            // Closing the main window asks this question; queuing a yes lets the close go through
            // so the modal call returns to the test.
            m_notifier->answerNext(true); // "Keluar dari aplikasi ?"
            main.close();
        });
    }
    static QString suffix(const QDate& day) { return test::LoginUsers::suffix(day); }

    std::optional<test::LoginUsers> m_users;
    QString m_branch;
    QDate m_closeDay;
    int m_lockRowsBefore = 0;
};

} // namespace

TEST_F(Login, SuccessFillsTheSessionLogsAndOpensTheMainWindow)
{
    QPointer<Tfr_LoginBPR> form = startLogin();
    EXPECT_EQ(form->windowTitle(), "TVX Support :: Sistem Support BPR Varunesa Ver." + GetFileVersion());
    EXPECT_EQ(form->Version->text(), "Versi " + GetFileVersion());
    EXPECT_EQ(form->cb_db->currentText(), iniValue("KONEKSI_01", "Name"));
    type(*form, "ujilogin", "rahasia1");
    EXPECT_TRUE(form->bt_ok->isDefault());
    QString caption;
    // -1 marks that the main window callback never ran.
    int locksWhileOpen = -1;
    expectMainWindow([&](Tfr_TVXSupport& main) {
        caption = main.windowTitle();
        locksWhileOpen = lockRows();
        EXPECT_FALSE(form->isVisible());
        EXPECT_FALSE(form->bt_ok->isEnabled());
    });
    // Return in the password field triggers bt_ok because it is the default button.
    QTest::keyClick(form->log_password, Qt::Key_Return); // Enter presses Login

    const VaskosoftVAR& v = Var();
    EXPECT_EQ(caption,
              ApplicationTitle() + " - PT BPR VARUNESA (rwn_online) - ujilogin @ " + iniValue("KONEKSI_01", "Name"));
    EXPECT_EQ(v.UserLogin, "ujilogin");
    EXPECT_EQ(v.UserId, "9101");
    EXPECT_EQ(v.UserOffice, "001");
    EXPECT_EQ(v.UserBranch, m_branch);
    EXPECT_EQ(v.CoreDatabase, "rwn_online");
    EXPECT_EQ(v.OtorisasiDatabase, "rwn_online");
    EXPECT_EQ(v.CompanyName, "PT BPR VARUNESA");
    EXPECT_EQ(v.SystemDate, QDateTime(QDate::currentDate(), QTime(0, 0)));
    EXPECT_EQ(v.LocalIP, "10.1.1.21");
    EXPECT_EQ(v.ApproverProfile, ""); // not an official
    EXPECT_EQ(v.ItUserId, scalar("SELECT user_id FROM `user` WHERE user_code='3' AND "
                                 "group_menu='IT' LIMIT 1"));
    // The session holds one lock row while open and keeps it after the main window closes.
    EXPECT_EQ(locksWhileOpen, m_lockRowsBefore + 1);
    EXPECT_EQ(lockRows(), m_lockRowsBefore + 1); // the lock row stays
    EXPECT_EQ(userLog("ujilogin"),
              QStringList({"Login Tgl System Sukses : ujilogin Tgl System : " + LongDateId(QDate::currentDate()) +
                               " IP : 10.1.1.21 OS User : OFFICER",
                           "Login Sukses : ujilogin" + suffix(QDate::currentDate())}));
    EXPECT_EQ(scalar("SELECT CONCAT(flag, '/', ip_address) FROM `user` WHERE user_id=9101"), "1/10.1.1.21");
    EXPECT_EQ(iniValue("Configuration", "KoneksiDefault"), "0");
    EXPECT_EQ(iniValue("Configuration", "User"), "ujilogin");
    EXPECT_EQ(iniValue("Configuration", "Version"), GetFileVersion());
    EXPECT_EQ(iniValue("KONEKSI_01", "User"), "ujilogin");
    EXPECT_EQ(iniValue("Configuration", "Skin"), "WLM (internal)");
    EXPECT_EQ(iniValue("Configuration", "SkinAktif"), "1");
    // Either the form was already deleted or it reports that the program ended; both count as a
    // finished program.
    EXPECT_TRUE(form.isNull() || form->ProgramEnded());
    EXPECT_TRUE(m_notifier->notices.isEmpty());
}

TEST_F(Login, ThirdWrongPasswordOfTheSameUserBlocksThatUserOnly)
{
    QPointer<Tfr_LoginBPR> form = startLogin();
    const QString wrong = "Maaf, user dan password yang anda masukkan salah...!\r\nPeriksa kembali "
                          "penulisan user dan password anda !\r\n";
    // After the second failure the message adds a warning that the third attempt blocks the user.
    const QString warned = wrong + "Anda sudah melakukan kesalahan 2 kali...\r\nUntuk ke 3 kali User ID "
                                   "anda akan kami block...\r\nTerima kasih...";
    // Failures are logged with the day after the branch's last closed day, which is used as the
    // system day.
    const QDate systemDay = m_closeDay.addDays(1);

    // Another user's typo does not count against ujilogin.
    type(*form, "ujiadmin", "salah");
    // ujiadmin's failure is counted separately, so ujilogin's next two attempts are its first and
    // second.
    form->bt_okClick();
    EXPECT_EQ(m_notifier->texts(NoticeWarning), QStringList({wrong}));
    // A failure clears both fields and puts focus back on the password.
    EXPECT_EQ(form->log_user->text(), "");
    EXPECT_EQ(form->log_password->text(), "");
    EXPECT_TRUE(form->log_password->hasFocus());
    EXPECT_EQ(userLog("ujiadmin"), QStringList({"Login Failed, ke : 1 : ujiadmin" + suffix(systemDay)}));
    EXPECT_EQ(lockRows("LOGIN_TVX_SUPPORT_UJIADMIN"), 0);

    type(*form, "ujilogin", "salah juga");
    form->bt_okClick();
    EXPECT_EQ(m_notifier->texts(NoticeWarning).value(1), wrong);
    type(*form, "ujilogin", "salah lagi");
    form->bt_okClick();
    EXPECT_EQ(m_notifier->texts(NoticeWarning).value(2), warned);
    // Failed attempts take no lock row.
    EXPECT_EQ(lockRows(), m_lockRowsBefore);
    EXPECT_FALSE(form->ProgramEnded());

    // The count goes on in the next run of the program.
    delete form.data();
    // A new form continues the count from the earlier failures, so this attempt is the third and
    // blocks the user.
    form = startLogin();
    type(*form, "ujilogin", "masih salah");
    form->bt_okClick();
    EXPECT_EQ(m_notifier->texts(NoticeWarning).value(3),
              "Maaf User ID anda kami block...!\r\nKejadian ini telah kami catat di log\r\nHarap "
              "hubungi Administrator\r\nTerima kasih...");
    EXPECT_EQ(scalar("SELECT flg_block FROM `user` WHERE user_id=9101"), "Y");
    // Only user 9101 (ujilogin) is blocked; 9102, the ujiadmin profile seen in the lock test,
    // keeps N.
    EXPECT_EQ(scalar("SELECT flg_block FROM `user` WHERE user_id=9102"), "N");
    EXPECT_EQ(userLog("ujilogin"), QStringList({"Login Failed, ke : 1 : ujilogin" + suffix(systemDay),
                                                "Login Failed, ke : 2 : ujilogin" + suffix(systemDay),
                                                "Login Failed > 2, Block User : ujilogin" + suffix(systemDay)}));
    EXPECT_EQ(lockRows(), m_lockRowsBefore);
    EXPECT_TRUE(form.isNull() || form->ProgramEnded());
    // LoginFailCount reaches 3 with the blocking attempt.
    EXPECT_EQ(Var().LoginFailCount, 3);
}

TEST_F(Login, ASuccessfulLoginStartsTheCountAgain)
{
    QPointer<Tfr_LoginBPR> form = startLogin();
    type(*form, "ujilogin", "salah");
    form->bt_okClick();
    type(*form, "ujilogin", "salah");
    form->bt_okClick();
    // A success row stamped one second ahead, with the failure rows moved a minute back, makes the
    // success the newest entry. The third failure therefore counts as 1 and blocks nobody.
    run("INSERT INTO user_log (`user`, kd_menu, waktu, ket) VALUES ('ujilogin', 'fr_LoginBPR', "
        "NOW() + INTERVAL 1 SECOND, 'Login Sukses : ujilogin')");
    run("UPDATE user_log SET waktu = NOW() - INTERVAL 1 MINUTE WHERE `user`='ujilogin' AND ket LIKE 'Login Failed%'");
    type(*form, "ujilogin", "salah");
    form->bt_okClick();
    EXPECT_EQ(Var().LoginFailCount, 1);
    EXPECT_EQ(scalar("SELECT flg_block FROM `user` WHERE user_id=9101"), "N");
    EXPECT_FALSE(form->ProgramEnded());
}

TEST_F(Login, UnknownBlockedAndExpiredUsersAreRefusedAndTheProgramEnds)
{
    // ujilogin expires on the day after the branch's last closed day.
    run("UPDATE `user` SET tgl_expired='" + m_closeDay.addDays(1).toString("yyyy-MM-dd") + "' WHERE user_id=9101");
    struct Case {
        QString user;
        QString password;
        QString message;
    };
    // With the expiry on the system day, ujilogin is refused with the same message as cs03, even
    // though its password is right.
    const Case cases[] = {
        {"tidakada", "apa saja", "Maaf User Name tidak ditemukan...!"},
        {"teller02", "teller02123",
         "Maaf, User anda sudah di Blokir, \r\nanda tidak berhak menggunakan Aplikasi ini...!"},
        {"cs03", "cs03123", "Maaf, User anda telah expired, \r\nanda tidak berhak lagi menggunakan Aplikasi ini...!"},
        {"ujilogin", "rahasia1",
         "Maaf, User anda telah expired, \r\nanda tidak berhak lagi menggunakan Aplikasi ini...!"},
    };
    // Each case uses a new form because a refusal here ends the program; deferred deletes are
    // flushed at the end of each pass.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.user.toStdString());
        m_notifier->notices.clear();
        const QString key = "LOGIN_TVX_SUPPORT_" + c.user.toUpper();
        const int before = lockRows(key);
        QPointer<Tfr_LoginBPR> form = startLogin();
        type(*form, c.user, c.password);
        form->bt_okClick();
        EXPECT_EQ(m_notifier->texts(NoticeWarning), QStringList({c.message}));
        // These refusals take no lock row and write nothing to user_log.
        EXPECT_EQ(lockRows(key), before);
        EXPECT_TRUE(form.isNull() || form->ProgramEnded());
        EXPECT_TRUE(userLog(c.user).isEmpty());
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // cs03 is refused as expired without being blocked.
    EXPECT_EQ(scalar("SELECT flg_block FROM `user` WHERE `user`='cs03'"), "N");
}

TEST_F(Login, MaintenanceLockStopsStaffAndLetsAnAdministratorInWhoAnswersNo)
{
    // With LOCK_SYSTEM set to YA, staff are turned away with the stored message appended, and the
    // form stays open for another try.
    setParam("LOCK_SYSTEM", "YA");
    const QString locked = "Maaf, Untuk sementara system tidak dapat diakses...!\r\n" +
                           scalar("SELECT value FROM parameter WHERE id='LOCK_SYSTEM_MESSAGE'");

    QPointer<Tfr_LoginBPR> form = startLogin();
    type(*form, "ujilogin", "rahasia1");
    form->bt_okClick();
    EXPECT_EQ(m_notifier->texts(NoticeWarning), QStringList({locked}));
    ASSERT_FALSE(form.isNull());
    EXPECT_FALSE(form->ProgramEnded());
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(lockRows(), m_lockRowsBefore);
    EXPECT_EQ(Var().ApproverProfile, "");

    // A level-1 user is asked whether to turn the lock off. Answering no still logs in and leaves
    // the parameter at YA.
    m_notifier->answerNext(false); // "Non Aktifkan LOCK SYSTEM Sekarang ?"
    bool mainShown = false;
    expectMainWindow([&](Tfr_TVXSupport&) { mainShown = true; });
    type(*form, "ujiadmin", "admin1");
    form->bt_okClick();
    EXPECT_TRUE(mainShown);
    EXPECT_EQ(m_notifier->questions.first(), "Non Aktifkan LOCK SYSTEM Sekarang ?");
    EXPECT_EQ(scalar("SELECT value FROM parameter WHERE id='LOCK_SYSTEM'"), "YA");
    // The administrator's session takes one lock row under its own key.
    EXPECT_EQ(lockRows("LOGIN_TVX_SUPPORT_UJIADMIN"), 1);
    // An official (user_code 3) gets an approver profile.
    EXPECT_TRUE(Var().ApproverProfile.startsWith("9102;UJI ADMIN;001;"));
}

TEST_F(Login, VersionGateComparesVersionsAsNumbers)
{
    setParam("CEK_LAST_VERSION_TVX_SUPPORT", "YA");
    // The cases rely on the program's own version being 1.0.3.5.
    ASSERT_EQ(GetFileVersion(), "1.0.3.5");
    struct Case {
        QString lastVersion;
        bool logsIn;
        QString storedAfter;
    };
    // Part by part as numbers: "1.0.10.0" is newer than "1.0.3.5" and asks
    // for an update (as text it sorted before); an older stored version
    // takes the program's.
    const Case cases[] = {
        {"1.0.10.0", false, "1.0.10.0"}, {"1.0.4.0", false, "1.0.4.0"}, {"1.0.3.10", false, "1.0.3.10"},
        {"1.0.3.5", true, "1.0.3.5"},    {"1.0.2.9", true, "1.0.3.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lastVersion.toStdString());
        m_notifier->notices.clear();
        // Removes the lock row a previous case's login took, so each case counts from zero.
        run("DELETE FROM daftar_dblock WHERE key_name='" + kKey + "'");
        setParam("LAST_VERSION_TVX_SUPPORT", c.lastVersion);
        bool mainShown = false;
        // Only cases that log in show the main window, and its callback must be queued before the
        // click.
        if (c.logsIn)
            expectMainWindow([&](Tfr_TVXSupport&) { mainShown = true; });
        QPointer<Tfr_LoginBPR> form = startLogin();
        type(*form, "ujilogin", "rahasia1");
        form->bt_okClick();
        EXPECT_EQ(mainShown, c.logsIn);
        EXPECT_EQ(scalar("SELECT value FROM parameter WHERE id='LAST_VERSION_TVX_SUPPORT'"), c.storedAfter);
        if (!c.logsIn) {
            EXPECT_EQ(m_notifier->texts(NoticeWarning),
                      QStringList({"Harap Update System ke Versi " + c.lastVersion + "...!"}));
            // A refused version takes no lock row and keeps the form open, so the test deletes the
            // form itself.
            EXPECT_EQ(lockRows(), 0);
            EXPECT_FALSE(form->ProgramEnded());
            delete form.data();
        }
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The limit counts the rows of the PC's date from the first attempt after a
// start, and a refusal gives back only the row its attempt took.
TEST_F(Login, PerPcLimitHoldsFromTheFirstAttemptAndARefusalKeepsEarlierDays)
{
    // Fixing the PC clock at 09:00 today puts the 07:00 lock rows on known days.
    m_pc->clock = QDateTime(QDate::currentDate(), QTime(9, 0));
    const QString today = m_pc->clock.date().toString("yyyy-MM-dd");
    const QString yesterday = m_pc->clock.date().addDays(-1).toString("yyyy-MM-dd");
    const auto addLock = [this](const QString& day) {
        run("INSERT INTO daftar_dblock (key_name, status, waktu, computer_name, computer_ip, "
            "computer_user) VALUES ('" +
            kKey + "', 'Y', '" + day +
            " 07:00:00', 'PC-SUPPORT-01', "
            "'10.1.1.21', 'OFFICER')");
    };
    const auto lockDays = [this] {
        return scalar("SELECT GROUP_CONCAT(DATE(waktu) ORDER BY waktu) FROM daftar_dblock WHERE "
                      "key_name='" +
                      kKey + "' AND computer_name='PC-SUPPORT-01'");
    };
    // With a limit of two per PC, the two rows dated today already fill it; yesterday's two rows
    // do not count.
    setParam("MAX_LIMIT_PC", "2");
    for (const QString& day : {yesterday, yesterday, today, today})
        addLock(day);
    const QString atTheLimit = yesterday + "," + yesterday + "," + today + "," + today;

    QPointer<Tfr_LoginBPR> form = startLogin();
    // With no working date yet, the limit can only be counted on the PC's date.
    ASSERT_EQ(Var().SystemDate.date(), ZeroDate()); // no working date yet
    type(*form, "ujilogin", "rahasia1");
    form->bt_okClick();
    EXPECT_EQ(m_notifier->texts(NoticeWarning),
              QStringList({"Penggunaan Aplikasi melebihi jumlah yang ditetapkan (max 2/PC)...!"}));
    // The refusal removed nothing, so all four rows remain.
    EXPECT_EQ(lockDays(), atTheLimit);
    EXPECT_FALSE(form->ProgramEnded());
    EXPECT_TRUE(userLog("ujilogin").isEmpty());

    // One of today's sessions ends: room for one. A wrong password takes
    // the row and gives that same row back.
    run("DELETE FROM daftar_dblock WHERE key_name='" + kKey + "' AND DATE(waktu)='" + today + "' LIMIT 1");
    type(*form, "ujilogin", "salah");
    form->bt_okClick();
    EXPECT_EQ(m_notifier->texts(NoticeWarning).size(), 2);
    EXPECT_EQ(userLog("ujilogin").size(), 1);
    // The wrong password's attempt briefly made two rows for today and then removed only its own.
    // That leaves yesterday's pair and the other row for today.
    EXPECT_EQ(lockDays(), yesterday + "," + yesterday + "," + today);
    delete form.data();
}

TEST_F(Login, ConnectionFailureShowsPerhatianAndWritesNothing)
{
    // Port 1 makes the connection fail.
    WriteIni(Var().IniFileName, "KONEKSI_01", "Port", "1");
    QPointer<Tfr_LoginBPR> form = startLogin();
    type(*form, "ujilogin", "rahasia1");
    // The failure appears in a modal message box; this callback checks it and accepts it so
    // bt_okClick returns.
    m_modal->onNext([](QDialog& d) {
        auto& box = static_cast<QMessageBox&>(d);
        EXPECT_EQ(box.windowTitle(), "Perhatian");
        EXPECT_EQ(box.icon(), QMessageBox::Warning);
        EXPECT_EQ(box.text(), "Maaf, tidak dapat terhubung ke database !\r\nPeriksa kembali seting "
                              "user dan password database anda !");
        box.accept();
    });
    form->bt_okClick();
    EXPECT_FALSE(form->ProgramEnded());
    // A failed connection writes no user to the ini file and takes no lock row.
    EXPECT_EQ(iniValue("Configuration", "User"), "");
    EXPECT_EQ(lockRows(), m_lockRowsBefore);
}

TEST_F(Login, AnUnreadableEncipheredPasswordIsNamedAndTypedAgainInTheEditor)
{
    // Keeps the working enciphered password to compare with after the editor saves.
    const QString good = iniValue("KONEKSI_01", "Password");
    WriteIni(Var().IniFileName, "KONEKSI_01", "Name", "Kantor Pusat");
    // A value that does not decipher; the message names the section KONEKSI_01.
    WriteIni(Var().IniFileName, "KONEKSI_01", "Password", "bukan-sandi-terenkripsi");
    QPointer<Tfr_LoginBPR> form = startLogin();
    type(*form, "ujilogin", "rahasia1");
    // First the message box's OK, then the connection editor, queued in the order they appear.
    m_modal->onNext(test::PressMessageBoxButton(QMessageBox::Ok));
    m_modal->onNext([this](QDialog& d) {
        auto& editor = static_cast<Tfr_SettingKoneksi&>(d);
        editor.db_host_id->setText("PST");
        // The real database password comes from the environment, so the saved connection works.
        editor.db_password->setText(qEnvironmentVariable("TVX_TEST_DB_PASSWORD"));
        m_notifier->answerNext(true); // "Simpan Data ?"
        editor.btlb_Save->click();
    });
    form->bt_okClick();
    EXPECT_EQ(m_modal->texts.value(0),
              "Perhatian: Maaf, setting Password pada koneksi [KONEKSI_01] tidak dapat dibaca (bukan hasil "
              "enkripsi aplikasi ini).\r\nSilakan isi ulang Password di Setting Koneksi...!");
    // The editor is the second dialog in the record of shown dialogs.
    EXPECT_EQ(m_modal->shown.value(1), "fr_SettingKoneksi");
    EXPECT_FALSE(form->ProgramEnded());
    EXPECT_EQ(lockRows(), m_lockRowsBefore);
    // The password typed in the editor is stored enciphered and reads again.
    EXPECT_NE(iniValue("KONEKSI_01", "Password"), "bukan-sandi-terenkripsi");
    // The stored text differs from the bad value and deciphers to the same password as the
    // original.
    EXPECT_EQ(DecryptText(iniValue("KONEKSI_01", "Password")), DecryptText(good));
}

TEST_F(Login, FormStartAndKeys)
{
    // Connections 2 and 3, together with 1, make three entries; section 5 has a host but no name.
    writeConnection(2, "Cabang", "10.20.0.5", "3307");
    writeConnection(3, "Kas", "10.30.0.5", "");
    WriteIni(Var().IniFileName, "KONEKSI_05", "Host", "tanpa nama");
    WriteIni(Var().IniFileName, "Configuration", "KoneksiDefault", "7");
    QPointer<Tfr_LoginBPR> form = startLogin();
    EXPECT_EQ(form->cb_db->count(), 3);
    EXPECT_EQ(form->cb_db->currentIndex(), 0);     // "7" names no connection
    EXPECT_EQ(iniValue("KONEKSI_05", "Host"), ""); // nameless sections are erased
    EXPECT_EQ(iniValue("Configuration", "Location"), Var().AppDir);
    form->cb_db->setCurrentIndex(2);
    EXPECT_EQ(form->log_server->text(), "10.30.0.5");
    // Section 3 has an empty port, so the form shows 3306.
    EXPECT_EQ(form->log_port->text(), "3306");    // empty reads as the default
    EXPECT_EQ(form->log_user->text(), "officer"); // the OS user

    // The user name is typed in lower case; the password is masked.
    form->log_user->clear();
    form->log_user->setFocus();
    QTest::keyClicks(form->log_user, "UjiLogin");
    // Mixed-case typing ends up in lower case.
    EXPECT_EQ(form->log_user->text(), "ujilogin");
    EXPECT_EQ(form->log_password->echoMode(), QLineEdit::Password);
    EXPECT_FALSE(form->bt_ok->isDefault());

    // Ctrl+F6 shows and hides the Setting button.
    EXPECT_FALSE(form->bt_config->isVisible());
    // The same key combination toggles the button.
    QTest::keyClick(form->log_user, Qt::Key_F6, Qt::ControlModifier);
    EXPECT_TRUE(form->bt_config->isVisible());
    QTest::keyClick(form->log_user, Qt::Key_F6, Qt::ControlModifier);
    EXPECT_FALSE(form->bt_config->isVisible());

    // An empty password needs a Yes; No ends the click.
    m_notifier->answerNext(false);
    // Answering no to the empty-password question stops before any lock row is taken.
    form->bt_okClick();
    EXPECT_EQ(m_notifier->questions, QStringList({"Password masih kosong, lanjutkan ?"}));
    EXPECT_EQ(lockRows(), m_lockRowsBefore);

    // Cancel ends the program.
    form->bt_cancel->click();
    EXPECT_TRUE(form.isNull() || form->ProgramEnded());
}
