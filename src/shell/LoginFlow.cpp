/*
 * Runs one login attempt against the core server. attempt picks the connection section and
 * databases, connects and takes a per-user lock key. checkUser checks the password, reads the
 * user's row and refuses blocked or expired users, then successPath or failurePath finishes. State
 * passes between the steps through the global Var(), the data module and the members m_section,
 * m_db and m_key. Every refusal after the lock goes through refuse, which gives the key back, and
 * run turns any std::exception into a result that keeps the login form open.
 */
#include "LoginFlow.h"

#include "UpdateLogic.h"
#include "foundation/config/Connections.h"
#include "foundation/config/IniFile.h"
#include "foundation/config/InstallSettings.h"
#include "foundation/config/Session.h"
#include "foundation/db/GateSetting.h"
#include "foundation/db/LockRegistry.h"
#include "foundation/db/SqlExec.h"
#include "foundation/db/SqlLookups.h"
#include "foundation/db/Tdm_bpr1.h"
#include "foundation/util/Cipher.h"
#include "foundation/util/Dates.h"
#include "foundation/util/Files.h"
#include "foundation/util/Notices.h"
#include "foundation/util/PcFacts.h"
#include "foundation/util/SqlQuote.h"
#include "foundation/util/Text.h"

#include <exception>
#include <utility>

