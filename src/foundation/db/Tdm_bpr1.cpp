/*
 * Keeps one process-wide data module that owns the core, ticket, test and decision connections,
 * and fills each connection's settings from the configuration file, the installation settings or
 * an app_support row before it is opened. Each Connect* method runs its Prepare* step and then
 * opens, so settings are rebuilt at every connect. A thread-local pair of connection and command
 * lets CoreConnection and CoreCommand send the core helpers over a scope's connection instead of
 * MyCon2. CoreConnectionScope installs such a pair and CoreScopeSetAside clears it, and each
 * restores the earlier pair when destroyed. The constructor installs the lost-link handlers and
 * attaches all four connections to the SQL monitor.
 */
#include "Tdm_bpr1.h"

#include "GateSetting.h"

#include "foundation/config/Connections.h"
#include "foundation/config/IniFile.h"
#include "foundation/config/InstallSettings.h"
#include "foundation/config/Session.h"
#include "foundation/util/Cipher.h"
#include "foundation/util/Dates.h"
#include "foundation/util/Files.h"
#include "foundation/util/Notices.h"
#include "foundation/util/PcFacts.h"
#include "foundation/util/SqlQuote.h"
#include "foundation/util/Text.h"

#include <memory>

namespace tvx {
namespace {

std::unique_ptr<Tdm_bpr1>& instance()
{
    // Empty until CreateDataModule and again after FreeDataModule; dm_bpr1 reads it without ever
    // creating the module.
    static std::unique_ptr<Tdm_bpr1> dm;
    return dm;
}

// The calling thread's replacement of the core connection (none: MyCon2).
thread_local Connection* t_coreConnection = nullptr;
// Set and restored together with t_coreConnection by the scope classes; when null, CoreCommand
// falls back to MyCommand1.
thread_local Command* t_coreCommand = nullptr;

// Both column lists have the same names in the same order, so ApplyAppSupportRow reads either one
// by field name; the gate variant yields blank con_user and con_pass, which that method treats as
// a row with no account.
const QString kAppSupportColumns =
    QStringLiteral("SELECT `id`, `con_name`, `con_host`, `con_port`, `con_user`, `con_pass`, `con_db_cbs`, "
                   "`con_db_slik`, `con_db_apolo`, `con_db_obox`, `con_db_report` FROM ");
// With the approval gate the people's accounts cannot read the stored
// credentials: every row then names no account, and the account the
// console is connected with is used (their own).
const QString kAppSupportColumnsGate =
    QStringLiteral("SELECT `id`, `con_name`, `con_host`, `con_port`, '' AS `con_user`, '' AS `con_pass`, `con_db_cbs`, "
                   "`con_db_slik`, `con_db_apolo`, `con_db_obox`, `con_db_report` FROM ");

unsigned portOf(const QString& text)
{
    bool ok = false;
    // The trim allows blanks, so " 3306 " gives 3306, while empty text, letters or a sign make
    // toUInt fail and throw.
    const unsigned port = text.trimmed().toUInt(&ok);
    if (!ok)
        throw DbError(0, QStringLiteral("'%1' is not a valid integer value").arg(text));
    return port;
}

// Stored credentials fail to decipher only when they were not written by
// this program; the connect then fails like any other database error.
QString decipher(const QString& text)
{
    try {
        return DecryptText(text);
    } catch (const CipherError& e) {
        throw DbError(0, QString::fromUtf8(e.what()));
    }
}

// Installation value from the configuration file the session names; the ticket and built-in
// settings come only from here.
QString install(const QString& key) { return InstallValue(Var().IniFileName, key); }

} // namespace

ConnectionSettings Tdm_bpr1::BuiltInSettings(const QString& prefix, bool tls)
{
    ConnectionSettings s;
    s.host = install(prefix + QStringLiteral("Host"));
    // This port is not checked: a missing or non-numeric value becomes 0 instead of throwing as
    // portOf would.
    s.port = install(prefix + QStringLiteral("Port")).toUInt();
    s.user = install(prefix + QStringLiteral("User"));
    s.password = install(prefix + QStringLiteral("Password"));
    s.database = install(prefix + QStringLiteral("Database"));
    // No connect timeout is defined for these two; 15 s is the client
    // component's usual default.
    s.connectTimeoutSeconds = 15;
    s.tls = tls;
    s.timeZone = SessionTimeZone(Var().IniFileName);
    return s;
}

QString Tdm_bpr1::AppSupportColumns()
{
    // Asked on the thread's core connection: the inbox's pass asks on its
    // own session while a screen may be busy on MyCon2.
    Tdm_bpr1* d = dm_bpr1();
    // Before the core link is open the gate cannot be asked about, so the plain columns are
    // returned.
    if (!d || !d->MyCon2.isOpen())
        return kAppSupportColumns;
    Connection& core = CoreConnection();
    // The lambda makes ApprovalGateOn run its single-value query on the thread's core connection,
    // which may be a scope's connection rather than MyCon2.
    if (core.isOpen() && ApprovalGateOn(Var().CoreDatabase, [&core](const QString& sql) { return core.scalar(sql); }))
        return kAppSupportColumnsGate;
    return kAppSupportColumns;
}

Tdm_bpr1* dm_bpr1() { return instance().get(); }

Tdm_bpr1& RequireDataModule()
{
    Tdm_bpr1* d = dm_bpr1();
    if (!d)
        throw DbError(0, QStringLiteral("Data module not created"));
    return *d;
}

Tdm_bpr1& CreateDataModule()
{
    // Repeated calls return the same module; only the first call makes it.
    if (!instance())
        instance() = std::make_unique<Tdm_bpr1>();
    return *instance();
}

// After this, dm_bpr1 returns null and RequireDataModule throws; references taken earlier must not
// be used.
void FreeDataModule() { instance().reset(); }

Connection& CoreConnection()
{
    // A scope on this thread takes precedence; otherwise MyCon2, and RequireDataModule throws
    // DbError when no module exists.
    if (t_coreConnection)
        return *t_coreConnection;
    return RequireDataModule().MyCon2;
}

Command& CoreCommand()
{
    if (t_coreCommand)
        return *t_coreCommand;
    return RequireDataModule().MyCommand1;
}

// The previous pair is saved before it is replaced, so nested scopes unwind correctly; m_command
// is a new command bound to the given connection and lives exactly as long as the scope.
CoreConnectionScope::CoreConnectionScope(Connection& connection)
    : m_previousConnection(t_coreConnection),
      m_previousCommand(t_coreCommand),
      m_command(&connection)
{
    t_coreConnection = &connection;
    t_coreCommand = &m_command;
}

CoreConnectionScope::~CoreConnectionScope()
{
    // Restores the saved pair, which is correct only when scopes end in the reverse order of their
    // start, as stack objects do.
    t_coreConnection = m_previousConnection;
    t_coreCommand = m_previousCommand;
}

CoreScopeSetAside::CoreScopeSetAside()
    : m_connection(t_coreConnection),
      m_command(t_coreCommand)
{
    // Null makes CoreConnection and CoreCommand fall back to MyCon2 and MyCommand1 until the
    // destructor puts the saved pair back.
    t_coreConnection = nullptr;
    t_coreCommand = nullptr;
}

CoreScopeSetAside::~CoreScopeSetAside()
{
    t_coreConnection = m_connection;
    t_coreCommand = m_command;
}

bool ReconnectAndNote(Connection& connection)
{
    try {
        connection.reconnect();
    } catch (const DbError&) {
        // Still down: the next statement fails and tries again.
    }
    const QDateTime now = Now();
    // The line is appended whether or not the reconnect succeeded, one line per loss.
    AppendToFile(Var().AppDir + QStringLiteral("PindaraOnline.err"),
                 QStringLiteral("Connection Lost") + LongDateId(now) + u' ' + now.toString(u"HH:mm:ss"));
    return false; // the interrupted statement fails
}

bool AskAndReconnect(Connection& connection)
{
    // Declining returns false at once: there is no reconnect attempt, and the operation fails.
    if (!ShowNotice(NoticeQuestion,
                    QStringLiteral("Koneksi id=") + connection.name() + QStringLiteral(" terputus, reconnect ?")))
        return false;
    try {
        connection.reconnect();
    } catch (const DbError&) {
        // The repeated operation fails again and asks again.
    }
    // Only a warning; the return value does not depend on it.
    if (!IsOnline())
        ShowNotice(NoticeWarning, QStringLiteral("Koneksi ke internet gagal...!"));
    // True asks the caller to repeat the operation even when the reconnect failed; a link that is
    // still down comes back here and asks again.
    return true;
}

Tdm_bpr1::Tdm_bpr1(QObject* parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("dm_bpr1"));
    MyQLapKodeKantor.setConnection(&MyCon2);
    // UNION ALL puts a fixed '*' consolidation row with the office rows; the &WHERE marker is not
    // SQL and stays in the text for the Query object.
    MyQLapKodeKantor.setSql(QStringLiteral(
        "SELECT '*' AS kode_kantor, '*' AS kode_cabang, CONCAT('*',' - ','Konsolidasi') AS nama_kantor, '' AS "
        "nama_database\n"
        "UNION ALL\n"
        "SELECT kode_kantor, kode_cabang, CONCAT(kode_kantor,' - ',nama_kantor) AS nama_kantor, nama_database\n"
        "FROM app_kode_kantor\n"
        "&WHERE\n"
        "ORDER BY kode_kantor"));
    MyQkode_kantor.setConnection(&MyCon2);
    MyQkode_kantor.setSql(QStringLiteral("SELECT kode_kantor, kode_cabang, kode_area, CONCAT(kode_kantor,\" - "
                                         "\",nama_kantor) AS nama_kantor, nama_database\n"
                                         "FROM app_kode_kantor\n"
                                         "&WHERE\n"
                                         "ORDER BY kode_kantor"));

