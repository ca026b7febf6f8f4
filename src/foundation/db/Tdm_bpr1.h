#pragma once

#include "Command.h"
#include "Connection.h"
#include "Query.h"
#include "SqlMonitor.h"

#include <QNetworkAccessManager>
#include <QObject>

namespace tvx {

// The data module: the program's four connections, their command objects,
// the shared queries, the SQL trace hook and the HTTP client of the push
// notification. Created once by the login form, alive until the program
// ends.
//
//   MyCon2            core banking server of the chosen connection section
//   MyConSurrounding  ticket server (installation settings Ticket*)
//   MyConTesting      the test server of the core database (app_support
//                     row with flg_aktif=2)
//
// Links to the bank's other installations are owned by their users
// (BprLink). A lost core or ticket link is reconnected at once and noted in
// AppDir + "PindaraOnline.err" (the statement fails). A lost BPR or testing
// link asks "Koneksi id=<name> terputus, reconnect ?"; Yes reconnects and
// repeats the operation.
class Tdm_bpr1 : public QObject {
    Q_OBJECT

public:
    explicit Tdm_bpr1(QObject* parent = nullptr);
    ~Tdm_bpr1() override;

    // Each runs its connection's preparation first. Throw DbError.
    void ConnectCore();
    void ConnectSurrounding();
    void ConnectTesting();

    // The preparation steps alone (settings only, nothing opened).
    // A connection section with "AkunPribadi=Y" (personal accounts, as with
    // the approval gate) connects with the account the login was typed
    // with (SetPersonalAccount) instead of a stored one.
    void PrepareCore();
    void SetPersonalAccount(const QString& user, const QString& password);
    void PrepareTesting();
    void PrepareSurrounding();

    // The session over which the authorisation inbox and the requester's
    // wait for a decision talk to the core server: a connection of their
    // own, so that a screen busy on MyCon2 never holds them up. It takes
    // MyCon2's settings and database and is opened at its first statement
    // (again after MyCon2 was connected anew).
    Connection& DecisionConnection();

    // Switches the SQL trace on when "MonitorDB" of the configuration file
    // is "1".
    void ApplyMonitorSetting(const QString& iniFile);

    Connection MyCon2{QStringLiteral("MyCon2")};
    Connection MyConSurrounding{QStringLiteral("MyConSurrounding")};
    Connection MyConTesting{QStringLiteral("MyConTesting")};
    Connection MyConOtorisasi{QStringLiteral("MyConOtorisasi")};

    Command MyCommand1{&MyCon2};
    Command MyCommandSurrounding{&MyConSurrounding};
    Command MyCommandTesting{&MyConTesting};

    Query MyQueryTemp{&MyCon2, QString()};
    Query MyQuery1{&MyCon2, QString()};
    Query MyQuery4{&MyCon2, QString()};
    Query MyQLapKodeKantor;
    Query MyQkode_kantor;

    SqlMonitor MySQLMonitor1;
    QNetworkAccessManager IdHTTP1;

    // The built-in settings a connection has before any preparation
    // (installation settings <prefix>Host, Port, User, Password, Database).
    static ConnectionSettings BuiltInSettings(const QString& prefix, bool tls);
    // "SELECT `id`, `con_name`, ... FROM " of the app_support reads (with
    // the approval gate, blanks in place of the stored credentials, which
    // the people's accounts cannot read).
    static QString AppSupportColumns();
    // Host, port, account, password and database of the query's current
    // row. A blank account keeps the connection's own (an installation
    // setting), or takes the core connection's account when it has none; a
    // blank password beside an account keeps the connection's.
    static void ApplyAppSupportRow(Connection& connection, const Query& query, bool tls);

private:
    QString m_personalUser;
    QString m_personalPassword;
};

// The data module of the process; nullptr before the login form made it.
Tdm_bpr1* dm_bpr1();
// The data module; throws DbError when the login has not made it yet.
Tdm_bpr1& RequireDataModule();
// Makes the data module when it does not exist yet.
Tdm_bpr1& CreateDataModule();
// Ends the data module (end of the program, tests).
void FreeDataModule();

// The core connection of the calling thread: the data module's MyCon2,
// unless the thread put a connection of its own in its place with a
// CoreConnectionScope. The core helpers (ExecSQLCore, ExecScriptCore,
// GetValueCore, GetParam, the look-ups) run on it, so long work on a
// worker thread sends the same statements over the worker's connection.
// Throw DbError when neither exists.
Connection& CoreConnection();
Command& CoreCommand();

// For its lifetime the calling thread's core helpers use this connection.
// Scopes nest; each restores the one before it.
class CoreConnectionScope {
public:
    explicit CoreConnectionScope(Connection& connection);
    ~CoreConnectionScope();
    CoreConnectionScope(const CoreConnectionScope&) = delete;
    CoreConnectionScope& operator=(const CoreConnectionScope&) = delete;

private:
    Connection* m_previousConnection;
    Command* m_previousCommand;
    Command m_command;
};

// For its lifetime the calling thread's core helpers use MyCon2 again: a
// wait of the window's thread runs other handlers meanwhile, which must not
// send over the connection of the scope that waits.
class CoreScopeSetAside {
public:
    CoreScopeSetAside();
    ~CoreScopeSetAside();
    CoreScopeSetAside(const CoreScopeSetAside&) = delete;
    CoreScopeSetAside& operator=(const CoreScopeSetAside&) = delete;

private:
    Connection* m_connection;
    Command* m_command;
};

// Connection-lost rules of the roles (installed by the data module).
bool ReconnectAndNote(Connection& connection);
bool AskAndReconnect(Connection& connection);

} // namespace tvx
