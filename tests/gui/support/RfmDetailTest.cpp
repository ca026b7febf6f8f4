/*
 * Checks the RFM detail screen in two layers. First, the condition strings that RfmListConditions
 * and RfmSummaryConditions build for a staff or head view of one month, and how requester ids are
 * read from the install setting. Then, on the live screen: tile counts and tile clicks are
 * compared with direct queries, Refresh must return to the logged-in user, and Change PIC must
 * write, refuse or report as it should. The fixture pins the screen's clock to 10:00 on the
 * server's date, because the demo tickets are dated in that month. directCount rebuilds the list's
 * conditions and directSummary the tiles' conditions in plain SQL, and both group ids with
 * byStatus.
 */
#include "ScreenFixture.h"

#include "foundation/config/InstallSettings.h"
#include "foundation/config/Session.h"
#include "foundation/db/Tdm_bpr1.h"
#include "support/RfmDetailSql.h"
#include "support/RfmTile.h"
#include "support/SupportScreens.h"
#include "support/Tfr_RFMChangePIC.h"
#include "support/Tfr_RFMDetail.h"
#include "widgets/DataGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include <gtest/gtest.h>

namespace tvx::test {
namespace {

// Requester positions whose tickets reach a head, the empty position included. Used by the
// expected head strings and by the direct queries.
const QString kPositions = "us.`jabatan` IN (\"\",\"BRANCH MANAGER\",\"DEPARTMENT HEAD\",\"HEAD COLLECTOR\","
                           "\"PIMPINAN CABANG\",\"UNIT HEAD OPERATIONAL DEVELOPMENT\")";

TEST(RfmDetailConditions, StaffAndHeadViewsOfAMonthEndingOnItsLastSecond)
{
    // Staff view of February 2024. The period ends on the 29th because 2024 is a leap year.
    // Requester ids go straight into the IN list, and the staff list keeps only ASSIGNED tickets.
    RfmView staff{.pic = "3", .year = 2024, .month = 2, .head = false, .showDone = false, .requesterIds = "1792, 2015"};
    RfmConditions c = RfmListConditions(staff);
    EXPECT_EQ(c.where, "WHERE (rfm.request_type = 2   AND (rfm.`request_by` IN (1792, 2015) OR "
                       "rfm.approve_by > 0)) ");
    EXPECT_EQ(c.where2, " AND rfm.`assign_date` BETWEEN '2024-02-01 00:00:00' AND '2024-02-29 23:59:59' AND "
                        "rfm.assign_to='3'");
    EXPECT_EQ(c.having, "HAVING request_status='ASSIGNED'");

    // Head view of February 2023, ending on the 28th. The head sees tickets it received or
    // rejected in the month that have no PIC yet, plus, through where2's OR, tickets assigned to
    // it that month. With showDone on, the list keeps only REJECT, CONFIRMED and DONE.
    RfmView head{.pic = "2", .year = 2023, .month = 2, .head = true, .showDone = true, .requesterIds = "1792, 2015"};
    c = RfmListConditions(head);
    EXPECT_EQ(c.where, "WHERE (rfm.request_type = 2  AND (LOCATE('2', rfm.`receive_by`) > 0 OR "
                       "rfm.`reject_by`='2')  AND rfm.assign_to IS NULL  AND ((rfm.`receive_date` BETWEEN "
                       "'2023-02-01 00:00:00' AND '2023-02-28 23:59:59') OR (rfm.`reject_date` BETWEEN "
                       "'2023-02-01 00:00:00' AND '2023-02-28 23:59:59'))  AND " +
                           kPositions + ") ");
    EXPECT_EQ(c.where2, " OR (rfm.request_type=2  AND rfm.`assign_date` BETWEEN '2023-02-01 00:00:00' AND "
                        "'2023-02-28 23:59:59' AND rfm.assign_to='2')");
    EXPECT_EQ(c.having, "HAVING request_status IN (\"REJECT\",\"CONFIRMED\",\"DONE\")");

    // The counts have conditions of their own: with "Show Status = Done"
    // the head's count takes the list's; unticked, the tickets received by
    // the head and still waiting; the staff count every type-2 ticket
    // assigned in the month, approved or not.
    RfmConditions s = RfmSummaryConditions(head);
    EXPECT_EQ(s.where, c.where);
    EXPECT_EQ(s.where2, c.where2);
    EXPECT_TRUE(s.having.isEmpty());
    head.showDone = false;
    s = RfmSummaryConditions(head);
    // Unticked, the head counts tickets naming it in receive_by that have neither a receive date
    // nor a reject date, with no period applied to them.
    EXPECT_EQ(s.where, "WHERE (rfm.request_type = 2  AND (LOCATE('2', rfm.`receive_by`) > 0)  AND rfm.receive_date IS "
                       "NULL  AND rfm.reject_date IS NULL  AND " +
                           kPositions + ") ");
    EXPECT_EQ(s.where2, c.where2);
    s = RfmSummaryConditions(staff);
    EXPECT_EQ(s.where, "WHERE  rfm.request_type=2 ");
    EXPECT_EQ(s.where2, RfmListConditions(staff).where2);
    EXPECT_TRUE(s.having.isEmpty());

    // December ends on the 31st, and month 9 is zero-padded to 09.
    EXPECT_EQ(RfmPeriodTo(2024, 12), "'2024-12-31 23:59:59'");
    EXPECT_EQ(RfmPeriodFrom(2024, 9), "'2024-09-01 00:00:00'");
}

TEST(RfmDetailConditions, RequesterIdsComeFromTheSettingAsNumbersOnly)
{
    struct Case {
        const char* setting;
        const char* list;
    };
    // Items are trimmed and rejoined with ", ", and only items that are plain numbers survive, so
    // the third case keeps 7 alone. An empty setting gives NULL, so the IN list still has a value.
    for (const Case& c : {Case{"1792, 2015", "1792, 2015"}, Case{"2015", "2015"}, Case{"7,x, 8) OR 1=1 --", "7"},
                          Case{" 12 ,13 ", "12, 13"}, Case{"", "NULL"}})
        EXPECT_EQ(RfmRequesterList(c.setting), c.list) << c.setting;
    // The installed default is the same pair of ids that the staff expectations and directCount
    // use.
    EXPECT_EQ(InstallDefault("RfmRequesterIds"), "1792, 2015");
}

class RfmDetail : public ScreenFixture {
protected:
    void SetUp() override
    {
        ScreenFixture::SetUp();
        keepTable("ticket_support", "rfm_new_detail");
        // The tickets are dated in the server's current month.
        const QDate today = QDate::fromString(scalar("SELECT CURDATE()"), "yyyy-MM-dd");
        // Pinning the clock to today makes the screen's default year and month the month the
        // tickets are dated in. m_month keeps that month for the direct queries.
        m_pc->clock = QDateTime(today, QTime(10, 0));
        m_month = today;
        // Registers the support screens so that openAs can open "RFM Detail".
        RegisterSupportScreens();
    }
    std::unique_ptr<Tfr_RFMDetail> openAs(const QString& login)
    {
        // Login comes first, so that the surrounding connection and the screen both act for that
        // user.
        loginAs(login);
        CreateDataModule().ConnectSurrounding();
        return openScreen<Tfr_RFMDetail>("RFM Detail");
    }
    static void choosePic(Tfr_RFMDetail& s, const QString& userId)
    {
        // Setting the index alone is not relied on to reload: the change handler is called
        // explicitly to rebuild the view for this PIC.
        s.cb_userPIC->setCurrentIndex(s.cb_userPIC->findData(userId));
        s.cb_userPICPropertiesChange();
    }
    // Ticket ids per status counted directly, for the PIC and month.
    QMap<QString, QStringList> directCount(const QString& pic, bool head, const QDate& month)
    {
        // For February 2024 this gives '2024-02-01 00:00:00' to '2024-02-29 23:59:59', the same
        // bounds as RfmPeriodFrom and RfmPeriodTo.
        const QString from = month.toString("yyyy-MM-01 00:00:00");
        const QString to = QDate(month.year(), month.month(), month.daysInMonth()).toString("yyyy-MM-dd") + " 23:59:59";
        const QString assigned = "(rfm.request_type=2 AND rfm.assign_date BETWEEN '" + from + "' AND '" + to +
                                 "' AND rfm.assign_to='" + pic + "')";
        // Rebuilds the list conditions. A head sees its received or rejected, still unassigned
        // tickets from the listed positions, OR its own assigned ones. Staff see their assigned
        // tickets that were either requested by 1792 or 2015 or approved.
        const QString where = head ? "(rfm.request_type=2 AND (LOCATE('" + pic +
                                         "', rfm.receive_by) > 0 OR rfm.reject_by='" + pic +
                                         "') AND rfm.assign_to IS NULL AND (rfm.receive_date BETWEEN '" + from +
                                         "' AND '" + to + "' OR rfm.reject_date BETWEEN '" + from + "' AND '" + to +
                                         "') AND " + kPositions + ") OR " + assigned
                                   : assigned + " AND (rfm.request_by IN (1792, 2015) OR rfm.approve_by > 0)";
        // The user join is needed because kPositions filters on us.jabatan. Descending id order
        // must match the screen's order, since lists are compared element by element.
        const ResultSet rs =
            admin().select("SELECT rfm.request_status, rfm.id FROM ticket_support.rfm_new_detail rfm LEFT JOIN "
                           "ticket_support.`user` us ON us.user_id=rfm.request_by WHERE " +
                           where + " ORDER BY rfm.id DESC");
        return byStatus(rs);
    }
    // Ticket ids per status as the tiles count them (their own conditions).
    QMap<QString, QStringList> directSummary(const QString& pic, bool head, bool showDone, const QDate& month)
    {
        // With Show Done ticked, a head's tiles count by the list's conditions, as the condition
        // test above expects.
        if (head && showDone)
            return directCount(pic, head, month);
        const QString from = month.toString("yyyy-MM-01 00:00:00");
        const QString to = QDate(month.year(), month.month(), month.daysInMonth()).toString("yyyy-MM-dd") + " 23:59:59";
        const QString assigned = "(rfm.request_type=2 AND rfm.assign_date BETWEEN '" + from + "' AND '" + to +
                                 "' AND rfm.assign_to='" + pic + "')";
        // Unticked, a head counts the tickets received by it that are still waiting, plus its
        // assigned ones. Staff count every assigned ticket, with no approval check.
        const QString where = head ? "(rfm.request_type=2 AND LOCATE('" + pic +
                                         "', rfm.receive_by) > 0 AND "
                                         "rfm.receive_date IS NULL AND rfm.reject_date IS NULL AND " +
                                         kPositions + ") OR " + assigned
                                   : assigned;
        return byStatus(admin().select("SELECT rfm.request_status, rfm.id FROM ticket_support.rfm_new_detail rfm LEFT "
                                       "JOIN ticket_support.`user` us ON us.user_id=rfm.request_by WHERE " +
                                       where + " ORDER BY rfm.id DESC"));
    }
    static QMap<QString, QStringList> byStatus(const ResultSet& rs)
    {
        QMap<QString, QStringList> ids;
        for (const auto& row : rs.rows) {
            // The status is trimmed before it is used as a key. Every row also goes under Total,
            // so Total holds all ids and each status key holds only its own.
            ids[row[0].toString().trimmed()] << row[1].toString();
            ids["Total"] << row[1].toString();
        }
        return ids;
    }
    // The server's current month at SetUp; cases add months to it.
    QDate m_month;
};

// The tiles count by their own conditions and a click lists by the list's:
// an officer's tile counts an assigned ticket not yet approved, the head's
// (with "Show Status = Done" unticked) the incoming tickets waiting to be
// received, which the lists leave out.
TEST_F(RfmDetail, TilesCountTheirDefinedTicketsAndAClickListsThePicsTickets)
{
    struct Case {
        const char* login;
        const char* pic;
        bool head;
        int monthsAhead; // 1: a month without tickets
    };
    // The cases are the officer's own view, the head's own view, and the head looking at PIC 3,
    // which gives a staff view. Each is also run one month ahead, where no ticket is dated.
    const Case cases[] = {{"officer", "3", false, 0},
                          {"kadivit", "2", true, 0},
                          {"kadivit", "3", false, 0},
                          {"officer", "3", false, 1},
                          {"kadivit", "2", true, 1}};
    // Tile title paired with the byStatus key whose size it should show.
    const QList<QPair<QString, QString>> tiles = {{"Assigned", "ASSIGNED"},
                                                  {"Done (Need Confirm)", "CONFIRMED"},
                                                  {"Solved (Confirm by user)", "DONE"},
                                                  {"Reject", "REJECT"},
                                                  {"Total", "Total"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.login) + " pic " + c.pic + " +" + std::to_string(c.monthsAhead));
        auto screen = openAs(c.login);
        EXPECT_EQ(screen->objectName(), "fr_RFMDetail");
        choosePic(*screen, c.pic);
        const QDate month = m_month.addMonths(c.monthsAhead);
        screen->cb_tahun->setValue(month.year());
        // The month combo is zero-based, so March is index 2. The handler is then called once to
        // reload with both year and month.
        screen->cb_bulan->setCurrentIndex(month.month() - 1);
        screen->cb_userPICPropertiesChange();
        // head follows the chosen PIC, not the login: the head choosing PIC 3 gets a staff view.
        EXPECT_EQ(screen->View().head, c.head);

        const QMap<QString, QStringList> expected = directCount(c.pic, c.head, month);
        // Show Done is never ticked in this test, so the tiles are expected to count by the
        // unticked conditions.
        const QMap<QString, QStringList> counted = directSummary(c.pic, c.head, false, month);
        if (c.monthsAhead == 0) {
            EXPECT_FALSE(expected.value("Total").isEmpty());
            // The demo's unapproved ticket of the officer and the head's
            // waiting ticket: counted, not listed.
            bool countedOnly = false;
            for (const QString& id : counted.value("Total"))
                countedOnly = countedOnly || !expected.value("Total").contains(id);
            EXPECT_TRUE(countedOnly);
        }
        for (const auto& [title, status] : tiles) {
            // Tiles are found by object name. Titles other than these four fall through to the
            // solved tile.
            RfmTile* tile = screen->findChild<RfmTile*>(title == "Assigned"        ? "dxRFMAssign"
                                                        : title == "Total"         ? "dxRFMTotal"
                                                        : title == "Reject"        ? "dxRFMReject"
                                                        : title.startsWith("Done") ? "dxRFMDone"
                                                                                   : "dxRFMSolved");
            ASSERT_NE(tile, nullptr);
            EXPECT_EQ(tile->title(), title);
            // QMap::value gives an empty list for a missing status, so a status with no tickets
            // expects "0".
            EXPECT_EQ(tile->count(), QString::number(counted.value(status).size())) << title.toStdString();
            // The click filters the list to the tile's status. The listed ids, in screen order,
            // must then equal the list-condition ids for that status, or all of them for Total.
            tile->click();
            QStringList listed;
            for (int r = 0; r < screen->MyQRFM.rowCount(); ++r)
                listed << screen->MyQRFM.text(r, screen->MyQRFM.fieldIndex("id"));
            EXPECT_EQ(listed, expected.value(status)) << title.toStdString();
        }
    }
    EXPECT_TRUE(m_notifier->notices.isEmpty());
}

TEST_F(RfmDetail, RefreshGoesBackToTheLoggedInUserAndDoneShowsTheFinishedTickets)
{
    auto screen = openAs("kadivit");
    QStringList pics;
    for (int i = 0; i < screen->cb_userPIC->count(); ++i)
        pics << screen->cb_userPIC->itemData(i).toString();
    // Sorted so that the combo's own order does not matter.
    pics.sort();
    EXPECT_EQ(pics, QStringList({"2", "3", "6"})); // the head and the active IT staff under the head
    choosePic(*screen, "3");
    EXPECT_EQ(screen->cCekUserID, "3");
    screen->chk_done->click();
    for (int r = 0; r < screen->MyQRFM.rowCount(); ++r)
        EXPECT_NE(screen->MyQRFM.text(r, screen->MyQRFM.fieldIndex("request_status")).trimmed(), "ASSIGNED");
    // Some rows must remain, so the loop above cannot pass on an empty list.
    EXPECT_GT(screen->MyQRFM.rowCount(), 0);
    // Refresh resets the PIC to the head's own id 2, which brings back a head view.
    screen->btlb_RefreshClick();
    EXPECT_EQ(screen->cCekUserID, "2");
    EXPECT_EQ(screen->cb_userPIC->currentData().toString(), "2");
    EXPECT_TRUE(screen->View().head);
}

TEST_F(RfmDetail, ChangePicReassignsOnceAndAStaleChangeWritesNothing)
{
    auto screen = openAs("officer");
    // The first and the last matching ticket by id. Two distinct ones are needed: one for a normal
    // change and one made stale.
    const QString ticket =
        scalar("SELECT no_rfm FROM ticket_support.rfm_new_detail WHERE assign_to='3' AND "
               "request_status='ASSIGNED' AND approve_by > 0 AND request_type=2 ORDER BY id LIMIT 1");
    const QString other =
        scalar("SELECT no_rfm FROM ticket_support.rfm_new_detail WHERE assign_to='3' AND "
               "request_status='ASSIGNED' AND approve_by > 0 AND request_type=2 ORDER BY id DESC LIMIT 1");
    ASSERT_NE(ticket, other);
    // Gives assign_to, then 1 if assign_date was set within the last 5 seconds, else 0. So "6|1"
    // means just reassigned to user 6, and "2|0" means the stale update was left untouched.
    auto ticketRow = [&](const QString& no) {
        return scalar("SELECT CONCAT(assign_to, '|', assign_date >= NOW() - INTERVAL 5 SECOND) FROM "
                      "ticket_support.rfm_new_detail WHERE no_rfm='" +
                      no + "'");
    };

    // Cancelling asks first; No keeps the dialog open.
    ASSERT_TRUE(screen->MyQRFM.rowCount() > 0);
    m_modal->onNext([&](QDialog& d) {
        auto& dialog = static_cast<Tfr_RFMChangePIC&>(d);
        m_notifier->answerNext(false);
        dialog.btlb_Cancel->click();
        EXPECT_TRUE(dialog.isVisible());
        m_notifier->answerNext(true);
        dialog.btlb_Cancel->click();
    });
    screen->bt_change_picClick();
    EXPECT_EQ(m_notifier->questions.last(), "Yakin membatalkan Permintaan perubahan ?");

    struct Case {
        QString no;
        bool stale; // someone else reassigns the ticket while the dialog is open
        QString after;
    };
    // In the stale case the row is moved to user 2 with an old date before Save, so the save must
    // write nothing and leave "2|0".
    for (const Case& c : {Case{ticket, false, "6|1"}, Case{other, true, "2|0"}}) {
        for (int r = 0; r < screen->MyQRFM.rowCount(); ++r) {
            if (screen->MyQRFM.text(r, screen->MyQRFM.fieldIndex("no_rfm")) == c.no)
                screen->DBGridEhKredit->setCurrentSourceRow(r);
        }
        // The screen reads no_rfm from the current grid row, so the loop above must have found the
        // ticket.
        ASSERT_EQ(screen->MyQRFM.fieldText("no_rfm"), c.no);
        m_modal->onNext([&](QDialog& d) {
            auto& dialog = static_cast<Tfr_RFMChangePIC&>(d);
            EXPECT_EQ(dialog.windowTitle(), "RFM - Change PIC");
            EXPECT_EQ(dialog.no_rfm->text(), c.no);
            EXPECT_EQ(dialog.pic_lama->text(), "3 - DIMAS SAPUTRA");
            EXPECT_EQ(dialog.cb_userPIC->currentData().toString(), "3");
            dialog.cb_userPIC->setCurrentIndex(dialog.cb_userPIC->findData("6"));
            // The stale update runs after the dialog has shown the ticket and before Save, as
            // another user's change would.
            if (c.stale)
                run("UPDATE ticket_support.rfm_new_detail SET assign_to='2', assign_date='2020-01-01' WHERE "
                    "no_rfm='" +
                    c.no + "'");
            m_notifier->answerNext(true);
            dialog.bt_save->click();
        });
        screen->bt_change_picClick();
        EXPECT_EQ(m_notifier->questions.last(), "Yakin merubah PIC RFM (" + c.no + ") ke ANISA PUTRI ?");
        EXPECT_EQ(ticketRow(c.no), c.after);
        // The stale message is expected only in the stale case, and nothing after a normal change.
        EXPECT_EQ(m_notifier->texts(2),
                  c.stale ? QStringList({"PIC RFM (" + c.no + ") tidak dirubah, RFM sudah dialihkan oleh user lain..."})
                          : QStringList());
        // The list shows the ticket as it stands: no longer the officer's.
        for (int r = 0; r < screen->MyQRFM.rowCount(); ++r)
            EXPECT_NE(screen->MyQRFM.text(r, screen->MyQRFM.fieldIndex("no_rfm")), c.no);
    }
}

// A ticket without a PIC has none to change: said so, no dialog, nothing
// written (it used to be reported as reassigned by someone else). An update
// the ticket server refuses is said too, and the dialog stays open.
TEST_F(RfmDetail, ChangePicSaysWhyNothingChanged)
{
    auto screen = openAs("kadivit"); // the head's list holds received tickets without a PIC
    // The oldest ASSIGNED ticket that was received but has no PIC.
    const QString unassigned = scalar("SELECT no_rfm FROM ticket_support.rfm_new_detail WHERE assign_to IS NULL AND "
                                      "request_status='ASSIGNED' AND receive_date IS NOT NULL ORDER BY id LIMIT 1");
    auto selectTicket = [&](const QString& no) {
        for (int r = 0; r < screen->MyQRFM.rowCount(); ++r) {
            if (screen->MyQRFM.text(r, screen->MyQRFM.fieldIndex("no_rfm")) == no)
                screen->DBGridEhKredit->setCurrentSourceRow(r);
        }
        return screen->MyQRFM.fieldText("no_rfm") == no;
    };
    ASSERT_TRUE(selectTicket(unassigned));
    screen->bt_change_picClick(); // an unscripted dialog would fail the test
    // Only the no-PIC text is raised, and assign_to stays NULL.
    EXPECT_EQ(m_notifier->texts(2), QStringList{Tfr_RFMChangePIC::NoPicText(unassigned)});
    EXPECT_EQ(
        scalar("SELECT IFNULL(assign_to, 'NULL') FROM ticket_support.rfm_new_detail WHERE no_rfm='" + unassigned + "'"),
        "NULL");

    // The dialog itself, given a ticket without a PIC, sends nothing either.
    {
        // Built directly rather than through the screen, so that the dialog's own save checks the
        // missing PIC: the old PIC shown is blank (" - ").
        Tfr_RFMChangePIC dialog;
        dialog.no_rfm->setText(unassigned);
        dialog.pic_lama->setText(" - ");
        dialog.FormShow();
        dialog.cb_userPIC->setCurrentIndex(dialog.cb_userPIC->findData("6"));
        dialog.bt_saveClick();
        EXPECT_EQ(m_notifier->texts(2).last(), Tfr_RFMChangePIC::NoPicText(unassigned));
        EXPECT_EQ(dialog.Tag(), 1);
    }

    // The ticket server refuses the update.
    m_notifier->notices.clear();
    choosePic(*screen, "3");
    const QString ticket =
        scalar("SELECT no_rfm FROM ticket_support.rfm_new_detail WHERE assign_to='3' AND "
               "request_status='ASSIGNED' AND approve_by > 0 AND request_type=2 ORDER BY id LIMIT 1");
    // The trigger raises SQLSTATE 45000 for updates to this one ticket only, so its save fails
    // with that message while other rows stay writable.
    run("CREATE TRIGGER ticket_support.tvx_test_refuse BEFORE UPDATE ON ticket_support.rfm_new_detail FOR EACH ROW "
        "BEGIN IF OLD.no_rfm = '" +
        ticket +
        "' THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'ditolak server tiket'; "
        "END IF; END");
    ASSERT_TRUE(selectTicket(ticket));
    m_modal->onNext([&](QDialog& d) {
        auto& dialog = static_cast<Tfr_RFMChangePIC&>(d);
        dialog.cb_userPIC->setCurrentIndex(dialog.cb_userPIC->findData("6"));
        m_notifier->answerNext(true);
        dialog.bt_save->click();
        // After the failure the dialog stays open, so Cancel is confirmed with Yes to close it and
        // let bt_change_picClick return.
        EXPECT_TRUE(dialog.isVisible()) << "the dialog stays open";
        EXPECT_EQ(dialog.Tag(), 1);
        m_notifier->answerNext(true);
        dialog.btlb_Cancel->click();
    });
    screen->bt_change_picClick();
    // Dropped before the assertions, so a failing ASSERT below cannot leave the trigger on the
    // table.
    run("DROP TRIGGER ticket_support.tvx_test_refuse");
    ASSERT_EQ(m_notifier->texts(2).size(), 1);
    // The notice starts with the failure line and then carries the server's own message. assign_to
    // stays 3.
    EXPECT_TRUE(m_notifier->texts(2).first().startsWith("Maaf, PIC RFM (" + ticket + ") gagal dirubah...!\r\n"));
    EXPECT_TRUE(m_notifier->texts(2).first().contains("ditolak server tiket"));
    EXPECT_EQ(scalar("SELECT assign_to FROM ticket_support.rfm_new_detail WHERE no_rfm='" + ticket + "'"), "3");
}

} // namespace
} // namespace tvx::test