    // Core, ticket and decision links reconnect without asking and fail the statement; only the
    // test link asks the user.
    MyCon2.setLostHandler(ReconnectAndNote);
    MyConSurrounding.setLostHandler(ReconnectAndNote);
    MyConTesting.setLostHandler(AskAndReconnect);
    MyConOtorisasi.setLostHandler(ReconnectAndNote);
    for (Connection* c : {&MyCon2, &MyConSurrounding, &MyConTesting, &MyConOtorisasi})
        MySQLMonitor1.attach(*c);

    // The test link starts from the installation settings prefixed Testing, without TLS;
    // PrepareTesting may later overwrite them from app_support.
    MyConTesting.setSettings(BuiltInSettings(QStringLiteral("Testing"), false));
}

Tdm_bpr1::~Tdm_bpr1()
{
    // Only the queries are closed here; the connections are left to their own destructors.
    for (Query* q : {&MyQueryTemp, &MyQuery1, &MyQuery4, &MyQLapKodeKantor, &MyQkode_kantor})
        q->close();
}

void Tdm_bpr1::ApplyMonitorSetting(const QString& iniFile)
{
    // Any value other than exactly "1", including the default "0" for a missing key, turns the
    // trace off.
    MySQLMonitor1.setActive(
        ReadIni(iniFile, QStringLiteral("Configuration"), QStringLiteral("MonitorDB"), QStringLiteral("0")) == u"1");
}

