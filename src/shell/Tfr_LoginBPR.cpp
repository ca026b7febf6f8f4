#include "Tfr_LoginBPR.h"

#include "ApplicationTitle.h"
#include "widgets/MessageBox.h"
#include "widgets/ModalRunner.h"
#include "OpenConnectionSettings.h"
#include "Skin.h"
#include "Tfr_TVXSupport.h"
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

#include <QComboBox>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace tvx {
namespace {

const QString kConfiguration = QStringLiteral("Configuration");

QString ini(const QString& section, const QString& key, const QString& def)
{
    return ReadIni(Var().IniFileName, section, key, def);
}

void writeIni(const QString& section, const QString& key, const QString& value)
{
    WriteIni(Var().IniFileName, section, key, value);
}

QString osUserUpper() { return GetOsUserName().trimmed().toUpper(); }

} // namespace

bool VersionSortsBefore(const QString& version, const QString& other)
{
    return CompareVersions(version, other) < 0;
}

Tfr_LoginBPR::Tfr_LoginBPR(QWidget* parent) : Tfr_template(parent)
{
    setObjectName(QStringLiteral("fr_LoginBPR"));
    setWindowTitle(QStringLiteral("Login"));

    BuildLayout();

    connect(cb_db, &QComboBox::currentIndexChanged, this, &Tfr_LoginBPR::cb_dbChange);
    for (QLineEdit* e : {log_server, log_port, log_user, log_password})
        connect(e, &QLineEdit::textChanged, this, &Tfr_LoginBPR::log_passwordChange);
    connect(log_user, &QLineEdit::textEdited, this, [this](const QString& text) {
        const QString lower = text.toLower();
        if (lower != text) {
            const int cursor = log_user->cursorPosition();
            log_user->setText(lower);
            log_user->setCursorPosition(cursor);
        }
    });
    connect(bt_ok, &QPushButton::clicked, this, &Tfr_LoginBPR::bt_okClick);
    connect(bt_cancel, &QPushButton::clicked, this, &Tfr_LoginBPR::bt_cancelClick);
    connect(bt_config, &QPushButton::clicked, this, &Tfr_LoginBPR::bt_configClick);
    connect(bt_cek_update, &QPushButton::clicked, this, &Tfr_LoginBPR::bt_cek_updateClick);

    FormCreate();
    setFixedSize(620, 320);
    centreOnScreen();
}

void Tfr_LoginBPR::FormCreate()
{
    VaskosoftVAR& var = Var();
    Version->setText(QStringLiteral("Versi ") + GetFileVersion());
    // The maker's notice.
    Notice->setText(QStringLiteral("\u00a9 %1 TVX Support\nHak cipta dilindungi")
                        .arg(Now().date().year()));
    Skin::Load(var.IniFileName);
    const QString d = ini(kConfiguration, QStringLiteral("KoneksiDefault"), QStringLiteral("0"))
                          .trimmed();
    fillConnections(CleanUpConfigurationAtStart(var.IniFileName));
    bool ok = false;
    const int position = d.toInt(&ok);
    if (!IsBlank(d) && ok && position >= 0 && position < cb_db->count())
        cb_db->setCurrentIndex(position);
    cb_dbChange();
    var.LoginFailCount = 0;
    // The logo is installed beside the program; AppDir differs from that
    // folder only when the program's own is read-only.
    QString logo = var.AppDir + QStringLiteral("logoRWNLS.png");
    if (!QFile::exists(logo))
        logo = GetAppDir() + QStringLiteral("logoRWNLS.png");
    if (QFile::exists(logo))
        ProgramIcon->setPixmap(QPixmap(logo).scaled(120, 120, Qt::KeepAspectRatio,
                                                    Qt::SmoothTransformation));
    SetApplicationTitle(QStringLiteral("TVX Support :: Sistem Support BPR Varunesa") +
                        QStringLiteral(" Ver.") + GetFileVersion());
    setWindowTitle(ApplicationTitle());
    writeIni(kConfiguration, QStringLiteral("Location"), var.AppDir);
    CreateDataModule().ApplyMonitorSetting(var.IniFileName);
    var.ScriptList.clear();
}

