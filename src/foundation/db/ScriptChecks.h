#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// What is learned about a change script on its target server before it is
// sent for approval: the server it runs on, whether every table it writes
// can roll back, and the rows each statement affects in a dry run.
namespace tvx {

class Connection;

// The server of a change as the fingerprint names it: host name and port as
// the server itself reports them (@@hostname:@@port), so aliases of one
// server ("localhost", its address) name it alike and a procedure on the
// server can compute the same fingerprint. Throws DbError.
QString ServerIdentity(Connection& connection);

// The tables the script's statements write, and the tables the triggers of
// those write, that cannot roll back a change: "db.table (ENGINE)"; a view
// counts too, since what it writes is not known here. Unqualified names are
// those of the connection's database. Throws DbError.
QStringList NonTransactionalTables(Connection& connection, const QString& script);

// The warning shown to the officer and the approver and kept on the change
// record when such tables are written.
QString NonTransactionalWarning(const QStringList& tables, bool countsUnknown);

struct DryRunResult {
    bool ok = false;
    QStringList statements; // the texts that ran, in order
    QList<qint64> rows;     // rows each affected
    QString error;          // why it stopped, naming the statement
};

// Runs the script one statement at a time inside a transaction that is
// always rolled back. Only for scripts whose statements were checked (no
// statement may end the transaction) and whose tables all roll back; a
// statement that ended the transaction anyway stops it with an error.
DryRunResult DryRunScript(Connection& connection, const QString& script);

} // namespace tvx
