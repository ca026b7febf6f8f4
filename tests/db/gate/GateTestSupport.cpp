/*
 * Sets up and tears down an approval-gate database on the test server by running shell scripts,
 * and builds the values the gate tests need. InstallGate writes the account lines to a file and
 * hands that file to the setup script. RemoveGate passes the same file to the installer's
 * uninstall mode with the server's admin settings, then drops the database. GateRequestBody
 * assembles the text a request of the logged-in user carries.
 */
#include "GateTestSupport.h"

#include "TestDb.h"

#include "authorisation/ApprovedChangeBody.h"
#include "foundation/config/Session.h"

#include <QFile>
#include <QProcess>

namespace tvx::test {

// Scripts are found under TVX_SOURCE_DIR; when it is unset the path starts at "/".
QString SourcePath(const QString& path) { return qEnvironmentVariable("TVX_SOURCE_DIR") + u'/' + path; }

bool RunBash(const QStringList& arguments, QString* output)
{
    QProcess p;
    // Merged channels put stderr into the same output the caller prints when a step fails.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("bash"), arguments);
    // Waits at most 300000 ms; on a timeout whatever output has arrived is still returned, with
    // false.
    const bool done = p.waitForFinished(300000);
    *output = QString::fromUtf8(p.readAll());
    // True only when the script finished in time, did not crash and exited with code zero.
    return done && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

bool InstallGate(const QString& database, const QString& accountsFile, const QString& lines, QString* output)
{
    QFile accounts(accountsFile);
    // If the accounts file cannot be written, the script is never run.
    if (!accounts.open(QIODevice::WriteOnly))
        return false;
    accounts.write(lines.toUtf8());
    accounts.close();
    return RunBash({SourcePath("tests/db/gate/make-gate-db.sh"), database, accountsFile}, output);
}

void RemoveGate(const QString& database, const QString& accountsFile)
{
    const ConnectionSettings admin = ServerSettings();
    QString out;
    // The uninstall's result is not checked, so the drop below runs in any case.
    RunBash({SourcePath("scripts/install-approval-gate"), "--host", admin.host, "--port", QString::number(admin.port),
             "--user", admin.user, "--password", admin.password, "--database", database, "--accounts", accountsFile,
             "--uninstall"},
            &out);
    // IF EXISTS keeps removal quiet when installation never created the database.
    OpenServer()->execute("DROP DATABASE IF EXISTS " + database);
}

ConnectionSettings Account(const QString& user, const QString& password, const QString& database)
{
    // Host and port come from the server settings for that database; only the login is replaced.
    ConnectionSettings s = ServerSettings(database);
    s.user = user;
    s.password = password;
    return s;
}

QString GateRequestBody(const GateChange& change)
{
    // Parts are joined with CRLF in this order: transaction, change lines, hash line, upper-cased
    // requester, reason.
    return "Transaksi=Support Query\r\n" + ApprovedChangeLines(change.change).join("\r\n") + "\r\n" + kHashLineKey +
           change.hash + "\r\nNama User=" + Var().UserLogin.toUpper() + "\r\nAlasan=Support Query";
}

} // namespace tvx::test