void Tfr_LoginBPR::fillConnections(const QStringList& names)
{
    const QSignalBlocker block(cb_db);
    cb_db->clear();
    cb_db->addItems(names);
    cb_db->setCurrentIndex(names.isEmpty() ? -1 : 0);
}

void Tfr_LoginBPR::FormActivate()
{
    Tfr_template::FormActivate();
    if (log_user->text().isEmpty())
        log_user->setFocus();
    if (log_password->text().isEmpty())
        log_password->setFocus();
}

void Tfr_LoginBPR::cb_dbChange()
{
    const int i = cb_db->currentIndex();
    if (i < 0)
        return;
    const QString s = ConnectionSection(i + 1);
    log_server->setText(ini(s, QStringLiteral("Host"), QStringLiteral("localhost")));
    log_port->setText(ini(s, QStringLiteral("Port"), QStringLiteral("3306")));
    log_user->setText(ini(s, QStringLiteral("User"), GetWindowsUserName()));
}

void Tfr_LoginBPR::log_passwordChange()
{
    const bool ready = !IsBlank(log_server->text()) && !IsBlank(log_port->text()) &&
                       !IsBlank(log_user->text()) && !IsBlank(log_password->text());
    bt_ok->setDefault(ready);
}

bool Tfr_LoginBPR::FormKeyPress(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F6 && (event->modifiers() & Qt::ControlModifier)) {
        bt_config->setVisible(!bt_config->isVisible());
        return true;
    }
    return Tfr_template::FormKeyPress(event);
}

void Tfr_LoginBPR::bt_okClick()
{
    if (IsBlank(log_password->text()) &&
        !ShowNotice(NoticeQuestion, QStringLiteral("Password masih kosong, lanjutkan ?")))
        return;
    setCursor(Qt::WaitCursor);
    try {
        loginSteps();
    } catch (const std::exception& e) {
        // A server error inside a look-up ends the attempt with its message.
        ShowMessageBox(QStringLiteral("Perhatian"), QString::fromUtf8(e.what()));
    }
    unsetCursor();
}

