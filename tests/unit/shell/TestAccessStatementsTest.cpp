/*
 * Checks the SQL statement lists written to open test access on a server. It covers how the
 * version text decides MariaDB and whether account tables may be written directly, the host
 * rewrite through table updates or account statements, account creation, the closing batch of
 * grants and updates, and loading the settings from the installation file. The fixture gives each
 * account a distinct name and password, so each statement can be traced back to its account.
 */
#include "shell/TestAccessStatements.h"
#include "foundation/config/InstallSettings.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tvx;

namespace {

TestAccessSettings settings()
{
    TestAccessSettings s;
    s.gateway = "10.0.0.1";
    s.staff = {"ujicoba", "pw0"};
    s.staff2 = {"ujicoba2", "pw2"};
    s.crm = {"crm", "pw3"};
    s.sync = {"sync", "pw4"};
    s.maintenance = {"maint", "pw5"};
    s.protected1 = "svc1";
    s.protected2 = "svc2";
    s.staffLogins = {"ani", "budi", "cici"};
    return s;
}

} // namespace

TEST(TestAccessStatements, ServerFlavourDecidesHowAccountsAreWritten)
{
    struct Case {
        const char* version;
        bool mariadb;
        bool writable;
    };
    // The "5.5.5-" prefix still parses as MariaDB 10.6, which is not writable. MariaDB 10.3 is
    // writable while 10.4 and later are not; MySQL 5.7 is writable and 8.0 is not.
    const Case cases[] = {
        {"10.11.19-MariaDB-0+deb12u1", true, false},
        {"10.4.0-MariaDB", true, false},
        {"10.3.39-MariaDB-log", true, true},
        {"5.5.5-10.6.12-MariaDB", true, false},
        {"8.0.36", false, false},
        {"5.7.44-log", false, true},
    };
    for (const Case& c : cases) {
        const ServerFlavour f = ParseServerFlavour(c.version);
        EXPECT_EQ(f.mariadb, c.mariadb) << c.version;
        EXPECT_EQ(f.accountTablesWritable(), c.writable) << c.version;
    }
}

TEST(TestAccessStatements, HostRewriteOnWritableAccountTables)
{
    const ServerFlavour old = ParseServerFlavour("10.3.39-MariaDB");
    // With writable tables the statements edit mysql.user directly. The first deletes the staff
    // account at "%", and bound[3] moves every account at the gateway host to "%" except root and
    // the two protected accounts.
    const QStringList bound = HostRewriteStatements(settings(), old, true, {}, {});
    EXPECT_EQ(bound.first(), "DELETE FROM `mysql`.`user` WHERE `Host` = \"%\"   AND `User` = \"ujicoba\" ;");
    EXPECT_EQ(bound[3], "UPDATE `mysql`.`user` SET `host` = \"%\" WHERE `host` IN (\"10.0.0.1\")   AND `user` NOT IN "
                        "(\"root\",\"svc1\",\"svc2\") ;");
    // Only the start of the tables_priv update is checked, and the list ends with the same two
    // closing statements from index 6 on.
    EXPECT_EQ(bound[5].left(32), "UPDATE `mysql`.`tables_priv` SET");
    EXPECT_EQ(bound.mid(6), QStringList({"SET GLOBAL log_bin_trust_function_creators = 1;", "FLUSH PRIVILEGES;"}));
    // No staff account at the gateway: only the two closing statements.
    EXPECT_EQ(HostRewriteStatements(settings(), old, false, {"x"}, {}),
              QStringList({"SET GLOBAL log_bin_trust_function_creators = 1;", "FLUSH PRIVILEGES;"}));
}

TEST(TestAccessStatements, HostRewriteThroughAccountStatements)
{
    const ServerFlavour modern = ParseServerFlavour("10.11.6-MariaDB");
    const QStringList s =
        HostRewriteStatements(settings(), modern, true, {"app", "crm", "ujicoba"}, {"crm", "ujicoba"});
    EXPECT_EQ(s, QStringList({"DROP USER IF EXISTS 'ujicoba'@'%' ;", "RENAME USER 'app'@'10.0.0.1' TO 'app'@'%' ;",
                              "RENAME USER 'ujicoba'@'10.0.0.1' TO 'ujicoba'@'%' ;",
                              "SET GLOBAL log_bin_trust_function_creators = 1;", "FLUSH PRIVILEGES;"}));
}

