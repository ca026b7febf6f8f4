// A screen whose handler waits for its server: the window goes on, the
// screen shows the strip with "Batal" and keeps its input, and closing it
// ends the statement first.

#include "ScreenFixture.h"

#include "foundation/db/JobWait.h"
#include "foundation/db/SqlExec.h"
#include "foundation/db/Tdm_bpr1.h"
#include "shell/Tfr_new_template.h"
#include "widgets/BusyStrip.h"

#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace tvx;
using namespace tvx::test;

namespace {

// A screen with a handler that asks the core server a slow question, as
// any screen's handler does, and a second button.
class SlowForm : public Tfr_new_template {
public:
    SlowForm()
    {
        setTag(0);
        bt_proses = new QPushButton("Proses");
        bt_lain = new QPushButton("Lain");
        AddFooterButton(bt_proses, true);
        AddFooterButton(bt_lain, false);
        QObject::connect(bt_proses, &QPushButton::clicked, this, [this] {
            try {
                answer = GetValueCore("SELECT SLEEP(30)");
            } catch (const DbError& e) {
                cancelled = e.isCancelled();
                failure = e.message();
            }
        });
        QObject::connect(bt_lain, &QPushButton::clicked, this, [this] { ++otherClicks; });
    }
    QPushButton* bt_proses;
    QPushButton* bt_lain;
    QString answer;
    QString failure;
    bool cancelled = false;
    int otherClicks = 0;
};

class WaitingScreen : public ScreenFixture {
protected:
    int running()
    {
        return scalar("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID=" +
                      QString::number(CreateDataModule().MyCon2.threadId()) + " AND INFO LIKE '%SLEEP(30)%'")
            .toInt();
    }
    // Runs step inside the handler's wait, once the server runs the
    // statement and the strip shows.
    void whileWaiting(SlowForm& form, std::function<void(BusyStrip&)> step)
    {
        // The form's own timers are held while it waits: the watcher lives
        // beside it.
        auto* watch = new QTimer;
        QObject::connect(watch, &QTimer::timeout, watch, [this, watch, &form, step] {
            auto* strip = form.findChild<BusyStrip*>();
            if (!strip || !strip->isVisible() || running() == 0)
                return;
            watch->stop();
            step(*strip);
        });
        watch->start(20);
        m_watch.reset(watch);
    }
    std::unique_ptr<QTimer> m_watch;
};

TEST_F(WaitingScreen, TheStripOffersBatalTheScreenKeepsItsInputAndTheSessionGoesOn)
{
    SlowForm form;
    form.show();
    const unsigned long session = CreateDataModule().MyCon2.threadId();
    QString stripText;
    int clicksWhileWaiting = -1;
    whileWaiting(form, [&](BusyStrip& strip) {
        stripText = strip.text();
        EXPECT_TRUE(IsHeldByWait(&form));
        QTest::mouseClick(form.bt_lain, Qt::LeftButton); // held back
        clicksWhileWaiting = form.otherClicks;
        QTest::mouseClick(strip.cancelButton(), Qt::LeftButton);
    });
    QTest::mouseClick(form.bt_proses, Qt::LeftButton);
    EXPECT_TRUE(stripText.startsWith("Menunggu server ")) << stripText.toStdString();
    EXPECT_TRUE(stripText.endsWith(" detik")) << stripText.toStdString();
    EXPECT_EQ(clicksWhileWaiting, 0);
    EXPECT_TRUE(form.cancelled);
    EXPECT_EQ(form.failure, kQueryCancelled);
    EXPECT_EQ(running(), 0);
    EXPECT_FALSE(IsHeldByWait(&form));
    EXPECT_EQ(form.findChild<BusyStrip*>(), nullptr);
    // The same session answers again; the screen takes clicks again.
    EXPECT_EQ(CreateDataModule().MyCon2.threadId(), session);
    EXPECT_EQ(GetValueCore("SELECT 5"), "5");
    QTest::mouseClick(form.bt_lain, Qt::LeftButton);
    EXPECT_EQ(form.otherClicks, 1);
}

TEST_F(WaitingScreen, ClosingAWaitingScreenEndsItsStatementAndClosesItAfterTheHandler)
{
    auto* form = new SlowForm;
    QPointer<SlowForm> alive(form);
    form->show();
    bool closedAtOnce = true;
    whileWaiting(*form, [&](BusyStrip&) { closedAtOnce = form->close(); });
    QTest::mouseClick(form->bt_proses, Qt::LeftButton);
    EXPECT_FALSE(closedAtOnce); // never under its own handler
    ASSERT_TRUE(alive);
    EXPECT_TRUE(form->cancelled);
    EXPECT_EQ(running(), 0);
    // Once the handler is done the close goes on (the form frees itself).
    EXPECT_TRUE(QTest::qWaitFor([&] { return alive.isNull(); }, 10000));
}

} // namespace
