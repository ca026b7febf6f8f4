/*
 * Checks the main window Tfr_TVXSupport: its three-group menu tree, a leaf that opens its screen
 * in a tab once and afterwards only reselects it, the picture shown while no tab is open, the
 * close question and the authorisation timer. RegisterScreen ties a menu caption to a factory that
 * builds a TemplateForm under a given parent. A registration may also add its own menu row, and
 * passing nullptr takes the registration back. The fixture logs in, registers two screens under
 * existing captions and builds the window in SetUp. TearDown deletes the window before removing
 * those registrations and the inbox hook, so nothing leaks into the next test.
 */
#include "ShellFixture.h"
#include "foundation/config/Session.h"
#include "foundation/db/Tdm_bpr1.h"
#include "shell/BackgroundPicture.h"
#include "shell/ScreenRegistry.h"
#include "shell/Tfr_TVXSupport.h"
#include "shell/Tfr_new_template.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

using namespace tvx;

namespace {

// A real screen on the new template, standing in for the screens of the
// other areas, which register the same way.
class HolidayScreen : public Tfr_new_template {
public:
    // Its object name is the one the menu row expects; once opened, its caption is replaced by the
    // menu row's title.
    explicit HolidayScreen(QWidget* parent)
        : Tfr_new_template(parent)
    {
        setObjectName("fr_MasterHariLibur");
        setWindowTitle("Hari Libur");
    }
};

// Its caption equals the menu's title, so it stays unchanged.
class DailyProcessScreen : public Tfr_new_template {
public:
    explicit DailyProcessScreen(QWidget* parent)
        : Tfr_new_template(parent)
    {
        setObjectName("fr_ProsesSystemHarian");
        setWindowTitle("Proses System EOM");
    }
};

class MainWindow : public test::ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        // Logs in first so the window is built over a session.
        loginAs("officer");
        RegisterScreen("Setting Hari Libur", [](QWidget* p) -> TemplateForm* { return new HolidayScreen(p); });
        RegisterScreen("Proses System EOM", [](QWidget* p) -> TemplateForm* { return new DailyProcessScreen(p); });
        // Built after the registrations. Rows that registrations add appear only in a window built
        // after them, which is why a later test rebuilds the window.
        window = new Tfr_TVXSupport;
    }
    void TearDown() override
    {
        // Through the QPointer, a window a test has already replaced can be deleted here without a
        // dangling pointer.
        delete window.data();
        RegisterScreen("Setting Hari Libur", nullptr);
        RegisterScreen("Proses System EOM", nullptr);
        Tfr_TVXSupport::SetInboxStep(nullptr);
        ShellFixture::TearDown();
    }
    void choose(const QString& caption)
    {
        // Finds the tree item by caption; a missing caption fails the test here rather than
        // crashing in the click.
        QTreeWidgetItem* item = window->menuItem(caption);
        ASSERT_NE(item, nullptr) << caption.toStdString();
        window->sTreeViewMenuClick(item);
    }
    QStringList tabs() const
    {
        QStringList out;
        for (int i = 0; i < window->sPageControl1->count(); ++i)
            out << window->sPageControl1->widget(i)->objectName() + "|" + window->sPageControl1->tabText(i);
        return out;
    }
    QPointer<Tfr_TVXSupport> window;
};

} // namespace

TEST_F(MainWindow, MenuHasTheThreeGroupsAndTheirLeavesExpandedWhenShown)
{
    QTreeWidget* tree = window->sTreeViewMenu;
    ASSERT_EQ(tree->topLevelItemCount(), 3);
    EXPECT_EQ(tree->topLevelItem(0)->text(0), "Core Banking");
    EXPECT_EQ(tree->topLevelItem(1)->text(0), "Support RFM");
    EXPECT_EQ(tree->topLevelItem(2)->text(0), "Monitoring");
    QStringList rfm;
    for (int i = 0; i < tree->topLevelItem(1)->childCount(); ++i)
        rfm << tree->topLevelItem(1)->child(i)->text(0);
    EXPECT_EQ(rfm, QStringList({"RFM Support Table", "RFM Detail", "Riwayat Perubahan", "Restore DB H-1"}));
    EXPECT_EQ(tree->topLevelItem(2)->childCount(), 11);
    EXPECT_EQ(window->sLabelCaption->text(), "TVX Support");
    EXPECT_EQ(window->sLabelFX2->text(),
              "TVX Support - Sistem Layanan Support untuk melakukan perubahan data \r\nsecara "
              "terdokumentasi dan melalui Otorisasi pejabat berwenang");

    // The authorisation timer starts only when the window is shown, and then ticks every 30
    // seconds.
    EXPECT_FALSE(window->TimerOtorisasi->isActive());
    window->show();
    EXPECT_TRUE(window->TimerOtorisasi->isActive());
    EXPECT_EQ(window->TimerOtorisasi->interval(), 30000);
    EXPECT_TRUE(tree->topLevelItem(2)->isExpanded());
    EXPECT_TRUE(window->windowState() & Qt::WindowMaximized);
    EXPECT_EQ(Var().FilterOtorisasi, "\"SIC\", \"CUTI\", \"LEMBUR\", \"LAMBAT\", \"IJIN ABSEN\", \"EMRF\", \"EPRF\"");
    // A group node folds and unfolds on a click.
    choose("Monitoring");
    EXPECT_FALSE(tree->topLevelItem(2)->isExpanded());
    choose("Monitoring");
    EXPECT_TRUE(tree->topLevelItem(2)->isExpanded());
    EXPECT_TRUE(m_notifier->notices.isEmpty());
}

