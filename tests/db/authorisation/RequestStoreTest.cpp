#include "authorisation/RequestStore.h"

#include "DemoSession.h"

#include "config/Session.h"
#include "util/Cipher.h"

#include <QDate>

#include <gtest/gtest.h>

using namespace tvx;

namespace {

class RequestStoreTest : public test::DemoSession {
protected:
    void SetUp() override
    {
        DemoSession::SetUp();
        loginAs("officer");
    }
    void TearDown() override
    {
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
    EXPECT_EQ(scalar("SELECT CONCAT(user_id,'|',modul,'|',ip,'|',otorisasi,'|',tgl) FROM "
                     "flg_otorisasi WHERE id=" + row.id),
              "2|SIMPAN_TRANSAKSI_SUPPORT|NA|0|" + Var().SystemDate.date().toString(Qt::ISODate));
    EXPECT_EQ(scalar("SELECT pesan FROM flg_otorisasi WHERE id=" + row.id), row.pesan);
    EXPECT_EQ(core.poll(row.id), Decision::Pending);

    const QString filter = "\"SIC\", \"CUTI\"";
    EXPECT_EQ(core.pendingFor("2", filter, Var().SystemDate), row.id);
    EXPECT_EQ(core.pendingFor("4", filter, Var().SystemDate), "");
    EXPECT_EQ(core.pendingFor("2", filter, Var().SystemDate.addDays(-1)), "");
    EXPECT_EQ(core.pendingFor("2", "\"SIMPAN_TRANSAKSI_SUPPORT\"", Var().SystemDate), "");

    ASSERT_TRUE(core.reject(row.id, "Nilai salah; cek 'lagi'"));
    EXPECT_EQ(core.poll(row.id), Decision::Rejected);
    EXPECT_EQ(core.rejectionReason(row.id), "Nilai salah; cek 'lagi'");
    EXPECT_EQ(core.pendingFor("2", filter, Var().SystemDate), "");
}

TEST_F(RequestStoreTest, WithdrawingNeverRemovesADecision)
{
    const RequestRow pending = newRow(core);
    ASSERT_TRUE(core.insertPending(pending));
    const RequestRow decided = newRow(core);
    ASSERT_TRUE(core.insertPending(decided));
    ASSERT_NE(pending.id, decided.id);
    ASSERT_TRUE(core.approve(decided.id));

    EXPECT_TRUE(core.withdrawQuoted(pending.id));
    EXPECT_TRUE(core.withdraw(decided.id));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM flg_otorisasi WHERE id=" + pending.id), "0");
    EXPECT_EQ(core.poll(decided.id), Decision::Approved);
}

TEST_F(RequestStoreTest, OnTheSpotApprovalIsWrittenDecided)
{
    const RequestRow row = newRow(core);
    ASSERT_TRUE(core.insertApprovedOnTheSpot(row));
    EXPECT_EQ(scalar("SELECT CONCAT(modul,'|',otorisasi) FROM flg_otorisasi WHERE id=" + row.id),
              "CTK|1");
}

TEST_F(RequestStoreTest, PasswordCountsOnlyWhenExactlyOneUserMatches)
{
    EXPECT_TRUE(core.passwordMatches("2", "officer", "  kadivit123 "));
    EXPECT_FALSE(core.passwordMatches("2", "officer", "officer123"));
    EXPECT_FALSE(core.passwordMatches("2", "officer", ""));
    Var().UserLogin = "kadivit";
    EXPECT_TRUE(core.passwordMatches("", "kadivit", "kadivit123"));
    // A second bpr_user with the same name and password makes the count 2.
    run("INSERT INTO bpr_user (user_id, user_name, `password`, nama_lengkap, kode_kantor) "
        "VALUES (9901, 'kadivit', MD5('kadivit123'), 'KEMBAR', '001')");
    EXPECT_FALSE(core.passwordMatches("", "kadivit", "kadivit123"));
    run("DELETE FROM bpr_user WHERE user_id=9901");
}

TEST(ForeignBody, OtherApplicationsBodiesBecomeLines)
{
    EXPECT_EQ(ConvertForeignBody("{nama_pegawai: 'Budi', jenis_cuti: 'Tahunan'}"),
              "nama pegawai=Budi\r\njenis cuti=Tahunan");
    EXPECT_EQ(ConvertForeignBody("Transaksi=x_y"), "Transaksi=x_y");
}

TEST(PasswordDigest, CoreAndBprAgreeOnAsciiAndDifferBeyondIt)
{
    EXPECT_EQ(PasswordDigest("abc", false), PasswordDigest("abc", true));
    EXPECT_EQ(PasswordDigest("abc", false), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_NE(PasswordDigest(QString::fromUtf8("é"), false), PasswordDigest(QString::fromUtf8("é"), true));
}

} // namespace
