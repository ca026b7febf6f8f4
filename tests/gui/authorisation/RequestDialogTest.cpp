/*
 * Exercises the requester's dialog, Tfr_OtorisasiCetak: which authorisers it offers, what it
 * refuses to send, and how it waits for and reads a decision. makeDialog fills the fields a caller
 * sets. A test then picks an authoriser and clicks btlb_Save to write a pending flg_otorisasi row
 * and start polling, or btlb_Print to approve on the spot through a confirmation dialog. Tag()
 * gives the outcome: 0 nothing sent, 1 waiting, 2 approved, 3 rejected. Tests play the approver by
 * editing the row, then call Timer1Timer to poll.
 */
#include "AuthorisationFixture.h"
#include "RecordingHttpServer.h"

#include "authorisation/Tfr_KonfirmasiOtorisasi.h"
#include "authorisation/Tfr_OtorisasiCetak.h"
#include "foundation/config/Session.h"
#include "foundation/db/BprLink.h"

#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

using namespace tvx;
using namespace tvx::test;

namespace {

// The dialog shows this warning each time it is shown, before any choice is made.
const QString kShowWarning = "Maaf, Transaksi tidak dapat dilanjutkan..!\r\nTransaksi ini "
                             "membutuhkan otoritasi pihak berwenang !";

class RequestDialog : public AuthorisationFixture {
protected:
    void SetUp() override
    {
        AuthorisationFixture::SetUp();
        loginAs("officer");
    }

    std::unique_ptr<Tfr_OtorisasiCetak> makeDialog()
    {
        auto d = std::make_unique<Tfr_OtorisasiCetak>();
        d->Label2->setText("Alasan Otorisasi");
        d->setWindowTitle("Permintaan Otorisasi Execute Flush Table");
        d->alasan->setPlainText("Execute Flush Table >> CALL rwn_online.sp_flush_lock();");
        d->OtorisasiModul = "SIMPAN_TRANSAKSI_SUPPORT";
        d->OtorisasiAmountType = "O";
        d->OtorisasiTitle = "Execute Flush Table";
        d->OtorisasiBody = "Transaksi=Execute Flush Table\r\nNama User=OFFICER";
        return d;
    }

    static QStringList approvers(const Tfr_OtorisasiCetak& d)
    {
        QStringList names;
        for (int i = 0; i < d.cb_otorisator->count(); ++i)
            names << d.cb_otorisator->itemText(i);
        return names;
    }

