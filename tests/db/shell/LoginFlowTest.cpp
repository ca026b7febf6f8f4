/*
 * Runs the login flow against the demo bank and checks what each outcome leaves behind: the
 * session fields in Var(), activity rows in user_log, lock rows counted through LoginUsers, the
 * user table's block flag and the ini file. SetUp arranges the test users and TearDown restores
 * them, then requires every answer queued on the notifier to have been asked for. Each login()
 * call is a fresh LoginFlow for connection index 0, so anything that spans attempts, such as the
 * wrong-password count, has to come from the database. Loops clear the recorded notices before
 * each case so that every check sees only that attempt's warnings.
 */
#include "DemoSession.h"
#include "LoginUsers.h"

#include "foundation/config/IniFile.h"
#include "foundation/config/Session.h"
#include "foundation/util/Cipher.h"
#include "foundation/util/Dates.h"
#include "foundation/util/Files.h"
#include "shell/LoginFlow.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

// Readable values in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace tvx {
// The array is indexed by the enum's integer value, so its order must match LoginOutcome's
// declaration order.
inline void PrintTo(LoginOutcome o, std::ostream* os)
{
    static const char* const names[] = {"Stays",       "WrongPassword",  "UserBlocked",
                                        "ProgramEnds", "ReenterSetting", "LoggedIn"};
    *os << names[static_cast<int>(o)];
}
} // namespace tvx

using namespace tvx;

namespace {

// The second wrong-password warning is this text with a further sentence appended.
const QString kWrong = "Maaf, user dan password yang anda masukkan salah...!\r\nPeriksa kembali "
                       "penulisan user dan password anda !\r\n";
const QString kExpired = "Maaf, User anda telah expired, \r\nanda tidak berhak lagi menggunakan Aplikasi ini...!";

// The login flow on the demo bank, as the form runs it for the first
// connection of the configuration file (the test server).
class LoginFlowTest : public test::DemoSession {
protected:
    void SetUp() override
    {
        DemoSession::SetUp();
        // The optional lets the users be built from admin() inside SetUp and restored in TearDown.
        m_users.emplace(admin());
        m_users->arrange();
    }
    void TearDown() override
    {
        // Users are restored before the base TearDown, the reverse of SetUp's order.
        m_users->restore();
        // An answer queued with answerNext that no question used fails the test here.
        EXPECT_TRUE(m_notifier->allAnswersUsed());
        DemoSession::TearDown();
    }
    LoginResult login(const QString& user, const QString& password, const QString& server = QString())
    {
        // A null server means the test server's host; index 0 is the section KONEKSI_01 that the
        // tests edit.
        return LoginFlow({0, server.isNull() ? test::ServerSettings().host : server, user, password}).run();
    }
    QString ini(const QString& section, const QString& key)
    {
        // Missing keys read as an empty string, so an expected "" means the flow wrote nothing
        // there.
        return ReadIni(Var().IniFileName, section, key, QString());
    }
    QStringList warnings() { return m_notifier->texts(NoticeWarning); }

    std::optional<test::LoginUsers> m_users;
};

} // namespace

