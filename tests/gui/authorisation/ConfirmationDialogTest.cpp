/*
 * Drives the approver's confirmation dialog, Tfr_KonfirmasiOtorisasi, by hand. Each test builds
 * one, feeds it a request body or a change review, and then clicks its buttons or calls
 * Timer1Timer itself. It reads the result from the widgets and from Tag(), where 1 is undecided, 2
 * approved and 3 rejected. Password prompts and message boxes are answered ahead of time through
 * m_notifier->inputNext and m_modal->onNext, so each answer must be queued before the click that
 * raises it. The fixture logs in as kadivit and puts AUTO_CLOSE_OTORISASI back to 10 after each
 * test, because the countdown test rewrites it.
 */
#include "AuthorisationFixture.h"

#include "authorisation/ChangeReview.h"
#include "authorisation/SupportRecord.h"
#include "authorisation/Tfr_KonfirmasiOtorisasi.h"
#include "foundation/config/Session.h"
#include "foundation/db/ApprovedScript.h"
#include "foundation/db/Tdm_bpr1.h"
#include "widgets/KeyValueList.h"

#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include <gtest/gtest.h>

using namespace tvx;
using namespace tvx::test;

namespace {

class ConfirmationDialog : public AuthorisationFixture {
protected:
    void SetUp() override
    {
        AuthorisationFixture::SetUp();
        // Most tests type kadivit123, which passes only while kadivit is the user whose password
        // is checked.
        loginAs("kadivit");
    }
    void TearDown() override
    {
        // Restores the countdown length that the countdown test overwrites, before the base
        // fixture's own cleanup runs.
        run("REPLACE INTO parameter (id, `value`) VALUES ('AUTO_CLOSE_OTORISASI', '10')");
        AuthorisationFixture::TearDown();
    }