void Tfr_LoginBPR::loginSteps()
{
    VaskosoftVAR& var = Var();
    const int i = cb_db->currentIndex();
    const QString s = ConnectionSection(i + 1);
    if (i >= 0) {
        var.KoneksiIndex = i;
        const QString database =
            ini(s, QStringLiteral("DatabaseName"), QStringLiteral("rwn_online"));
        var.CoreDatabase = database;
        var.OtorisasiDatabase = database;
        var.TempDatabase = ini(s, QStringLiteral("DatabaseTemp"), QStringLiteral("test"));
    }
    const QString db = var.CoreDatabase;

    // An enciphered account value this program cannot read: say which one
    // and let the user type it again in the connection editor.
    if (const QString unreadable = UnreadableConnectionSetting(var.IniFileName, s); !unreadable.isEmpty()) {
        ShowMessageBox(QStringLiteral("Perhatian"), UnreadableSettingMessage(s, unreadable));
        OpenConnectionSettings(this, true);
        return;
    }

    Tdm_bpr1& dm = CreateDataModule();
    dm.SetPersonalAccount(log_user->text().trimmed(), log_password->text().trimmed());
    try {
        dm.ConnectCore();
        dm.ConnectSurrounding();
    } catch (const DbError&) {
        ShowMessageBox(QStringLiteral("Perhatian"),
                       QStringLiteral("Maaf, tidak dapat terhubung ke database !\r\nPeriksa kembali "
                                      "seting user dan password database anda !"));
        return;
    }
    if (!dm.MyCon2.isOpen()) {
        ShowMessageBox(QStringLiteral("Perhatian"),
                       QStringLiteral("Maaf, tidak dapat terhubung ke database !"));
        return;
    }

    var.UserLogin = log_user->text().trimmed();
    const QString key = QStringLiteral("LOGIN_TVX_SUPPORT_") + var.UserLogin.toUpper().trimmed();
    if (LockKey(key)) {
        ShowNotice(NoticeWarning,
                   QStringLiteral("Penggunaan Aplikasi melebihi jumlah yang ditetapkan (max ") +
                       GetParam(QStringLiteral("MAX_LIMIT_PC"), QStringLiteral("2")) +
                       QStringLiteral("/PC)...!"));
        return;
    }
    // From here every refusal gives the lock row back; so does an error.
    try {
        if (ini(s, QStringLiteral("Online"), QStringLiteral("N")) == u"Y")
            writeIni(s, QStringLiteral("Host"), log_server->text());
        dm.MyCon2.selectDatabase(db);
        writeIni(kConfiguration, QStringLiteral("User"), log_user->text());
        writeIni(kConfiguration, QStringLiteral("Host"), log_server->text());
        var.AppVersion = GetFileVersion();
        writeIni(kConfiguration, QStringLiteral("Version"), var.AppVersion);
        if (i >= 0) {
            writeIni(kConfiguration, QStringLiteral("KoneksiDefault"), QString::number(i));
            writeIni(s, QStringLiteral("User"), log_user->text());
        }
        var.UserLogin = log_user->text().trimmed();
        const QString hash = Md5Hex(log_password->text().trimmed());
        var.LocalIP = GetLocalIP();
        // With the approval gate the account cannot read password digests;
        // the gate's function compares them instead.
        const bool gate = ApprovalGateOn(db, [](const QString& sql) { return GetValueCore(sql); });
        const bool passwordOk =
            GetValueCore(gate ? QStringLiteral("SELECT ") + db + QStringLiteral(".tvx_gate_login_ok(") +
                                    QuotedStr(var.UserLogin) + u',' + QuotedStr(hash) + u')'
                              : QStringLiteral("SELECT COUNT(*) AS hasil FROM ") + db +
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
                    db + QStringLiteral(".user WHERE user=") + QuotedStr(var.UserLogin));
        user.open();
        if (user.isEmpty()) {
            user.close();
            ShowNotice(NoticeWarning, QStringLiteral("Maaf User Name tidak ditemukan...!"));
            UnlockKey(key);
            endProgram();
            return;
        }
        var.UserId = user.fieldText(QStringLiteral("user_id"));
        var.UserOffice = user.fieldText(QStringLiteral("kd_cabang"));
        var.UserEmail = user.fieldText(QStringLiteral("email"));
        var.UserCashAccount = user.fieldText(QStringLiteral("kode_perk_kas"));
        var.UserMainCashAccount = user.fieldText(QStringLiteral("kode_perk_kas_utama"));
        const QString blocked = user.fieldText(QStringLiteral("flg_block"));
        const QVariant expiry = user.fieldValue(QStringLiteral("tgl_expired"));
        user.close();
        var.UserBranch = GetValueCore(
            QStringLiteral("SELECT kode_cabang FROM ") + db +
            QStringLiteral(".app_kode_kantor WHERE kode_kantor=") + QuotedStr(var.UserOffice));

        if (blocked == u"Y") {
            ShowNotice(NoticeWarning,
                       QStringLiteral("Maaf, User anda sudah di Blokir, \r\nanda tidak berhak "
                                      "menggunakan Aplikasi ini...!"));
            UnlockKey(key);
            endProgram();
            return;
        }
        // The installation's time zone (every connect sets it too).
        ExecSQLCore(QStringLiteral("SET CHARACTER SET utf8mb4, NAMES utf8mb4, "
                                   "collation_connection = 'utf8mb4_general_ci', lc_messages = "
                                   "'en_US', time_zone = ") +
                    QuotedStr(SessionTimeZone(var.IniFileName)) + u';');
        var.SystemDate = GetDailyCloseDate(var.UserBranch).addDays(1);
        // An empty expiry counts as the zero date, so such a user is refused.
        const QDate expires = expiry.isNull() ? ZeroDate() : expiry.toDate();
        if (var.SystemDate.date() >= expires) {
            ShowNotice(NoticeWarning,
                       QStringLiteral("Maaf, User anda telah expired, \r\nanda tidak berhak lagi "
                                      "menggunakan Aplikasi ini...!"));
            UnlockKey(key);
            endProgram();
            return;
        }
        var.ItUserId = GetValueCore(QStringLiteral("SELECT `user_id` FROM ") + db +
                                    QStringLiteral(".`user`  WHERE user_code=\"3\" AND "
                                                   "group_menu=\"IT\" LIMIT 1"));
        var.OtorisasiAndroid = GetParam(QStringLiteral("OTORISASI_ANDROID"), QStringLiteral("TIDAK"));
        if (!passwordOk)
            failurePath(key);
        else
            successPath(key, db);
    } catch (...) {
        try {
            UnlockKey(key);
        } catch (...) {
        }
        throw;
    }
}