TEST_F(LoginFlowTest, SuccessFillsTheSessionWritesTheActivityRowsAndKeepsTheLockRow)
{
    // An online connection keeps the server as shown on the form (its
    // address changes); the attempt itself used the section's host.
    WriteIni(Var().IniFileName, "KONEKSI_01", "Online", "Y");
    const QString server = "10.20.30.40";
    // The name and password carry blanks that the flow trims: the session and the ini hold
    // "ujilogin". The server given here is only what the form shows; it ends up in the ini Host
    // keys.
    const LoginResult r = login("  ujilogin ", "rahasia1 ", server);
    EXPECT_EQ(r.outcome, LoginOutcome::LoggedIn);
    EXPECT_EQ(r.messageBox, "");
    EXPECT_TRUE(m_notifier->notices.isEmpty());

    const VaskosoftVAR& v = Var();
    const QDate today = QDate::currentDate();
    EXPECT_EQ(v.KoneksiIndex, 0);
    EXPECT_EQ(v.UserLogin, "ujilogin");
    EXPECT_EQ(v.UserId, "9101");
    EXPECT_EQ(v.UserOffice, "001");
    EXPECT_EQ(v.UserBranch, m_users->branch);
    EXPECT_EQ(v.CoreDatabase, "rwn_online");
    EXPECT_EQ(v.OtorisasiDatabase, "rwn_online");
    EXPECT_EQ(v.TempDatabase, "test");
    EXPECT_EQ(v.CompanyName, "PT BPR VARUNESA");
    // The working date is today at midnight.
    EXPECT_EQ(v.SystemDate, QDateTime(today, QTime(0, 0)));
    EXPECT_EQ(v.LocalIP, "10.1.1.21");
    EXPECT_EQ(v.AppVersion, GetFileVersion());
    EXPECT_EQ(v.OtorisasiAndroid, scalar("SELECT value FROM parameter WHERE id='OTORISASI_ANDROID'"));
    EXPECT_EQ(v.ApproverProfile, ""); // not an official
    EXPECT_EQ(v.ItUserId, scalar("SELECT user_id FROM `user` WHERE user_code='3' AND group_menu='IT' LIMIT 1"));
    EXPECT_EQ(v.LoginFailCount, 0);

    // A success takes exactly one lock row and keeps it.
    EXPECT_EQ(m_users->lockRows(), m_users->lockRowsBefore + 1);
    // Two rows, in this order: the system-date success, then the login success.
    EXPECT_EQ(m_users->userLog("ujilogin"), QStringList({"Login Tgl System Sukses : ujilogin Tgl System : " +
                                                             LongDateId(today) + " IP : 10.1.1.21 OS User : OFFICER",
                                                         "Login Sukses : ujilogin" + test::LoginUsers::suffix(today)}));
    // The user row records flag 1 and the PC's address.
    EXPECT_EQ(scalar("SELECT CONCAT(flag, '/', ip_address) FROM `user` WHERE user_id=9101"), "1/10.1.1.21");

    // The user name is written as typed (the file reads without blanks).
    EXPECT_EQ(ini("Configuration", "KoneksiDefault"), "0");
    EXPECT_EQ(ini("Configuration", "User"), "ujilogin");
    EXPECT_EQ(ini("Configuration", "Host"), server);
    EXPECT_EQ(ini("Configuration", "Version"), GetFileVersion());
    EXPECT_EQ(ini("KONEKSI_01", "User"), "ujilogin");
    EXPECT_EQ(ini("KONEKSI_01", "Host"), server);
}

TEST_F(LoginFlowTest, AnOfficialGetsAnApproverProfile)
{
    EXPECT_EQ(login("ujiadmin", "admin1").outcome, LoginOutcome::LoggedIn);
    // The profile starts with the user id, name and office, separated by semicolons.
    EXPECT_TRUE(Var().ApproverProfile.startsWith("9102;UJI ADMIN;001;")) << Var().ApproverProfile.toStdString();
}

