// The report to the IT unit: "Email to IT" sends the findings of the fields
// as they stand, as a run's Yes does.

#include "EodPanelFixture.h"

#include "RecordingHttpServer.h"

#include "foundation/config/Session.h"
#include "foundation/net/PushNotification.h"
#include "foundation/util/Dates.h"

#include <QComboBox>
#include <QPushButton>
#include <QRegularExpression>

namespace tvx::test {
namespace {

// Sets up the panel on branch 002 for 2026-12-11. Push tokens are given to users 1, 2 and 2090,
// user 2 gets 2090 as its parent, and push notifications go to a local recording server, so the
// pushed requests can be read back.
class EodReport : public EodPanelFixture {
protected:
    void SetUp() override
    {
        EodPanelFixture::SetUp();
        cleanUpNewRows("rwn_online", "sys_pesan");
        keepTable("rwn_online", "user");
        keepTable("rwn_online", "parameter");
        // Each token is "tok-" plus the user id; for example, user 2 gets "tok-2", so
        // pushedTokens() shows which users were notified.
        run("UPDATE rwn_online.`user` SET fcm_token = CONCAT('tok-', user_id) WHERE user_id IN (1, 2, 2090)");
        run("UPDATE rwn_online.`user` SET user_id_induk = 2090 WHERE user_id = 2");
        // The notification endpoint parameter points at m_http, so the push requests are recorded
        // and not sent anywhere else.
        run("UPDATE rwn_online.parameter SET `value` = '" + m_http.url() + "' WHERE id = 'NEW_NOTIF_OTORISASI'");
        Var().ItUserId = "2";
        openPanel();
        setDate({2026, 12, 11});
        selectKey("002");
    }
    // The token of each push request, in order.
    QStringList pushedTokens()
    {
        QStringList tokens;
        for (const QByteArray& r : m_http.requests) {
            // The body starts after the blank line that ends the HTTP headers. Its fields are
            // split on '&', and each token value is taken as written.
            const QByteArray body = r.mid(r.indexOf("\r\n\r\n") + 4);
            for (const QByteArray& field : body.split('&'))
                if (field.startsWith("token="))
                    tokens << QString::fromLatin1(field.mid(6));
        }
        return tokens;
    }
    RecordingHttpServer m_http;
};

// The findings in the order the panel lists them, one CRLF-ended line each, as the amounts set in
// the test produce them.
const QString kFindings = "Saldo RAB=Belum Nol...!\r\n"
                          "Nominatif Kredit dengan Neraca Kredit=TIDAK BALANCE...!\r\n"
                          "Neraca Aktiva dengan Pasiva=TIDAK BALANCE...!\r\n"
                          "Nominatif Hutang Antar Kantor dengan Neraca Hutang Antar Kantor=TIDAK BALANCE...!\r\n";

} // namespace

TEST_F(EodReport, EmailToItSendsTheFindingsAsTheDefinedMessage)
{
    struct Case {
        const char* what;
        const char* android;
        const char* email;
        QStringList tokens;
        const char* recipients;
    };
    // The first case has push on and the user's own address; the second has push off and no
    // address, so only the IT address remains.
    const QList<Case> cases = {
        {"push on",
         "YA",
         "admin@bprvarunesa.co.id",
         {"tok-1", "tok-2", "tok-2090"},
         "it.support@bprvarunesa.co.id, admin@bprvarunesa.co.id"},
        {"push off, no address of the user", "TIDAK", "", {}, "it.support@bprvarunesa.co.id"},
    };
    // Differences in the order of the findings: RAB first, then the pairs
    // with the balance sheet after ayda.
    m_panel->setAmount("jml_neraca_hak", 7);
    m_panel->setAmount("jml_neraca_aktiva", 1);
    m_panel->setAmount("jml_nominatif_kre", 2);
    // A RAB of -3 is not zero, which gives the "Saldo RAB=Belum Nol" line that leads the findings.
    m_panel->setAmount("jml_rab", -3);
    const QString kantor = m_panel->cb_kantor->currentText();
    const QString subject = "Cek Control Panel - Proses Tutup Hari Tanggal 11 Desember 2026 " + kantor;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from nothing: no recorded requests, no questions, no earlier report
        // rows, so exactly one new row is expected.
        m_http.requests.clear();
        m_notifier->questions.clear();
        run("DELETE FROM rwn_online.sys_pesan WHERE subject LIKE 'Cek Control Panel%'");
        Var().OtorisasiAndroid = c.android;
        Var().UserEmail = c.email;
        // Answers Yes to the question about reporting to the IT unit.
        m_notifier->answerNext(true);
        m_panel->bt_email_it->click();
        EXPECT_EQ(m_notifier->questions, QStringList{kFindings + "Laporankan hal ini ke Unit IT via email ?"});
        const ResultSet rs =
            admin().select("SELECT user_id, subject, pesan, email_to, via_email, flg_aktif FROM rwn_online.sys_pesan "
                           "WHERE subject LIKE 'Cek Control Panel%'");
        ASSERT_EQ(rs.rows.size(), 1);
        const QVariantList& row = rs.rows.first();
        EXPECT_EQ(row[0].toString(), "0");
        EXPECT_EQ(row[1].toString(), subject);
        const QString body = row[2].toString();
        // The third CRLF-separated line holds the time of sending. The test checks only its
        // HH:MM:SS shape, then splices the value back into the expected body.
        const QString jam = body.section("\r\n", 2, 2).mid(QString("Jam     : ").size());
        EXPECT_TRUE(QRegularExpression("^\\d\\d:\\d\\d:\\d\\d$").match(jam).hasMatch()) << jam.toStdString();
        // The findings appear twice: once after the branch line, and again after "Pesan System :".
        EXPECT_EQ(body,
                  "Cek Control Panel - Proses Tutup Hari\r\nTanggal : 11 Desember 2026\r\nJam     : " + jam +
                      "\r\nCabang  : " + kantor + "\r\n\r\n" + kFindings +
                      "User : admin\r\nPesan System : " + kFindings +
                      "\r\nEmail ini dikirim menggunakan TVX Support :: Sistem Support BPR Varunesa\r\n\r\n"
                      "Email ini terkirim karena adanya selisih Antara Nominatif dan Neraca, Mohon Bantuan untuk dicek"
                      "\r\n\r\nTerima Kasih");
        EXPECT_EQ(row[3].toString(), c.recipients);
        EXPECT_EQ(row[4].toString(), "1");
        EXPECT_EQ(row[5].toString(), "1");
        // With push on, three tokens are pushed in user order 1, 2, 2090; with push off, none.
        EXPECT_EQ(pushedTokens(), c.tokens);
    }
}

