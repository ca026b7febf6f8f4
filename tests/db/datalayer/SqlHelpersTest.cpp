/*
 * These tests drive the core SQL helpers against a live server through the fixture's connections.
 * They check the exact statements each helper sends, where a failed statement is logged, how
 * values are quoted, and how parameters, users, offices and dates are looked up. SetUp fixes the
 * session clock so file log headers carry a known time. coreThread gives the server session whose
 * history sentBy returns. logBin reads a database's failure rows through the separate admin
 * connection. The fixture's notifier holds queued yes/no answers that stand for the user's replies
 * to retry questions.
 */
#include "CoreFixture.h"

#include "foundation/config/Session.h"
#include "foundation/db/BprLink.h"
#include "foundation/db/SqlExec.h"
#include "foundation/db/SqlLookups.h"
#include "foundation/util/Files.h"
#include "foundation/util/SqlQuote.h"

#include <QDate>

using namespace tvx;
using namespace tvx::test;

namespace {

class SqlHelpers : public CoreFixture {
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        // Fixed so every MySQLError.sql header below reads "05 Januari 2024 14:07:33".
        m_pc->clock = QDateTime(QDate(2024, 1, 5), QTime(14, 7, 33));
    }
    // Filtering sentBy by this session id keeps the admin connection's own set-up and checks out
    // of the lists compared below.
    unsigned long coreThread() { return dm().MyCon2.threadId(); }
    // Columns come back in a fixed order, so tests index them as 0 statement, 1 AppVer, 2 message,
    // 3 time. Ordering by id gives one row per failure, in the order the failures happened.
    ResultSet logBin(const QString& db)
    {
        return admin().select(
            QStringLiteral("SELECT source_bin, AppVer, error_msg, waktu FROM %1.vasko_logbin ORDER BY id").arg(db));
    }
};

// This is the comment prefix that tagged statements carry: "#", the login, CRLF and a space. The
// expected lists show which helpers add it and which send bare SQL.
const QString kTag = QStringLiteral("#officer1\r\n ");

// GetParam("NEW","5") costs two statements: an untagged read, then a tagged upsert of the default.
// The read for "KNOWN" finds a value and sends nothing more.
TEST_F(SqlHelpers, HelpersSendExactlyTheDefinedStatementsTaggedWhereDefined)
{
    admin().execute("INSERT INTO dl_core.parameter (id,`value`) VALUES ('KNOWN','v')");
    EXPECT_TRUE(ExecSQLCore("UPDATE dl_core.parameter SET keterangan='k' WHERE id='KNOWN'"));
    EXPECT_EQ(GetValueCore("SELECT 1"), "1");
    EXPECT_EQ(GetParam("KNOWN", "d"), "v");
    EXPECT_EQ(GetParam("NEW", "5"), "5");
    EXPECT_TRUE(WriteUserLog("fr_Test", ""));
    EXPECT_EQ(GetPrimaryKeyColumns(dm().MyCon2, "dl_core", "parameter"), "id");
    EXPECT_EQ(LookupValue("dl_core.parameter", "id", "KNOWN", "`value`"), "v");

    QStringList sent = sentBy(coreThread());
    // The session's set-up at connect comes first.
    ASSERT_FALSE(sent.isEmpty());
    // Only the start of the connect-time set-up is pinned, because the rest of the sql_mode list
    // may grow.
    EXPECT_TRUE(sent.takeFirst().startsWith("SET NAMES utf8mb4, SESSION sql_mode = 'STRICT_ALL_TABLES,"));
    const QStringList expected = {
        kTag + "UPDATE dl_core.parameter SET keterangan='k' WHERE id='KNOWN'",
        kTag + "SELECT 1",
        "SELECT `value` FROM dl_core.parameter WHERE id='KNOWN'",
        "SELECT `value` FROM dl_core.parameter WHERE id='NEW'",
        kTag + "INSERT INTO dl_core.parameter SET `id`='NEW',  `value`='5' ON DUPLICATE KEY UPDATE  `value`='5'",
        kTag +
            "insert into dl_core.user_log (user,kd_menu,waktu,ket,AppVer) values ('officer1','fr_Test', NOW(),null,'" +
            GetFileVersion() + "')",
        kTag + "SELECT LOWER(column_name) AS column_name FROM `information_schema`.`COLUMNS` WHERE "
               "`TABLE_SCHEMA`='dl_core'   AND `TABLE_NAME`='parameter'   AND `COLUMN_KEY`='PRI'",
        "select `value` from dl_core.parameter where id = 'KNOWN'",
    };
    // Sizes are compared first, printing the whole list, so one extra or missing statement shows
    // at once instead of shifting every later index.
    ASSERT_EQ(sent.size(), expected.size()) << sent.join("\n---\n").toStdString();
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ(sent[i], expected[i]) << i;
    // An empty ket is sent as null, not as '', as the expected insert above also shows.
    EXPECT_TRUE(admin().select("SELECT ket FROM dl_core.user_log").rows.value(0).value(0).isNull());
}