TEST(TestAccessStatements, AccountsAndFinalBatch)
{
    // The quote in the password is doubled, and each grant head gets the quoted account and a
    // semicolon appended. A true flag or an empty account name gives no statements.
    EXPECT_EQ(
        AccountStatements({"crm", "it's"}, false, {"GRANT SELECT ON `webtool`.* TO "}),
        QStringList({"CREATE USER 'crm'@'%' IDENTIFIED BY 'it''s';", "GRANT SELECT ON `webtool`.* TO 'crm'@'%';"}));
    EXPECT_EQ(AccountStatements({"crm", "x"}, true, {}), QStringList());
    EXPECT_EQ(AccountStatements({"", "x"}, false, CrmGrantHeads()), QStringList());
    // Backticks in schema and table names are doubled inside the query, and each row's script ends
    // with the account quoted as 'crm'@'%';.
    EXPECT_EQ(CrmGrantQuerySql("crm"),
              R"(SELECT CONCAT_WS("", "GRANT SELECT ON `",REPLACE(table_schema,'`','``'),"`.`",)"
              R"(REPLACE(table_name,'`','``'),"` TO ",'''crm''@''%'';') AS script)"
              "\nFROM `backup_list_table`\nWHERE `ASSIGN_CRM`=1\nORDER BY table_schema");

    const QStringList f = FinalStatements(settings(), "rwn_online");
    // Nine statements in a fixed order: the grants for staff, staff2, sync (two), and maintenance,
    // then the staff login levels, public menus, the parameter row and the flush.
    ASSERT_EQ(f.size(), 9);
    EXPECT_TRUE(f[0].endsWith("UPDATE ON *.* TO \"ujicoba\"@\"%\" WITH GRANT OPTION ;"));
    EXPECT_TRUE(f[1].endsWith("TO \"ujicoba2\"@\"%\" WITH GRANT OPTION ;"));
    EXPECT_EQ(f[2], "GRANT PROCESS, DELETE, INSERT, SELECT, UPDATE ON *.* TO 'sync'@'%';");
    EXPECT_TRUE(f[3].endsWith("ON `symds_app`.* TO  'sync'@'%';"));
    EXPECT_TRUE(f[4].endsWith("SHOW VIEW, TRIGGER, UPDATE ON *.* TO 'maint'@'%';"));
    // The staff logins appear as one double-quoted, comma-separated IN list.
    EXPECT_EQ(f[5], "UPDATE rwn_online.`user` SET `level` = \"1\" WHERE  `user` in (\"ani\",\"budi\",\"cici\");");
    EXPECT_EQ(f[6], "UPDATE rwn_online.`new_menu` SET `public` = \"1\";");
    EXPECT_EQ(f[7], "INSERT INTO rwn_online.parameter SET `id`='SYS_RETORE_H-1',  `value`='YA' ON DUPLICATE KEY "
                    "UPDATE  `value`='YA';");
    EXPECT_EQ(f[8], "FLUSH PRIVILEGES;");
}

// Passwords are kept enciphered in the configuration file and come back
// in clear only through the settings.
TEST(TestAccessStatements, SettingsComeFromTheInstallationSection)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath("TVXSupport.ini");
    ASSERT_TRUE(SetInstallValue(ini, "GatewayHost", "10.9.9.1"));
    ASSERT_TRUE(SetInstallValue(ini, "CrmAccount", "crm"));
    ASSERT_TRUE(SetInstallValue(ini, "CrmPassword", "Rahasia#1"));
    // The spaces around the commas are dropped when the list is loaded.
    ASSERT_TRUE(SetInstallValue(ini, "StaffLogins", "ani, budi,cici"));
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_FALSE(f.readAll().contains("Rahasia#1"));
    const TestAccessSettings s = LoadTestAccessSettings(ini);
    EXPECT_EQ(s.gateway, "10.9.9.1");
    // No staff account name is written to the file, yet it loads as "ujicoba", so the loader
    // supplies a name when none is set.
    EXPECT_EQ(s.staff.name, "ujicoba");
    EXPECT_EQ(s.crm.name, "crm");
    EXPECT_EQ(s.crm.password, "Rahasia#1");
    EXPECT_EQ(s.staffLogins, QStringList({"ani", "budi", "cici"}));
}
