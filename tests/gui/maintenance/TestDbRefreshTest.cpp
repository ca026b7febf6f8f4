#include "shell/TestDbRefresh.h"
#include "ScreenFixture.h"
#include "foundation/config/InstallSettings.h"
#include "foundation/config/Session.h"
#include "foundation/db/Tdm_bpr1.h"
#include "foundation/util/SqlQuote.h"
#include "shell/MaintenanceActions.h"
#include "shell/ScreenRegistry.h"
#include "shell/TestAccessStatements.h"
#include "shell/Tfr_TVXSupport.h"

#include <QFile>
#include <QMessageBox>
#include <QProcess>

using namespace tvx;
using namespace tvx::test;

namespace {

const QString kGateway = "10.20.30.1";
const QString kCrmPassword = "Crm#Rahasia9";

// The test server of this suite: a server of its own (the refresh rewrites
// the account tables), started fresh with the demo databases.
QString testingDir() { return qEnvironmentVariable("TVX_TEST_DB_DIR") + "-testing"; }
// Four above the shared test server's port: an even distance, so the
// sanitizer suite's own (one port up) never meets it.
unsigned testingPort() { return qEnvironmentVariable("TVX_TEST_DB_PORT").toUInt() + 4; }
QString script(const char* name) { return qEnvironmentVariable("TVX_SOURCE_DIR") + "/scripts/" + name; }

} // namespace

class TestDbRefresh : public ScreenFixture {
protected:
    static void SetUpTestSuite()
    {
        QProcess up;
        up.start(script("test-db-up"), {testingDir(), QString::number(testingPort())});
        ASSERT_TRUE(up.waitForFinished(600000));
        ASSERT_EQ(up.exitCode(), 0) << up.readAllStandardError().toStdString();
    }
    static void TearDownTestSuite() { QProcess::execute(script("mariadb-stop"), {testingDir()}); }

    void SetUp() override
    {
        ScreenFixture::SetUp();
        loginAs("officer");
        cleanUpNewRows("rwn_online", "user_log");
        RegisterMaintenanceActions();
        const QString ini = Var().IniFileName;
        const QList<QPair<QString, QString>> values = {
            {"GatewayHost", kGateway},      {"StaffAccount", "ujicoba"},     {"StaffPassword", "Uji#1"},
            {"Staff2Account", "ujicoba2"},  {"Staff2Password", "Uji#2"},     {"CrmAccount", "crm_user"},
            {"CrmPassword", kCrmPassword},  {"AppAccount", "app_user"},      {"AppPassword", "App#3"},
            {"ReadOnlyAccount", "ro_user"}, {"ReadOnlyPassword", "Ro#4"},    {"SyncAccount", "sync_user"},
            {"SyncPassword", "Sync#5"},     {"MaintenanceAccount", "maint"}, {"MaintenancePassword", "M#6"},
            {"ProtectedAccount1", "svc1"},  {"ProtectedAccount2", "svc2"},   {"StaffLogins", "officer,budi,cici"},
        };
        for (const auto& [key, value] : values)
            ASSERT_TRUE(SetInstallValue(ini, key, value));

        ConnectionSettings s = ServerSettings("rwn_online");
        s.port = testingPort();
        testing = std::make_unique<Connection>();
        testing->open(s);
        arrangeRestoredCopy();
        Tdm_bpr1& dm = RequireDataModule();
        dm.MyConTesting.open(s);
    }
    void TearDown() override
    {
        testing.reset();
        ScreenFixture::TearDown();
    }