TEST_F(SqlHelpers, ALoginNameCannotEndTheTagComment)
{
    // The CRLF in the login must not end the "#" tag comment. If it did, the DROP would run as its
    // own statement, and the schema count below would be 0.
    Var().UserLogin = "x\r\nDROP DATABASE dl_core;#";
    EXPECT_EQ(GetValueCore("SELECT 7"), "7");
    EXPECT_EQ(admin().scalar("SELECT COUNT(*) FROM information_schema.SCHEMATA WHERE SCHEMA_NAME='dl_core'"), "1");
}

TEST_F(SqlHelpers, AFailingScriptIsRolledBackLoggedAndOfferedAgainUntilNo)
{
    // The answers are queued in order: yes after attempt 0, no after attempt 1. That gives exactly
    // two attempts, two questions and two log entries.
    m_notifier->answerNext(true);
    m_notifier->answerNext(false);
    const QStringList script = {
        "INSERT INTO dl_core.parameter SET id='S1', `value`='1';",
        "INSERT INTO dl_core.parameter SET id='S2', `value`='2';",
        "INSERT INTO dl_core.parameter SET id='S1', `value`='again';",
    };
    // The third insert repeats key S1, so the script fails there. The rollback undoes S1 and S2,
    // which is why the table is left with 0 rows.
    const ScriptResult failed = ExecScriptCore(script, "Proses Simpan");
    EXPECT_FALSE(failed.ok);

    EXPECT_EQ(m_notifier->questions, QStringList({"Proses Simpan Gagal...!, Coba lagi (Retry 0) ?",
                                                  "Proses Simpan Gagal...!, Coba lagi (Retry 1) ?"}));
    EXPECT_EQ(admin().scalar("SELECT COUNT(*) FROM dl_core.parameter"), "0");
    EXPECT_FALSE(dm().MyCon2.inTransaction());
    EXPECT_EQ(failed.rowsAffected, 0);

    // The logged text is the statements joined with CRLF plus a trailing CRLF. The file entry then
    // adds one more CRLF.
    const QString text = script.join("\r\n") + "\r\n";
    const QString message = "Duplicate entry 'S1' for key 'PRIMARY'";
    // The server message runs straight into the date with no separator.
    const QString entry0 =
        "/* officer1 :: " + message + "05 Januari 2024 14:07:33 :: Retry Time = 0 */\r\n" + text + "\r\n";
    const QString entry1 =
        "/* officer1 :: " + message + "05 Januari 2024 14:07:33 :: Retry Time = 1 */\r\n" + text + "\r\n";
    EXPECT_EQ(readFile("MySQLError.sql"), entry0 + entry1);

    const ResultSet rows = logBin("dl_core");
    ASSERT_EQ(rows.rows.size(), 2);
    for (const QVariantList& row : rows.rows) {
        EXPECT_EQ(row[0].toString(), kTag + text);
        EXPECT_EQ(row[1].toString(), GetFileVersion());
        EXPECT_EQ(row[2].toString(), message);
        // Only the length is checked, since the time comes from the server clock and not the fixed
        // session clock.
        EXPECT_EQ(row[3].toString().size(), 19); // "yyyy-mm-dd hh:mm:ss" from the server
    }
}

