/*
 * Tests RequestStore against the live flg_otorisasi table, walking a request from its pending
 * insert through an approver's decision to the requester's poll. Each test builds rows with
 * newRow, which takes an id from the store and records it so TearDown deletes it. The standalone
 * tests at the end cover the pure helpers: the module-filter quoting, the conversion of foreign
 * bodies and the password digest.
 */
#include "authorisation/RequestStore.h"

#include "DemoSession.h"

#include "foundation/config/Session.h"
#include "foundation/util/Cipher.h"

#include <QDate>

#include <gtest/gtest.h>

using namespace tvx;

namespace {

// Every row id handed out by newRow lands in m_rows, so rows a test leaves behind are removed even
// when the test fails part way.
class RequestStoreTest : public test::DemoSession {
protected:
    void SetUp() override
    {
        DemoSession::SetUp();
        loginAs("officer");
    }
    void TearDown() override
    {
        // Ids are recorded before insertPending runs, so an id whose insert never happened just
        // deletes nothing here.
        for (const QString& id : std::as_const(m_rows))
            run("DELETE FROM rwn_online.flg_otorisasi WHERE id=" + id);
        DemoSession::TearDown();
    }

    RequestRow newRow(const RequestStore& store, const QString& approver = "2")
    {
        RequestRow row;
        row.id = store.nextId();
        m_rows << row.id;
        row.userId = approver;
        row.modul = "SIMPAN_TRANSAKSI_SUPPORT";
        // The apostrophe and backslash test that insertPending stores the body exactly as given;
        // the check on pesan after the insert compares it unchanged.
        row.pesan = "Transaksi=Execute Flush Table\r\nNama User=OFFICER\r\nAlasan=O'Brien \\ kunci";
        row.subject = "Execute Flush Table";
        row.tgl = Var().SystemDate;
        row.jam = store.serverTime();
        return row;
    }

