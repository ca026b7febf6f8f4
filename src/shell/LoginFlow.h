#pragma once

#include <QString>

namespace tvx {

// What the login form gathered for one attempt.
struct LoginInput {
    int connection = -1; // position in the form's connection list; -1 none
    QString server;      // the server as shown on the form
    QString user;        // the user name as typed
    QString password;    // the password as typed
};

// How an attempt ended; the form acts on it.
enum class LoginOutcome {
    Stays,          // refused or failed: the form stays as it is
    WrongPassword,  // the form clears user and password and focuses the password
    UserBlocked,    // third wrong password: the fields are cleared, the program ends
    ProgramEnds,    // unknown, blocked or expired user
    ReenterSetting, // an account value of the connection cannot be read: the editor opens
    LoggedIn,       // the session is filled and the lock row kept: the main window opens
};

struct LoginResult {
    LoginOutcome outcome = LoginOutcome::Stays;
    // A "Perhatian" message box the form shows before acting (connection
    // failures, a server error); empty when there is none.
    QString messageBox;
};

// One login attempt without any widget: connects the core and ticket
// connections of the chosen connection section, takes the user's lock row
// (the per-PC session limit), writes the configuration file, checks the
// password (blocking after the third wrong one), the user's block and
// expiry, the password's expiry, the maintenance lock and the minimum
// program version, fills the session and writes the user-activity rows.
// Notices and questions go through the notifier; every refusal after the
// lock row was taken gives it back.
class LoginFlow {
public:
    explicit LoginFlow(LoginInput input);

    LoginResult run();

private:
    LoginResult attempt();
    LoginResult checkUser();
    LoginResult failurePath();
    LoginResult successPath();
    int failureCount() const;
    bool passwordStillValid() const;
    LoginResult refuse(LoginOutcome outcome, const QString& warning);

    LoginInput m_input;
    QString m_section; // "KONEKSI_nn" of the chosen connection
    QString m_db;      // the core database
    QString m_key;     // the lock registry key of the user
};

// The version gate compares versions part by part as numbers ("1.0.9.0"
// is older than "1.0.10.0"); a missing part counts as 0, a part that is no
// number as 0.
bool VersionSortsBefore(const QString& version, const QString& other);

} // namespace tvx