    // The state after a restore from production: the marker as production
    // has it, the staff and application accounts bound to the gateway, a
    // stale staff account at any host, a protected service account.
    void arrangeRestoredCopy()
    {
        for (const char* user :
             {"ujicoba", "ujicoba2", "crm_user", "app_user", "ro_user", "sync_user", "maint", "svc1"}) {
            exec(QString("DROP USER IF EXISTS '%1'@'%'").arg(user));
            exec(QString("DROP USER IF EXISTS '%1'@'%2'").arg(user, kGateway));
        }
        exec("CREATE USER 'ujicoba'@'" + kGateway + "' IDENTIFIED BY 'x'");
        exec("CREATE USER 'ujicoba'@'%' IDENTIFIED BY 'stale'");
        exec("GRANT SELECT ON `old_db`.* TO 'ujicoba'@'%'");
        exec("CREATE USER 'app_user'@'" + kGateway + "' IDENTIFIED BY 'x'");
        exec("GRANT SELECT ON `reports`.* TO 'app_user'@'" + kGateway + "'");
        exec("CREATE USER 'maint'@'" + kGateway + "' IDENTIFIED BY 'x'");
        exec("CREATE USER 'svc1'@'" + kGateway + "' IDENTIFIED BY 'x'");
        exec("DELETE FROM rwn_online.parameter WHERE id='SYS_RETORE_H-1'");
        exec("UPDATE rwn_online.new_menu SET `public`='0'");
        exec("UPDATE rwn_online.`user` SET `level`='3' WHERE `user`='officer'");
        exec("DELETE FROM rwn_online.backup_list_table WHERE table_name='no_such_table'");
    }
    void exec(const QString& sql)
    {
        const ExecResult r = testing->execute(sql);
        ASSERT_TRUE(r.ok) << r.errorMessage.toStdString() << "\n" << sql.toStdString();
    }
    QString value(const QString& sql) { return testing->scalar(sql); }
    QStringList hostsOf(const QString& user)
    {
        QStringList hosts;
        for (const QVariantList& row :
             testing->select("SELECT Host FROM mysql.user WHERE User='" + user + "' ORDER BY Host").rows)
            hosts << row.value(0).toString();
        return hosts;
    }
    QString grantsOf(const QString& user, const QString& host = "%")
    {
        QStringList lines;
        for (const QVariantList& row : testing->select("SHOW GRANTS FOR '" + user + "'@'" + host + "'").rows)
            lines << row.value(0).toString();
        return lines.join('\n');
    }
    QString marker() { return value("SELECT `value` FROM rwn_online.parameter WHERE id='SYS_RETORE_H-1'"); }
    void runMenuAction() { window->OpenMenu("Restore DB H-1"); }
    QString errorFile()
    {
        QFile f(Var().AppDir + "MySQLError.sql");
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    std::unique_ptr<Connection> testing;
    std::unique_ptr<Tfr_TVXSupport> window = std::make_unique<Tfr_TVXSupport>();
};

// The refresh moves the gateway accounts to any host (their rights go with
// them, the protected account stays), creates the missing accounts with
// their grants, grants the CRM tables, raises the staff and sets the
// marker; a second run only warns.
TEST_F(TestDbRefresh, ReopensTheTestServerOnceAfterARestore)
{
    m_notifier->answerNext(true);
    runMenuAction();

    EXPECT_EQ(m_notifier->questions, QStringList({"Yakin untuk menjalankan Proses Update Akses Database Testing ?"}));
    ASSERT_EQ(m_notifier->notices.size(), 1) << m_notifier->notices.value(0).text.toStdString();
    EXPECT_EQ(m_notifier->notices[0].kind, NoticeInformation);
    EXPECT_TRUE(m_notifier->notices[0].text.startsWith("Proses Update Akses Database Testing Successful...\r\n\r\n"));
    EXPECT_TRUE(m_notifier->notices[0].text.endsWith(" row(s) affected"));

    EXPECT_EQ(hostsOf("ujicoba"), QStringList({"%"}));
    EXPECT_FALSE(grantsOf("ujicoba").contains("old_db")); // the stale account went
    EXPECT_TRUE(grantsOf("ujicoba").contains("WITH GRANT OPTION"));
    EXPECT_EQ(hostsOf("app_user"), QStringList({"%"}));
    EXPECT_TRUE(grantsOf("app_user").contains("`reports`"));
    EXPECT_TRUE(grantsOf("app_user").contains("ON `rwn_online`.*"));
    EXPECT_TRUE(grantsOf("app_user").contains("ON `test`.*"));
    EXPECT_EQ(hostsOf("svc1"), QStringList({kGateway}));
    EXPECT_EQ(hostsOf("maint"), QStringList({"%"}));
    for (const char* created : {"crm_user", "ro_user", "ujicoba2", "sync_user"})
        EXPECT_EQ(hostsOf(created), QStringList({"%"})) << created;
    const QString crm = grantsOf("crm_user");
    for (const char* table : {"`nasabah`", "`tabung`", "`kredit`", "`deposito`"})
        EXPECT_TRUE(crm.contains(QString("GRANT SELECT ON `rwn_online`.") + table)) << table;
    EXPECT_FALSE(crm.contains("`transaksi_master`"));
    EXPECT_TRUE(crm.contains("ON `crm_dev`.*"));
    EXPECT_TRUE(grantsOf("sync_user").contains("ON `symds_app`.*"));
    EXPECT_EQ(marker(), "YA");
    EXPECT_EQ(value("SELECT COUNT(*) FROM rwn_online.new_menu WHERE `public`<>'1'"), "0");
    EXPECT_EQ(value("SELECT `level` FROM rwn_online.`user` WHERE `user`='officer'"), "1");
    EXPECT_EQ(newRows("rwn_online", "user_log", "kd_menu").size(), 1);

    // The created account can log in with its configured password.
    ConnectionSettings s = ServerSettings("rwn_online");
    s.port = testingPort();
    s.user = "crm_user";
    s.password = kCrmPassword;
    Connection asCrm;
    EXPECT_NO_THROW(asCrm.open(s));

    m_notifier->notices.clear();
    m_notifier->questions.clear();
    runMenuAction();
    EXPECT_TRUE(m_notifier->questions.isEmpty());
    EXPECT_EQ(m_notifier->texts(NoticeWarning),
              QStringList({"Maaf, Proses Update Akses Database Testing sudah dijalankan...!"}));
}

// A failing grant batch stops the refresh before the marker: it stays
// unset, the batch is in the error file without the passwords it carries,
// and no success is reported.
TEST_F(TestDbRefresh, FailingBatchLeavesTheMarkerUnset)
{
    exec("INSERT INTO rwn_online.backup_list_table (table_schema, table_name, ASSIGN_CRM) "
         "VALUES ('rwn_online', 'no_such_table', 1)");
    m_notifier->answerNext(true);
    runMenuAction();
    exec("DELETE FROM rwn_online.backup_list_table WHERE table_name='no_such_table'");

    EXPECT_TRUE(m_notifier->notices.isEmpty());
    EXPECT_EQ(marker(), "");
    EXPECT_EQ(value("SELECT COUNT(*) FROM rwn_online.new_menu WHERE `public`='1'"), "0");
    const QString logged = errorFile();
    EXPECT_TRUE(logged.startsWith("/* officer :: "));
    EXPECT_TRUE(logged.contains("no_such_table"));
    EXPECT_FALSE(logged.contains(kCrmPassword));
    EXPECT_FALSE(logged.contains("Ro#4"));
}

// The server's message may quote the failing statement, password and all:
// the error file gets it masked too.
TEST_F(TestDbRefresh, AFailingBatchsMessageReachesTheErrorFileMasked)
{
    Tdm_bpr1& dm = RequireDataModule();
    qint64 rows = 0;
    EXPECT_FALSE(RunTestingBatch(dm.MyConTesting, dm.MyCommandTesting,
                                 {"#officer\r\n ", "CREATE USER 'tvx_bad'@'%' @ IDENTIFIED BY 'S3cret#Pw';"}, rows));
    const QString logged = errorFile();
    EXPECT_TRUE(logged.contains("near")) << logged.toStdString(); // the server's message is there
    EXPECT_FALSE(logged.contains("S3cret#Pw")) << logged.toStdString();
}

// Account and table names the server puts into the CRM grants stay inside
// their quotes, whatever they hold.
TEST_F(TestDbRefresh, CrmGrantsQuoteTheAccountAndTheTables)
{
    const QString hostile = "crm'@'%'; DROP USER 'root'@'localhost'; -- \\\"";
    exec("CREATE TABLE rwn_online.`odd``name` (id INT)");
    exec("INSERT INTO rwn_online.backup_list_table (table_schema, table_name, ASSIGN_CRM) "
         "VALUES ('rwn_online', 'odd`name', 1)");
    const ResultSet rs = testing->select(CrmGrantQuerySql(hostile));
    exec("DELETE FROM rwn_online.backup_list_table WHERE table_name='odd`name'");
    exec("DROP TABLE rwn_online.`odd``name`");
    ASSERT_FALSE(rs.rows.isEmpty());
    for (const QVariantList& row : rs.rows)
        EXPECT_TRUE(row.value(0).toString().endsWith(" TO " + QuotedStr(hostile) + "@'%';"))
            << row.value(0).toString().toStdString();
    bool odd = false;
    for (const QVariantList& row : rs.rows)
        odd = odd || row.value(0).toString().startsWith("GRANT SELECT ON `rwn_online`.`odd``name` TO ");
    EXPECT_TRUE(odd);
}

// Without a reachable test server only the message box comes.
TEST_F(TestDbRefresh, UnreachableTestServer)
{
    keepTable("rwn_online", "app_support");
    run("UPDATE rwn_online.app_support SET con_port='1' WHERE flg_aktif=2");
    RequireDataModule().MyConTesting.close();
    m_modal->onNext(PressMessageBoxButton(QMessageBox::Ok));
    runMenuAction();
    ASSERT_EQ(m_modal->texts.size(), 1);
    EXPECT_TRUE(m_modal->texts[0].contains("Perhatian"));
    EXPECT_TRUE(m_modal->texts[0].contains("Maaf, tidak dapat terhubung ke database Testing!"));
    EXPECT_TRUE(m_notifier->questions.isEmpty());
}