// Wrong passwords are counted per user name: the failures this path has
// logged for the name today since its last successful login, in any run of
// the program on any PC, plus this one. Another user's typo never counts.
int Tfr_LoginBPR::failureCount() const
{
    const VaskosoftVAR& var = Var();
    const QString db = var.CoreDatabase;
    const QString user = QuotedStr(var.UserLogin);
    return GetValueCore(
               "SELECT COUNT(*) FROM " + db + ".user_log WHERE kd_menu='fr_LoginBPR' AND `user`=" + user +
               " AND waktu >= CURDATE() AND ket LIKE 'Login Failed, ke : %' AND waktu >= "
               "COALESCE((SELECT MAX(waktu) FROM " + db + ".user_log WHERE kd_menu='fr_LoginBPR' AND `user`=" +
               user + " AND ket LIKE 'Login Sukses : %'), CURDATE())")
               .toInt() +
           1;
}

void Tfr_LoginBPR::failurePath(const QString& key)
{
    VaskosoftVAR& var = Var();
    const int count = failureCount();
    var.LoginFailCount = count;
    log_user->clear();
    log_password->clear();
    QString m = QStringLiteral("Maaf, user dan password yang anda masukkan salah...!\r\nPeriksa "
                               "kembali penulisan user dan password anda !\r\n");
    if (count == 2)
        m += QStringLiteral("Anda sudah melakukan kesalahan 2 kali...\r\nUntuk ke 3 kali User ID "
                            "anda akan kami block...\r\nTerima kasih...");
    const QString where = QStringLiteral(" Tanggal System : ") + LongDateId(var.SystemDate) +
                          QStringLiteral(" IP : ") + GetLocalIP() + QStringLiteral(" OS User : ") +
                          osUserUpper();
    if (count < 3) {
        WriteUserLog(QStringLiteral("fr_LoginBPR"), QStringLiteral("Login Failed, ke : ") +
                                                        QString::number(count) +
                                                        QStringLiteral(" : ") + var.UserLogin +
                                                        where);
    } else {
        m = QStringLiteral("Maaf User ID anda kami block...!\r\nKejadian ini telah kami catat di "
                           "log\r\nHarap hubungi Administrator\r\nTerima kasih...");
        ExecSQLCore(QStringLiteral("UPDATE ") + var.CoreDatabase +
                    QStringLiteral(".user SET flg_block = \"Y\" WHERE user=") +
                    QuotedStr(var.UserLogin));
        WriteUserLog(QStringLiteral("fr_LoginBPR"),
                     QStringLiteral("Login Failed > 2, Block User : ") + var.UserLogin + where);
    }
    ShowNotice(NoticeWarning, m);
    UnlockKey(key);
    if (count < 3)
        log_password->setFocus();
    else
        endProgram();
}