TEST_F(MainWindow, ALeafOpensItsScreenOnceAndAfterwardsOnlyActivatesItsTab)
{
    window->show();
    // The picture shows while no tab is open, and the page control stays hidden.
    EXPECT_TRUE(window->sImage1->isVisible());
    EXPECT_FALSE(window->sPageControl1->isVisible());

    choose("Setting Hari Libur");
    EXPECT_FALSE(window->sImage1->isVisible());
    EXPECT_TRUE(window->sPageControl1->isVisible());
    // The tab takes the menu row's name and title, not the screen's own caption, Hari Libur.
    EXPECT_EQ(tabs(), QStringList({"ts_MasterHariLibur|Master Hari Libur"}));
    QPointer<TemplateForm> holiday = window->screenInTab("ts_MasterHariLibur");
    ASSERT_TRUE(holiday);
    EXPECT_EQ(holiday->objectName(), "fr_MasterHariLibur");
    EXPECT_EQ(holiday->windowTitle(), "Master Hari Libur");
    // With Tag 0, closing the screen asks nothing, as the next test checks.
    EXPECT_EQ(holiday->Tag(), 0);
    EXPECT_FALSE(holiday->isWindow());
    EXPECT_TRUE(holiday->isVisible());

    choose("Proses System EOM");
    EXPECT_EQ(window->sPageControl1->currentWidget()->objectName(), "ts_ProsesSystemEOM");
    TemplateForm* eom = window->screenInTab("ts_ProsesSystemEOM");
    EXPECT_EQ(eom->windowTitle(), "Proses System EOM"); // the screen's own caption

    // Choosing screens that are already open only switches tabs: there are still two tabs holding
    // the same screen objects.
    choose("Setting Hari Libur");
    choose("Proses System EOM");
    choose("Setting Hari Libur");
    EXPECT_EQ(tabs(), QStringList({"ts_MasterHariLibur|Master Hari Libur", "ts_ProsesSystemEOM|Proses System EOM"}));
    EXPECT_EQ(window->sPageControl1->currentWidget()->objectName(), "ts_MasterHariLibur");
    EXPECT_EQ(window->screenInTab("ts_MasterHariLibur"), holiday.data());
    EXPECT_EQ(window->screenInTab("ts_ProsesSystemEOM"), eom);
    EXPECT_TRUE(m_notifier->notices.isEmpty());
}

TEST_F(MainWindow, ClosingTheLastTabShowsThePictureAgain)
{
    window->show();
    choose("Setting Hari Libur");
    choose("Proses System EOM");
    QPointer<TemplateForm> eom = window->screenInTab("ts_ProsesSystemEOM");
    QPointer<Tfr_new_template> holiday = static_cast<Tfr_new_template*>(window->screenInTab("ts_MasterHariLibur"));
    // Closes tab 1, the month-end screen. The screen is deleted later, so deferred deletes are
    // flushed before the QPointer is checked.
    window->sPageControl1CloseBtnClick(1);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(eom.isNull());
    EXPECT_TRUE(window->sPageControl1->isVisible());

    // A screen closed from inside (Esc) takes its tab along: it was the last.
    QApplication::setActiveWindow(window);
    // Esc reaches the screen only when the window is active and focus is inside the screen.
    holiday->btlb_Close->setFocus();
    QTest::keyClick(holiday->btlb_Close, Qt::Key_Escape);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(holiday.isNull());
    EXPECT_EQ(window->sPageControl1->count(), 0);
    EXPECT_FALSE(window->sPageControl1->isVisible());
    EXPECT_TRUE(window->sImage1->isVisible());
    EXPECT_TRUE(m_notifier->questions.isEmpty()); // Tag 0: no question

    // The month-end screen is made anew when it is opened again.
    choose("Proses System EOM");
    // The closed screen and its tab are gone, so choosing it again calls the factory anew.
    EXPECT_NE(window->screenInTab("ts_ProsesSystemEOM"), nullptr);
    EXPECT_TRUE(window->sPageControl1->isVisible());
}