TEST_F(LoginFlowTest, WrongPasswordsCountPerUserAndTheThirdBlocksThatUser)
{
    const QString warned = kWrong + "Anda sudah melakukan kesalahan 2 kali...\r\nUntuk ke 3 kali User ID "
                                    "anda akan kami block...\r\nTerima kasih...";
    const QString blocked = "Maaf User ID anda kami block...!\r\nKejadian ini telah kami catat di log\r\nHarap "
                            "hubungi Administrator\r\nTerima kasih...";
    struct Attempt {
        QString user;
        LoginOutcome outcome;
        int count;
        QString message;
    };
    // Another user's typo does not count against ujilogin; every attempt
    // is a flow of its own (the count lives in the activity rows).
    const Attempt attempts[] = {
        {"ujiadmin", LoginOutcome::WrongPassword, 1, kWrong},
        {"ujilogin", LoginOutcome::WrongPassword, 1, kWrong},
        {"ujilogin", LoginOutcome::WrongPassword, 2, warned},
        {"ujilogin", LoginOutcome::UserBlocked, 3, blocked},
    };
    // ujiadmin fails first, yet ujilogin's count still starts at 1: counts are per user.
    for (const Attempt& a : attempts) {
        SCOPED_TRACE(a.count);
        m_notifier->notices.clear();
        const LoginResult r = login(a.user, "salah");
        EXPECT_EQ(r.outcome, a.outcome);
        EXPECT_EQ(warnings(), QStringList({a.message}));
        EXPECT_EQ(Var().LoginFailCount, a.count);
        // A failed attempt gives its lock row back: ujilogin's key keeps what arrange left, and
        // ujiadmin's has none.
        EXPECT_EQ(m_users->lockRows("LOGIN_TVX_SUPPORT_" + a.user.toUpper()),
                  a.user == "ujilogin" ? m_users->lockRowsBefore : 0);
    }
    // Failure rows carry the system day, the day after the branch's last closed day, not the PC's
    // date.
    const QDate systemDay = m_users->closeDay.addDays(1);
    EXPECT_EQ(scalar("SELECT flg_block FROM `user` WHERE user_id=9101"), "Y");
    EXPECT_EQ(scalar("SELECT flg_block FROM `user` WHERE user_id=9102"), "N");
    EXPECT_EQ(m_users->userLog("ujiadmin"),
              QStringList({"Login Failed, ke : 1 : ujiadmin" + test::LoginUsers::suffix(systemDay)}));
    EXPECT_EQ(m_users->userLog("ujilogin"),
              QStringList({"Login Failed, ke : 1 : ujilogin" + test::LoginUsers::suffix(systemDay),
                           "Login Failed, ke : 2 : ujilogin" + test::LoginUsers::suffix(systemDay),
                           "Login Failed > 2, Block User : ujilogin" + test::LoginUsers::suffix(systemDay)}));

    // Blocked now, even with the right password.
    m_notifier->notices.clear();
    // Once blocked, even the right password ends the program instead of reporting UserBlocked.
    EXPECT_EQ(login("ujilogin", "rahasia1").outcome, LoginOutcome::ProgramEnds);
    EXPECT_EQ(warnings(), QStringList({"Maaf, User anda sudah di Blokir, \r\nanda tidak berhak menggunakan "
                                       "Aplikasi ini...!"}));
}

TEST_F(LoginFlowTest, ASuccessfulLoginStartsTheCountAgain)
{
    login("ujilogin", "salah");
    login("ujilogin", "salah");
    ASSERT_EQ(Var().LoginFailCount, 2);
    run("UPDATE user_log SET waktu = NOW() - INTERVAL 1 MINUTE WHERE `user`='ujilogin'");
    ASSERT_EQ(login("ujilogin", "rahasia1").outcome, LoginOutcome::LoggedIn);
    m_notifier->notices.clear();
    EXPECT_EQ(login("ujilogin", "salah").outcome, LoginOutcome::WrongPassword);
    // After the success a single wrong password counts as 1, not 3, so the count restarts from the
    // last success and no block follows.
    EXPECT_EQ(Var().LoginFailCount, 1);
    EXPECT_EQ(warnings(), QStringList({kWrong}));
    EXPECT_EQ(scalar("SELECT flg_block FROM `user` WHERE user_id=9101"), "N");
}

TEST_F(LoginFlowTest, UnknownBlockedAndExpiredUsersEndTheProgramAndGiveTheLockBack)
{
    // ujilogin expires on the day after the branch's last closed day,
    // ujiadmin has no expiry at all (the zero date).
    run("UPDATE `user` SET tgl_expired='" + m_users->closeDay.addDays(1).toString("yyyy-MM-dd") +
        "' WHERE user_id=9101");
    // Although the comment above calls this no expiry, the case table expects kExpired for
    // ujiadmin, so a NULL expiry is refused.
    run("UPDATE `user` SET tgl_expired=NULL WHERE user_id=9102");
    struct Case {
        QString user;
        QString password;
        QString message;
    };
    const Case cases[] = {
        {"tidakada", "apa saja", "Maaf User Name tidak ditemukan...!"},
        {"teller02", "teller02123",
         "Maaf, User anda sudah di Blokir, \r\nanda tidak berhak menggunakan Aplikasi ini...!"},
        {"cs03", "cs03123", kExpired},
        {"ujilogin", "rahasia1", kExpired},
        {"ujiadmin", "admin1", kExpired},
        // A wrong password of a blocked user ends the same way, uncounted.
        {"teller02", "salah", "Maaf, User anda sudah di Blokir, \r\nanda tidak berhak menggunakan Aplikasi ini...!"},
    };
    // Every case ends the program with no message box, shows exactly one warning, writes no
    // activity row and counts no failure.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.user.toStdString() + " " + c.password.toStdString());
        m_notifier->notices.clear();
        const QString key = "LOGIN_TVX_SUPPORT_" + c.user.toUpper();
        const int before = m_users->lockRows(key);
        const LoginResult r = login(c.user, c.password);
        EXPECT_EQ(r.outcome, LoginOutcome::ProgramEnds);
        EXPECT_EQ(r.messageBox, "");
        EXPECT_EQ(warnings(), QStringList({c.message}));
        // The lock row the attempt took is given back, leaving the count as it was.
        EXPECT_EQ(m_users->lockRows(key), before);
        EXPECT_TRUE(m_users->userLog(c.user).isEmpty());
        EXPECT_EQ(Var().LoginFailCount, 0);
    }
    // An expired user is refused without being blocked.
    EXPECT_EQ(scalar("SELECT flg_block FROM `user` WHERE `user`='cs03'"), "N");
}