    // findText returns -1 for a name that is not listed, which leaves nothing chosen.
    static void choose(Tfr_OtorisasiCetak& d, const QString& name)
    {
        d.cb_otorisator->setCurrentIndex(d.cb_otorisator->findText(name));
    }
};

// The footer reads the same on the core form and on the form of another
// installation: "Refresh", "Otorisasi", "Kirim", "Batal".
TEST_F(RequestDialog, BothFormsKeepTheirButtonsInOnePlace)
{
    // Collects the captions of the footer's visible push buttons in layout order; hidden buttons
    // do not count.
    auto order = [](Tfr_OtorisasiCetak& d) {
        QStringList shown;
        QLayout* footer = d.PanelFooter->layout();
        for (int i = 0; i < footer->count(); ++i) {
            auto* b = qobject_cast<QPushButton*>(footer->itemAt(i)->widget());
            if (b && !b->isHidden())
                shown << b->text();
        }
        return shown;
    };
    const QStringList expected = {"Refresh", "Otorisasi", "Kirim", "Batal"};
    Tfr_OtorisasiCetak core;
    EXPECT_EQ(order(core), expected);
    BprLink link;
    // The form for another installation is built over a BprLink.
    Tfr_OtorisasiCetakBPR other(link);
    EXPECT_EQ(order(other), expected);
}

TEST_F(RequestDialog, ListsOnlyUsableAuthorisersAndWarnsAtEveryShow)
{
    auto d = makeDialog();
    d->show();
    EXPECT_EQ(approvers(*d), (QStringList{"direktur", "kadivit", "pincab", "spvops"}));
    EXPECT_EQ(m_notifier->texts(NoticeWarning), QStringList{kShowWarning});
    d->close();

    // Each change takes one authoriser away: kadivit expires today, pincab is blocked, and user 4
    // loses the right for this module.
    run("UPDATE bpr_user SET tgl_expired = CURDATE() WHERE user_name='kadivit'");
    run("UPDATE bpr_user SET flg_block = 1 WHERE user_name='pincab'");
    run("DELETE FROM bpr_user_otorisasi WHERE user_id=4 AND jenis='SIMPAN_TRANSAKSI_SUPPORT'");
    auto again = makeDialog();
    again->show();
    const QStringList listed = approvers(*again);
    // Restored right after the list is read, so the users are back to normal whatever the
    // assertions find.
    run("UPDATE bpr_user SET tgl_expired = '2099-12-31' WHERE user_name='kadivit'");
    run("UPDATE bpr_user SET flg_block = 0 WHERE user_name='pincab'");
    run("INSERT INTO bpr_user_otorisasi VALUES (4, 'SIMPAN_TRANSAKSI_SUPPORT')");
    EXPECT_EQ(listed, QStringList{"direktur"}); // user 2090 is listed whatever its level
    // The warning appeared again at the second show.
    EXPECT_EQ(m_notifier->texts(NoticeWarning), (QStringList{kShowWarning, kShowWarning}));
    again->close();
}

TEST_F(RequestDialog, TheRequesterIsNeverOfferedAndCannotChooseThemselves)
{
    // An official asking for a change of their own: kadivit is not offered.
    loginAs("kadivit");
    auto d = makeDialog();
    d->show();
    EXPECT_FALSE(approvers(*d).contains("kadivit"));
    EXPECT_TRUE(approvers(*d).contains("spvops"));

    // Put back on the list by hand, the choice is still refused, on the
    // spot and for a sent request alike, and nothing is written.
    d->cb_otorisator->addItem("kadivit", "2");
    choose(*d, "kadivit");
    d->btlb_Print->click();
    // Both the on-the-spot button and the send button refuse the self choice.
    d->btlb_Save->click();
    EXPECT_EQ(m_notifier->texts(NoticeWarning),
              (QStringList{kShowWarning, kSelfApprovalRefused, kSelfApprovalRefused}));
    EXPECT_TRUE(newRequests().isEmpty());
    // Tag stays 0, because nothing was sent.
    EXPECT_EQ(d->Tag(), 0);
    d->close();
}

TEST_F(RequestDialog, BlankAuthoriserOrReasonWritesNothing)
{
    auto d = makeDialog();
    d->show();
    // First click, with no authoriser chosen.
    d->btlb_Save->click();
    choose(*d, "kadivit");
    // Then an authoriser but an empty reason; each case is refused with its own warning.
    d->alasan->clear();
    d->btlb_Save->click();
    EXPECT_EQ(m_notifier->texts(NoticeWarning),
              (QStringList{kShowWarning, "Maaf, Nama User Otorisator masih kosong...!",
                           "Maaf, Alasan Otorisasi masih kosong...!"}));
    EXPECT_TRUE(newRequests().isEmpty());
    EXPECT_EQ(d->Tag(), 0);
    d->close();
}

TEST_F(RequestDialog, SentRequestWaitsAndReadsTheApproval)
{
    auto d = makeDialog();
    d->show();
    choose(*d, "kadivit");
    d->btlb_Save->click();
    EXPECT_EQ(d->Tag(), 1);
    EXPECT_EQ(d->status->text(), "Menunggu Otorisasi...");
    EXPECT_FALSE(d->btlb_Save->isEnabled());
    EXPECT_TRUE(d->btlb_Cancel->isEnabled());
    EXPECT_TRUE(d->Timer1->isActive());
    // The row is pending for approver 2.
    EXPECT_EQ(newRequests(), QStringList{"SIMPAN_TRANSAKSI_SUPPORT|2|0"});
    // The stored body is OtorisasiBody plus an Alasan line carrying the reason text.
    EXPECT_EQ(scalar("SELECT pesan FROM flg_otorisasi WHERE id=" + d->cIDCetak),
              "Transaksi=Execute Flush Table\r\nNama User=OFFICER\r\nAlasan=Execute Flush Table >> "
              "CALL rwn_online.sp_flush_lock();");

    // A poll while the row is still 0 changes nothing.
    d->Timer1Timer();
    EXPECT_EQ(d->Tag(), 1);
    EXPECT_TRUE(d->Timer1->isActive());
    // The test plays the approver by writing the decision straight into the row.
    run("UPDATE flg_otorisasi SET otorisasi=1 WHERE id=" + d->cIDCetak);
    d->Timer1Timer();
    EXPECT_EQ(d->Tag(), 2);
    EXPECT_EQ(d->status->text(), "Otorisasi DISETUJUI...");
    // Once approved, the cancel button turns into the continue button.
    EXPECT_EQ(d->btlb_Cancel->text(), "Lanjut");
    EXPECT_FALSE(d->Timer1->isActive());
    EXPECT_EQ(d->ChosenApproverId(), "2");
    d->btlb_Cancel->click(); // "Lanjut" closes without a question
    EXPECT_FALSE(d->isVisible());
}

TEST_F(RequestDialog, RejectionAppendsTheReasonToTheMemo)
{
    auto d = makeDialog();
    d->show();
    choose(*d, "spvops");
    d->btlb_Save->click();
    // A rejection with a reason in keterangan.
    run("UPDATE flg_otorisasi SET otorisasi=2, keterangan='Belum ada RFM' WHERE id=" + d->cIDCetak);
    d->Timer1Timer();
    EXPECT_EQ(d->Tag(), 3);
    EXPECT_EQ(d->status->text(), "Otorisasi DITOLAK...");
    // The reason is appended to the memo under a separator line.
    EXPECT_TRUE(d->alasan->toPlainText().endsWith("\n\n----- Ditolak dengan alasan -----\nBelum ada RFM"));
    d->close();
}

TEST_F(RequestDialog, CancelWhileWaitingThenNoKeepsTheDialogForANewRequest)
{
    auto d = makeDialog();
    d->show();
    choose(*d, "kadivit");
    d->btlb_Save->click();
    const QString first = d->cIDCetak;
    // Answers No to the cancel question.
    m_notifier->answerNext(false);
    d->btlb_Cancel->click();
    EXPECT_EQ(m_notifier->questions, QStringList{"Yakin membatalkan Permintaan Otorisasi ?"});
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(d->Tag(), 1);
    EXPECT_TRUE(d->btlb_Save->isEnabled());
    EXPECT_TRUE(d->cb_otorisator->isEnabled());
    EXPECT_TRUE(d->status->text().isEmpty());
    // The sent row is deleted even though the dialog stays open, and the form returns to idle for
    // a new request.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM flg_otorisasi WHERE id=" + first), "0");

    d->btlb_Save->click();
    // A fresh send gets a new id.
    EXPECT_NE(d->cIDCetak, first);
    EXPECT_EQ(newRequests(), QStringList{"SIMPAN_TRANSAKSI_SUPPORT|2|0"});
    // Closing while waiting asks again, and Yes withdraws the new row too.
    m_notifier->answerNext(true);
    d->close();
    EXPECT_FALSE(d->isVisible());
    EXPECT_TRUE(newRequests().isEmpty());
}

TEST_F(RequestDialog, OnTheSpotApprovalWritesOneCtkRowAndNoPush)
{
    // A local server records any push. NEW_NOTIF_OTORISASI points at it and kadivit gets a token,
    // so a push would show up in http.requests.
    RecordingHttpServer http;
    run("UPDATE `user` SET fcm_token='tok-kadivit' WHERE user_id=2");
    run("REPLACE INTO parameter (id, `value`) VALUES ('NEW_NOTIF_OTORISASI', '" + http.url() + "')");
    Var().OtorisasiAndroid = "YA";
    auto d = makeDialog();
    d->show();
    choose(*d, "kadivit");
    QString promptedFor;
    m_modal->onNext([&](QDialog& dialog) {
        auto& confirm = static_cast<Tfr_KonfirmasiOtorisasi&>(dialog);
        // On the spot, the confirm dialog offers no reject and runs no countdown.
        EXPECT_FALSE(confirm.btlb_Cancel->isEnabled());
        EXPECT_FALSE(confirm.Timer1->isActive());
        // Read while the dialog is open: the chosen authoriser's id, which the password is checked
        // against.
        promptedFor = OtorisasiApproverId;
        confirm.btlb_Save->click();
    });
    m_notifier->inputNext(QString("kadivit123"));
    d->btlb_Print->click();
    EXPECT_EQ(promptedFor, "2");
    EXPECT_EQ(d->Tag(), 2);
    EXPECT_EQ(d->status->text(), "Otorisasi DISETUJUI...");
    // The on-the-spot approval writes a single row with module CTK, already approved.
    EXPECT_EQ(newRequests(), QStringList{"CTK|2|1"});
    EXPECT_TRUE(scalar("SELECT pesan FROM flg_otorisasi WHERE id=" + d->cIDCetak)
                    .endsWith("\r\nAlasan Otorisasi=Execute Flush Table >> CALL rwn_online.sp_flush_lock();"));
    // No push went out, even though phone authorisation is on.
    EXPECT_TRUE(http.requests.isEmpty());
    d->close();
    run("UPDATE `user` SET fcm_token='' WHERE user_id=2");
}

TEST_F(RequestDialog, PushGoesOutOnlyWhenPhoneAuthorisationIsOn)
{
    RecordingHttpServer http;
    run("UPDATE `user` SET fcm_token='tok-kadivit' WHERE user_id=2");
    run("REPLACE INTO parameter (id, `value`) VALUES ('NEW_NOTIF_OTORISASI', '" + http.url() + "')");
    // Sends once with phone authorisation off and once with it on; a Yes to the close question
    // withdraws each request.
    for (const char* setting : {"TIDAK", "YA"}) {
        Var().OtorisasiAndroid = setting;
        auto d = makeDialog();
        d->show();
        choose(*d, "kadivit");
        d->btlb_Save->click();
        m_notifier->answerNext(true);
        d->close();
    }
    run("UPDATE `user` SET fcm_token='' WHERE user_id=2");
    // Only the YA round sent a push.
    ASSERT_EQ(http.requests.size(), 1);
    // The form body starts after the blank line that ends the HTTP headers.
    const QByteArray body = http.requests[0].mid(http.requests[0].indexOf("\r\n\r\n") + 4);
    // Spaces in the title may be encoded as %20 or as +.
    EXPECT_TRUE(body.startsWith("title=Execute%20Flush%20Table&body=") ||
                body.startsWith("title=Execute+Flush+Table&body="))
        << body.toStdString();
    EXPECT_TRUE(body.contains("&token=tok-kadivit&title=Notifikasi")) << body.toStdString();
}

TEST_F(RequestDialog, OnTheSpotWithoutDecisionReturnsToIdle)
{
    auto d = makeDialog();
    d->show();
    choose(*d, "kadivit");
    // The confirm dialog is closed without a decision.
    m_modal->onNext(ClickButton("btlb_Close"));
    d->btlb_Print->click();
    // The dialog is back to idle, and no row was written.
    EXPECT_EQ(d->Tag(), 0);
    EXPECT_TRUE(d->btlb_Save->isEnabled());
    EXPECT_TRUE(newRequests().isEmpty());
    d->close();
}

} // namespace
