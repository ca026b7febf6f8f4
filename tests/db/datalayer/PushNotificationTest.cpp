/*
 * Checks SendPushNotification. It looks up the user's fcm_token, adds token, title and type after
 * the caller's fields, and posts them as a URL-encoded form to the address in NEW_NOTIF_OTORISASI,
 * here a recording HTTP server. SetUp adds one user whose token needs encoding and one with a
 * blank token. A missing token or being offline counts as success without a request; a failing
 * status, an empty address or an unreachable host gives false.
 */
#include "CoreFixture.h"

#include "RecordingHttpServer.h"
#include "foundation/net/PushNotification.h"

using namespace tvx;
using namespace tvx::test;

namespace {

class PushNotification : public CoreFixture {
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        admin().execute("INSERT INTO dl_core.`user` (user_id,`user`,`password`,nama,kd_cabang,fcm_token) VALUES "
                        "(30,'boss','','Boss','001','tok+1/x y'),(31,'nophone','','Staff','001','  ')");
        // Pointing the parameter at the recording server makes every post land in m_http.requests.
        admin().execute("INSERT INTO dl_core.parameter (id,`value`) VALUES ('NEW_NOTIF_OTORISASI','" + m_http.url() +
                        "')");
    }
    RecordingHttpServer m_http;
    // The values hold &, = and %, so the body shows each one percent-encoded.
    const QStringList kFields = {"title=Permintaan Otorisasi", "body=Saldo & sisa = 100%", "id_otorisasi=7"};
};

TEST_F(PushNotification, TheFormIsPostedWithTheFieldsInOrder)
{
    EXPECT_TRUE(SendPushNotification(kFields, "30", "7"));
    ASSERT_EQ(m_http.requests.size(), 1);
    const QByteArray request = m_http.requests.first();
    // The head ends at the first empty line; the body follows the four bytes of CRLFCRLF.
    const qsizetype end = request.indexOf("\r\n\r\n");
    const QByteArray head = request.left(end);
    EXPECT_TRUE(head.startsWith("POST /api/notif.php HTTP/1.1\r\n")) << head.toStdString();
    EXPECT_TRUE(head.contains("\r\nContent-Type: application/x-www-form-urlencoded")) << head.toStdString();
    EXPECT_TRUE(head.contains("\r\nAccept: text/html, */*\r\n")) << head.toStdString();
    EXPECT_TRUE(head.contains("\r\nUser-Agent: Mozilla/3.0 (compatible; Indy Library)\r\n")) << head.toStdString();
    // Caller fields come first in their order, then token, a fixed title and the type. Spaces
    // become + and reserved characters become percent codes, e.g. the token's + and / become %2B
    // and %2F.
    EXPECT_EQ(request.mid(end + 4), "title=Permintaan+Otorisasi&body=Saldo+%26+sisa+%3D+100%25&id_otorisasi=7"
                                    "&token=tok%2B1%2Fx+y&title=Notifikasi+Pindara+Online&type=otorisasi");
    // SetUp inserted neither parameter, so sending is expected to leave both in place.
    EXPECT_EQ(admin().scalar("SELECT `value` FROM dl_core.parameter WHERE id='PHP_ANDROID_NEW'"),
              "/api/npc/sen_notifikasi.php");
    EXPECT_EQ(admin().scalar("SELECT COUNT(*) FROM dl_core.parameter WHERE id='WEB_ANDROID'"), "1");
}

TEST_F(PushNotification, NothingIsSentWithoutTokenOrOffline)
{
    // User 31 has only blanks as token, and user 99 does not exist. Both return true without a
    // request, as does being offline.
    EXPECT_TRUE(SendPushNotification(kFields, "31", "7"));
    EXPECT_TRUE(SendPushNotification(kFields, "99", "7"));
    m_pc->online = false;
    EXPECT_TRUE(SendPushNotification(kFields, "30", "7"));
    EXPECT_TRUE(m_http.requests.isEmpty());
}

TEST_F(PushNotification, FailuresOfTheRequestAreReportedAsFalse)
{
    // A 500 status makes the call false even though the request arrived.
    m_http.status = "500 Internal Server Error";
    EXPECT_FALSE(SendPushNotification(kFields, "30", "7"));
    EXPECT_EQ(m_http.requests.size(), 1);

    admin().execute("UPDATE dl_core.parameter SET `value`='' WHERE id='NEW_NOTIF_OTORISASI'");
    EXPECT_FALSE(SendPushNotification(kFields, "30", "7"));
    // An empty address, or one with no server listening, fails before any request reaches the
    // recorder, which still holds just one.
    admin().execute("UPDATE dl_core.parameter SET `value`='http://127.0.0.1:1/x' WHERE id='NEW_NOTIF_OTORISASI'");
    EXPECT_FALSE(SendPushNotification(kFields, "30", "7"));
    EXPECT_EQ(m_http.requests.size(), 1);
}

} // namespace