TEST_F(EodReport, PushNoticeCarriesTitleAndFindings)
{
    Var().OtorisasiAndroid = "YA";
    m_panel->setAmount("jml_nominatif_ppka", 1);
    m_notifier->answerNext(true);
    m_panel->bt_email_it->click();
    // One request for each user that has a token; the first request goes to tok-1.
    ASSERT_EQ(m_http.requests.size(), 3);
    const QByteArray r = m_http.requests.first();
    const QByteArray body = r.mid(r.indexOf("\r\n\r\n") + 4);
    const QString head = "Cek EOD 11 Desember 2026 " + m_panel->cb_kantor->currentText();
    // The fields are compared in their encoded order, and the title field appears twice with two
    // different values.
    EXPECT_EQ(body,
              EncodeFormFields({"title=" + head,
                                "body=" + head + "\r\nNominatif PPKA dengan Neraca PPKA=TIDAK BALANCE...!\r\n",
                                "id_otorisasi=0", "token=tok-1", "title=Notifikasi Pindara Online", "type=otorisasi"}));
}

TEST_F(EodReport, NothingToReportWhenEverythingBalances)
{
    // No amount was changed, so everything balances: there is only a notice, no question is asked
    // and no sys_pesan row is written.
    m_panel->bt_email_it->click();
    EXPECT_EQ(m_notifier->texts(1), QStringList{"Semua Pos BALANCE, tidak ada selisih yang perlu dilaporkan...!"});
    EXPECT_TRUE(m_notifier->questions.isEmpty());
    EXPECT_TRUE(newRows("rwn_online", "sys_pesan", "id").isEmpty());
}

} // namespace tvx::test
