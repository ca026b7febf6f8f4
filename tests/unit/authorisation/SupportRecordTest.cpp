/*
 * Tests how a support execution becomes the text body of its record and how the approved change is
 * read back from that body. SupportRecordBody writes "key=value" lines joined by CRLF,
 * SupportActivityText and SupportScriptList give the activity text and the script list, and
 * ApprovedChangeOfBody parses server, database, numbered statements with row counts and the hash
 * back out of a body. Every test uses the fixed day kDay, and most use the binlogRetention
 * execution, whose SQL holds "=" signs. The round-trip tests hash the change with ChangeHash
 * before writing, so the hash read back must equal the one written.
 */
#include "authorisation/SupportRecord.h"
#include "authorisation/ChangeReview.h"

#include <gtest/gtest.h>

using namespace tvx;

namespace {

// Only the date is checked: it appears as "05 Januari 2024" in both the body and the activity
// text.
const QDateTime kDay(QDate(2024, 1, 5), QTime(0, 0));

// auditSql and executeSql are the same text, and each holds the "=" of "expire_logs_days = 7",
// which the body must rewrite while the activity text and script list keep it.
SupportExecution binlogRetention()
{
    SupportExecution e;
    e.actionWord = "Execute";
    e.transaction = "Execute Apply 7 hari";
    e.description = e.transaction;
    e.auditSql = "SET GLOBAL expire_logs_days = 7;PURGE BINARY LOGS BEFORE DATE(NOW() - INTERVAL 7 DAY);";
    e.executeSql = e.auditSql;
    return e;
}

// One line per field in a fixed order, with no separator after the last line; the user name is
// upper-cased ("andi" becomes "ANDI"), and each "=" inside a value is written "::", so only the
// first "=" of a line splits key from value.
TEST(SupportRecord, BodyListsTheChangeWithEqualsSignsTurnedIntoColons)
{
    EXPECT_EQ(SupportRecordBody(binlogRetention(), "andi", kDay),
              "Transaksi=Execute Apply 7 hari\r\n"
              "Tanggal Transaksi=05 Januari 2024\r\n"
              "Action SQL=Execute\r\n"
              "Keterangan=Execute Apply 7 hari\r\n"
              "Script Audit Trail SQL =SET GLOBAL expire_logs_days :: 7;PURGE BINARY LOGS BEFORE "
              "DATE(NOW() - INTERVAL 7 DAY);\r\n"
              "Execute SQL =SET GLOBAL expire_logs_days :: 7;PURGE BINARY LOGS BEFORE "
              "DATE(NOW() - INTERVAL 7 DAY);\r\n"
              "Nama User=ANDI");
}

// With rfmLine set, a "No. RFM=" line sits just before Keterangan; with listExecuteSql false the
// Execute SQL line is left out. ">>" passes through unchanged, while "=" still becomes "::".
TEST(SupportRecord, SupportTableBodyCarriesTheRfmAndNoExecuteLine)
{
    SupportExecution e;
    e.actionWord = "Update";
    e.transaction = "Support Table rwn_online.kode_pos";
    e.description = "Support Table rwn_online.kode_pos Update";
    e.auditSql = "UPDATE rwn_online.kode_pos SET nama = 'A' >> 'B' WHERE id = '5';";
    e.executeSql = "UPDATE rwn_online.kode_pos SET nama = 'B' WHERE id = '5';";
    e.rfmLine = "RFM-0001 Perbaikan kode pos";
    e.listExecuteSql = false;
    const QString body = SupportRecordBody(e, "andi", kDay);
    EXPECT_TRUE(body.contains("\r\nNo. RFM=RFM-0001 Perbaikan kode pos\r\nKeterangan="));
    EXPECT_TRUE(body.contains("nama :: 'A' >> 'B' WHERE id :: '5';"));
    EXPECT_FALSE(body.contains("Execute SQL"));
    EXPECT_TRUE(body.endsWith("\r\nNama User=ANDI"));
}

TEST(SupportRecord, ActivityAndScriptKeepTheSqlUnchanged)
{
    const SupportExecution e = binlogRetention();
    EXPECT_EQ(SupportActivityText(e, kDay), "Execute Apply 7 hari, Tanggal=05 Januari 2024, keterangan=" + e.auditSql);
    SupportExecution withExtra = e;
    withExtra.extraStatements << "INSERT INTO x SET a=1;";
    // The script list starts with a "#user" entry ("#andi\r\n "), then executeSql, then each extra
    // statement in order, all with "=" kept.
    EXPECT_EQ(SupportScriptList(withExtra, "andi"),
              (QStringList{"#andi\r\n ", e.executeSql, "INSERT INTO x SET a=1;"}));
}

// The approved object travels in the body line by line and reads back
// exactly, whatever its statements hold (line breaks, backslashes, "=",
// other line separators).
TEST(SupportRecord, TheBodyCarriesTheApprovedObjectExactly)
{
    SupportExecution e = binlogRetention();
    // The first statement holds a CRLF and a literal backslash-n, and the second holds "ë", U+2028
    // and an LF; the row counts are 1 and -1. The expected body writes CR as \r, LF as \n and a
    // backslash as \\.
    e.change = ApprovedChange{"host:3306",
                              "rwn_online",
                              {{"UPDATE t SET a='x\r\ny=\\n' WHERE id=1", 1},
                               {QString::fromUtf8("DELETE FROM t WHERE nama='Zoë\u2028' -- ;\nAND id=2"), -1}}};
    e.changeHash = ChangeHash(e.change);
    const QString body = SupportRecordBody(e, "andi", kDay);
    EXPECT_TRUE(body.contains("\r\nServer=host:3306\r\nDatabase=rwn_online\r\n"
                              "Statement 1=UPDATE t SET a='x\\r\\ny=\\\\n' WHERE id=1\r\n"
                              "Baris Statement 1=1\r\n"))
        << body.toStdString();
    EXPECT_TRUE(body.contains("\r\nHash Perubahan=" + e.changeHash + "\r\nNama User=ANDI"));
    // The appended "Alasan=ok" line checks that the parser accepts lines after the hash and user
    // name.
    const BodyChange back = ApprovedChangeOfBody(body + "\r\nAlasan=ok");
    EXPECT_TRUE(back.present);
    EXPECT_TRUE(back.problem.isEmpty()) << back.problem.toStdString();
    EXPECT_EQ(back.change, e.change);
    EXPECT_EQ(back.hash, e.changeHash);
}

// Free texts become one body value each: a subject, a reason or a name
// cannot start a line of its own, so it cannot add a statement or a hash.
TEST(SupportRecord, FreeTextsCannotAddBodyLines)
{
    // The fake text tries every separator in turn (CRLF, LF, CR, U+2028), each followed by a key
    // the parser reads: a statement, its row count, the hash and the server.
    const QString fake = "x\r\nStatement 2=DELETE FROM t WHERE 1\nBaris Statement 2=-1\rHash Perubahan=00" +
                         QString(QChar(0x2028)) + "Server=elsewhere";
    SupportExecution e = binlogRetention();
    e.transaction = fake;
    e.description = fake;
    e.rfmLine = fake;
    e.actionWord = fake;
    e.change = ApprovedChange{"srv", "db", {{"UPDATE t SET a=1 WHERE id=1", 1}}};
    e.changeHash = ChangeHash(e.change);
    // BodyValue encodes the reason the same way the body encodes its own free texts.
    const QString body = SupportRecordBody(e, fake, kDay) + "\r\nAlasan=" + BodyValue(fake);
    const BodyChange back = ApprovedChangeOfBody(body);
    EXPECT_TRUE(back.problem.isEmpty()) << back.problem.toStdString();
    EXPECT_EQ(back.change, e.change);
    EXPECT_EQ(back.hash, e.changeHash);
    // Every LF left in the body is part of a CRLF, so no bare separator from the free texts
    // survives.
    EXPECT_EQ(body.count("\r\n"), body.count(u'\n'));
}

// Lines a body cannot be read from leave nothing to approve.
TEST(SupportRecord, UnreadableChangeLinesAreNamed)
{
    const QString head = "Server=s\r\nDatabase=d\r\n";
    const struct {
        QString body;
        const char* problem;
    } cases[] = {
        {head + "Statement 1=a\r\nBaris Statement 1=1\r\nStatement 1=b\r\nBaris Statement 1=1",
         "baris Statement 1 ganda"},
        {head + "Statement 2=a\r\nBaris Statement 2=1", "statement 1 tidak lengkap"},
        {head + "Statement 1=a\\q\r\nBaris Statement 1=1", "teks Statement 1 tidak terbaca"},
        {head + "Statement 1=a\r\nBaris Statement 1=x", "jumlah Baris Statement 1 tidak terbaca"},
        {"Statement 1=a\r\nBaris Statement 1=1", "server atau database tidak disebut"},
    };
    // The cases in order: a statement number given twice, statement 2 without statement 1, the
    // unknown escape "\q", a row count that is not a number, and no Server or Database line.
    for (const auto& c : cases)
        EXPECT_EQ(ApprovedChangeOfBody(c.body).problem, QString::fromUtf8(c.problem)) << c.body.toStdString();
    // A body with no change lines at all has no change present, which is distinct from a present
    // but unreadable one.
    EXPECT_FALSE(ApprovedChangeOfBody("Transaksi=x\r\nNama User=A").present);
}

// Characters that print nothing or reorder the text around them are shown
// by their code, so a statement cannot look like another.
TEST(SupportRecord, TheApproverSeesHiddenCharactersByTheirCode)
{
    // A right-to-left override, a zero-width space and a tag character are each shown as <U+XXXX>;
    // the tab and the CRLF stay as they are.
    const QString text = QString::fromUtf8("UPDATE t SET a='x\u202e' WHERE id=1 /*\u200b*/\t--\U000E0041\r\nAND b=2");
    EXPECT_EQ(StatementAsShown(text),
              QString::fromUtf8("UPDATE t SET a='x<U+202E>' WHERE id=1 /*<U+200B>*/\t--<U+E0041>\r\nAND b=2"));
    // Visible letters outside ASCII (accented, CJK, emoji) are left untouched.
    EXPECT_EQ(StatementAsShown(QString::fromUtf8("Zoë 漢字 😀")), QString::fromUtf8("Zoë 漢字 😀"));
}

} // namespace