namespace tvx {
namespace {

const QString kConfiguration = QStringLiteral("Configuration");
const QString kForm = QStringLiteral("fr_LoginBPR");

// Each read and write goes to the file named in Var().IniFileName at the moment of the call.
QString ini(const QString& section, const QString& key, const QString& def)
{
    return ReadIni(Var().IniFileName, section, key, def);
}

void writeIni(const QString& section, const QString& key, const QString& value)
{
    WriteIni(Var().IniFileName, section, key, value);
}

QString osUserUpper() { return GetOsUserName().trimmed().toUpper(); }

// " Tanggal System : <day> IP : <ip> OS User : <USER>" of the activity rows.
QString attemptFacts()
{
    return QStringLiteral(" Tanggal System : ") + LongDateId(Var().SystemDate) + QStringLiteral(" IP : ") +
           GetLocalIP() + QStringLiteral(" OS User : ") + osUserUpper();
}

} // namespace

// True only when version sorts strictly before other under CompareVersions; equal versions give
// false.
bool VersionSortsBefore(const QString& version, const QString& other) { return CompareVersions(version, other) < 0; }

LoginFlow::LoginFlow(LoginInput input)
    : m_input(std::move(input))
{
}

LoginResult LoginFlow::run()
{
    try {
        // Any std::exception lands here, including look-up errors deep in checkUser, after
        // attempt's own handler has released the lock where one was taken.
        return attempt();
    } catch (const std::exception& e) {
        // A server error inside a look-up ends the attempt with its message.
        return {LoginOutcome::Stays, QString::fromUtf8(e.what())};
    }
}

// The warning is shown here, so the result carries an empty text and the caller has nothing more
// to show.
LoginResult LoginFlow::refuse(LoginOutcome outcome, const QString& warning)
{
    ShowNotice(NoticeWarning, warning);
    UnlockKey(m_key);
    return {outcome, {}};
}

LoginResult LoginFlow::attempt()
{
    VaskosoftVAR& var = Var();
    const int i = m_input.connection;
    // Sections are numbered from 1, so connection index 0 uses ConnectionSection(1); a negative
    // index keeps the databases already in Var().
    m_section = ConnectionSection(i + 1);
    if (i >= 0) {
        var.KoneksiIndex = i;
        const QString database = ini(m_section, QStringLiteral("DatabaseName"), QStringLiteral("rwn_online"));
        var.CoreDatabase = database;
        var.OtorisasiDatabase = database;
        var.TempDatabase = ini(m_section, QStringLiteral("DatabaseTemp"), QStringLiteral("test"));
    }
    m_db = var.CoreDatabase;

    // An enciphered account value this program cannot read: say which one
    // and let the user type it again in the connection editor.
    if (const QString unreadable = UnreadableConnectionSetting(var.IniFileName, m_section); !unreadable.isEmpty())
        return {LoginOutcome::ReenterSetting, UnreadableSettingMessage(m_section, unreadable)};

    // The data module is created and connected only after every account setting of the section
    // proved readable.
    Tdm_bpr1& dm = CreateDataModule();
    // The typed account is trimmed here, so leading or trailing spaces never reach the server.
    dm.SetPersonalAccount(m_input.user.trimmed(), m_input.password.trimmed());
    try {
        dm.ConnectCore();
        dm.ConnectSurrounding();
    } catch (const DbError&) {
        return {LoginOutcome::Stays, QStringLiteral("Maaf, tidak dapat terhubung ke database !\r\nPeriksa kembali "
                                                    "seting user dan password database anda !")};
    }
    // A connect that raised no error but left MyCon2 closed is refused as well.
    if (!dm.MyCon2.isOpen())
        return {LoginOutcome::Stays, QStringLiteral("Maaf, tidak dapat terhubung ke database !")};

    var.UserLogin = m_input.user.trimmed();
    // The key uses the upper-cased, trimmed user name, so "ops" and "OPS" share one lock.
    m_key = QStringLiteral("LOGIN_TVX_SUPPORT_") + var.UserLogin.toUpper().trimmed();
    // A true result from LockKey is treated as the limit reached: the notice names MAX_LIMIT_PC
    // (default 2), and the default result comes back without checkUser.
    if (LockKey(m_key)) {
        ShowNotice(NoticeWarning, QStringLiteral("Penggunaan Aplikasi melebihi jumlah yang ditetapkan (max ") +
                                      GetParam(QStringLiteral("MAX_LIMIT_PC"), QStringLiteral("2")) +
                                      QStringLiteral("/PC)...!"));
        return {};
    }
    // From here every refusal gives the lock row back; so does an error.
    try {
        // On any error the lock is released and the same exception goes on to run; a failing
        // UnlockKey is swallowed so it cannot hide the first error.
        return checkUser();
    } catch (...) {
        try {
            UnlockKey(m_key);
        } catch (...) {
        }
        throw;
    }
}

LoginResult LoginFlow::checkUser()
{
    VaskosoftVAR& var = Var();
    // For an "Online" section the typed server becomes the section's Host before anything else is
    // read.
    if (ini(m_section, QStringLiteral("Online"), QStringLiteral("N")) == u"Y")
        writeIni(m_section, QStringLiteral("Host"), m_input.server);
    Tdm_bpr1& dm = *dm_bpr1();
    // m_db was taken from Var() in attempt, after the connection's DatabaseName was applied.
    dm.MyCon2.selectDatabase(m_db);
    writeIni(kConfiguration, QStringLiteral("User"), m_input.user);
    writeIni(kConfiguration, QStringLiteral("Host"), m_input.server);
    var.AppVersion = GetFileVersion();
    writeIni(kConfiguration, QStringLiteral("Version"), var.AppVersion);
    if (m_input.connection >= 0) {
        writeIni(kConfiguration, QStringLiteral("KoneksiDefault"), QString::number(m_input.connection));
        writeIni(m_section, QStringLiteral("User"), m_input.user);
    }
    var.UserLogin = m_input.user.trimmed();
    // Only the MD5 hex digest of the trimmed password goes into the SQL, never the password
    // itself.
    const QString hash = Md5Hex(m_input.password.trimmed());
    var.LocalIP = GetLocalIP();
    // With the approval gate the account cannot read password digests;
    // the gate's function compares them instead.
    const bool gate = ApprovalGateOn(m_db, [](const QString& sql) { return GetValueCore(sql); });
    // Both forms must return exactly "1", either the gate function's value or a count of one
    // matching row; anything else counts as a wrong password.
    const bool passwordOk =
        GetValueCore(gate ? QStringLiteral("SELECT ") + m_db + QStringLiteral(".tvx_gate_login_ok(") +
                                QuotedStr(var.UserLogin) + u',' + QuotedStr(hash) + u')'
                          : QStringLiteral("SELECT COUNT(*) AS hasil FROM ") + m_db +
                                QStringLiteral(".user WHERE user=") + QuotedStr(var.UserLogin) +
                                QStringLiteral(" AND password=") + QuotedStr(hash)) == u"1";

    Query& user = dm.MyQueryTemp;
    // Nor the phone token (a credential of the push service).
    user.setSql(QStringLiteral("SELECT user_id, ") + (gate ? QString() : QStringLiteral("password, ")) +
                QStringLiteral("nama, level, kd_cabang, flg_block, "
                               "tgl_expired,    user_id_induk, ") +
                (gate ? QString() : QStringLiteral("reg_id_gcm, ")) +
                QStringLiteral("email, "
                               "kode_perk_kas, kode_perk_kas_utama FROM ") +
                m_db + QStringLiteral(".user WHERE user=") + QuotedStr(var.UserLogin));
    user.open();
    // An unknown user name ends the program (ProgramEnds) rather than counting as a failed
    // attempt.
    if (user.isEmpty()) {
        user.close();
        return refuse(LoginOutcome::ProgramEnds, QStringLiteral("Maaf User Name tidak ditemukan...!"));
    }
    var.UserId = user.fieldText(QStringLiteral("user_id"));
    var.UserOffice = user.fieldText(QStringLiteral("kd_cabang"));
    var.UserEmail = user.fieldText(QStringLiteral("email"));
    var.UserCashAccount = user.fieldText(QStringLiteral("kode_perk_kas"));
    var.UserMainCashAccount = user.fieldText(QStringLiteral("kode_perk_kas_utama"));
    const QString blocked = user.fieldText(QStringLiteral("flg_block"));
    const QVariant expiry = user.fieldValue(QStringLiteral("tgl_expired"));
    user.close();
    var.UserBranch = GetValueCore(QStringLiteral("SELECT kode_cabang FROM ") + m_db +
                                  QStringLiteral(".app_kode_kantor WHERE kode_kantor=") + QuotedStr(var.UserOffice));

    // The block and expiry checks come before the password result is used, so a blocked user is
    // refused even with the right password.
    if (blocked == u"Y")
        return refuse(LoginOutcome::ProgramEnds,
                      QStringLiteral("Maaf, User anda sudah di Blokir, \r\nanda tidak berhak "
                                     "menggunakan Aplikasi ini...!"));
    // The installation's time zone (every connect sets it too).
    ExecSQLCore(QStringLiteral("SET CHARACTER SET utf8mb4, NAMES utf8mb4, "
                               "collation_connection = 'utf8mb4_general_ci', lc_messages = "
                               "'en_US', time_zone = ") +
                QuotedStr(SessionTimeZone(var.IniFileName)) + u';');
    // The session date is the day after the branch's last daily close: a close on the 14th gives
    // the 15th.
    var.SystemDate = GetDailyCloseDate(var.UserBranch).addDays(1);
    // An empty expiry counts as the zero date, so such a user is refused.
    const QDate expires = expiry.isNull() ? ZeroDate() : expiry.toDate();
    // An expiry on the 20th refuses session dates from the 20th onwards and accepts the 19th.
    if (var.SystemDate.date() >= expires)
        return refuse(LoginOutcome::ProgramEnds,
                      QStringLiteral("Maaf, User anda telah expired, \r\nanda tidak berhak lagi "
                                     "menggunakan Aplikasi ini...!"));
    var.ItUserId = GetValueCore(QStringLiteral("SELECT `user_id` FROM ") + m_db +
                                QStringLiteral(".`user`  WHERE user_code=\"3\" AND "
                                               "group_menu=\"IT\" LIMIT 1"));
    var.OtorisasiAndroid = GetParam(QStringLiteral("OTORISASI_ANDROID"), QStringLiteral("TIDAK"));
    // The password result, computed earlier, decides only here, after every check on the user row.
    return passwordOk ? successPath() : failurePath();
}

// Wrong passwords are counted per user name: the failures this path has
// logged for the name today since its last successful login, in any run of
// the program on any PC, plus this one. Another user's typo never counts.
int LoginFlow::failureCount() const
{
    const QString user = QuotedStr(Var().UserLogin);
    // Two "Login Failed, ke : " rows today after the latest "Login Sukses" give 2 + 1 = 3, so this
    // attempt blocks; with no success row the window starts at midnight.
    return GetValueCore("SELECT COUNT(*) FROM " + m_db + ".user_log WHERE kd_menu='fr_LoginBPR' AND `user`=" + user +
                        " AND waktu >= CURDATE() AND ket LIKE 'Login Failed, ke : %' AND waktu >= "
                        "COALESCE((SELECT MAX(waktu) FROM " +
                        m_db + ".user_log WHERE kd_menu='fr_LoginBPR' AND `user`=" + user +
                        " AND ket LIKE 'Login Sukses : %'), CURDATE())")
               .toInt() +
           1;
}

LoginResult LoginFlow::failurePath()
{
    VaskosoftVAR& var = Var();
    const int count = failureCount();
    // The count is kept in Var() beside the message shown.
    var.LoginFailCount = count;
    QString m = QStringLiteral("Maaf, user dan password yang anda masukkan salah...!\r\nPeriksa "
                               "kembali penulisan user dan password anda !\r\n");
    // The second failure adds the warning about the third; from 3 on the user is blocked instead.
    if (count == 2)
        m += QStringLiteral("Anda sudah melakukan kesalahan 2 kali...\r\nUntuk ke 3 kali User ID "
                            "anda akan kami block...\r\nTerima kasih...");
    if (count < 3) {
        // The row carries the count in the text that failureCount's LIKE pattern matches on the
        // next attempt.
        WriteUserLog(kForm, QStringLiteral("Login Failed, ke : ") + QString::number(count) + QStringLiteral(" : ") +
                                var.UserLogin + attemptFacts());
        return refuse(LoginOutcome::WrongPassword, m);
    }
    // flg_block "Y" is the value checkUser refuses on every later login.
    ExecSQLCore(QStringLiteral("UPDATE ") + m_db + QStringLiteral(".user SET flg_block = \"Y\" WHERE user=") +
                QuotedStr(var.UserLogin));
    WriteUserLog(kForm, QStringLiteral("Login Failed > 2, Block User : ") + var.UserLogin + attemptFacts());
    return refuse(LoginOutcome::UserBlocked,
                  QStringLiteral("Maaf User ID anda kami block...!\r\nKejadian ini telah kami catat di "
                                 "log\r\nHarap hubungi Administrator\r\nTerima kasih..."));
}

// The password's own expiry (user_password): a user without a row valid on
// the session date is refused with a message, and the login form stays.
bool LoginFlow::passwordStillValid() const
{
    const VaskosoftVAR& var = Var();
    // One row expiring on or after the session date is enough; a blank result means no valid
    // password.
    const QString valid =
        GetValueCore(QStringLiteral("select tgl_expired from ") + m_db + QStringLiteral(".user_password where user=") +
                     QuotedStr(var.UserLogin) + QStringLiteral(" and tgl_expired>=") + SqlDate(var.SystemDate));
    return !IsBlank(valid);
}

LoginResult LoginFlow::successPath()
{
    VaskosoftVAR& var = Var();
    // This row's text does not match failureCount's 'Login Sukses : %' pattern, so only the row
    // written at the very end resets the failure count.
    WriteUserLog(kForm, QStringLiteral("Login Tgl System Sukses : ") + var.UserLogin +
                            QStringLiteral(" Tgl System : ") + LongDateId(Now()) + QStringLiteral(" IP : ") +
                            GetLocalIP() + QStringLiteral(" OS User : ") + GetOsUserName().toUpper());
    // From here the session date is today at midnight, no longer the day after the daily close
    // used for the expiry check.
    var.SystemDate = QDateTime(Now().date(), QTime(0, 0));
    if (!passwordStillValid())
        return refuse(LoginOutcome::Stays, QStringLiteral("Maaf, Password anda sudah expired...!\r\nHarap "
                                                          "ganti password anda terlebih dahulu...!"));

    if (GetParam(QStringLiteral("LOCK_SYSTEM"), QStringLiteral("TIDAK")) == u"YA") {
        const QString locked =
            QStringLiteral("Maaf, Untuk sementara system tidak dapat diakses...!\r\n") +
            GetParam(QStringLiteral("LOCK_SYSTEM_MESSAGE"), QStringLiteral("Sedang Proses Maintenance Database"));
        ShowNotice(NoticeWarning, locked);
        // A user for whom GetUserLevel is false is stopped after the notice, with the key given
        // back and the default result; other users may switch the lock off.
        if (!GetUserLevel(var.UserLogin)) {
            UnlockKey(m_key);
            return {};
        }
        if (ShowNotice(NoticeQuestion, QStringLiteral("Non Aktifkan LOCK SYSTEM Sekarang ?")))
            SetParam(QStringLiteral("LOCK_SYSTEM"), QStringLiteral("TIDAK"));
    }

    const QString fileVersion = GetFileVersion();
    if (GetParam(QStringLiteral("CEK_LAST_VERSION_TVX_SUPPORT"), QStringLiteral("YA")) == u"YA") {
        var.AppVersion = GetParam(QStringLiteral("LAST_VERSION_TVX_SUPPORT"), QStringLiteral("1.0.0.0"));
        if (VersionSortsBefore(fileVersion, var.AppVersion))
            return refuse(LoginOutcome::Stays,
                          QStringLiteral("Harap Update System ke Versi ") + var.AppVersion + QStringLiteral("...!"));
    }
    // With the check off, AppVersion still holds the file version set in checkUser, so this
    // comparison is false and the parameter stays.
    if (VersionSortsBefore(var.AppVersion, fileVersion))
        SetParam(QStringLiteral("LAST_VERSION_TVX_SUPPORT"), fileVersion);

    var.OtorisasiTick = 0;
    GetParam(QStringLiteral("MAX_LIMIT_ROW"), QStringLiteral("25"));

    const QString profileColumns =
        QStringLiteral("select concat_ws(\";\",user_id,nama,kd_cabang,penerimaan,pengeluaran,kode_perk_kas,"
                       "penerimaan_ob,pengeluaran_ob,ip_address) as hasil from ");
    // Only users with user_code 2 or 3 get a profile this way; user_id 2090 gets one whatever its
    // user_code.
    var.ApproverProfile = GetValueCore(
        profileColumns + m_db + QStringLiteral(".user where user_code in (2,3) and user_id=") + QuotedStr(var.UserId));
    if (var.UserId == u"2090")
        var.ApproverProfile =
            GetValueCore(profileColumns + m_db + QStringLiteral(".user where user_id=") + QuotedStr(var.UserId));
    // Each successful login writes flag=1 and the PC's current address onto the user's row.
    ExecSQLCore(QStringLiteral("update ") + m_db + QStringLiteral(".user set flag=1, ip_address=") +
                QuotedStr(GetLocalIP()) + QStringLiteral(" where user_id=") + QuotedStr(var.UserId));

    Query& bank = dm_bpr1()->MyQueryTemp;
    bank.setSql(QStringLiteral("SELECT nama, alamat, kota,  CONCAT(if(telp=\"\",\"\",concat(\"Telp. "
                               "\",telp)), if(fax=\"\",\"\",concat(\", Fax. \",fax))) AS telp_fax "
                               "FROM ") +
                m_db + QStringLiteral(".setup LIMIT 1"));
    bank.open();
    var.CompanyName = bank.fieldText(QStringLiteral("nama"));
    bank.close();

    // Written last, so failureCount counts failures again only from this row on.
    WriteUserLog(kForm, QStringLiteral("Login Sukses : ") + var.UserLogin + attemptFacts());
    return {LoginOutcome::LoggedIn, {}};
}

} // namespace tvx
