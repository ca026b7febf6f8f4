/*
 * Refreshes account access on the testing server in three batches. Each batch goes through
 * RunTestingBatch, which runs the joined script one statement at a time inside one connection job
 * and one transaction. On failure it writes a masked entry to the error file and rolls back.
 * RestoreDBHMinSatuOnClick opens the testing connection, stops if the core marker parameter
 * already reads YA, and asks for confirmation. It then fills the session's shared ScriptList from
 * the TestAccessStatements helpers, using the settings read from the ini file, and clears the list
 * between batches. The missing() check tells those helpers whether an account already exists on
 * the server.
 */
#include "TestDbRefresh.h"

#include "TestAccessStatements.h"
#include "foundation/config/Session.h"
#include "foundation/db/SqlExec.h"
#include "foundation/db/SqlScript.h"
#include "foundation/db/SqlText.h"
#include "foundation/db/Tdm_bpr1.h"
#include "foundation/util/Dates.h"
#include "foundation/util/Files.h"
#include "foundation/util/Notices.h"
#include "foundation/util/PcFacts.h"
#include "widgets/MessageBox.h"

namespace tvx {
namespace {

// The same message is shown whether connecting throws or the connection is still closed
// afterwards.
const QString kNoTestingServer = QStringLiteral("Maaf, tidak dapat terhubung ke database Testing!");
constexpr int kGrantRowsPerBatch = 11;

// Connects only when the testing connection is closed. It returns false after showing the message,
// so callers can simply return.
bool openTesting(Tdm_bpr1& dm)
{
    try {
        if (!dm.MyConTesting.isOpen())
            dm.ConnectTesting();
    } catch (const DbError&) {
        ShowMessageBox(QStringLiteral("Perhatian"), kNoTestingServer);
        return false;
    }
    // Checked again because a ConnectTesting call that does not throw is not taken as proof that
    // the connection opened.
    if (!dm.MyConTesting.isOpen()) {
        ShowMessageBox(QStringLiteral("Perhatian"), kNoTestingServer);
        return false;
    }
    return true;
}

// True when the account count for this host and name comes back empty or as "0". Any other text,
// such as "1" or "2", counts as present. The value is read through GetValueTesting on the testing
// server.
bool missing(const QString& host, const QString& name)
{
    const QString n = GetValueTesting(AccountCountSql(host, name));
    return n.isEmpty() || n == u"0";
}

} // namespace

namespace {

bool runTestingBatchHere(Connection& connection, Command& command, const QStringList& script, qint64& rowsAffected)
{
    // The entries are joined with CRLF and then split again by SqlStatementTexts. One list entry
    // may therefore hold several statements, and one statement may span entries.
    const QString text = script.join(QStringLiteral("\r\n"));
    QString message;
    try {
        // A transaction left open by an earlier caller is rolled back first, so none of its work
        // is committed with this batch.
        if (connection.inTransaction())
            connection.rollback();
        connection.startTransaction();
        // One statement a text: the connection takes no more.
        qint64 rows = 0;
        for (const QString& statement : SqlStatementTexts(text)) {
            command.setSql(statement);
            const ExecResult r = command.execute();
            // The first failing statement stops the loop. Rows counted before it are dropped,
            // because rowsAffected is written only on success.
            if (!r.ok) {
                message = r.errorMessage;
                break;
            }
            rows += r.rowsAffected;
        }
        if (message.isEmpty()) {
            // rowsAffected is overwritten rather than added to. Example: if batch 1 affects 5 rows
            // and batch 3 affects 2, the caller ends up holding 2.
            rowsAffected = rows;
            connection.commit();
            return true;
        }
    } catch (const DbError& e) {
        message = e.message();
    }
    const QDateTime now = Now();
    // The batch may create accounts: their passwords never reach the file,
    // neither in the batch nor in the server's message quoting it.
    AppendToFile(SqlErrorFile(), QStringLiteral("/* ") + Var().UserLogin + QStringLiteral(" :: ") +
                                     MaskMessage(message, text) + LongDateId(now) + u' ' +
                                     now.toString(QStringLiteral("HH:mm:ss")) + QStringLiteral(" */") +
                                     QStringLiteral("\r\n") + MaskSecrets(text));
    // Rollback errors are swallowed so that false still reaches the caller once the log entry has
    // been written.
    try {
        connection.rollback();
    } catch (const DbError&) {
    }
    return false;
}

} // namespace

// One job of the connection: no statement of another caller comes between
// the batch's statements.
bool RunTestingBatch(Connection& connection, Command& command, const QStringList& script, qint64& rowsAffected)
{
    return connection.run([&] { return runTestingBatchHere(connection, command, script, rowsAffected); });
}

void RestoreDBHMinSatuOnClick()
{
    Tdm_bpr1* dm = dm_bpr1();
    if (!dm || !openTesting(*dm))
        return;
    VaskosoftVAR& var = Var();
    try {
        // Reads the marker from the core database's parameter table through the testing
        // connection. A blank or missing value is treated as TIDAK.
        QString v = GetValueTesting(QStringLiteral("SELECT `value` FROM ") + var.CoreDatabase +
                                    QStringLiteral(".parameter WHERE id='SYS_RETORE_H-1'"));
        if (v.trimmed().isEmpty())
            v = QStringLiteral("TIDAK");
        // QString comparison is exact and case-sensitive, so only the value YA, written exactly
        // that way, stops the run.
        if (v == u"YA") {
            ShowNotice(NoticeWarning,
                       QStringLiteral("Maaf, Proses Update Akses Database Testing sudah dijalankan...!"));
            return;
        }
        if (!ShowNotice(NoticeQuestion,
                        QStringLiteral("Yakin untuk menjalankan Proses Update Akses Database Testing ?")))
            return;

        const TestAccessSettings s = LoadTestAccessSettings(var.IniFileName);
        Connection& testing = dm->MyConTesting;
        Command& command = dm->MyCommandTesting;
        // The CRM grant rows are read once, before any batch runs. The first column of each row is
        // a statement text that is later added to batch 2.
        const ResultSet grants = testing.select(CrmGrantQuerySql(s.crm.name));
        QStringList& script = var.ScriptList;
        script.clear();
        // The line with # and the login heads batch 1 only; every later batch clears the list
        // before filling it.
        script << QStringLiteral("#") + var.UserLogin + QStringLiteral("\r\n") + QStringLiteral(" ");
        WriteUserLog(QStringLiteral("fr_TVXSupport"), QStringLiteral("Restore DB TVX H-1 , Tanggal=") +
                                                          LongDateId(Now().date()) + QStringLiteral(", keterangan=") +
                                                          QStringLiteral("Update Akses Database Testing"));

        // Batch 1: accounts bound to the gateway move to any host.
        const ServerFlavour flavour = ParseServerFlavour(testing.serverVersion());
        // staffBound needs both a configured gateway host and an existing staff account at that
        // host. When it is false, no gateway accounts are listed.
        const bool staffBound = !s.gateway.isEmpty() && !missing(s.gateway, s.staff.name);
        QStringList movable;
        QStringList existingAnyHost;
        // The gateway accounts are listed only when the server's account tables are not writable.
        // Those already present at host '%' are also collected in existingAnyHost, so the rewrite
        // statements can treat them apart.
        if (staffBound && !flavour.accountTablesWritable()) {
            for (const QVariantList& row : testing.select(GatewayAccountsSql(s)).rows) {
                const QString user = row.value(0).toString();
                movable << user;
                if (!missing(QStringLiteral("%"), user))
                    existingAnyHost << user;
            }
        }
        script << HostRewriteStatements(s, flavour, staffBound, movable, existingAnyHost);
        qint64 rows = 0;
        // A failed batch ends the refresh without a notice; only the error file written by
        // RunTestingBatch records it.
        if (!RunTestingBatch(testing, command, script, rows))
            return;

        // Batch 2: the application and staff accounts with their grants.
        script.clear();
        // Accounts with an empty name are skipped. Existence is checked at host '%'.
        const auto add = [&](const TestAccount& account, const QStringList& heads) {
            if (!account.name.isEmpty())
                script << AccountStatements(account, !missing(QStringLiteral("%"), account.name), heads);
        };
        add(s.crm, CrmGrantHeads());
        add(s.app, AppGrantHeads());
        add(s.readOnly, ReadOnlyGrantHeads());
        add(s.staff2, {});
        add(s.sync, {});

        // The CRM table grants go with the account statements, eleven rows a
        // batch; a failed batch stays and goes again with the next rows.
        bool failed = false;
        // Example with 25 grant rows: batches run after rows 11, 22 and 25 (i = 10, 21 and 24),
        // and the first of them also carries every account statement. If the batch at row 11
        // fails, its lines and its FLUSH stay in the script and are sent again with rows 12 to 22.
        for (qsizetype i = 0; i < grants.rows.size(); ++i) {
            script << grants.rows[i].value(0).toString();
            if ((i + 1) % kGrantRowsPerBatch == 0 || i + 1 == grants.rows.size()) {
                script << QStringLiteral("FLUSH PRIVILEGES;");
                if (RunTestingBatch(testing, command, script, rows))
                    script.clear();
                else
                    failed = true;
            }
        }
        // Without CRM tables the account statements would be cleared
        // unsent and the refresh still reported success: they go alone.
        if (grants.rows.isEmpty() && !script.isEmpty()) {
            script << QStringLiteral("FLUSH PRIVILEGES;");
            failed = !RunTestingBatch(testing, command, script, rows);
        }
        // Nothing resets failed. Batch 3 therefore runs only when every grant batch succeeded the
        // first time it was sent.
        if (failed)
            return;

        // Batch 3.
        script.clear();
        script << FinalStatements(s, var.CoreDatabase);
        if (!RunTestingBatch(testing, command, script, rows))
            return;
        script.clear();
        // rows here holds the count from batch 3 alone.
        ShowNotice(NoticeInformation, QStringLiteral("Proses Update Akses Database Testing Successful...\r\n\r\n") +
                                          QString::number(rows) + QStringLiteral(" row(s) affected"));
    } catch (const DbError& e) {
        // Errors raised outside RunTestingBatch land here, such as those from the marker read or
        // the grant and gateway selects. Their text passes through MaskSecrets before it is shown.
        ShowNotice(NoticeWarning, MaskSecrets(e.message()));
    }
}

} // namespace tvx
