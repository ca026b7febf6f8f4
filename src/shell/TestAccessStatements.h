#pragma once

#include <QString>
#include <QStringList>

// The statements of the test-database access refresh, composed without a
// server so that they can be checked as text.
namespace tvx {

// One account of the test server (name empty: not configured, skipped).
struct TestAccount {
    QString name;
    QString password;
};

// The installation values of the refresh.
struct TestAccessSettings {
    QString gateway;   // the office gateway's host address
    TestAccount staff; // "ujicoba" by default
    TestAccount staff2;
    TestAccount crm;
    TestAccount app;
    TestAccount readOnly;
    TestAccount sync;
    TestAccount maintenance;
    QString protected1;
    QString protected2;
    QStringList staffLogins; // logins of the core system
};
// Read from the installation settings of the configuration file.
TestAccessSettings LoadTestAccessSettings(const QString& iniFile);

// Server flavour from its version text ("10.11.6-MariaDB-...", "8.0.36").
// On MariaDB from 10.4 and MySQL from 8.0 the account tables are views or
// must not be written directly; account statements are used instead.
struct ServerFlavour {
    bool mariadb = false;
    int major = 0;
    int minor = 0;
    bool accountTablesWritable() const;
};
ServerFlavour ParseServerFlavour(const QString& versionText);

// A double-quoted SQL text ("{gw}", logins), backslash and quote escaped.
QString DoubleQuoted(const QString& s);
// 'name'@'%'
QString AnyHostAccount(const QString& name);

// "SELECT COUNT(*) as jml FROM `mysql`.`user` WHERE `Host` = "{host}"   AND `User` = "{name}""
QString AccountCountSql(const QString& host, const QString& name);
// The accounts bound to the gateway that the rewrite moves (not root, not
// the protected ones).
QString GatewayAccountsSql(const TestAccessSettings& s);

// Batch 1 without its tag line. staffBound: the staff account exists at
// the gateway. Writable account tables: the table statements. Otherwise:
// the staff account at any host is dropped and each account in movable is
// renamed to any host, except those in existingAnyHost (already there).
QStringList HostRewriteStatements(const TestAccessSettings& s, const ServerFlavour& flavour, bool staffBound,
                                  const QStringList& movable, const QStringList& existingAnyHost);

// Batch 2 for one account: the CREATE USER when missing, then its grants.
QStringList AccountStatements(const TestAccount& account, bool exists, const QStringList& grantHeads);
// The grant heads ("GRANT ... TO ") of each account kind.
QStringList CrmGrantHeads();
QStringList AppGrantHeads();
QStringList ReadOnlyGrantHeads();

// The SQL of the CRM table grants, one row per table.
QString CrmGrantQuerySql(const QString& crmAccount);

// Batch 3 (staff rights, sync and maintenance grants, the core's staff
// level and public menus, the marker, FLUSH PRIVILEGES).
QStringList FinalStatements(const TestAccessSettings& s, const QString& coreDatabase);

} // namespace tvx