TEST_F(SqlHelpers, AScriptRunsInOneTransactionAndReportsItsRows)
{
    admin().execute("INSERT INTO dl_core.parameter (id,`value`) VALUES ('A','1'),('B','1')");
    const ScriptResult run =
        ExecScriptCore({"UPDATE dl_core.parameter SET `value`='2';", "DELETE FROM dl_core.parameter WHERE id='A';",
                        "INSERT INTO dl_core.parameter SET id='C';"},
                       "");
    EXPECT_TRUE(run.ok);
    // 4 = 2 rows updated (A and B) + 1 deleted (A) + 1 inserted (C).
    EXPECT_EQ(run.rowsAffected, 4);
    // A is gone, B holds 2, and C has a NULL value, which IFNULL prints as nothing.
    EXPECT_EQ(admin().scalar("SELECT GROUP_CONCAT(id,IFNULL(`value`,'') ORDER BY id) FROM dl_core.parameter"), "B2,C");
    EXPECT_TRUE(m_notifier->questions.isEmpty());

    // Nothing to run: true without a word to the server.
    const qsizetype before = sentBy(coreThread()).size();
    // Both an empty list and a list of blank strings count as success.
    EXPECT_TRUE(ExecScriptCore({}, ""));
    EXPECT_TRUE(ExecScriptCore({"  ", ""}, ""));
    EXPECT_EQ(sentBy(coreThread()).size(), before);
}

TEST_F(SqlHelpers, FailedStatementsAreLoggedPerConnectionRole)
{
    // Core: the row holds the statement without tag, no file entry.
    EXPECT_FALSE(ExecSQLCore("INSERT INTO dl_core.nowhere VALUES (1)"));
    ResultSet core = logBin("dl_core");
    ASSERT_EQ(core.rows.size(), 1);
    EXPECT_EQ(core.rows[0][0].toString(), "INSERT INTO dl_core.nowhere VALUES (1)");
    EXPECT_EQ(core.rows[0][2].toString(), "Table 'dl_core.nowhere' doesn't exist");
    EXPECT_EQ(readFile("MySQLError.sql"), "");

    // BPR: file entry and, online, a row in the BPR database with the tag.
    BprLink link;
    // The BPR link opens its own TLS connection, so its failures are logged under the BPR role,
    // not the core one.
    ConnectionSettings bpr = ServerSettings(kBprDb);
    bpr.tls = true;
    link.MyConBPR.open(bpr);
    EXPECT_FALSE(ExecSQLBPR(link, "DELETE FROM dl_bpr.nowhere"));
    const QString tagged = kTag + "DELETE FROM dl_bpr.nowhere";
    EXPECT_EQ(readFile("MySQLError.sql"),
              "/* officer1 :: Table 'dl_bpr.nowhere' doesn't exist05 Januari 2024 14:07:33 :: Retry Time = 0 */\r\n" +
                  tagged + "\r\n");
    const ResultSet bprRows = logBin(kBprDb);
    ASSERT_EQ(bprRows.rows.size(), 1);
    EXPECT_EQ(bprRows.rows[0][0].toString(), tagged);

    // Offline: the file entry only.
    m_pc->online = false;
    // Offline, the logBin row count stays at 1, and the file gains a second "Retry Time = 0"
    // header.
    EXPECT_FALSE(ExecSQLBPR(link, "DELETE FROM dl_bpr.nowhere"));
    EXPECT_EQ(logBin(kBprDb).rows.size(), 1);
    EXPECT_EQ(readFile("MySQLError.sql").count("Retry Time = 0"), 2);
    m_pc->online = true;

    // Ticket connection: the row goes to sync_cbs.
    dm().ConnectSurrounding();
    EXPECT_EQ(GetValueSurrounding("SELECT DATABASE()"), "ticket_support");
    EXPECT_FALSE(ExecSQLSurrounding("UPDATE ticket_support.nowhere SET a=1"));
    const ResultSet sync = logBin("sync_cbs");
    ASSERT_EQ(sync.rows.size(), 1);
    EXPECT_EQ(sync.rows[0][0].toString(), kTag + "UPDATE ticket_support.nowhere SET a=1");
}