Connection& Tdm_bpr1::DecisionConnection()
{
    // The database compared is the one MyCon2 is actually using, which may differ from its
    // configured one.
    ConnectionSettings core = MyCon2.settings();
    core.database = MyCon2.currentDatabase();
    const ConnectionSettings mine = MyConOtorisasi.settings();
    // Any difference in host, port, user or database, or a closed decision link, passes the core's
    // settings on again; passwords are not compared. The actual connect waits for the first
    // statement.
    if (mine.host != core.host || mine.port != core.port || mine.user != core.user || mine.database != core.database ||
        !MyConOtorisasi.isOpen())
        MyConOtorisasi.openOnFirstUse(core);
    return MyConOtorisasi;
}

void Tdm_bpr1::PrepareCore()
{
    const QString ini = Var().IniFileName;
    // KoneksiIndex 0 reads the section for number 1.
    const QString s = ConnectionSection(Var().KoneksiIndex + 1);
    // Starts from MyCon2's current settings, so fields not set below keep their values.
    ConnectionSettings settings = MyCon2.settings();
    settings.host = ReadIni(ini, s, QStringLiteral("Host"), QStringLiteral("localhost"));
    // A port that is not a number throws before any credential is read.
    settings.port = portOf(ReadIni(ini, s, QStringLiteral("Port"), QStringLiteral("3306")));
    QString user = ReadIni(ini, s, QStringLiteral("UserName"), QString());
    QString password = ReadIni(ini, s, QStringLiteral("Password"), QString());
    // A non-empty result names the unreadable setting, and preparation stops before any
    // deciphering.
    const QString unreadable = UnreadableConnectionSetting(ini, s);
    if (!unreadable.isEmpty())
        throw DbError(0, UnreadableSettingMessage(s, unreadable));
    // Blank values are kept as read; any other value must decipher, or DbError is thrown.
    settings.user = IsBlank(user) ? user : decipher(user);
    settings.password = IsBlank(password) ? password : decipher(password);
    // The stored pair is replaced only when a login account was recorded; " y " also matches after
    // trimming and upper-casing. The personal password is used as given, without deciphering.
    if (ReadIni(ini, s, QStringLiteral("AkunPribadi"), QString()).trimmed().toUpper() == u"Y" &&
        !IsBlank(m_personalUser)) {
        settings.user = m_personalUser;
        settings.password = m_personalPassword;
    }
    settings.database = ReadIni(ini, s, QStringLiteral("DatabaseName"), QString());
    settings.compress = true;
    settings.connectTimeoutSeconds = 60;
    settings.tls = false;
    settings.timeZone = SessionTimeZone(ini);
    // Only the settings change; an open link is not touched until ConnectCore opens it.
    MyCon2.setSettings(settings);
}