// The password's own expiry (user_password): a user without a row valid on
// the session date is refused with a message, and the login form stays.
bool Tfr_LoginBPR::passwordStillValid()
{
    const VaskosoftVAR& var = Var();
    const QString valid = GetValueCore(
        QStringLiteral("select tgl_expired from ") + var.CoreDatabase +
        QStringLiteral(".user_password where user=") + QuotedStr(var.UserLogin) +
        QStringLiteral(" and tgl_expired>=") + SqlDate(var.SystemDate));
    return !IsBlank(valid);
}

void Tfr_LoginBPR::successPath(const QString& key, const QString& db)
{
    VaskosoftVAR& var = Var();
    WriteUserLog(QStringLiteral("fr_LoginBPR"),
                 QStringLiteral("Login Tgl System Sukses : ") + var.UserLogin +
                     QStringLiteral(" Tgl System : ") + LongDateId(Now()) + QStringLiteral(" IP : ") +
                     GetLocalIP() + QStringLiteral(" OS User : ") + GetOsUserName().toUpper());
    var.SystemDate = QDateTime(Now().date(), QTime(0, 0));
    if (!passwordStillValid()) {
        ShowNotice(NoticeWarning, QStringLiteral("Maaf, Password anda sudah expired...!\r\nHarap "
                                                 "ganti password anda terlebih dahulu...!"));
        UnlockKey(key);
        return;
    }

    if (GetParam(QStringLiteral("LOCK_SYSTEM"), QStringLiteral("TIDAK")) == u"YA") {
        ShowNotice(NoticeWarning,
                   QStringLiteral("Maaf, Untuk sementara system tidak dapat diakses...!\r\n") +
                       GetParam(QStringLiteral("LOCK_SYSTEM_MESSAGE"),
                                QStringLiteral("Sedang Proses Maintenance Database")));
        if (!GetUserLevel(var.UserLogin)) {
            UnlockKey(key);
            return;
        }
        if (ShowNotice(NoticeQuestion, QStringLiteral("Non Aktifkan LOCK SYSTEM Sekarang ?")))
            SetParam(QStringLiteral("LOCK_SYSTEM"), QStringLiteral("TIDAK"));
    }

    const QString fileVersion = GetFileVersion();
    if (GetParam(QStringLiteral("CEK_LAST_VERSION_TVX_SUPPORT"), QStringLiteral("YA")) == u"YA") {
        var.AppVersion = GetParam(QStringLiteral("LAST_VERSION_TVX_SUPPORT"),
                                  QStringLiteral("1.0.0.0"));
        if (VersionSortsBefore(fileVersion, var.AppVersion)) {
            ShowNotice(NoticeWarning, QStringLiteral("Harap Update System ke Versi ") +
                                          var.AppVersion + QStringLiteral("...!"));
            UnlockKey(key);
            return;
        }
    }
    if (VersionSortsBefore(var.AppVersion, fileVersion))
        SetParam(QStringLiteral("LAST_VERSION_TVX_SUPPORT"), fileVersion);

    var.OtorisasiTick = 0;
    GetParam(QStringLiteral("MAX_LIMIT_ROW"), QStringLiteral("25"));

    const QString profileColumns = QStringLiteral(
        "select concat_ws(\";\",user_id,nama,kd_cabang,penerimaan,pengeluaran,kode_perk_kas,"
        "penerimaan_ob,pengeluaran_ob,ip_address) as hasil from ");
    var.ApproverProfile =
        GetValueCore(profileColumns + db + QStringLiteral(".user where user_code in (2,3) and user_id=") +
                     QuotedStr(var.UserId));
    if (var.UserId == u"2090")
        var.ApproverProfile = GetValueCore(profileColumns + db + QStringLiteral(".user where user_id=") +
                                           QuotedStr(var.UserId));
    ExecSQLCore(QStringLiteral("update ") + db + QStringLiteral(".user set flag=1, ip_address=") +
                QuotedStr(GetLocalIP()) + QStringLiteral(" where user_id=") + QuotedStr(var.UserId));

    Query& bank = dm_bpr1()->MyQueryTemp;
    bank.setSql(QStringLiteral("SELECT nama, alamat, kota,  CONCAT(if(telp=\"\",\"\",concat(\"Telp. "
                               "\",telp)), if(fax=\"\",\"\",concat(\", Fax. \",fax))) AS telp_fax "
                               "FROM ") +
                db + QStringLiteral(".setup LIMIT 1"));
    bank.open();
    var.CompanyName = bank.fieldText(QStringLiteral("nama"));
    bank.close();

    log_password->clear();
    hide();
    WriteUserLog(QStringLiteral("fr_LoginBPR"),
                 QStringLiteral("Login Sukses : ") + var.UserLogin +
                     QStringLiteral(" Tanggal System : ") + LongDateId(var.SystemDate) +
                     QStringLiteral(" IP : ") + GetLocalIP() + QStringLiteral(" OS User : ") +
                     osUserUpper());
    PanelLogin->setEnabled(false);
    bt_ok->setEnabled(false);
    bt_cancel->setEnabled(false);

    Tfr_TVXSupport& main = mainWindow();
    // The user and the connection's name tell two running copies apart.
    main.setWindowTitle(ApplicationTitle() + QStringLiteral(" - ") + var.CompanyName +
                        QStringLiteral(" (") + db + QStringLiteral(") - ") + var.UserLogin +
                        QStringLiteral(" @ ") + cb_db->currentText());
    ExecModal(main);
    delete m_main.data();
    Skin::Save(var.IniFileName);
    endProgram();
}