    // Ticks until the dialog closes; the number of ticks it took.
    static int ticksUntilClosed(Tfr_KonfirmasiOtorisasi& d)
    {
        int ticks = 0;
        // The 100-tick cap ends the loop if the dialog never closes, so the count fails instead of
        // hanging. Ticks are driven by calling Timer1Timer directly rather than by waiting on the
        // real timer.
        while (d.isVisible() && ticks < 100) {
            d.Timer1Timer();
            ++ticks;
        }
        return ticks;
    }
};

TEST_F(ConfirmationDialog, ShowsTheBodyAsNamesAndValues)
{
    Tfr_KonfirmasiOtorisasi d;
    // Each line is split at its first "=" into a name and a value; the value "SET x :: 1;" is
    // shown with its "::" unchanged.
    d.SetRequestText("Transaksi=Execute Apply 7 hari\r\nScript Audit Trail SQL =SET x :: 1;");
    EXPECT_EQ(d.windowTitle(), "Form Konfirmasi Otorisasi");
    ASSERT_EQ(d.lst_data_konfirmasi->rowCount(), 2);
    // The name keeps its trailing space, so nothing is trimmed around the "=".
    EXPECT_EQ(d.lst_data_konfirmasi->item(1, 0)->text(), "Script Audit Trail SQL ");
    EXPECT_EQ(d.lst_data_konfirmasi->item(1, 1)->text(), "SET x :: 1;");
    // A dialog that has only been filled, and never answered, reads Tag 1.
    EXPECT_EQ(d.Tag(), 1);
    // Every name fits its column on one line; the column is at least 150.
    const QFontMetrics fm(d.lst_data_konfirmasi->font());
    EXPECT_GE(d.lst_data_konfirmasi->columnWidth(0), 150);
    // The widest name must fit with 8 pixels to spare, so it shows whole on one line.
    EXPECT_LT(fm.horizontalAdvance("Script Audit Trail SQL "), d.lst_data_konfirmasi->columnWidth(0) - 8);
}

TEST_F(ConfirmationDialog, CountdownClosesUndecidedAtTheTickAfterZero)
{
    struct Case {
        const char* setting;
        int ticks;
        const char* lastCaption;
    };
    // Each case gives the stored setting, the total ticks to close including the first manual
    // tick, and the caption at close. Setting 3 shows "Keluar (3)" after the first tick and closes
    // on the 4th. A blank setting falls back to 10, so " " behaves like "10": 11 ticks in all.
    for (const Case c : {Case{"10", 11, "Keluar (0)"}, Case{"3", 4, "Keluar (0)"}, Case{" ", 11, "Keluar (0)"}}) {
        run(QString("REPLACE INTO parameter (id, `value`) VALUES ('AUTO_CLOSE_OTORISASI', '%1')").arg(c.setting));
        Tfr_KonfirmasiOtorisasi d;
        d.show();
        // Started so that isActive() can later show that the close stopped it; the ticks
        // themselves still come from direct Timer1Timer calls.
        d.Timer1->start();
        d.Timer1Timer();
        EXPECT_EQ(d.btlb_Close->text(), QString(c.setting).trimmed().isEmpty() ? QString("Keluar (10)")
                                                                               : "Keluar (" + QString(c.setting) + ")");
        // The first manual tick plus the helper's count; for setting 10 that is 1 + 10 = 11.
        EXPECT_EQ(1 + ticksUntilClosed(d), c.ticks) << c.setting;
        EXPECT_EQ(d.btlb_Close->text(), c.lastCaption);
        EXPECT_FALSE(d.Timer1->isActive());
        // Closing on the countdown leaves the request undecided.
        EXPECT_EQ(d.Tag(), 1);
    }
}

TEST_F(ConfirmationDialog, TheMouseStopsTheCountdownForGood)
{
    Tfr_KonfirmasiOtorisasi d;
    d.show();
    d.Timer1->start();
    d.Timer1Timer();
    // Once the mouse enters, the timer stops and the caption drops its count, so the dialog no
    // longer closes by itself.
    d.FormMouseEnter();
    EXPECT_FALSE(d.Timer1->isActive());
    EXPECT_EQ(d.btlb_Close->text(), "Keluar");
}

TEST_F(ConfirmationDialog, RightPasswordApprovesOrRejects)
{
    {
        Tfr_KonfirmasiOtorisasi d;
        d.show();
        // The password is padded with spaces and still approves, so the typed text is trimmed
        // before the check.
        m_notifier->inputNext(QString(" kadivit123 "));
        d.btlb_Save->click();
        EXPECT_EQ(d.Tag(), 2);
        EXPECT_FALSE(d.isVisible());
    }
    {
        Tfr_KonfirmasiOtorisasi d;
        d.show();
        // A rejection needs a reason, so it is filled before the click to let the password prompt
        // be reached.
        d.alasan->setPlainText("Tidak sesuai");
        m_notifier->inputNext(QString("kadivit123"));
        d.btlb_Cancel->click();
        EXPECT_EQ(d.Tag(), 3);
        EXPECT_FALSE(d.isVisible());
    }
    // Each decision asked for the password exactly once.
    EXPECT_EQ(m_notifier->prompts, (QStringList{"Password", "Password"}));
}

TEST_F(ConfirmationDialog, WrongPasswordKeepsConfirmOpenButEndsReject)
{
    Tfr_KonfirmasiOtorisasi confirm;
    confirm.show();
    m_notifier->inputNext(QString("salah"));
    // The wrong-password message box is answered in advance; otherwise the click would wait on it.
    m_modal->onNext(PressMessageBoxButton(QMessageBox::Ok));
    confirm.btlb_Save->click();
    EXPECT_TRUE(confirm.isVisible());
    // A wrong password on Confirm keeps the dialog open and undecided, so the approver can try
    // again.
    EXPECT_EQ(confirm.Tag(), 1);
    EXPECT_EQ(m_modal->texts, QStringList{"Salah Password: Password salah !"});

    confirm.alasan->setPlainText("Tidak sesuai");
    m_notifier->inputNext(std::nullopt); // a cancelled prompt is an empty password
    m_modal->onNext(PressMessageBoxButton(QMessageBox::Ok));
    // A failed reject, unlike a failed confirm, closes the dialog, and it stays undecided.
    confirm.btlb_Cancel->click();
    EXPECT_FALSE(confirm.isVisible());
    EXPECT_EQ(confirm.Tag(), 1);
}

TEST_F(ConfirmationDialog, TheSameNameTwiceCountsAsWrong)
{
    // A second bpr_user row with the same name and password makes the name match two users, and
    // the check then refuses the password.
    run("INSERT INTO bpr_user (user_id, user_name, `password`, nama_lengkap, kode_kantor) "
        "VALUES (9902, 'kadivit', MD5('kadivit123'), 'KEMBAR', '001')");
    Tfr_KonfirmasiOtorisasi d;
    d.show();
    m_notifier->inputNext(QString("kadivit123"));
    m_modal->onNext(PressMessageBoxButton(QMessageBox::Ok));
    d.btlb_Save->click();
    // The duplicate is removed right after the click, so later tests see a single kadivit.
    run("DELETE FROM bpr_user WHERE user_id=9902");
    EXPECT_EQ(d.Tag(), 1);
    EXPECT_TRUE(d.isVisible());
    d.close();
}

TEST_F(ConfirmationDialog, ThreeWrongPasswordsCloseThePromptAndEachIsLogged)
{
    cleanUpNewRows("rwn_online", "user_log");
    Tfr_KonfirmasiOtorisasi d;
    d.show();
    // Each attempt queues a different wrong password and the OK for its message box; the dialog is
    // still open before the third attempt.
    for (int attempt = 1; attempt <= 3; ++attempt) {
        EXPECT_TRUE(d.isVisible()) << attempt;
        m_notifier->inputNext(QString("tebak") + QString::number(attempt));
        m_modal->onNext(PressMessageBoxButton(QMessageBox::Ok));
        d.btlb_Save->click();
    }
    // The third wrong password closes the dialog without a decision.
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.Tag(), 1); // undecided
    // Each failure adds one user_log row that carries the attempt number.
    const QStringList logged = newRows("rwn_online", "user_log", "CONCAT(`user`,'|',kd_menu,'|',ket)");
    ASSERT_EQ(logged.size(), 3);
    EXPECT_EQ(logged[2], "kadivit|fr_KonfirmasiOtorisasi|Password otorisasi salah (3) untuk user kadivit");
    for (const QString& row : logged)
        EXPECT_FALSE(row.contains("tebak")); // never the typed text
}