// Takes effect only for a PrepareCore that runs after this call.
void Tdm_bpr1::SetPersonalAccount(const QString& user, const QString& password)
{
    m_personalUser = user;
    m_personalPassword = password;
}

void Tdm_bpr1::PrepareSurrounding()
{
    ConnectionSettings s;
    s.host = install(QStringLiteral("TicketHost"));
    // The ticket link comes only from installation values plus the fixed database below; a bad
    // port throws DbError.
    s.port = portOf(install(QStringLiteral("TicketPort")));
    s.user = install(QStringLiteral("TicketUser"));
    s.password = install(QStringLiteral("TicketPassword"));
    s.database = QStringLiteral("ticket_support");
    s.compress = true;
    s.connectTimeoutSeconds = 60;
    s.timeZone = SessionTimeZone(Var().IniFileName);
    MyConSurrounding.setSettings(s);
}

void Tdm_bpr1::ApplyAppSupportRow(Connection& connection, const Query& query, bool tls)
{
    // Starts from the connection's current settings, so an account from BuiltInSettings survives a
    // row without one.
    ConnectionSettings s = connection.settings();
    s.host = query.fieldText(QStringLiteral("con_host"));
    s.port = portOf(query.fieldText(QStringLiteral("con_port")));
    const QString user = query.fieldText(QStringLiteral("con_user"));
    const QString password = query.fieldText(QStringLiteral("con_pass"));
    // A row account replaces the connection's, and a blank password beside it keeps the old
    // password; a blank row account while the connection has its own leaves both unchanged.
    if (!IsBlank(user)) {
        s.user = decipher(user);
        if (!IsBlank(password))
            s.password = decipher(password);
    } else if (IsBlank(s.user) && dm_bpr1()) {
        // A row without an account, and no account set for the installation:
        // the account the console is connected to the core server with.
        const ConnectionSettings core = dm_bpr1()->MyCon2.settings();
        s.user = core.user;
        s.password = core.password;
    }
    // The host and port come from the row, and the database always comes from its core-database
    // column.
    s.database = query.fieldText(QStringLiteral("con_db_cbs"));
    s.tls = tls;
    s.timeZone = SessionTimeZone(Var().IniFileName);
    connection.setSettings(s);
}

void Tdm_bpr1::PrepareTesting()
{
    // Without the core link app_support cannot be read, and the test link keeps its built-in
    // settings.
    if (!MyCon2.isOpen())
        return;
    // With CoreDatabase "bank", this reads bank.`app_support` WHERE flg_aktif=2 AND con_db_cbs =
    // 'bank'.
    MyQuery4.setSql(AppSupportColumns() + Var().CoreDatabase +
                    QStringLiteral(".`app_support` WHERE flg_aktif=2 AND con_db_cbs = ") +
                    QuotedStr(Var().CoreDatabase));
    MyQuery4.open();
    // The row current after open is applied; if no row matches, the settings stay unchanged.
    if (!MyQuery4.isEmpty())
        ApplyAppSupportRow(MyConTesting, MyQuery4, false);
    MyQuery4.close();
}

void Tdm_bpr1::ConnectCore()
{
    PrepareCore();
    // A failed preparation throws before open, leaving the link's earlier settings in place.
    MyCon2.open();
}

void Tdm_bpr1::ConnectSurrounding()
{
    PrepareSurrounding();
    MyConSurrounding.open();
}

void Tdm_bpr1::ConnectTesting()
{
    PrepareTesting();
    // Opens even when PrepareTesting returned early, using the settings the test link already had.
    MyConTesting.open();
}

} // namespace tvx
