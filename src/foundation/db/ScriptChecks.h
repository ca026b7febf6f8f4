#pragma once

#include "Connection.h"
#include "RowPreview.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>

// What is learned about a change script on its target server before it is
// sent for approval: the server it runs on, whether every table it writes
// can roll back, and the rows each statement affects in a dry run.
namespace tvx {

// The server of a change as the fingerprint names it: host name and port as
// the server itself reports them (@@hostname:@@port), so aliases of one
// server ("localhost", its address) name it alike and a procedure on the
// server can compute the same fingerprint. Throws DbError.
QString ServerIdentity(Connection& connection);

// The tables a script writes, with those the triggers of those write.
struct ScriptTables {
    // "db.table (ENGINE)" of each that cannot roll back a change; a view
    // counts too, since what it writes is not known here.
    QStringList nonTransactional;
    // Why the tables written could not all be told: "statement 2" (a table
    // reference that could not be read), "fungsi db.f" and "trigger db.t"
    // (a stored function or procedure may write anything), "table db.t
    // tidak ditemukan".
    QStringList uncertain;
    // Every table written can roll back, for certain: a dry run may run.
    bool rollBack() const { return nonTransactional.isEmpty() && uncertain.isEmpty(); }
};

// Unqualified names are those of the connection's database. Throws DbError.
ScriptTables WrittenTablesOnServer(Connection& connection, const QString& script);

// The warning shown to the officer and the approver and kept on the change
// record when a written table cannot roll back, or may not.
QString NonTransactionalWarning(const ScriptTables& tables, bool countsUnknown);

struct DryRunResult {
    bool ok = false;
    bool cancelled = false; // stopped by the officer
    QStringList statements; // the texts that ran, in order
    QList<qint64> rows;     // rows each affected
    QString error;          // why it stopped, naming the statement
    ChangePreview preview;  // the rows each statement touched, when asked for
};

// The time limit of each statement of a dry run, in seconds
// ("DryRunTimeLimitSeconds" of the installation; not a positive number:
// its default).
int DryRunSeconds();

// Runs the script one statement at a time inside a transaction that is
// always rolled back. Only for scripts whose statements were checked (no
// statement may end the transaction) and whose tables all roll back; a
// statement that ended the transaction anyway stops it with an error. A
// statement stopped by max_statement_time is named with seconds. With a
// previewCap above 0 the rows each statement touches are recorded too, at
// most that many a statement (RowPreviewRecorder).
DryRunResult DryRunScript(Connection& connection, const QString& script, int seconds = 0, int previewCap = 0);

// A dry run on a session of its own, so that it can be stopped without
// touching the connection the screen uses: opened with the target's
// settings on its database, each statement within the time limit. run()
// is called once, from any one thread; cancel() from another ends the
// session from a side session.
class DryRunSession {
public:
    // Throws DbError when the session cannot be opened.
    DryRunSession(const Connection& target, int seconds, int previewCap = 0);
    DryRunSession(const DryRunSession&) = delete;
    DryRunSession& operator=(const DryRunSession&) = delete;

    DryRunResult run(const QString& script);
    void cancel();

private:
    Connection m_session;
    ConnectionSettings m_settings;
    unsigned long m_threadId = 0;
    int m_seconds = 0;
    int m_previewCap = 0;
    std::atomic<bool> m_cancelled{false};
};

} // namespace tvx
