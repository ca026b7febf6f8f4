/*
 * Checks the data module and the BPR link against a live test server. It covers which settings
 * each connection takes from the configuration file and from app_support rows, and how a lost
 * core, ticket, BPR or testing link is reconnected and noted. It also covers SQL tracing and macro
 * queries. addRow writes app_support rows through the admin session, so the code under test reads
 * them over its own links. The scripted notifier answers reconnect and retry questions in the
 * order queued with answerNext, so replies must be queued before the call that finds the link
 * lost.
 */
#include "CoreFixture.h"

#include "foundation/config/IniFile.h"
#include "foundation/config/Session.h"
#include "foundation/db/BprLink.h"
#include "foundation/db/SqlExec.h"
#include "foundation/util/Cipher.h"

#include <QSignalSpy>

using namespace tvx;
using namespace tvx::test;

namespace {

class DataModule : public CoreFixture {
protected:
    // An app_support row pointing at the test server.
    void addRow(int id, const QString& name, int active, const QString& db, const QString& user,
                const QString& password, const QString& host = QString())
    {
        // Unless a host is given, host and port come from the test server's settings, so each row
        // points where the fixture's sessions already connect.
        const ConnectionSettings s = ServerSettings();
        // Account and password are stored through EncryptText, so the reading side must decrypt
        // them. All values go into the SQL text as they are, so none may hold a single quote.
        const ExecResult r = admin().execute(
            QStringLiteral(
                "INSERT INTO dl_core.app_support (id,con_name,con_host,con_port,con_user,con_pass,con_db_cbs,flg_aktif)"
                " VALUES (%1,'%2','%3','%4','%5','%6','%7',%8)")
                .arg(id)
                .arg(name, host.isEmpty() ? s.host : host, QString::number(s.port), EncryptText(user),
                     EncryptText(password), db)
                .arg(active));
        // An ASSERT inside a helper ends only this helper, not the calling test.
        ASSERT_TRUE(r.ok) << r.errorMessage.toStdString();
    }
};

TEST_F(DataModule, TheCoreConnectionComesFromTheChosenSection)
{
    // The chosen section gives the database, a 60 second connect timeout and compression. The
    // server's Compression status of ON shows the flag reached the live link.
    const ConnectionSettings& s = dm().MyCon2.settings();
    EXPECT_EQ(s.database, kCoreDb);
    EXPECT_EQ(s.connectTimeoutSeconds, 60);
    EXPECT_TRUE(s.compress);
    EXPECT_EQ(dm().MyCon2.scalar("SELECT DATABASE()"), kCoreDb);
    EXPECT_EQ(dm().MyCon2.scalar("SHOW SESSION STATUS LIKE 'Compression'").isEmpty(), false);
    EXPECT_EQ(dm().MyCon2.select("SHOW SESSION STATUS LIKE 'Compression'").rows.value(0).value(1).toString(), "ON");

    // Another section chosen: a port that is not a number fails the connect.
    WriteIni(Var().IniFileName, "KONEKSI_02", "Port", "33x");
    // Index 1 selects the KONEKSI_02 section, whose port was just made non-numeric, so ConnectCore
    // must throw rather than fall back to another section.
    Var().KoneksiIndex = 1;
    EXPECT_THROW(dm().ConnectCore(), DbError);
}

TEST_F(DataModule, TheBprConnectionTakesTheActiveRowAtItsPositionOverTls)
{
    BprLink link;
    // Row 5 is not active (flg_aktif 2) and is skipped. Active rows ordered by id are 3 then 9, so
    // position 1 picks id 9 and dl_bpr, as the LIMIT 1,1 in the logged statement shows.
    addRow(9, "Cabang B", 1, kBprDb, "tvx", "tvx");
    addRow(3, "Cabang A", 1, kCoreDb, "tvx", "tvx");
    addRow(5, "Test", 2, kBprDb, "tvx", "tvx");
    link.Connect(1);
    EXPECT_EQ(link.MyConBPR.currentDatabase(), kBprDb);
    EXPECT_EQ(GetValueBPR(link, "SELECT DATABASE()"), kBprDb);
    // A non-empty TLS cipher shows the BPR link is encrypted.
    EXPECT_FALSE(link.MyConBPR.tlsCipher().isEmpty());

    // The app_support lookup runs on the core connection, so its thread id finds the statement in
    // the general log.
    const QStringList sent = sentBy(dm().MyCon2.threadId());
    EXPECT_TRUE(sent.contains(
        "SELECT `id`, `con_name`, `con_host`, `con_port`, `con_user`, `con_pass`, `con_db_cbs`, `con_db_slik`, "
        "`con_db_apolo`, `con_db_obox`, `con_db_report` FROM dl_core.`app_support` WHERE flg_aktif=1  ORDER BY `id` "
        "LIMIT 1,1"))
        << sent.join("\n").toStdString();
}

TEST_F(DataModule, BprSettingsStayWhenThereIsNoRowOrNoAccount)
{
    BprLink link;
    // No row at that position: the built-in settings stay (here: a host
    // that does not answer).
    ConnectionSettings builtIn = link.MyConBPR.settings();
    // An address that refuses connections, with a 2 second timeout, makes a failed connect quick
    // and shows the built-in settings were the ones used.
    builtIn.host = "127.0.0.1";
    builtIn.port = 1;
    builtIn.connectTimeoutSeconds = 2;
    link.MyConBPR.setSettings(builtIn);
    // There is no row at position 0 yet, so the connect fails and the port stays 1 because nothing
    // was overwritten. A negative position fails the same way.
    EXPECT_THROW(link.Connect(0), DbError);
    EXPECT_EQ(link.MyConBPR.settings().port, 1u);
    EXPECT_THROW(link.Connect(-1), DbError);

    // A row with empty account and password keeps the previous ones.
    addRow(1, "Cabang", 1, kBprDb, "", "");
    // The installation's account is in the built-in settings while the row's account is empty, so
    // the connect must keep the built-in one.
    builtIn.user = ServerSettings().user;
    builtIn.password = ServerSettings().password;
    link.MyConBPR.setSettings(builtIn);
    link.Connect(0);
    EXPECT_EQ(link.MyConBPR.settings().user, ServerSettings().user);
    EXPECT_EQ(GetValueBPR(link, "SELECT DATABASE()"), kBprDb);
    EXPECT_TRUE(link.MyConBPR.settings().tls);

    // No account in the row nor for the installation: the account the
    // program is connected to the core server with.
    builtIn.user.clear();
    builtIn.password.clear();
    link.MyConBPR.setSettings(builtIn);
    link.Connect(0);
    EXPECT_EQ(link.MyConBPR.settings().user, dm().MyCon2.settings().user);
    EXPECT_EQ(link.MyConBPR.settings().password, dm().MyCon2.settings().password);
    EXPECT_EQ(GetValueBPR(link, "SELECT DATABASE()"), kBprDb);
}

TEST_F(DataModule, TheTestingConnectionUsesOnlyTheRowOfTheCoreDatabase)
{
    ConnectionSettings before = dm().MyConTesting.settings();
    before.host = "127.0.0.1";
    before.port = 1;
    dm().MyConTesting.setSettings(before);
    // This row names another database, so PrepareTesting leaves the unreachable settings in place.
    addRow(1, "Other", 2, "other_core", "tvx", "tvx");
    dm().PrepareTesting();
    EXPECT_EQ(dm().MyConTesting.settings().port, 1u);

    // Two rows name dl_core. The expected user tvx comes from id 7, not from id 8 with its wrong
    // account. Unlike the BPR link, the testing link runs without TLS.
    addRow(7, "Mirror 1", 2, kCoreDb, "tvx", "tvx");
    addRow(8, "Mirror 2", 2, kCoreDb, "nobody", "wrong");
    dm().ConnectTesting();
    EXPECT_EQ(GetValueTesting("SELECT CURRENT_USER()").section('@', 0, 0), "tvx");
    EXPECT_TRUE(dm().MyConTesting.tlsCipher().isEmpty());
    EXPECT_EQ(GetValueTesting("SELECT DATABASE()"), kCoreDb);
}

TEST_F(DataModule, ALostCoreLinkIsReconnectedAndNotedTheStatementFails)
{
    // The fixed PC clock supplies the time written after "Connection Lost" in the error file.
    m_pc->clock = QDateTime(QDate(2024, 1, 5), QTime(14, 7, 33));
    // Killing the session from the admin side makes the next statement meet a lost link.
    kill(dm().MyCon2);
    // ExecSQLCore answers false and asks no question. The statement is not repeated after the
    // reconnect.
    EXPECT_FALSE(ExecSQLCore("UPDATE dl_core.parameter SET `value`='x'"));
    EXPECT_EQ(readFile("PindaraOnline.err"), "Connection Lost05 Januari 2024 14:07:33\r\n");
    EXPECT_TRUE(m_notifier->questions.isEmpty());
    // The failure was logged over the new link, and the link works.
    EXPECT_EQ(admin().scalar("SELECT COUNT(*) FROM dl_core.vasko_logbin"), "1");
    EXPECT_EQ(GetValueCore("SELECT 5"), "5");

    kill(dm().MyCon2);
    // GetValueCore throws on the lost link but leaves it reconnected, so the same call then
    // succeeds. Each loss adds one more line to the error file.
    EXPECT_THROW(GetValueCore("SELECT 6"), DbError);
    EXPECT_EQ(GetValueCore("SELECT 6"), "6");
    EXPECT_EQ(readFile("PindaraOnline.err").count("Connection Lost"), 2);
}

TEST_F(DataModule, ALostTicketLinkIsReconnectedAndNoted)
{
    // The ticket link must be opened first. After the kill, the first query throws and the second
    // finds the link back on ticket_support.
    dm().ConnectSurrounding();
    kill(dm().MyConSurrounding);
    EXPECT_THROW(GetValueSurrounding("SELECT 1"), DbError);
    EXPECT_EQ(GetValueSurrounding("SELECT DATABASE()"), "ticket_support");
    EXPECT_EQ(readFile("PindaraOnline.err").count("Connection Lost"), 1);
}

TEST_F(DataModule, ALostBprLinkAsksAndOnYesRepeatsTheOperation)
{
    BprLink link;
    addRow(1, "Cabang", 1, kBprDb, "tvx", "tvx");
    link.Connect(0);
    const unsigned long first = link.MyConBPR.threadId();
    kill(link.MyConBPR);
    // A true reply means reconnect and repeat the query. The value therefore comes back over a
    // session with a new server thread id.
    m_notifier->answerNext(true);
    EXPECT_EQ(GetValueBPR(link, "SELECT 42"), "42");
    EXPECT_EQ(m_notifier->questions, QStringList{"Koneksi id=MyConBPR terputus, reconnect ?"});
    EXPECT_NE(link.MyConBPR.threadId(), first);
    // While online, a BPR reconnect writes neither a warning nor an error-file line.
    EXPECT_TRUE(m_notifier->texts(NoticeWarning).isEmpty());
    EXPECT_EQ(readFile("PindaraOnline.err"), "");

    // Offline after the reconnect: also the warning.
    kill(link.MyConBPR);
    // Offline, the internet warning is shown after the reconnect, and the statement still
    // succeeds.
    m_pc->online = false;
    m_notifier->answerNext(true);
    EXPECT_TRUE(ExecSQLBPR(link, "DELETE FROM dl_bpr.parameter"));
    EXPECT_EQ(m_notifier->texts(NoticeWarning), QStringList{"Koneksi ke internet gagal...!"});

    // No: the operation fails.
    kill(link.MyConBPR);
    // Refusing the reconnect makes the query throw. Three questions were asked in all, one per
    // kill.
    m_notifier->answerNext(false);
    EXPECT_THROW(GetValueBPR(link, "SELECT 43"), DbError);
    EXPECT_EQ(m_notifier->questions.size(), 3);
}

TEST_F(DataModule, ALostTestingLinkAsksWithItsOwnName)
{
    // The only row for dl_core has the testing link connect to the core database. The question
    // then carries the name MyConTesting.
    addRow(1, "Mirror", 2, kCoreDb, "tvx", "tvx");
    dm().ConnectTesting();
    kill(dm().MyConTesting);
    m_notifier->answerNext(true);
    EXPECT_EQ(GetValueTesting("SELECT 1"), "1");
    EXPECT_EQ(m_notifier->questions, QStringList{"Koneksi id=MyConTesting terputus, reconnect ?"});
}

TEST_F(DataModule, ALostBprScriptIsNotRepeatedHalfwayButRetriedWhole)
{
    BprLink link;
    addRow(1, "Cabang", 1, kBprDb, "tvx", "tvx");
    link.Connect(0);
    // The script kills its own session in the middle of the transaction.
    const QString killSelf = "INSERT INTO dl_bpr.parameter SET id='P1';\r\nKILL CONNECTION_ID();";
    // Replies are consumed in order: yes to the reconnect question, then no to the retry question
    // that follows for the failed script.
    m_notifier->answerNext(true);  // reconnect
    m_notifier->answerNext(false); // no retry of the script
    EXPECT_FALSE(ExecScriptBPR(link, {killSelf}, "Proses Simpan"));
    EXPECT_EQ(m_notifier->questions, QStringList({"Koneksi id=MyConBPR terputus, reconnect ?",
                                                  "Proses Simpan Gagal...!, Coba lagi (Retry 0) ?"}));
    // The insert in the killed transaction was rolled back and not replayed on the new link, so
    // the table stays empty. The link itself works afterwards.
    EXPECT_EQ(admin().scalar("SELECT COUNT(*) FROM dl_bpr.parameter"), "0");
    EXPECT_EQ(GetValueBPR(link, "SELECT 1"), "1");
}

// One statement a text: a second one is refused with the first, so no part
// of a text has run when it fails.
TEST_F(DataModule, ATextOfTwoStatementsRunsNeither)
{
    BprLink link;
    addRow(1, "Cabang", 1, kBprDb, "tvx", "tvx");
    link.Connect(0);
    // The server refuses the two-statement text as a whole. The insert never runs, the session is
    // not killed, and no reconnect question is asked.
    EXPECT_FALSE(ExecSQLBPR(link, "INSERT INTO dl_bpr.parameter SET id='ONCE';\r\nKILL CONNECTION_ID()"));
    EXPECT_TRUE(m_notifier->questions.isEmpty());
    EXPECT_EQ(admin().scalar("SELECT COUNT(*) FROM dl_bpr.parameter WHERE id='ONCE'"), "0");
    EXPECT_EQ(GetValueBPR(link, "SELECT 1"), "1");
}

TEST_F(DataModule, TheSqlTraceSeesEveryStatementWhenMonitorDbIsOne)
{
    // The spy counts statementSent signals; none come while MonitorDB is unset.
    QSignalSpy spy(&dm().MySQLMonitor1, &SqlMonitor::statementSent);
    GetValueCore("SELECT 1");
    EXPECT_EQ(spy.count(), 0);
    WriteIni(Var().IniFileName, "Configuration", "MonitorDB", "1");
    // Writing the file alone is not what turns tracing on here; ApplyMonitorSetting reads
    // MonitorDB again.
    dm().ApplyMonitorSetting(Var().IniFileName);
    GetValueCore("SELECT 2");
    ExecSQLCore("SET PASSWORD FOR 'nobody'@'%' = PASSWORD('Geheim')");
    ASSERT_GE(spy.count(), 2);
    // Each traced text is "#", the logged-in user, CRLF and a space, then the statement.
    EXPECT_EQ(spy.at(0).at(0).toString(), "#officer1\r\n SELECT 2");
    // The password statement may be traced, but its password text must never appear in any signal.
    for (const QList<QVariant>& call : spy)
        EXPECT_FALSE(call.at(0).toString().contains("Geheim"));
}

TEST_F(DataModule, SharedOfficeQueriesExpandTheirWhereMacro)
{
    admin().execute("INSERT INTO dl_core.app_kode_kantor (kode_kantor,kode_cabang,sandi_cabang,nama_kantor) VALUES "
                    "('001','01','001','Pusat'),('002','01','002','Kas'),('101','02','101','Cabang')");
    // The macro limits the query to branch 01, which has two offices, yet three rows come. The
    // first is the expected consolidation row.
    dm().MyQLapKodeKantor.setMacro("WHERE", "WHERE kode_cabang='01'");
    dm().MyQLapKodeKantor.open();
    ASSERT_EQ(dm().MyQLapKodeKantor.rowCount(), 3);
    EXPECT_EQ(dm().MyQLapKodeKantor.fieldText("nama_kantor"), "* - Konsolidasi");
    // MyQkode_kantor is not affected by that macro and lists all three offices as "code - name",
    // the last being office 101.
    dm().MyQkode_kantor.open();
    EXPECT_EQ(dm().MyQkode_kantor.rowCount(), 3);
    dm().MyQkode_kantor.last();
    EXPECT_EQ(dm().MyQkode_kantor.fieldText("nama_kantor"), "101 - Cabang");
}

} // namespace