TEST_F(SqlHelpers, PasswordsNeverReachTheLogs)
{
    BprLink link;
    ConnectionSettings bpr = ServerSettings(kBprDb);
    bpr.tls = true;
    link.MyConBPR.open(bpr);
    // Each statement is made to fail by a trailing bad word, so it reaches the logs while still
    // holding its password literal.
    EXPECT_FALSE(ExecSQLCore("CREATE USER 'dl_x'@'%' IDENTIFIED BY 'S3cr3t!' BOGUS"));
    EXPECT_FALSE(ExecSQLBPR(link, "GRANT SELECT ON *.* TO 'dl_y'@'%' IDENTIFIED BY 'Pa55''word' WITH NONSENSE"));
    m_notifier->answerNext(false);
    // Answering no ends the script after its first attempt.
    EXPECT_FALSE(ExecScriptBPR(link, {"SET PASSWORD FOR 'dl_y'@'%' = PASSWORD('Hidden1') NONSENSE;"}, ""));

    const QString file = readFile("MySQLError.sql");
    QString logs = file;
    // The search covers the file plus the statement and message columns of both the core and BPR
    // failure tables.
    for (const QString& db : {kCoreDb, kBprDb}) {
        for (const QVariantList& row : logBin(db).rows)
            logs += row[0].toString() + row[2].toString();
    }
    for (const char* secret : {"S3cr3t!", "Pa55", "Hidden1"})
        EXPECT_FALSE(logs.contains(QLatin1String(secret))) << secret << "\n" << logs.toStdString();
    // Only the password literal becomes '***'. The rest of the statement is kept, including the
    // doubled quote's surroundings.
    EXPECT_TRUE(file.contains("IDENTIFIED BY '***' WITH NONSENSE"));
    EXPECT_TRUE(file.contains("PASSWORD('***') NONSENSE"));
    // The core table holds just the CREATE USER row; the two BPR failures are logged elsewhere.
    EXPECT_EQ(logBin(kCoreDb).rows.size(), 1);
}

TEST_F(SqlHelpers, HostileValuesRoundTripThroughQuoting)
{
    // The values cover quotes, backslashes (one trailing), comment starters, NUL, Ctrl-Z, line
    // breaks, multi-byte Unicode, double quotes, backticks and the empty string.
    const QStringList values = {
        "O'Brien",
        "back\\slash",
        "trailing backslash\\",
        "\\' OR 1=1 -- ",
        "'; DROP TABLE dl_core.parameter; #",
        QString("nul") + QChar(0) + "inside",
        "ctrl-z \x1a end",
        "line\r\nbreak\ttab",
        QString::fromUtf8("Ünïcødé ✓ 日本語 🙂"),
        "\"double\" `back`",
        "",
    };
    int i = 0;
    for (const QString& v : values) {
        const QString id = QStringLiteral("Q%1").arg(i++);
        // Each value takes four paths: SetParam/GetParam, a SELECT literal built by QuotedStr, and
        // WriteUserLog as both kd_menu and ket.
        EXPECT_TRUE(SetParam(id, v));
        EXPECT_EQ(GetParam(id, "default"), v) << v.toStdString();
        EXPECT_EQ(GetValueCore("SELECT " + QuotedStr(v)), v) << v.toStdString();
        EXPECT_TRUE(WriteUserLog(v, v));
    }
    // No row here means no quoted statement failed on the server.
    EXPECT_EQ(logBin(kCoreDb).rows.size(), 0);
    EXPECT_EQ(admin().scalar("SELECT COUNT(*) FROM dl_core.parameter"), QString::number(values.size()));
    const ResultSet logs = admin().select("SELECT kd_menu, ket FROM dl_core.user_log ORDER BY id");
    ASSERT_EQ(logs.rows.size(), values.size());
    for (int k = 0; k < values.size(); ++k) {
        EXPECT_EQ(logs.rows[k][0].toString(), values[k]);
        // WriteUserLog turns an empty ket into NULL, so only the empty value reads back as null.
        if (values[k].isEmpty()) {
            EXPECT_TRUE(logs.rows[k][1].isNull());
        } else {
            EXPECT_EQ(logs.rows[k][1].toString(), values[k]);
        }
    }
}