TEST_F(ConfirmationDialog, OnTheSpotChecksTheChosenAuthoriser)
{
    Tfr_KonfirmasiOtorisasi d;
    // OtorisasiApproverId decides whose password is checked, so kadivit's own password is refused
    // and spvops's is accepted.
    OtorisasiApproverId = "4"; // spvops, while kadivit is logged in
    d.show();
    m_notifier->inputNext(QString("kadivit123"));
    m_modal->onNext(PressMessageBoxButton(QMessageBox::Ok));
    d.btlb_Save->click();
    EXPECT_EQ(d.Tag(), 1);
    m_notifier->inputNext(QString("spvops123"));
    // No message box is queued this time, because the right password raises none.
    d.btlb_Save->click();
    EXPECT_EQ(d.Tag(), 2);
}

// The approver reads the statements back from the stored request, one per
// row exactly as they will run (line breaks and "=" as they are), with the
// rows each must change; the body's own lines of the change are not listed
// as names and values.
TEST_F(ConfirmationDialog, ShowsTheStatementsAsTheyRunAndRefusesADifferentHash)
{
    SupportExecution e;
    e.actionWord = "Update";
    e.transaction = "Support Query";
    e.description = e.transaction;
    e.auditSql = "UPDATE parameter SET value = 'x'\r\n  WHERE id = 'A';DELETE FROM parameter WHERE id = 'B';";
    e.listExecuteSql = false;
    // The change is built from the audit SQL on the core connection; {1, 0} are the row counts the
    // two statements must change, which show up in column 2 below.
    e.change = ApprovedChangeOn(CreateDataModule().MyCon2, e.auditSql, {1, 0});
    // The hash covers the change and is written into the body, where the dialog compares it with
    // the statements it reads back.
    e.changeHash = ChangeHash(e.change);
    const QString body = SupportRecordBody(e, "officer", Var().SystemDate) + "\r\nAlasan=Support Query";

    Tfr_KonfirmasiOtorisasi d;
    d.SetRequestText(body);
    d.SetChangeReview(ReviewBodyChange(AuthorisationTarget::Core(), body));
    // Two statements, split at ";", with the "\r\n" inside the first kept as written.
    ASSERT_EQ(d.lst_statement->rowCount(), 2);
    EXPECT_EQ(d.lst_statement->item(0, 1)->text(), "UPDATE parameter SET value = 'x'\r\n  WHERE id = 'A'");
    EXPECT_EQ(d.lst_statement->item(0, 2)->text(), "1");
    EXPECT_EQ(d.lst_statement->item(1, 1)->text(), "DELETE FROM parameter WHERE id = 'B'");
    EXPECT_EQ(d.lst_statement->item(1, 2)->text(), "0");
    EXPECT_EQ(d.lbl_statement->text(), "Statement yang dijalankan (dari permintaan tersimpan)");
    EXPECT_TRUE(d.lbl_hash->text().startsWith("Hash Perubahan " + e.changeHash + " cocok dengan permintaan"));
    EXPECT_TRUE(d.btlb_Save->isEnabled());
    // No name/value row is a key of the approved change; of that data, only the hash is still
    // listed.
    for (int r = 0; r < d.lst_data_konfirmasi->rowCount(); ++r)
        EXPECT_FALSE(IsApprovedChangeKey(d.lst_data_konfirmasi->key(r))) << d.lst_data_konfirmasi->key(r).toStdString();
    EXPECT_EQ(d.lst_data_konfirmasi->value("Hash Perubahan"), e.changeHash);

    // A body whose statement differs from its hash: shown as it stands,
    // and "Confirm" refuses without asking for the password.
    const QString edited = QString(body).replace("id = 'B'", "id <> 'B'");
    Tfr_KonfirmasiOtorisasi t;
    t.SetRequestText(edited);
    t.SetChangeReview(ReviewBodyChange(AuthorisationTarget::Core(), edited));
    EXPECT_EQ(t.lst_statement->item(1, 1)->text(), "DELETE FROM parameter WHERE id <> 'B'");
    // The mismatch disables Confirm and puts the refusal text in lbl_hash.
    EXPECT_FALSE(t.btlb_Save->isEnabled());
    const QString refusal = "Maaf, statement tidak sesuai dengan hash permintaan; otorisasi tidak dapat diberikan...!";
    EXPECT_EQ(t.lbl_hash->text(), refusal);
    // Calling the handler directly, past the disabled button, still refuses and warns with the
    // same text, and the decision stays undecided.
    t.btlb_SaveClick();
    EXPECT_EQ(t.Tag(), 1);
    EXPECT_EQ(m_notifier->texts(NoticeWarning).last(), refusal);

    // A request for another database is not approved here either.
    const QString elsewhere = QString(body).replace("\r\nDatabase=rwn_online\r\n", "\r\nDatabase=rwn_cabang2\r\n");
    // A body that names rwn_cabang2 is reported as aimed at a different database on the same
    // server as the core one.
    EXPECT_EQ(ReviewBodyChange(AuthorisationTarget::Core(), elsewhere).problem,
              "permintaan untuk " + e.change.server + "/rwn_cabang2, bukan " + e.change.server + "/rwn_online");
}

} // namespace