    QStringList m_rows;
    RequestStore core{AuthorisationTarget::Core()};
};

TEST_F(RequestStoreTest, PendingRowTravelsToTheApproverAndBack)
{
    const RequestRow row = newRow(core);
    ASSERT_FALSE(row.id.isEmpty());
    ASSERT_TRUE(row.jam.isValid());
    ASSERT_TRUE(core.insertPending(row));
    // A pending row has ip NA, otorisasi 0 and the session's system date as tgl.
    EXPECT_EQ(scalar("SELECT CONCAT(user_id,'|',modul,'|',ip,'|',otorisasi,'|',tgl) FROM "
                     "flg_otorisasi WHERE id=" +
                     row.id),
              "2|SIMPAN_TRANSAKSI_SUPPORT|NA|0|" + Var().SystemDate.date().toString(Qt::ISODate));
    EXPECT_EQ(scalar("SELECT pesan FROM flg_otorisasi WHERE id=" + row.id), row.pesan);
    EXPECT_EQ(core.poll(row.id, "2", row.modul), Decision::Pending);

    // The filter names modules that pendingFor leaves out. The row's SIMPAN_TRANSAKSI_SUPPORT is
    // not among SIC and CUTI, so it is found for approver 2 on the system date. Another approver,
    // the previous day, or a filter naming that module all give "".
    const QString filter = "\"SIC\", \"CUTI\"";
    EXPECT_EQ(core.pendingFor("2", filter, Var().SystemDate), row.id);
    EXPECT_EQ(core.pendingFor("4", filter, Var().SystemDate), "");
    EXPECT_EQ(core.pendingFor("2", filter, Var().SystemDate.addDays(-1)), "");
    EXPECT_EQ(core.pendingFor("2", "\"SIMPAN_TRANSAKSI_SUPPORT\"", Var().SystemDate), "");

    // The reason, with its semicolon and quotes, comes back unchanged from rejectionReason, and
    // the rejected row no longer shows as pending.
    ASSERT_EQ(core.reject(row.id, "Nilai salah; cek 'lagi'"), DecisionWrite::Written);
    EXPECT_EQ(core.poll(row.id, "2", row.modul), Decision::Rejected);
    // The requester reads only its own row: same id, approver and module.
    EXPECT_EQ(core.poll(row.id, "4", row.modul), Decision::Pending);
    EXPECT_EQ(core.poll(row.id, "2", "CTK"), Decision::Pending);
    EXPECT_EQ(core.rejectionReason(row.id), "Nilai salah; cek 'lagi'");
    EXPECT_EQ(core.pendingFor("2", filter, Var().SystemDate), "");
}

// withdrawQuoted deletes the pending row. withdraw on an approved row still returns true, but the
// row stays and polls as Approved.
TEST_F(RequestStoreTest, WithdrawingNeverRemovesADecision)
{
    const RequestRow pending = newRow(core);
    ASSERT_TRUE(core.insertPending(pending));
    const RequestRow decided = newRow(core);
    ASSERT_TRUE(core.insertPending(decided));
    ASSERT_NE(pending.id, decided.id);
    ASSERT_EQ(core.approve(decided.id), DecisionWrite::Written);

    EXPECT_TRUE(core.withdrawQuoted(pending.id));
    EXPECT_TRUE(core.withdraw(decided.id));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM flg_otorisasi WHERE id=" + pending.id), "0");
    EXPECT_EQ(core.poll(decided.id, "2", decided.modul), Decision::Approved);
}

// Only the first decision is written. Later approve or reject calls report AlreadyDecided, and
// keterangan stays NULL (shown as "-").
TEST_F(RequestStoreTest, ADecisionIsWrittenOnceAndTheSecondDeciderIsTold)
{
    const RequestRow row = newRow(core);
    ASSERT_TRUE(core.insertPending(row));
    EXPECT_EQ(core.approve(row.id), DecisionWrite::Written);
    // A second copy (or approver) rejecting, or approving again, changes nothing.
    EXPECT_EQ(core.reject(row.id, "terlambat"), DecisionWrite::AlreadyDecided);
    EXPECT_EQ(core.approve(row.id), DecisionWrite::AlreadyDecided);
    EXPECT_EQ(scalar("SELECT CONCAT(otorisasi,'|',IFNULL(keterangan,'-')) FROM flg_otorisasi WHERE id=" + row.id),
              "1|-");
    // A withdrawn request cannot be decided either.
    const RequestRow gone = newRow(core);
    ASSERT_TRUE(core.insertPending(gone));
    ASSERT_TRUE(core.withdraw(gone.id));
    // After withdraw has deleted the row, approve finds nothing pending and also reports
    // AlreadyDecided.
    EXPECT_EQ(core.approve(gone.id), DecisionWrite::AlreadyDecided);
}

TEST_F(RequestStoreTest, AFailedRequestInsertGivesTheServersError)
{
    RequestRow row = newRow(core);
    ASSERT_TRUE(core.insertPending(row));
    QString error;
    // Reusing an id makes the insert fail, and the error text is the server's own duplicate-key
    // message.
    EXPECT_FALSE(core.insertPending(row, &error)); // the same id again
    EXPECT_TRUE(error.contains("Duplicate entry")) << error.toStdString();
}

TEST_F(RequestStoreTest, TheModuleFilterIsAListOfQuotedItemsNeverSqlText)
{
    struct Case {
        const char* filter;
        const char* list;
    };
    // Items may be double-quoted, single-quoted or bare, separated by commas. Each comes out
    // single-quoted and joined by ", ", and an empty filter gives ''. The hostile string has no
    // comma, so it stays one item with every quote doubled.
    const Case cases[] = {
        {"\"SIC\", \"CUTI\", \"LEMBUR\"", "'SIC', 'CUTI', 'LEMBUR'"},
        {"'SIC','CUTI'", "'SIC', 'CUTI'"},
        {"SIC, IJIN ABSEN", "'SIC', 'IJIN ABSEN'"},
        {"", "''"},
        {"'X'); UPDATE flg_otorisasi SET otorisasi='1'; SELECT (1",
         "'''X''); UPDATE flg_otorisasi SET otorisasi=''1''; SELECT (1'"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QuotedModuleList(c.filter), c.list) << c.filter;

    // The injection value of the setting leaves every request as it was.
    const RequestRow row = newRow(core);
    ASSERT_TRUE(core.insertPending(row));
    // This string would approve every pending row if it reached the SQL as text; the count check
    // shows the new row is still at otorisasi 0.
    const QString hostile = "'X'); UPDATE flg_otorisasi SET otorisasi='1' WHERE otorisasi='0'; SELECT (1";
    EXPECT_NO_THROW(core.pendingFor("2", hostile, Var().SystemDate));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM flg_otorisasi WHERE id=" + row.id + " AND otorisasi=0"), "1");
}

TEST_F(RequestStoreTest, OnTheSpotApprovalIsWrittenDecided)
{
    const RequestRow row = newRow(core);
    // The row is stored as CTK with otorisasi 1, whatever module the passed row carries.
    ASSERT_TRUE(core.insertApprovedOnTheSpot(row));
    EXPECT_EQ(scalar("SELECT CONCAT(modul,'|',otorisasi) FROM flg_otorisasi WHERE id=" + row.id), "CTK|1");
}

TEST_F(RequestStoreTest, PasswordCountsOnlyWhenExactlyOneUserMatches)
{
    // The entered password is trimmed before comparing, and an empty password never matches.
    EXPECT_TRUE(core.passwordMatches("2", "officer", "  kadivit123 "));
    EXPECT_FALSE(core.passwordMatches("2", "officer", "officer123"));
    EXPECT_FALSE(core.passwordMatches("2", "officer", ""));
    Var().UserLogin = "kadivit";
    EXPECT_TRUE(core.passwordMatches("", "kadivit", "kadivit123"));
    // A second bpr_user with the same name and password makes the count 2.
    run("INSERT INTO bpr_user (user_id, user_name, `password`, nama_lengkap, kode_kantor) "
        "VALUES (9901, 'kadivit', MD5('kadivit123'), 'KEMBAR', '001')");
    // With two bpr_user rows sharing the name and password, the match is refused.
    EXPECT_FALSE(core.passwordMatches("", "kadivit", "kadivit123"));
    run("DELETE FROM bpr_user WHERE user_id=9901");
}

TEST(ForeignBody, OtherApplicationsBodiesBecomeLines)
{
    // Brace bodies of key: 'value' pairs become CRLF-joined key=value lines with underscores in
    // keys turned into spaces. A body already in line form is left as is.
    EXPECT_EQ(ConvertForeignBody("{nama_pegawai: 'Budi', jenis_cuti: 'Tahunan'}"),
              "nama pegawai=Budi\r\njenis cuti=Tahunan");
    EXPECT_EQ(ConvertForeignBody("Transaksi=x_y"), "Transaksi=x_y");
}

TEST(PasswordDigest, CoreAndBprAgreeOnAsciiAndDifferBeyondIt)
{
    EXPECT_EQ(PasswordDigest("abc", false), PasswordDigest("abc", true));
    // For ASCII input both modes give the plain MD5 hex of the text. The flag changes the result
    // only for non-ASCII characters such as é.
    EXPECT_EQ(PasswordDigest("abc", false), "9098b617171e5464c43a69093fed6963");
    EXPECT_NE(PasswordDigest(QString::fromUtf8("é"), false), PasswordDigest(QString::fromUtf8("é"), true));
}

} // namespace
