/*
 * Tests the texts produced for saving support changes under approval: the request that
 * SupportApprovalRequest builds, the body from ApprovalRequestBody, and the support log, activity
 * and BPR user-log rows. tableSave gives one update-and-delete Change on a table, whose
 * ApprovedChange names the server, the database and each statement with its expected row count,
 * and whose hash comes from ChangeHash over that ApprovedChange. Each test alters a copy of it.
 */
#include "support/SupportSaveTexts.h"

#include "foundation/db/BprLink.h"

#include <gtest/gtest.h>

using namespace tvx;

namespace {

// kDay is formatted in the texts as "05 Januari 2024".
const QDateTime kDay(QDate(2024, 1, 5), QTime(0, 0));

Change tableSave()
{
    Change s;
    s.table = "rwn_online.hari_libur";
    s.rfmNumber = "RFM-2401-001";
    s.rfmSubject = "Koreksi hari libur";
    s.actions = "Update,Delete";
    s.auditTrail = "UPDATE rwn_online.hari_libur SET keterangan = 'A' >> 'B' WHERE id = '5';"
                   "DELETE FROM rwn_online.hari_libur WHERE id = '6';";
    s.script = "UPDATE rwn_online.hari_libur SET keterangan = 'B' WHERE id = '5';"
               "DELETE FROM rwn_online.hari_libur WHERE id = '6';";
    s.expected.rows = {1, 1};
    s.approvedChange = ApprovedChange{"db1:3306",
                                      "rwn_online",
                                      {{"UPDATE rwn_online.hari_libur SET keterangan = 'B' WHERE id = '5'", 1},
                                       {"DELETE FROM rwn_online.hari_libur WHERE id = '6'", 1}}};
    // The hash is taken from approvedChange, so the expected body below recomputes it the same
    // way.
    s.hash = ChangeHash(s.approvedChange);
    return s;
}

TEST(SupportSaveTexts, RequestNamesTheTableTheActionsAndTheRfm)
{
    // With no link passed, the request carries a null link. It only asks for approval and carries
    // no SQL to execute.
    const AuthorisedRequest r = SupportApprovalRequest(tableSave());
    const SupportExecution& e = r.execution;
    EXPECT_EQ(r.link, nullptr);
    EXPECT_EQ(e.caption, "Permintaan Otorisasi Support Table rwn_online.hari_libur (Update,Delete)");
    EXPECT_EQ(e.memo, "Support Table rwn_online.hari_libur (Update,Delete)");
    EXPECT_EQ(r.title, "Support Table rwn_online.hari_libur, No. RFM=RFM-2401-001 Koreksi hari libur");
    EXPECT_EQ(e.processName, "Proses Simpan");
    EXPECT_TRUE(e.executeSql.isEmpty()); // the shared execution only asks for the approval
    EXPECT_TRUE(r.approvalOnly);
    // In the body the audit trail's "=" becomes "::", while the statements keep "=". Each
    // statement is numbered with its row count, a summary line counts rows per statement, and the
    // user name is uppercased.
    EXPECT_EQ(ApprovalRequestBody(r, r.change, "officer", kDay),
              "Transaksi=Support Table rwn_online.hari_libur\r\n"
              "Tanggal Transaksi=05 Januari 2024\r\n"
              "Action SQL=Update,Delete\r\n"
              "No. RFM=RFM-2401-001 Koreksi hari libur\r\n"
              "Keterangan=Support Table rwn_online.hari_libur Update,Delete\r\n"
              "Script Audit Trail SQL =UPDATE rwn_online.hari_libur SET keterangan :: 'A' >> 'B' "
              "WHERE id :: '5';DELETE FROM rwn_online.hari_libur WHERE id :: '6';\r\n"
              "Server=db1:3306\r\n"
              "Database=rwn_online\r\n"
              "Statement 1=UPDATE rwn_online.hari_libur SET keterangan = 'B' WHERE id = '5'\r\n"
              "Baris Statement 1=1\r\n"
              "Statement 2=DELETE FROM rwn_online.hari_libur WHERE id = '6'\r\n"
              "Baris Statement 2=1\r\n"
              "Jumlah Baris=1 baris per statement (2 statement)\r\n"
              "Hash Perubahan=" +
                  ChangeHash(tableSave().approvedChange) +
                  "\r\n"
                  "Nama User=OFFICER");
}

TEST(SupportSaveTexts, QueryModeAndBprConnectionChangeTheNames)
{
    struct Case {
        bool queryMode;
        bool bpr;
        const char* table;
        const char* actions;
        const char* caption;
    };
    // Cases: query mode, or an empty table name even outside query mode, gives "Query". A BPR
    // connection inserts its uppercased database in brackets. Empty actions still leave "()".
    const Case cases[] = {
        {true, false, "", "Update", "Permintaan Otorisasi Support Query (Update)"},
        {true, false, "", "", "Permintaan Otorisasi Support Query ()"},
        {false, false, "", "Insert", "Permintaan Otorisasi Support Query (Insert)"},
        {false, true, "rwn_cabang2.parameter", "Insert",
         "Permintaan Otorisasi Support [RWN_CABANG2] Table rwn_cabang2.parameter (Insert)"},
        {true, true, "", "Delete", "Permintaan Otorisasi Support [RWN_CABANG2] Query (Delete)"},
    };
    for (const Case& c : cases) {
        Change s;
        s.queryMode = c.queryMode;
        s.bpr = c.bpr;
        s.bprDatabase = "rwn_cabang2";
        s.table = c.table;
        s.actions = c.actions;
        BprLink link;
        const AuthorisedRequest r = SupportApprovalRequest(s, &link);
        EXPECT_EQ(r.execution.caption, c.caption);
        // The request returns the link only for a BPR change.
        EXPECT_EQ(r.link, c.bpr ? &link : nullptr); // the core ignores the link
    }
}

TEST(SupportSaveTexts, TitleIsCutAt200Characters)
{
    Change s = tableSave();
    // A 300-character subject pushes the title past the limit, and it is cut to exactly 200
    // characters.
    s.rfmSubject = QString(300, u'x');
    const QString title = SupportApprovalRequest(s).title;
    EXPECT_EQ(title.size(), 200);
    EXPECT_TRUE(title.startsWith("Support Table rwn_online.hari_libur, No. RFM=RFM-2401-001 xxx"));
}

TEST(SupportSaveTexts, LogRowsQuoteEveryValue)
{
    Change s = tableSave();
    // The script already holds doubled quotes and backslashes, and the log row doubles each of
    // them again inside its own literal.
    s.script = "UPDATE t SET a = 'O''Brien \\\\ é' WHERE id = '1';";
    // Fields are separated by "  ,", only otorisasi is backquoted, and every value, the ids
    // included, is quoted.
    EXPECT_EQ(SupportLogRow(s, "rwn_online", "2", "3"),
              "INSERT INTO rwn_online.log_support SET aksi = 'Update,Delete'  ,tabel = "
              "'rwn_online.hari_libur'  ,sql_excute = 'UPDATE t SET a = ''O''''Brien \\\\\\\\ é'' "
              "WHERE id = ''1'';'  ,no_rfm = 'RFM-2401-001'  ,`otorisasi`='2'  ,userid = '3';");

    // The activity line embeds the audit trail as it stands, with no quoting.
    const QString activity = SupportActivityLine(s, kDay);
    EXPECT_EQ(activity, "Support Table rwn_online.hari_libur, Tanggal=05 Januari 2024, keterangan=" + s.auditTrail +
                            ", no_rfm = 'RFM-2401-001'");
    // The BPR user log always names fr_SupportTable, stamps NOW(), and doubles the quotes in ket.
    EXPECT_EQ(SupportBprUserLogRow("rwn_cabang2", "officer", "a='b'", "10.1.1.5", "1.0.3.5"),
              "INSERT INTO rwn_cabang2.user_log (user,kd_menu,waktu,ket,ip,AppVer) VALUES "
              "('officer','fr_SupportTable', NOW(),'a=''b''','10.1.1.5','1.0.3.5');");
}

} // namespace
