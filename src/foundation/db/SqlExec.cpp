#include "SqlExec.h"

#include "ApprovedScript.h"
#include "BprLink.h"
#include "ScriptChecks.h"
#include "SqlScript.h"
#include "SqlText.h"
#include "Tdm_bpr1.h"

#include "foundation/config/InstallSettings.h"
#include "foundation/config/Session.h"
#include "foundation/util/ChangeHash.h"
#include "foundation/util/Dates.h"
#include "foundation/util/Files.h"
#include "foundation/util/Notices.h"
#include "foundation/util/PcFacts.h"
#include "foundation/util/SqlQuote.h"
#include "foundation/util/Text.h"

#include <QElapsedTimer>
#include <QThread>

#include <algorithm>

namespace tvx {
namespace {

Tdm_bpr1& dm() { return RequireDataModule(); }

QString logBinInsert(const QString& db, const QString& dateDb, const QString& sourceBin, const QString& message,
                     const QString& failedSql)
{
    return QStringLiteral("INSERT INTO ") + db + QStringLiteral(".`vasko_logbin` SET waktu=CONCAT(") + dateDb +
           QStringLiteral(".get_tgl(),\" \",") + dateDb + QStringLiteral(".get_jam()), source_bin=") +
           QuotedStr(MaskSecrets(sourceBin)) + QStringLiteral(", AppVer=") + QuotedStr(GetFileVersion()) +
           QStringLiteral(", error_msg=") + QuotedStr(MaskMessage(message, failedSql));
}

// Writes the vasko_logbin row. When that fails too, the second failure is
// noted in the error file instead of escaping (an exception must not cross
// the event loop of a screen).
void writeLogBin(Command& command, const QString& insert)
{
    const ExecResult r = command.execute(insert);
    if (!r.ok)
        AppendToFile(SqlErrorFile(), SqlErrorEntry(r.errorMessage, 0, insert));
}

bool execLogged(Command& command, const QString& sql, const QString& db, const QString& dateDb, bool withFileEntry,
                SqlOutcome* outcome = nullptr)
{
    const QString tagged = TagSql(sql);
    const ExecResult r = command.execute(tagged);
    if (outcome) {
        outcome->rowsAffected = r.ok ? r.rowsAffected : 0;
        outcome->error = r.ok ? QString() : MaskMessage(r.errorMessage, sql);
    }
    if (r.ok)
        return true;
    if (withFileEntry)
        AppendToFile(SqlErrorFile(), SqlErrorEntry(r.errorMessage, 0, tagged));
    if (!withFileEntry || IsOnline())
        writeLogBin(command, logBinInsert(db, dateDb, withFileEntry ? tagged : sql, r.errorMessage, sql));
    return false;
}

QString scriptText(const QStringList& lines)
{
    QString text;
    for (const QString& line : lines)
        text += line + QStringLiteral("\r\n");
    return text;
}

CommitSeam& commitSeam()
{
    static CommitSeam seam;
    return seam;
}

void rollbackQuietly(Connection& connection)
{
    try {
        connection.rollback();
    } catch (const DbError&) {
    }
}

// The statements of one try, run one at a time in the open transaction.
// Throws DbError for a failing statement.
struct StatementsRun {
    qint64 rowsAffected = 0;
    QList<qint64> statementRows;
    int transactionEndedAt = -1; // the statement after which none was open
};

StatementsRun runStatements(Connection& connection, const QList<SqlStatement>& statements, bool changesData)
{
    StatementsRun run;
    for (qsizetype i = 0; i < statements.size(); ++i) {
        const ExecResult r = connection.execute(statements.at(i).text);
        if (!r.ok)
            throw DbError(r.errorCode, r.errorMessage);
        run.rowsAffected += r.rowsAffected;
        run.statementRows << r.rowsAffected;
        if (changesData && !connection.inTransaction()) {
            run.transactionEndedAt = int(i);
            break; // nothing after it may run outside the transaction
        }
    }
    return run;
}

// A script with an INSERT, UPDATE, DELETE or REPLACE changes data and must
// stay in its one transaction. The program's own server commands (a CALL
// that flushes tables, SET GLOBAL, PURGE BINARY LOGS) end a transaction by
// their nature and are not data changes to keep together.
bool changesData(const QList<SqlStatement>& statements)
{
    static const QStringList dml = {QStringLiteral("INSERT"), QStringLiteral("UPDATE"), QStringLiteral("DELETE"),
                                    QStringLiteral("REPLACE")};
    return std::any_of(statements.begin(), statements.end(),
                       [](const SqlStatement& s) { return dml.contains(StatementVerb(s.tokens)); });
}

enum class CommitState { Done, NotDone, Unknown };

// After a link lost during COMMIT: a new session, the old one gone from the
// server (killed when it lingers, so its commit has finished or is undone),
// then the probe decides.
CommitState confirmCommit(Connection& connection, unsigned long oldThread, const QString& probe)
{
    if (probe.isEmpty())
        return CommitState::Unknown;
    for (int attempt = 0; attempt < 3; ++attempt) {
        try {
            connection.reconnect();
            const QString alive = QStringLiteral("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID=") +
                                  QString::number(oldThread);
            QElapsedTimer waited;
            waited.start();
            while (connection.scalar(alive).toInt() > 0) {
                if (waited.elapsed() > 10000)
                    return CommitState::Unknown;
                if (waited.elapsed() > 2000)
                    connection.execute(QStringLiteral("KILL CONNECTION ") + QString::number(oldThread));
                QThread::msleep(100);
            }
            return connection.scalar(probe).toLongLong() > 0 ? CommitState::Done : CommitState::NotDone;
        } catch (const DbError&) {
            QThread::msleep(500);
        }
    }
    return CommitState::Unknown;
}

// Commits; a link lost on the way is settled by confirmCommit. A commit the
// server refused (with the link alive) undid the transaction.
CommitState commitConfirmed(Connection& connection, const QString& probe, QString* error, bool* linkLost)
{
    *linkLost = false;
    const unsigned long thread = connection.threadId();
    try {
        if (commitSeam())
            commitSeam()(connection, false);
        connection.commit();
        if (commitSeam() && commitSeam()(connection, true))
            throw DbError(2013, QStringLiteral("Lost connection to server during query"));
        return CommitState::Done;
    } catch (const DbError& e) {
        *error = e.message();
        if (!e.isConnectionLost())
            return CommitState::NotDone;
    }
    *linkLost = true;
    return confirmCommit(connection, thread, probe);
}

void restoreSession(Connection& connection)
{
    try {
        if (connection.isOpen())
            connection.applySession();
    } catch (const DbError&) {
        // A lost link gets the settings again when it is opened.
    }
}

// How one try of a script ended, told to the officer afterwards.
struct ScriptTry {
    enum State { Done, Mismatch, Unknown, Failed } state = Failed;
    StatementsRun run;
    QString message;
    bool linkLost = false; // during COMMIT
};

// One try on the connection's own thread: the transaction, its statements,
// the expected counts and the commit; on failure everything is rolled back.
ScriptTry tryScript(Connection& connection, const QList<SqlStatement>& statements, bool dataChange,
                    const ScriptExpectation& expected)
{
    ScriptTry t;
    try {
        connection.startTransaction();
        t.run = runStatements(connection, statements, dataChange);
        t.message = ExpectationMismatch(expected, t.run.statementRows);
        // A statement that ended the one transaction (a COMMIT, or one that
        // commits implicitly) left what came before it committed by the
        // server; nothing after it runs, and the script is reported as
        // failed, never offered again (a retry would repeat the committed
        // part).
        if (t.run.transactionEndedAt >= 0)
            t.message = QStringLiteral("Statement ") + QString::number(t.run.transactionEndedAt + 1) +
                        QStringLiteral(" mengakhiri transaksi; sebagian perubahan mungkin sudah tersimpan");
        if (!t.message.isEmpty()) {
            rollbackQuietly(connection);
            restoreSession(connection);
            t.state = ScriptTry::Mismatch;
            return t;
        }
        switch (commitConfirmed(connection, expected.commitProbe, &t.message, &t.linkLost)) {
        case CommitState::Done:
            restoreSession(connection);
            t.state = ScriptTry::Done;
            return t;
        case CommitState::Unknown:
            t.state = ScriptTry::Unknown;
            return t;
        case CommitState::NotDone:
            break;
        }
    } catch (const DbError& e) {
        t.message = e.message();
    }
    rollbackQuietly(connection);
    restoreSession(connection);
    t.state = ScriptTry::Failed;
    return t;
}

ScriptResult execScript(Connection& connection, Command& command, const QString& db, const QStringList& lines,
                        QString caption, const ScriptExpectation& expected)
{
    ScriptResult result;
    const QString script = scriptText(lines);
    if (IsBlank(script)) {
        result.ok = true;
        return result;
    }
    if (IsBlank(caption))
        caption = QStringLiteral("Proses Save");
    if (connection.inTransaction())
        rollbackQuietly(connection);
    if (!expected.approvedHash.isEmpty()) {
        QString refused;
        try {
            refused = ApprovalMismatch(connection, lines, expected);
        } catch (const DbError& e) {
            refused = e.message();
        }
        if (!refused.isEmpty()) {
            AppendToFile(SqlErrorFile(), SqlErrorEntry(refused, 0, script));
            ShowNotice(NoticeWarning, refused);
            return result;
        }
    }
    const QList<SqlStatement> statements = SplitSqlScript(script);
    const bool dataChange = changesData(statements);
    bool retry = true;
    int n = 0;
    while (retry) {
        // One try runs as one job of the connection: no statement of
        // another caller can come between its statements.
        ScriptTry t = connection.run([&] { return tryScript(connection, statements, dataChange, expected); });
        switch (t.state) {
        case ScriptTry::Mismatch:
            AppendToFile(SqlErrorFile(), SqlErrorEntry(t.message, n, script));
            ShowNotice(NoticeWarning, caption + QStringLiteral(" Gagal...!\r\n") + t.message);
            return result;
        case ScriptTry::Unknown:
            AppendToFile(SqlErrorFile(), SqlErrorEntry(t.message, n, script));
            ShowNotice(NoticeWarning, kCommitLostUnknown);
            return result;
        case ScriptTry::Done:
            if (t.linkLost)
                ShowNotice(NoticeInformation, kCommitLostDone);
            result.ok = true;
            result.rowsAffected = t.run.rowsAffected;
            result.statementRows = t.run.statementRows;
            retry = false;
            break;
        case ScriptTry::Failed:
            // Certainly not committed: the question may offer it again.
            if (t.linkLost)
                ShowNotice(NoticeWarning, kCommitLostNotDone);
            AppendToFile(SqlErrorFile(), SqlErrorEntry(t.message, n, script));
            if (IsOnline())
                writeLogBin(command, logBinInsert(db, db, TagSql(script), t.message, script));
            if (!ShowNotice(NoticeQuestion, caption + QStringLiteral(" Gagal...!, Coba lagi (Retry ") +
                                                QString::number(n) + QStringLiteral(") ?")))
                retry = false;
            ++n;
            break;
        }
    }
    return result;
}

} // namespace

void SetCommitSeam(CommitSeam seam) { commitSeam() = std::move(seam); }

QString ApprovalMismatch(Connection& connection, const QStringList& lines, const ScriptExpectation& expected)
{
    const QString server = ServerIdentity(connection);
    const QString database = connection.currentDatabase();
    const QString script = lines.value(expected.changeItem);
    if (const QString refused = ApprovedScriptRefusal(script); !refused.isEmpty())
        return refused;
    const QString now = ChangeHash(ApprovedChangeOfScript(server, database, script, expected.rows));
    if (now == expected.approvedHash)
        return QString();
    QString what = QStringLiteral("script");
    QString detail;
    if (!expected.approvedServer.isEmpty() && server != expected.approvedServer) {
        what = QStringLiteral("server");
        detail = QStringLiteral("disetujui ") + expected.approvedServer + QStringLiteral(", sekarang ") + server +
                 QStringLiteral("; ");
    } else if (!expected.approvedDatabase.isEmpty() && database != expected.approvedDatabase) {
        what = QStringLiteral("database");
        detail = QStringLiteral("disetujui ") + expected.approvedDatabase + QStringLiteral(", sekarang ") + database +
                 QStringLiteral("; ");
    }
    return QStringLiteral("Maaf, perubahan tidak dijalankan: ") + what +
           QStringLiteral(" berbeda dengan yang disetujui (") + detail + QStringLiteral("hash disetujui ") +
           ShortChangeHash(expected.approvedHash) + QStringLiteral(", hash sekarang ") + ShortChangeHash(now) +
           QStringLiteral(")...!");
}

QString ExpectationMismatch(const ScriptExpectation& expected, const QList<qint64>& actual)
{
    for (qsizetype i = 0; i < expected.rows.size(); ++i) {
        const qint64 got = actual.value(i, -1);
        if (got == expected.rows.at(i))
            continue;
        return QStringLiteral("Statement ") + QString::number(i + 1) + QStringLiteral(" mengubah ") +
               QString::number(got) + QStringLiteral(" baris, seharusnya ") + QString::number(expected.rows.at(i)) +
               QStringLiteral(":\r\n") + MaskSecrets(expected.statements.value(i));
    }
    return QString();
}

QString SqlErrorFile() { return Var().AppDir + QStringLiteral("MySQLError.sql"); }

QString SqlErrorEntry(const QString& message, int retry, const QString& sql)
{
    const QDateTime now = Now();
    return QStringLiteral("/* ") + Var().UserLogin + QStringLiteral(" :: ") + MaskMessage(message, sql) +
           LongDateId(now) + u' ' + now.toString(u"HH:mm:ss") + QStringLiteral(" :: Retry Time = ") +
           QString::number(retry) + QStringLiteral(" */") + QStringLiteral("\r\n") + MaskSecrets(sql);
}

bool ExecSQLCore(const QString& sql, SqlOutcome* outcome)
{
    if (!dm_bpr1())
        return false;
    const QString db = Var().CoreDatabase;
    return execLogged(CoreCommand(), sql, db, db, false, outcome);
}

bool ExecSQLBPR(BprLink& link, const QString& sql, SqlOutcome* outcome)
{
    const QString db = link.Database();
    return execLogged(link.MyCommandBPR, sql, db, db, true, outcome);
}

bool ExecSQLSurrounding(const QString& sql, SqlOutcome* outcome)
{
    Tdm_bpr1* d = dm_bpr1();
    if (!d)
        return false;
    // The ticket server's log row takes its date from the installation's
    // BPR database (no link needs to be open for that).
    const QString dateDb = InstallValue(Var().IniFileName, QStringLiteral("BprDatabase"));
    return execLogged(d->MyCommandSurrounding, sql, QStringLiteral("sync_cbs"), dateDb, true, outcome);
}

ScriptResult ExecScriptCore(const QStringList& lines, const QString& caption, const ScriptExpectation& expected)
{
    if (!dm_bpr1())
        return {};
    return execScript(CoreConnection(), CoreCommand(), Var().CoreDatabase, lines, caption, expected);
}

ScriptResult ExecScriptBPR(BprLink& link, const QStringList& lines, const QString& caption,
                           const ScriptExpectation& expected)
{
    return execScript(link.MyConBPR, link.MyCommandBPR, link.Database(), lines, caption, expected);
}

bool WriteUserLog(const QString& formName, const QString& ket)
{
    const QString db = Var().CoreDatabase;
    return ExecSQLCore(
        QStringLiteral("insert into ") + db + QStringLiteral(".user_log (user,kd_menu,waktu,ket,AppVer) values (") +
        QuotedStr(Var().UserLogin) + u',' + QuotedStr(formName) + QStringLiteral(", NOW(),") +
        (IsBlank(ket) ? QStringLiteral("null") : QuotedStr(ket)) + u',' + QuotedStr(GetFileVersion()) + u')');
}

QString GetValueCore(const QString& sql) { return CoreConnection().scalar(TagSql(sql)); }
QString GetValueBPR(BprLink& link, const QString& sql) { return link.MyConBPR.scalar(TagSql(sql)); }
QString GetValueTesting(const QString& sql) { return dm().MyConTesting.scalar(TagSql(sql)); }
QString GetValueSurrounding(const QString& sql) { return dm().MyConSurrounding.scalar(TagSql(sql)); }

} // namespace tvx