TEST_F(SqlHelpers, GetParamCreatesAMissingParameterOnce)
{
    EXPECT_EQ(GetParam("X", "5"), "5");
    EXPECT_EQ(admin().scalar("SELECT `value` FROM dl_core.parameter WHERE id='X'"), "5");
    admin().execute("UPDATE dl_core.parameter SET `value`='7' WHERE id='X'");
    EXPECT_EQ(GetParam("X", "5"), "7");
    admin().execute("UPDATE dl_core.parameter SET `value`=NULL WHERE id='X'");
    // Once the row exists, a NULL value reads as an empty string and the default is not restored.
    EXPECT_EQ(GetParam("X", "5"), "");
    EXPECT_EQ(GetParamDefault("any group", "Y", "y"), "y");
    // There are 2 rows, X and Y, so GetParamDefault also stores its default.
    EXPECT_EQ(admin().scalar("SELECT COUNT(*) FROM dl_core.parameter"), "2");
}

TEST_F(SqlHelpers, IsHolidayFollowsWeekendParametersAndTheHolidayList)
{
    const QDate sunday(2024, 1, 7), saturday(2024, 1, 6), monday(2024, 1, 8);
    struct Case {
        QDate date;
        // When minggu is empty, neither weekend parameter is inserted, and IsHoliday sees both as
        // missing.
        QString minggu, sabtu; // empty: parameter missing
        bool listed;
        bool holiday;
    } cases[] = {
        {sunday, "TIDAK", "YA", false, true},     {sunday, "YA", "YA", false, false},
        {sunday, "YA", "YA", true, true},         {sunday, "", "", false, false},
        {saturday, "YA", "TIDAK", false, true},   {saturday, "TIDAK", "YA", false, false},
        {monday, "TIDAK", "TIDAK", false, false}, {monday, "YA", "YA", true, true},
    };
    for (const Case& c : cases) {
        // Both tables are emptied before each case, so rows from one case never decide another.
        admin().execute("DELETE FROM dl_core.parameter; DELETE FROM dl_core.hari_libur");
        if (!c.minggu.isEmpty())
            admin().execute("INSERT INTO dl_core.parameter (id,`value`) VALUES ('SYS_TRANSAKSI_MINGGU','" + c.minggu +
                            "'),('SYS_TRANSAKSI_SABTU','" + c.sabtu + "')");
        if (c.listed)
            admin().execute("INSERT INTO dl_core.hari_libur (tgl) VALUES ('" + c.date.toString(Qt::ISODate) + "')");
        EXPECT_EQ(IsHoliday(c.date), c.holiday) << c.date.toString().toStdString() << " " << c.minggu.toStdString();
    }
}

TEST_F(SqlHelpers, PrimaryKeyColumnsComeLowerCaseInTableOrder)
{
    admin().execute(
        "DROP TABLE IF EXISTS dl_core.pk_two; DROP TABLE IF EXISTS dl_core.pk_none;"
        "CREATE TABLE dl_core.pk_two (`KODE` VARCHAR(5), nama VARCHAR(9), `No` INT, PRIMARY KEY (`KODE`,`No`));"
        "CREATE TABLE dl_core.pk_none (a INT)");
    // The names come back lower-cased, in key order KODE then No. A table with no key and a
    // missing table both give an empty string.
    EXPECT_EQ(GetPrimaryKeyColumns(dm().MyCon2, "dl_core", "pk_two"), "kode,no");
    EXPECT_EQ(GetPrimaryKeyColumns(dm().MyCon2, "dl_core", "pk_none"), "");
    EXPECT_EQ(GetPrimaryKeyColumns(dm().MyCon2, "dl_core", "no_such_table"), "");
}

