/*
 * Composes, as plain text, the SQL of the test-server access refresh, so no server is needed to
 * check it. LoadTestAccessSettings gathers the gateway host, the accounts and the protected names.
 * ParseServerFlavour decides whether batch 1 writes the account tables or uses account statements.
 * The caller runs AccountCountSql and GatewayAccountsSql to learn staffBound, movable,
 * existingAnyHost and exists, then builds batch 1 (HostRewriteStatements), batch 2
 * (AccountStatements with each kind's grant heads) and batch 3 (FinalStatements). DoubleQuoted
 * makes double-quoted literals, while AnyHostAccount uses QuotedStr for 'name'@'%'.
 */
#include "TestAccessStatements.h"

#include "foundation/config/InstallSettings.h"
#include "foundation/util/SqlQuote.h"

#include <QRegularExpression>

namespace tvx {
namespace {

TestAccount account(const QString& ini, const QString& prefix)
{
    // The name is trimmed and the password is not, so spaces around a password stay part of it.
    // Keys are the prefix plus "Account" or "Password", e.g. "StaffAccount".
    return {InstallValue(ini, prefix + QStringLiteral("Account")).trimmed(),
            InstallValue(ini, prefix + QStringLiteral("Password"))};
}

const QString kFlush = QStringLiteral("FLUSH PRIVILEGES;");

} // namespace

TestAccessSettings LoadTestAccessSettings(const QString& ini)
{
    TestAccessSettings s;
    s.gateway = InstallValue(ini, QStringLiteral("GatewayHost")).trimmed();
    s.staff = account(ini, QStringLiteral("Staff"));
    s.staff2 = account(ini, QStringLiteral("Staff2"));
    s.crm = account(ini, QStringLiteral("Crm"));
    s.app = account(ini, QStringLiteral("App"));
    s.readOnly = account(ini, QStringLiteral("ReadOnly"));
    s.sync = account(ini, QStringLiteral("Sync"));
    s.maintenance = account(ini, QStringLiteral("Maintenance"));
    s.protected1 = InstallValue(ini, QStringLiteral("ProtectedAccount1")).trimmed();
    s.protected2 = InstallValue(ini, QStringLiteral("ProtectedAccount2")).trimmed();
    // Entries are comma-separated, and blank entries are dropped: "a, ,b," gives a and b.
    for (const QString& login : InstallValue(ini, QStringLiteral("StaffLogins")).split(u',')) {
        if (!login.trimmed().isEmpty())
            s.staffLogins << login.trimmed();
    }
    return s;
}

bool ServerFlavour::accountTablesWritable() const
{
    // MariaDB 10.3 is writable and 10.4 is not; MySQL 5.7 is writable and 8.0 is not. An unparsed
    // version stays 0.0 and counts as writable.
    if (mariadb)
        return major < 10 || (major == 10 && minor < 4);
    return major < 8;
}

ServerFlavour ParseServerFlavour(const QString& versionText)
{
    ServerFlavour f;
    // This is a case-insensitive match anywhere in the text.
    f.mariadb = versionText.contains(QStringLiteral("mariadb"), Qt::CaseInsensitive);
    static const QRegularExpression numbers(QStringLiteral("^(\\d+)\\.(\\d+)"));
    // MariaDB's replication-safe prefix "5.5.5-" stands before the real version.
    QString text = versionText;
    // "5.5.5-10.11.6-MariaDB" becomes "10.11.6-MariaDB" and reads 10.11. Without "mariadb" in the
    // text the prefix stays and reads 5.5.
    if (f.mariadb && text.startsWith(QStringLiteral("5.5.5-")))
        text = text.mid(6);
    const QRegularExpressionMatch m = numbers.match(text);
    // With no leading "digits.digits", major and minor stay 0.
    if (m.hasMatch()) {
        f.major = m.captured(1).toInt();
        f.minor = m.captured(2).toInt();
    }
    return f;
}

QString DoubleQuoted(const QString& s)
{
    QString t = s;
    t.replace(u'\\', QStringLiteral("\\\\"));
    t.replace(u'"', QStringLiteral("\\\""));
    return u'"' + t + u'"';
}

QString AnyHostAccount(const QString& name) { return QuotedStr(name) + u'@' + QuotedStr(QStringLiteral("%")); }

QString AccountCountSql(const QString& host, const QString& name)
{
    return QStringLiteral("SELECT COUNT(*) as jml FROM `mysql`.`user` WHERE `Host` = ") + DoubleQuoted(host) +
           QStringLiteral("   AND `User` = ") + DoubleQuoted(name);
}

namespace {

QString protectedList(const TestAccessSettings& s)
{
    // root is always excluded, alongside the two configured names; an empty configured name still
    // adds "" to the list.
    return QStringLiteral("(\"root\",") + DoubleQuoted(s.protected1) + u',' + DoubleQuoted(s.protected2) + u')';
}

} // namespace

QString GatewayAccountsSql(const TestAccessSettings& s)
{
    return QStringLiteral("SELECT `User` FROM `mysql`.`user` WHERE `Host` = ") + DoubleQuoted(s.gateway) +
           QStringLiteral(" AND `User` NOT IN ") + protectedList(s) + QStringLiteral(" ORDER BY `User`");
}

QStringList HostRewriteStatements(const TestAccessSettings& s, const ServerFlavour& flavour, bool staffBound,
                                  const QStringList& movable, const QStringList& existingAnyHost)
{
    QStringList out;
    if (staffBound) {
        if (flavour.accountTablesWritable()) {
            // The staff rows at "%" are deleted first, so moving the gateway's staff rows to "%"
            // in the next step cannot meet an existing row with the same host and user.
            for (const char* table : {"user", "db", "tables_priv"})
                out << QStringLiteral("DELETE FROM `mysql`.`%1` WHERE `Host` = \"%\"   AND `User` = ")
                               .arg(QLatin1String(table)) +
                           DoubleQuoted(s.staff.name) + QStringLiteral(" ;");
            // Every non-protected account of the gateway, staff included, moves to any host in all
            // three tables.
            for (const char* table : {"user", "db", "tables_priv"})
                out << QStringLiteral("UPDATE `mysql`.`%1` SET `host` = \"%\" WHERE `host` IN (")
                               .arg(QLatin1String(table)) +
                           DoubleQuoted(s.gateway) + QStringLiteral(")   AND `user` NOT IN ") + protectedList(s) +
                           QStringLiteral(" ;");
        } else {
            // The same effect through account statements: the staff account
            // at any host goes (with its rights), then each gateway account
            // moves to any host together with its rights.
            out << QStringLiteral("DROP USER IF EXISTS ") + AnyHostAccount(s.staff.name) + QStringLiteral(" ;");
            // Staff is always renamed, because its any-host account was dropped above; others are
            // skipped when already present at "%".
            for (const QString& user : movable) {
                if (user != s.staff.name && existingAnyHost.contains(user))
                    continue; // already at any host; a rename would collide
                out << QStringLiteral("RENAME USER ") + QuotedStr(user) + u'@' + QuotedStr(s.gateway) +
                           QStringLiteral(" TO ") + AnyHostAccount(user) + QStringLiteral(" ;");
            }
        }
    }
    // These are appended even when staffBound is false, so batch 1 is never empty.
    out << QStringLiteral("SET GLOBAL log_bin_trust_function_creators = 1;") << kFlush;
    return out;
}

QStringList AccountStatements(const TestAccount& account, bool exists, const QStringList& grantHeads)
{
    QStringList out;
    // An unconfigured account yields no statements.
    if (account.name.isEmpty())
        return out;
    // The password is set only on creation; an existing account keeps its own.
    if (!exists)
        out << QStringLiteral("CREATE USER ") + AnyHostAccount(account.name) + QStringLiteral(" IDENTIFIED BY ") +
                   QuotedStr(account.password) + u';';
    // Each head ends in "TO ", so "GRANT SELECT ON `webtool`.* TO " becomes "GRANT SELECT ON
    // `webtool`.* TO 'name'@'%';".
    for (const QString& head : grantHeads)
        out << head + AnyHostAccount(account.name) + u';';
    return out;
}

QStringList CrmGrantHeads()
{
    return {QStringLiteral("GRANT ALTER, CREATE, DELETE, EXECUTE, INSERT, SELECT, UPDATE ON `crm_dev`.* TO "),
            QStringLiteral("GRANT SELECT ON `newwebtool`.* TO "), QStringLiteral("GRANT SELECT ON `webtool`.* TO "),
            QStringLiteral("GRANT EXECUTE, SELECT ON `rwn_online`.* TO ")};
}

QStringList AppGrantHeads()
{
    return {QStringLiteral("GRANT DELETE, EXECUTE, INSERT, SELECT, UPDATE ON `rwn_online`.* TO "),
            QStringLiteral("GRANT ALTER, ALTER ROUTINE, CREATE, CREATE ROUTINE,  CREATE TEMPORARY TABLES, CREATE "
                           "VIEW, DELETE, DROP, EVENT, EXECUTE, INDEX,  INSERT, LOCK TABLES, REFERENCES, SELECT, "
                           "SHOW VIEW, TRIGGER, UPDATE ON `test`.* TO ")};
}

QStringList ReadOnlyGrantHeads() { return {QStringLiteral("GRANT EXECUTE, SELECT ON `rwn_online`.* TO ")}; }

// The statements are made by the server: the schema and table names go in
// backticks with their own backticks doubled, and the account goes in as a
// literal of this query holding the GRANT's own quoted account, so no name
// can end a literal early.
QString CrmGrantQuerySql(const QString& crmAccount)
{
    // QuotedStr is applied twice: the inner call quotes the account for the generated GRANT, and
    // the outer call turns that whole text into one literal of this SELECT.
    return QStringLiteral("SELECT CONCAT_WS(\"\", \"GRANT SELECT ON `\",REPLACE(table_schema,'`','``'),\"`.`\","
                          "REPLACE(table_name,'`','``'),\"` TO \",") +
           QuotedStr(QuotedStr(crmAccount) + QStringLiteral("@'%';")) +
           QStringLiteral(") AS script\nFROM `backup_list_table`\nWHERE `ASSIGN_CRM`=1\nORDER BY table_schema");
}

QStringList FinalStatements(const TestAccessSettings& s, const QString& coreDatabase)
{
    static const QString staffRights = QStringLiteral(
        "GRANT ALTER, ALTER ROUTINE, CREATE, CREATE ROUTINE, CREATE TABLESPACE, CREATE TEMPORARY TABLES, CREATE "
        "USER, CREATE VIEW, DELETE, DROP, EVENT, EXECUTE, FILE, INDEX, INSERT, LOCK TABLES, REFERENCES, RELOAD, "
        "REPLICATION CLIENT, REPLICATION SLAVE, SELECT, SHOW DATABASES, SHOW VIEW, SHUTDOWN, SUPER, TRIGGER, "
        "UPDATE ON *.* TO ");
    QStringList out;
    // staff and staff2 each get every listed right with GRANT OPTION, written as "name"@"%"; an
    // empty name is skipped.
    for (const TestAccount* staff : {&s.staff, &s.staff2}) {
        if (!staff->name.isEmpty())
            out << staffRights + DoubleQuoted(staff->name) + QStringLiteral("@\"%\" WITH GRANT OPTION ;");
    }
    if (!s.sync.name.isEmpty()) {
        out << QStringLiteral("GRANT PROCESS, DELETE, INSERT, SELECT, UPDATE ON *.* TO ") +
                   AnyHostAccount(s.sync.name) + u';';
        out << QStringLiteral("GRANT ALTER, ALTER ROUTINE, CREATE, CREATE ROUTINE, CREATE TEMPORARY TABLES, CREATE "
                              "VIEW, DELETE, DROP, EVENT, EXECUTE, INDEX, INSERT, LOCK TABLES, REFERENCES, SELECT, "
                              "SHOW VIEW, TRIGGER, UPDATE ON `symds_app`.* TO  ") +
                   AnyHostAccount(s.sync.name) + u';';
    }
    if (!s.maintenance.name.isEmpty())
        out << QStringLiteral("GRANT ALTER, ALTER ROUTINE, CREATE ROUTINE, CREATE VIEW, DELETE, DROP, EVENT, EXECUTE, "
                              "INSERT, SELECT, SHOW DATABASES, SHOW VIEW, TRIGGER, UPDATE ON *.* TO ") +
                   AnyHostAccount(s.maintenance.name) + u';';
    // With no logins, no level UPDATE is emitted.
    if (!s.staffLogins.isEmpty()) {
        QStringList logins;
        for (const QString& login : s.staffLogins)
            logins << DoubleQuoted(login);
        // coreDatabase is inserted as given, unquoted, so it must already be a valid identifier.
        out << QStringLiteral("UPDATE ") + coreDatabase +
                   QStringLiteral(".`user` SET `level` = \"1\" WHERE  `user` in (") + logins.join(u',') +
                   QStringLiteral(");");
    }
    out << QStringLiteral("UPDATE ") + coreDatabase + QStringLiteral(".`new_menu` SET `public` = \"1\";");
    // ON DUPLICATE KEY makes a rerun leave one row with value 'YA'.
    out << QStringLiteral("INSERT INTO ") + coreDatabase +
               QStringLiteral(".parameter SET `id`='SYS_RETORE_H-1',  `value`='YA' ON DUPLICATE KEY UPDATE  "
                              "`value`='YA';");
    out << kFlush;
    return out;
}

} // namespace tvx