Tfr_TVXSupport* Tfr_LoginBPR::MainWindow() const { return m_main.data(); }

Tfr_TVXSupport& Tfr_LoginBPR::mainWindow()
{
    if (!m_main)
        m_main = new Tfr_TVXSupport(nullptr);
    return *m_main;
}

void Tfr_LoginBPR::bt_configClick()
{
    const QString d = ini(kConfiguration, QStringLiteral("KoneksiDefault"), QStringLiteral("0"))
                          .trimmed();
    OpenConnectionSettings(this, false);
    // The login's list again, without erasing any section this time.
    QStringList names = ListConnections(Var().IniFileName, ListingMode::Editor);
    if (ini(ConnectionSection(1), QStringLiteral("Name"), QString()).isEmpty())
        names.prepend(QStringLiteral("KONEKSI_01 Empty"));
    fillConnections(names);
    bool ok = false;
    const int position = d.toInt(&ok);
    if (ok && position >= 0 && position < cb_db->count())
        cb_db->setCurrentIndex(position);
    cb_dbChange();
}

void Tfr_LoginBPR::bt_cek_updateClick()
{
    VaskosoftVAR& var = Var();
    const int i = cb_db->currentIndex();
    if (i >= 0) {
        var.UserLogin = QStringLiteral("x");
        var.KoneksiIndex = i;
        var.CoreDatabase = ini(ConnectionSection(i + 1), QStringLiteral("DatabaseName"),
                               QStringLiteral("rwn_online"));
    }
    try {
        CreateDataModule().ConnectCore();
    } catch (const DbError&) {
        ShowMessageBox(QStringLiteral("Perhatian"),
                       QStringLiteral("Maaf, tidak dapat terhubung ke database !"));
        return;
    }
    Tfr_TVXSupport& main = mainWindow();
    main.TimerUpdater->setInterval(1000);
    main.TimerUpdater->start();
}

void Tfr_LoginBPR::bt_cancelClick() { close(); }

void Tfr_LoginBPR::endProgram() { close(); }

void Tfr_LoginBPR::FormClose()
{
    if (!m_programEnded) {
        m_programEnded = true;
        emit programEnded();
    }
    Tfr_template::FormClose();
}

} // namespace tvx