TEST_F(SqlHelpers, LookUpsOfUsersOfficesAndDates)
{
    admin().execute("INSERT INTO dl_core.`user` (user_id,`user`,`password`,nama,kd_cabang,`level`,group_menu) VALUES "
                    "(21,'officer1','','Officer One','001','0','IT'),(30,'boss','','Big Boss','001','1','DIREKSI');"
                    "UPDATE dl_core.`user` SET user_id_induk=30 WHERE user_id=21;"
                    "INSERT INTO dl_core.app_kode_kantor (kode_kantor,kode_cabang,sandi_cabang,nama_kantor) VALUES "
                    "('001','01','001','Pusat'),('002','01','002','Kas'),('101','02','101','Cabang');"
                    "INSERT INTO dl_core.neraca_saldo (kode_kantor,kode_perk,tgl_laporan) VALUES "
                    "('001','1','2024-01-02'),('101','1','2024-01-04'),('001','1','2024-01-10')");
    // GetUserLevel is true only for boss, whose level is '1'. It is false for level '0' and for an
    // unknown user.
    EXPECT_TRUE(GetUserLevel("boss"));
    EXPECT_FALSE(GetUserLevel("officer1"));
    EXPECT_FALSE(GetUserLevel("nobody"));
    // The list is split on ';' and each entry is trimmed, so " IT " matches the user's group IT.
    EXPECT_TRUE(UserInGroupMenu("officer1", "AKUNTANSI; IT ;X"));
    EXPECT_FALSE(UserInGroupMenu("officer1", "AKUNTANSI;X"));
    // User 21's user_id_induk is 30, and user 30's login is boss.
    EXPECT_EQ(GetParentUser("21"), "boss");
    EXPECT_EQ(GetUserFullName("30"), "Big Boss");
    EXPECT_EQ(GetValueCore("SELECT nama FROM dl_core.`user` WHERE user_id='none'"), "");
    EXPECT_EQ(GetBranchOfOffice("101"), "02");
    EXPECT_EQ(GetHeadOfficeBranch(), "01");

    // The latest report date before 9 Jan across all offices is 4 Jan (101), since 10 Jan is
    // later. Key "01" keeps only branch 01's offices, which gives 2 Jan.
    EXPECT_EQ(GetLastReportDate("*", QDate(2024, 1, 9)), QDate(2024, 1, 4));
    EXPECT_EQ(GetLastReportDate("01", QDate(2024, 1, 9)), QDate(2024, 1, 2));
    // No report date lies strictly before 2 Jan for branch 01, so the result is 1899-12-30.
    EXPECT_EQ(GetLastReportDate("01", QDate(2024, 1, 2)), QDate(1899, 12, 30));

    // With no parameter for office 001, the date is 30 Sep 2013, and it is stored back in
    // dd/MM/yyyy form.
    EXPECT_EQ(GetDailyCloseDate("001"), QDateTime(QDate(2013, 9, 30), QTime(0, 0)));
    EXPECT_EQ(admin().scalar("SELECT `value` FROM dl_core.parameter WHERE id='SYS_TANGGAL_TUTUP_TRANSAKSI001'"),
              "30/09/2013");
    SetParam("SYS_TANGGAL_TUTUP_TRANSAKSI_BULANAN001", "31/01/2024");
    EXPECT_EQ(GetMonthlyCloseDate("001").date(), QDate(2024, 1, 31));
    SetParam("SYS_TANGGAL_TUTUP_TRANSAKSI002", "2024-01-31");
    // A stored date in ISO form is not read as dd/MM/yyyy, so the call throws DbError.
    EXPECT_THROW(GetDailyCloseDate("002"), DbError);
    // GetValueCore throws on a server error, where ExecSQLCore returns false.
    EXPECT_THROW(GetValueCore("SELECT * FROM dl_core.nowhere"), DbError);
}

} // namespace