TEST_F(MainWindow, LeavesWithoutTheirScreenSayMenuDiklik)
{
    window->show();
    // Leaves without a registered factory give only an information notice and open no tab.
    choose("Status Event");
    choose("Restore DB H-1");
    EXPECT_EQ(m_notifier->texts(NoticeInformation),
              QStringList({"Menu Status Event diklik...", "Menu Restore DB H-1 diklik..."}));
    EXPECT_EQ(window->sPageControl1->count(), 0);
    EXPECT_TRUE(window->sImage1->isVisible());
}

TEST_F(MainWindow, ClosingAsksKeluarDariAplikasi)
{
    window->show();
    // No keeps the window and yes closes it; both clicks ask the same question.
    m_notifier->answerNext(false);
    window->bt_close->click();
    EXPECT_TRUE(window->isVisible());
    m_notifier->answerNext(true);
    window->bt_close->click();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(m_notifier->questions, QStringList({"Keluar dari aplikasi ?", "Keluar dari aplikasi ?"}));
}

TEST_F(MainWindow, TimerTellsTheAssignmentsAndRunsTheInboxOnlyForApprovers)
{
    ASSERT_TRUE(dm_bpr1());
    // Opens the ticket server connection that the assignment count reads.
    dm_bpr1()->ConnectSurrounding();
    int inboxRuns = 0;
    bool timerOffDuringInbox = false;
    // The hook replaces the inbox step and records the timer state, showing that the tick stops
    // the timer while the inbox runs.
    Tfr_TVXSupport::SetInboxStep([&](Tfr_TVXSupport& w) {
        ++inboxRuns;
        timerOffDuringInbox = !w.TimerOtorisasi->isActive();
    });
    window->show();
    // The same count the reminder quotes, for assignments to user code 3.
    const QString assigned = scalar("SELECT COUNT(*) FROM ticket_support.rfm_new_detail WHERE approve_by > 0 AND "
                                    "request_type=2 AND request_status='ASSIGNED' AND assign_to='3'");
    ASSERT_GT(assigned.toInt(), 0);

    // Without an approver profile, a tick gives only the reminder.
    Var().ApproverProfile.clear();
    window->TimerOtorisasiTimer();
    EXPECT_EQ(m_notifier->texts(NoticeWarning),
              QStringList({"Anda memiliki Assignment sebanyak " + assigned + " RFM..."}));
    EXPECT_EQ(inboxRuns, 0);
    EXPECT_TRUE(window->TimerOtorisasi->isActive());

    Var().ApproverProfile = "3;DIMAS SAPUTRA;001";
    window->TimerOtorisasiTimer();
    EXPECT_EQ(inboxRuns, 1);
    EXPECT_TRUE(timerOffDuringInbox);
    EXPECT_TRUE(window->TimerOtorisasi->isActive());
    EXPECT_EQ(m_notifier->texts(NoticeWarning).size(), 2);
    // The reminder comes at every tick, each in place of the one before.
    for (const auto& notice : m_notifier->notices) {
        // Each warning carries the key assignment, so each new reminder replaces the one before.
        if (notice.kind == NoticeWarning) {
            EXPECT_EQ(notice.key, "assignment");
        }
    }

    // A user without assignments hears nothing; an offline PC does nothing.
    m_notifier->notices.clear();
    // User 9999 has no assignments, so there is no notice, but the approver's inbox still runs.
    Var().UserId = "9999";
    window->TimerOtorisasiTimer();
    EXPECT_TRUE(m_notifier->notices.isEmpty());
    EXPECT_EQ(inboxRuns, 2);
    // Offline, the tick neither runs the inbox nor stops the timer.
    m_pc->online = false;
    window->TimerOtorisasiTimer();
    EXPECT_EQ(inboxRuns, 2);
    EXPECT_TRUE(window->TimerOtorisasi->isActive());
}

TEST_F(MainWindow, TheInboxStillRunsWhileTheTicketServerIsAway)
{
    // The ticket connection was never opened: the assignment count fails.
    int inboxRuns = 0;
    // ConnectSurrounding is not called in this test, so the ticket connection stays closed and the
    // count fails, yet the inbox still runs.
    Tfr_TVXSupport::SetInboxStep([&](Tfr_TVXSupport&) { ++inboxRuns; });
    window->show();
    Var().ApproverProfile = "3;DIMAS SAPUTRA;001";
    window->TimerOtorisasiTimer();
    EXPECT_EQ(inboxRuns, 1);
    EXPECT_TRUE(window->TimerOtorisasi->isActive());
}

