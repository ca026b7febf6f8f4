#include "CoreFixture.h"

#include "config/InstallSettings.h"
#include "config/IniFile.h"
#include "config/Session.h"
#include "util/Cipher.h"

#include <QFile>
#include <QThread>

namespace tvx::test {
namespace {

QString coreSchema(const QString& db)
{
    return QStringLiteral(R"sql(
DROP DATABASE IF EXISTS %1;
CREATE DATABASE %1;
CREATE TABLE %1.parameter (
  id VARCHAR(60) NOT NULL PRIMARY KEY, `value` VARCHAR(255) NULL,
  keterangan VARCHAR(255) NOT NULL DEFAULT '');
CREATE TABLE %1.hari_libur (
  id INT NOT NULL AUTO_INCREMENT PRIMARY KEY, tgl DATE NOT NULL,
  keterangan VARCHAR(50) NOT NULL DEFAULT '', KEY k_tgl (tgl));
CREATE TABLE %1.user_log (
  id BIGINT NOT NULL AUTO_INCREMENT PRIMARY KEY, `user` VARCHAR(30) NOT NULL,
  kd_menu VARCHAR(60) NOT NULL DEFAULT '', waktu DATETIME NOT NULL, ket TEXT NULL,
  ip VARCHAR(50) NULL, AppVer VARCHAR(20) NULL);
CREATE TABLE %1.vasko_logbin (
  id BIGINT NOT NULL AUTO_INCREMENT PRIMARY KEY, waktu VARCHAR(20) NOT NULL DEFAULT '',
  source_bin LONGTEXT NULL, AppVer VARCHAR(20) NULL, error_msg TEXT NULL);
CREATE TABLE %1.daftar_dblock (
  id INT NOT NULL AUTO_INCREMENT PRIMARY KEY, key_name VARCHAR(100) NOT NULL,
  status CHAR(1) NOT NULL DEFAULT 'Y', user_id VARCHAR(20) NOT NULL DEFAULT '',
  waktu DATETIME NULL, computer_name VARCHAR(100) NOT NULL DEFAULT '',
  computer_ip VARCHAR(50) NOT NULL DEFAULT '', computer_user VARCHAR(100) NOT NULL DEFAULT '',
  connection_id INT NOT NULL DEFAULT 0, KEY k_key (key_name));
CREATE TABLE %1.app_support (
  id INT NOT NULL PRIMARY KEY, con_name VARCHAR(50) NOT NULL DEFAULT '',
  con_host VARCHAR(100) NOT NULL DEFAULT '', con_port VARCHAR(10) NOT NULL DEFAULT '3306',
  con_user VARCHAR(255) NOT NULL DEFAULT '', con_pass VARCHAR(255) NOT NULL DEFAULT '',
  con_db_cbs VARCHAR(64) NOT NULL DEFAULT '', con_db_slik VARCHAR(64) NOT NULL DEFAULT '',
  con_db_apolo VARCHAR(64) NOT NULL DEFAULT '', con_db_obox VARCHAR(64) NOT NULL DEFAULT '',
  con_db_report VARCHAR(64) NOT NULL DEFAULT '', flg_aktif TINYINT NOT NULL DEFAULT 1);
CREATE TABLE %1.`user` (
  user_id VARCHAR(20) NOT NULL PRIMARY KEY, `user` VARCHAR(30) NOT NULL, nama VARCHAR(100) NOT NULL DEFAULT '',
  `level` VARCHAR(2) NOT NULL DEFAULT '0', group_menu VARCHAR(30) NOT NULL DEFAULT '',
  user_id_induk VARCHAR(20) NOT NULL DEFAULT '', reg_id_gcm VARCHAR(255) NULL,
  sound VARCHAR(50) NULL, fcm_token VARCHAR(255) NULL);
CREATE TABLE %1.app_kode_kantor (
  kode_kantor VARCHAR(5) NOT NULL PRIMARY KEY, kode_cabang VARCHAR(5) NOT NULL,
  kode_area VARCHAR(5) NOT NULL DEFAULT '', nama_kantor VARCHAR(100) NOT NULL DEFAULT '',
  nama_database VARCHAR(64) NOT NULL DEFAULT '', sandi_cabang VARCHAR(5) NOT NULL DEFAULT '');
CREATE TABLE %1.neraca_saldo (
  kode_kantor VARCHAR(5) NOT NULL, kode_perk VARCHAR(20) NOT NULL, tgl_laporan DATE NOT NULL,
  saldo DECIMAL(18,2) NOT NULL DEFAULT 0, PRIMARY KEY (kode_kantor, kode_perk, tgl_laporan));
CREATE FUNCTION %1.get_tgl() RETURNS VARCHAR(10) NOT DETERMINISTIC NO SQL
  RETURN DATE_FORMAT(CURDATE(), '%Y-%m-%d');
CREATE FUNCTION %1.get_jam() RETURNS VARCHAR(8) NOT DETERMINISTIC NO SQL
  RETURN DATE_FORMAT(NOW(), '%H:%i:%s');
)sql").arg(db);
}

void run(Connection& c, const QString& sql)
{
    const ExecResult r = c.execute(sql);
    ASSERT_TRUE(r.ok) << r.errorMessage.toStdString();
}

} // namespace

void CoreFixture::SetUpTestSuite()
{
    auto c = OpenServer();
    run(*c, coreSchema(kCoreDb));
    run(*c, coreSchema(kBprDb));
    run(*c, QStringLiteral("CREATE DATABASE IF NOT EXISTS ticket_support;"
                           "CREATE DATABASE IF NOT EXISTS sync_cbs;"
                           "CREATE TABLE IF NOT EXISTS sync_cbs.vasko_logbin ("
                           " id BIGINT NOT NULL AUTO_INCREMENT PRIMARY KEY, waktu VARCHAR(20) NOT NULL DEFAULT '',"
                           " source_bin LONGTEXT NULL, AppVer VARCHAR(20) NULL, error_msg TEXT NULL);"
                           "SET GLOBAL log_output='TABLE'; SET GLOBAL general_log=1"));
}

void CoreFixture::SetUp()
{
    m_dir = ScratchDir(QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    ResetSession();
    VaskosoftVAR& v = Var();
    v.AppDir = m_dir;
    v.IniFileName = m_dir + QStringLiteral("TVXSupport.ini");
    v.CoreDatabase = kCoreDb;
    v.OtorisasiDatabase = kCoreDb;
    v.UserLogin = QStringLiteral("officer1");
    v.UserId = QStringLiteral("21");

    const ConnectionSettings server = ServerSettings();
    const QString ini = v.IniFileName;
    const QString s = QStringLiteral("KONEKSI_01");
    WriteIni(ini, s, QStringLiteral("Name"), QStringLiteral("Test server"));
    WriteIni(ini, s, QStringLiteral("Host"), server.host);
    WriteIni(ini, s, QStringLiteral("Port"), QString::number(server.port));
    WriteIni(ini, s, QStringLiteral("UserName"), EncryptText(server.user));
    WriteIni(ini, s, QStringLiteral("Password"), EncryptText(server.password));
    WriteIni(ini, s, QStringLiteral("DatabaseName"), kCoreDb);
    SetInstallValue(ini, QStringLiteral("TicketHost"), server.host);
    SetInstallValue(ini, QStringLiteral("TicketPort"), QString::number(server.port));
    SetInstallValue(ini, QStringLiteral("TicketUser"), server.user);
    SetInstallValue(ini, QStringLiteral("TicketPassword"), server.password);

    m_admin = OpenServer();
    for (const QString& db : {kCoreDb, kBprDb}) {
        for (const char* table : {"parameter", "hari_libur", "user_log", "vasko_logbin", "daftar_dblock",
                                  "app_support", "user", "app_kode_kantor", "neraca_saldo"})
            run(admin(), QStringLiteral("DELETE FROM %1.`%2`").arg(db, QLatin1String(table)));
    }
    run(admin(), QStringLiteral("DELETE FROM sync_cbs.vasko_logbin; TRUNCATE TABLE mysql.general_log"));

    CreateDataModule().ConnectCore();
}

void CoreFixture::TearDown()
{
    FreeDataModule();
    m_admin.reset();
    ResetSession();
}

QString CoreFixture::readFile(const QString& name) const
{
    QFile f(m_dir + name);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

QStringList CoreFixture::sentBy(unsigned long threadId) const
{
    const ResultSet rs = m_admin->select(
        QStringLiteral("SELECT argument FROM mysql.general_log WHERE command_type='Query' AND thread_id=%1 "
                       "ORDER BY event_time")
            .arg(threadId));
    QStringList out;
    for (const QVariantList& row : rs.rows)
        out << (row.value(0).typeId() == QMetaType::QByteArray ? QString::fromUtf8(row.value(0).toByteArray())
                                                                : row.value(0).toString());
    return out;
}

void CoreFixture::kill(Connection& victim)
{
    const unsigned long id = victim.threadId();
    run(admin(), QStringLiteral("KILL %1").arg(id));
    // Wait until the server has really ended the session.
    for (int i = 0; i < 100; ++i) {
        if (admin().scalar(QStringLiteral("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID=%1").arg(id)) ==
            u"0")
            return;
        QThread::msleep(20);
    }
}

} // namespace tvx::test