// The password's own expiry: the form stays and the lock row goes back;
// the first success row was already written.
TEST_F(LoginFlowTest, AnExpiredPasswordIsRefusedAndTheFormStays)
{
    // This is the password's own expiry in user_password, separate from the user's expiry checked
    // above.
    run("UPDATE user_password SET tgl_expired = CURDATE() - INTERVAL 1 DAY WHERE `user`='ujilogin'");
    const LoginResult r = login("ujilogin", "rahasia1");
    EXPECT_EQ(r.outcome, LoginOutcome::Stays);
    EXPECT_EQ(warnings(), QStringList({"Maaf, Password anda sudah expired...!\r\nHarap ganti password anda "
                                       "terlebih dahulu...!"}));
    EXPECT_EQ(m_users->lockRows(), m_users->lockRowsBefore);
    // The system-date success row was written before the password's expiry was checked.
    EXPECT_EQ(m_users->userLog("ujilogin").size(), 1);
    EXPECT_TRUE(m_users->userLog("ujilogin").value(0).startsWith("Login Tgl System Sukses : ujilogin"));
}

TEST_F(LoginFlowTest, MaintenanceLockStopsStaffAndAsksAnAdministrator)
{
    // The warning is fixed text followed by the LOCK_SYSTEM_MESSAGE parameter.
    const QString locked = "Maaf, Untuk sementara system tidak dapat diakses...!\r\n" +
                           scalar("SELECT value FROM parameter WHERE id='LOCK_SYSTEM_MESSAGE'");
    struct Case {
        QString user;
        QString password;
        std::optional<bool> answer; // to "Non Aktifkan LOCK SYSTEM Sekarang ?"
        LoginOutcome outcome;
        QString lockAfter;
    };
    // Staff are refused without a question. An administrator who answers No logs in and the lock
    // stays; one who answers Yes logs in and LOCK_SYSTEM becomes TIDAK.
    const Case cases[] = {
        {"ujilogin", "rahasia1", std::nullopt, LoginOutcome::Stays, "YA"},
        {"ujiadmin", "admin1", false, LoginOutcome::LoggedIn, "YA"},
        {"ujiadmin", "admin1", true, LoginOutcome::LoggedIn, "TIDAK"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.user.toStdString() + (c.answer ? (*c.answer ? " Yes" : " No") : ""));
        // Each case starts locked, with none of ujiadmin's lock rows left by the case before.
        m_users->setParam("LOCK_SYSTEM", "YA");
        run("DELETE FROM daftar_dblock WHERE key_name='LOGIN_TVX_SUPPORT_UJIADMIN'");
        m_notifier->notices.clear();
        m_notifier->questions.clear();
        if (c.answer)
            m_notifier->answerNext(*c.answer);
        const int before = m_users->lockRows("LOGIN_TVX_SUPPORT_" + c.user.toUpper());
        EXPECT_EQ(login(c.user, c.password).outcome, c.outcome);
        EXPECT_EQ(warnings(), QStringList({locked}));
        EXPECT_EQ(m_notifier->questions,
                  c.answer ? QStringList({"Non Aktifkan LOCK SYSTEM Sekarang ?"}) : QStringList());
        EXPECT_EQ(scalar("SELECT value FROM parameter WHERE id='LOCK_SYSTEM'"), c.lockAfter);
        EXPECT_EQ(m_users->lockRows("LOGIN_TVX_SUPPORT_" + c.user.toUpper()),
                  before + (c.outcome == LoginOutcome::LoggedIn ? 1 : 0));
        EXPECT_EQ(m_users->userLog(c.user).filter("Login Sukses :").size(),
                  c.outcome == LoginOutcome::LoggedIn ? 1 : 0);
        // Removes this user's activity rows so the next case counts its own success row from zero.
        run("DELETE FROM user_log WHERE `user`='" + c.user + "'");
    }
}