TEST_F(MainWindow, RegistrationIsByMenuCaptionAndTheMenuRowNamesTheScreen)
{
    // A caption absent from the menu is refused with logic_error and leaves no factory behind.
    EXPECT_THROW(RegisterScreen("Status Evnet", [](QWidget* p) -> TemplateForm* { return new HolidayScreen(p); }),
                 std::logic_error);
    EXPECT_FALSE(ScreenFactoryFor("Status Evnet"));
    // The screen does not name itself; the menu row does.
    RegisterScreen("Status Event", [](QWidget* p) -> TemplateForm* { return new Tfr_new_template(p); });
    window->show();
    choose("Status Event");
    // The registration is removed right after the click; the screen that is already open stays.
    RegisterScreen("Status Event", nullptr);
    const TemplateForm* form = window->screenInTab("ts_MonitorEvent");
    ASSERT_NE(form, nullptr);
    // The object name and title come from the menu row, since the plain template sets neither.
    EXPECT_EQ(form->objectName(), "fr_MonitorEventMySQL");
    EXPECT_EQ(form->windowTitle(), "Monitor Event");
}

TEST_F(MainWindow, AScreenBringsItsOwnMenuRowWithoutTouchingTheTree)
{
    auto leaf = [](const char* group, const char* caption) {
        // Builds a row whose tab and object names are the caption with ts_ and fr_ prefixes; the
        // test later finds ts_Sesi and fr_Sesi.
        return MenuLeaf{group, caption, QString("ts_") + caption, caption, QString("fr_") + caption, {}, false};
    };
    auto factory = [](QWidget* p) -> TemplateForm* { return new Tfr_new_template(p); };
    // The third argument names the existing row the new row goes after.
    RegisterScreen(leaf("Monitoring", "Sesi"), factory, "Status Process List");
    RegisterScreen(leaf("Support RFM", "Akhir"), factory);
    // The same row again only replaces the factory.
    RegisterScreen(leaf("Monitoring", "Sesi"), factory, "Status Process List");
    auto leavesOf = [](const QString& group) {
        QStringList captions;
        for (const MenuLeaf& l : MenuLeaves()) {
            if (l.group == group)
                captions << l.caption;
        }
        return captions;
    };
    EXPECT_EQ(leavesOf("Support RFM"),
              QStringList({"RFM Support Table", "RFM Detail", "Riwayat Perubahan", "Restore DB H-1", "Akhir"}));
    const QStringList monitoring = leavesOf("Monitoring");
    // Monitoring had 11 rows; the second registration of Sesi only replaced its factory, so it has
    // 12, not 13.
    ASSERT_EQ(monitoring.size(), 12);
    EXPECT_EQ(monitoring.at(monitoring.indexOf("Status Process List") + 1), "Sesi");

    // A row that clashes, a group or neighbour that does not exist: refused
    // at start-up, the menu unchanged.
    const struct {
        MenuLeaf leaf;
        const char* after;
    } refused[] = {
        {leaf("Monitoring", "Status Event"), ""},      // another row under a caption of the tree
        {leaf("Core Banking", "Sesi"), ""},            // the caption in another group
        {leaf("Laporan", "Neraca"), ""},               // no such group
        {leaf("Monitoring", "Neraca"), "Status Evnet"} // no such neighbour
    };
    // Each case throws logic_error and leaves the leaf count at 12.
    for (const auto& r : refused)
        EXPECT_THROW(RegisterScreen(r.leaf, factory, r.after), std::logic_error) << r.leaf.caption.toStdString();
    EXPECT_EQ(leavesOf("Monitoring").size(), 12);

    // The main window's tree shows the row; choosing it opens the screen in
    // the row's tab under the row's name.
    delete window.data();
    // The tree is built with the window, so a new window is needed to show the added row.
    window = new Tfr_TVXSupport;
    window->show();
    choose("Sesi");
    const TemplateForm* form = window->screenInTab("ts_Sesi");
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->objectName(), "fr_Sesi");

    // Taking the registration back takes the row with it.
    RegisterScreen("Sesi", nullptr);
    RegisterScreen("Akhir", nullptr);
    // The regex keeps every caption except exactly Sesi, so the old eleven remain in their order.
    EXPECT_EQ(leavesOf("Monitoring"), monitoring.filter(QRegularExpression("^(?!Sesi$)")));
    EXPECT_EQ(leavesOf("Support RFM").size(), 4);
}

TEST_F(MainWindow, AScreenThatCannotStartSaysWhyAndLeavesNoTab)
{
    // A factory that throws DbError means the screen fails while being built. The window shows the
    // error's text and opens no tab.
    RegisterScreen("Status Event",
                   [](QWidget*) -> TemplateForm* { throw DbError(2013, "Lost connection to server during query"); });
    window->show();
    choose("Status Event");
    RegisterScreen("Status Event", nullptr);
    // Only the error's message is shown, without the code 2013.
    EXPECT_EQ(m_notifier->texts(NoticeWarning), QStringList({"Lost connection to server during query"}));
    EXPECT_EQ(window->sPageControl1->count(), 0);
    EXPECT_TRUE(window->sImage1->isVisible());
}