TEST_F(LoginFlowTest, VersionGateComparesVersionsAsNumbersAndRecordsANewerProgram)
{
    // The cases below are ordered against program version 1.0.3.5.
    ASSERT_EQ(GetFileVersion(), "1.0.3.5");
    struct Case {
        QString check;
        QString lastVersion;
        bool logsIn;
        QString storedAfter;
    };
    const Case cases[] = {
        {"YA", "1.0.10.0", false, "1.0.10.0"},
        {"YA", "1.0.4.0", false, "1.0.4.0"},
        {"YA", "1.0.3.10", false, "1.0.3.10"},
        {"YA", "1.0.3.5", true, "1.0.3.5"},
        {"YA", "1.0.2.9", true, "1.0.3.5"},
        // Without the check nothing is compared and nothing recorded.
        {"TIDAK", "1.0.10.0", true, "1.0.10.0"},
        {"TIDAK", "1.0.2.9", true, "1.0.2.9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.check + " " + c.lastVersion).toStdString());
        m_notifier->notices.clear();
        // Clearing the key's rows makes lockRows() 1 after a login and 0 after a refusal.
        run("DELETE FROM daftar_dblock WHERE key_name='" + test::LoginUsers::kKey + "'");
        m_users->setParam("CEK_LAST_VERSION_TVX_SUPPORT", c.check);
        m_users->setParam("LAST_VERSION_TVX_SUPPORT", c.lastVersion);
        const LoginResult r = login("ujilogin", "rahasia1");
        EXPECT_EQ(r.outcome, c.logsIn ? LoginOutcome::LoggedIn : LoginOutcome::Stays);
        EXPECT_EQ(scalar("SELECT value FROM parameter WHERE id='LAST_VERSION_TVX_SUPPORT'"), c.storedAfter);
        EXPECT_EQ(warnings(),
                  c.logsIn ? QStringList() : QStringList({"Harap Update System ke Versi " + c.lastVersion + "...!"}));
        EXPECT_EQ(m_users->lockRows(), c.logsIn ? 1 : 0);
    }
}

// The limit counts the rows of the PC's date from the first attempt after a
// start, and a refusal gives back only the row its attempt took.
TEST_F(LoginFlowTest, SessionsPerPcAreLimitedAndARefusalKeepsOtherRows)
{
    // The PC's clock is 09:00 today; the limit counts rows by this date.
    m_pc->clock = QDateTime(QDate::currentDate(), QTime(9, 0));
    const QString today = m_pc->clock.date().toString("yyyy-MM-dd");
    const QString yesterday = m_pc->clock.date().addDays(-1).toString("yyyy-MM-dd");
    const auto addLock = [this](const QString& day, const QString& computer) {
        run("INSERT INTO daftar_dblock (key_name, status, waktu, computer_name, computer_ip, computer_user) "
            "VALUES ('" +
            test::LoginUsers::kKey + "', 'Y', '" + day + " 07:00:00', '" + computer + "', '10.1.1.21', 'OFFICER')");
    };
    const auto lockDays = [this] {
        return scalar("SELECT GROUP_CONCAT(DATE(waktu) ORDER BY waktu) FROM daftar_dblock WHERE key_name='" +
                      test::LoginUsers::kKey + "' AND computer_name='PC-SUPPORT-01'");
    };
    // With no working date yet, only the PC's date can select which rows count.
    ASSERT_EQ(Var().SystemDate.date(), ZeroDate()); // no working date yet
    m_users->setParam("MAX_LIMIT_PC", "2");
    // Only today's two rows on this PC count, so with a limit of 2 the PC is full. The two rows
    // from yesterday and the other PC's row are ignored.
    for (const QString& day : {yesterday, yesterday, today, today})
        addLock(day, "PC-SUPPORT-01");
    addLock(today, "PC-LAIN-02"); // another PC's session does not count
    const QString atTheLimit = yesterday + "," + yesterday + "," + today + "," + today;

    const LoginResult r = login("ujilogin", "rahasia1");
    EXPECT_EQ(r.outcome, LoginOutcome::Stays);
    EXPECT_EQ(warnings(), QStringList({"Penggunaan Aplikasi melebihi jumlah yang ditetapkan (max 2/PC)...!"}));
    // The refusal removes none of the existing rows, only the one its own attempt took.
    EXPECT_EQ(lockDays(), atTheLimit);
    EXPECT_TRUE(m_users->userLog("ujilogin").isEmpty());
    EXPECT_EQ(ini("Configuration", "User"), ""); // nothing written before the lock

    // One of today's sessions ends: room for one. A wrong password takes
    // the row and gives that same row back; a login keeps it.
    run("DELETE FROM daftar_dblock WHERE key_name='" + test::LoginUsers::kKey + "' AND DATE(waktu)='" + today +
        "' AND computer_name='PC-SUPPORT-01' LIMIT 1");
    EXPECT_EQ(login("ujilogin", "salah").outcome, LoginOutcome::WrongPassword);
    // The wrong password took a row and gave that same row back, leaving one of today's rows.
    EXPECT_EQ(lockDays(), yesterday + "," + yesterday + "," + today);
    EXPECT_EQ(login("ujilogin", "rahasia1").outcome, LoginOutcome::LoggedIn);
    // The success keeps its row, bringing today back to two.
    EXPECT_EQ(lockDays(), atTheLimit);
    run("DELETE FROM daftar_dblock WHERE computer_name='PC-LAIN-02'");
}

TEST_F(LoginFlowTest, ConnectionFailuresAreShownAsPerhatianAndWriteNothing)
{
    // Port 1 makes the connection fail before any database work.
    WriteIni(Var().IniFileName, "KONEKSI_01", "Port", "1");
    LoginResult r = login("ujilogin", "rahasia1");
    EXPECT_EQ(r.outcome, LoginOutcome::Stays);
    // Connection failures come back as the message box, not as notices.
    EXPECT_EQ(r.messageBox, "Maaf, tidak dapat terhubung ke database !\r\nPeriksa kembali seting user dan "
                            "password database anda !");
    EXPECT_EQ(ini("Configuration", "User"), "");
    EXPECT_TRUE(m_notifier->notices.isEmpty());

    // An enciphered password this program cannot read is named; nothing
    // connects.
    WriteIni(Var().IniFileName, "KONEKSI_01", "Password", "bukan-sandi-terenkripsi");
    // A stored password that this program's cipher did not produce asks for the setting to be
    // entered again, and nothing connects.
    r = login("ujilogin", "rahasia1");
    EXPECT_EQ(r.outcome, LoginOutcome::ReenterSetting);
    EXPECT_EQ(r.messageBox, "Maaf, setting Password pada koneksi [KONEKSI_01] tidak dapat dibaca (bukan hasil "
                            "enkripsi aplikasi ini).\r\nSilakan isi ulang Password di Setting Koneksi...!");
    EXPECT_EQ(ini("Configuration", "User"), "");
    // No lock row was taken, because the flow stopped before connecting.
    EXPECT_EQ(m_users->lockRows(), m_users->lockRowsBefore);
}

// A server error in the middle ends the attempt with its message and gives
// the lock row back.
TEST_F(LoginFlowTest, AServerErrorEndsTheAttemptAndGivesTheLockBack)
{
    // An unparsable closing date for the branch makes the flow fail partway; the parse error's
    // text becomes the message box.
    m_users->setParam("SYS_TANGGAL_TUTUP_TRANSAKSI" + m_users->branch, "bukan tanggal");
    const LoginResult r = login("ujilogin", "rahasia1");
    EXPECT_EQ(r.outcome, LoginOutcome::Stays);
    EXPECT_EQ(r.messageBox, "'bukan tanggal' is not a valid date");
    EXPECT_EQ(m_users->lockRows(), m_users->lockRowsBefore);
    // No activity row is written, and the lock row was given back.
    EXPECT_TRUE(m_users->userLog("ujilogin").isEmpty());
}
