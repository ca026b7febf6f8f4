/*
 * Exercises the window notifier end to end. ShowNotice and ReplaceNotice create NoticeWindows that
 * NoticeWindowManager stacks, slides in, counts down and slides out, while questions go through a
 * modal QMessageBox driven by the scripted modal runner. WindowNotices installs a WindowNotifier
 * for one test and keeps a raw pointer to reach its manager. Animations are checked by polling
 * with QTest::qWaitFor, and QPointer detects windows that delete themselves. SaveWindowJpeg is
 * checked here as well.
 */
#include "ScriptedModalRunner.h"
#include "widgets/ModalRunner.h"
#include "widgets/NoticeWindow.h"
#include "widgets/NoticeWindowManager.h"
#include "widgets/SaveWindowJpeg.h"
#include "widgets/WindowNotifier.h"

#include <QDir>
#include <QGuiApplication>
#include <QImageReader>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace tvx;

namespace {

// Installs the window notifier for one test and takes it away again.
struct WindowNotices {
    WindowNotices()
    {
        auto n = std::make_unique<WindowNotifier>();
        // Takes the raw pointer before the move, since n is empty afterwards; ownership passes to
        // SetNotifier.
        notifier = n.get();
        SetNotifier(std::move(n));
    }
    // Uninstalls the notifier so its windows and state do not reach the next test.
    ~WindowNotices() { SetNotifier(nullptr); }
    NoticeWindowManager& windows() { return notifier->windows(); }
    WindowNotifier* notifier;
};

} // namespace

TEST(NoticeWindows, KindsOneAndTwoShowCaptionedWindowsAndReturnFalse)
{
    WindowNotices notices;
    // Information and warning notices do not wait for an answer and return false.
    EXPECT_FALSE(ShowNotice(NoticeInformation, "Koneksi berhasil...!"));
    EXPECT_FALSE(ShowNotice(NoticeWarning, "Semua field harap di isi dengan benar...!"));

    // The manager lists windows oldest first, so index 0 holds the first notice shown.
    const QList<NoticeWindow*> shown = notices.windows().windows();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0]->caption(), "Information");
    EXPECT_EQ(shown[0]->text(), "Koneksi berhasil...!");
    EXPECT_EQ(shown[1]->caption(), "Warning");
    for (NoticeWindow* w : shown) {
        EXPECT_TRUE(w->isVisible());
        EXPECT_GE(w->width(), NoticeWindow::kMinWidth);
        EXPECT_GE(w->height(), NoticeWindow::kMinHeight);
        const QFont caption = w->findChild<QLabel*>("caption")->font();
        EXPECT_TRUE(caption.bold());
        EXPECT_EQ(caption.pointSize(), 14);
        EXPECT_EQ(w->findChild<QLabel*>("text")->font().pointSize(), 11);
        // Each window starts counting down its display time as soon as it is shown.
        EXPECT_TRUE(w->isCountingDown());
    }
    // Both are on screen at once, the newer one above the older.
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown[1]->geometry().bottom() < shown[0]->geometry().top(); }, 3000));
}

TEST(NoticeWindows, HeightGrowsWithTheText)
{
    WindowNotices notices;
    ShowNotice(NoticeWarning, "pendek");
    QStringList lines;
    for (int i = 0; i < 20; ++i)
        lines << QString("Baris ke %1 dari pesan yang panjang").arg(i);
    ShowNotice(NoticeWarning, lines.join("\r\n"));
    const QList<NoticeWindow*> shown = notices.windows().windows();
    ASSERT_EQ(shown.size(), 2);
    // A short text keeps the minimum height, while twenty CRLF-separated lines push the second
    // window well past it.
    EXPECT_EQ(shown[0]->height(), NoticeWindow::kMinHeight);
    EXPECT_GT(shown[1]->height(), NoticeWindow::kMinHeight + 100);
}

TEST(NoticeWindows, DisappearByThemselvesUnlessPinned)
{
    WindowNotices notices;
    notices.windows().setDisplayTime(600); // longer than the slide, so the first window rests
    ShowNotice(NoticeInformation, "sementara");
    ShowNotice(NoticeInformation, "disematkan");
    // A QPointer turns null when its window deletes itself after leaving, which is how the waits
    // below tell that it has gone.
    QPointer<NoticeWindow> passing = notices.windows().windows()[0];
    QPointer<NoticeWindow> pinned = notices.windows().windows()[1];
    // Pinning stops the countdown, so this window stays while the other one leaves.
    pinned->findChild<QToolButton*>("pin")->click();
    EXPECT_TRUE(pinned->isPinned());
    EXPECT_FALSE(pinned->isCountingDown());

    // The first window rests at the bottom; it leaves to the right, at the
    // same height.
    int bottomY = 0;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            // Records y only while the window is at rest, so the final value is its resting height
            // and not a point on its slide.
            if (passing && !passing->isMoving())
                bottomY = passing->y();
            return passing.isNull();
        },
        3000));
    // Zero would mean the window was never seen at rest before it went.
    ASSERT_GT(bottomY, 0);
    ASSERT_FALSE(pinned.isNull());
    EXPECT_TRUE(pinned->isVisible());

    // The remaining window moves down into the gap.
    EXPECT_TRUE(QTest::qWaitFor([&] { return pinned && !pinned->isMoving() && pinned->y() == bottomY; }, 3000))
        << pinned->y() << " " << bottomY;
    // Once the first window has left, only the pinned one remains in the manager's list.
    const QList<NoticeWindow*> left = notices.windows().windows();
    ASSERT_EQ(left.size(), 1);
    EXPECT_EQ(left[0], pinned.data());

    // Unpinned, it goes after the display time.
    pinned->setPinned(false);
    EXPECT_TRUE(pinned->isCountingDown());
    EXPECT_TRUE(QTest::qWaitFor([&] { return pinned.isNull(); }, 3000));
}

TEST(NoticeWindows, CloseButtonSlidesTheWindowOutToTheRight)
{
    WindowNotices notices;
    ShowNotice(NoticeWarning, "tutup");
    QPointer<NoticeWindow> w = notices.windows().windows()[0];
    // Waits for the slide-in to finish so that restingX is the final position.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w->isMoving(); }, 3000));
    const int restingX = w->x();
    w->findChild<QToolButton*>("close")->click();
    EXPECT_TRUE(w->isLeaving());
    // The window leaves the manager's list as soon as close is clicked, while it is still sliding
    // out.
    EXPECT_TRUE(notices.windows().windows().isEmpty());
    // lastX keeps the last position seen before the window was deleted.
    int lastX = restingX;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            if (w)
                lastX = w->x();
            return w.isNull();
        },
        3000));
    EXPECT_GT(lastX, restingX); // it moved right before it went
}

TEST(NoticeWindows, QuestionIsAModalYesNoBoxWithNoAsDefault)
{
    WindowNotices notices;
    test::ModalGuard modal;
    // The first run answers with Enter and the second with Yes, so the two ShowNotice calls below
    // return false and then true.
    modal->onNext([](QDialog& d) {
        auto& box = static_cast<QMessageBox&>(d);
        EXPECT_EQ(box.windowTitle(), "Konfirmasi");
        EXPECT_EQ(box.text(), "Simpan Data ?");
        EXPECT_EQ(box.icon(), QMessageBox::Question);
        EXPECT_EQ(box.defaultButton(), box.button(QMessageBox::No));
        EXPECT_EQ(box.standardButtons(), QMessageBox::Yes | QMessageBox::No);
        // Enter presses the default button: No.
        QTest::keyClick(&box, Qt::Key_Return);
    });
    modal->onNext(test::PressMessageBoxButton(QMessageBox::Yes));
    EXPECT_FALSE(ShowNotice(NoticeQuestion, "Simpan Data ?"));
    EXPECT_TRUE(ShowNotice(NoticeQuestion, "Simpan Data ?"));
    // shown records the title of each modal window in the order the windows ran.
    EXPECT_EQ(modal->shown, QStringList({"Konfirmasi", "Konfirmasi"}));
    // A question creates no notice window.
    EXPECT_TRUE(notices.windows().windows().isEmpty());
}

TEST(SaveWindowJpeg, WritesAJpegOfTheWindow)
{
    QWidget window;
    window.resize(320, 200);
    window.show();
    // Removes any leftover file so an old image cannot satisfy the checks.
    const QString path = QDir::currentPath() + "/scratch_window.jpg";
    QFile::remove(path);
    ASSERT_TRUE(SaveWindowJpeg(&window, path));
    QImageReader reader(path);
    EXPECT_EQ(reader.format(), "jpeg");
    // The written image has the size of the widget's grab.
    EXPECT_EQ(reader.size(), window.grab().size());
    // Writing into a folder that does not exist must fail.
    EXPECT_FALSE(SaveWindowJpeg(&window, "/nonexistent-folder/x.jpg"));
    QFile::remove(path);
}

TEST(NoticeWindows, BelongToTheRunningModalWindowSoTheyTakeClicks)
{
    WindowNotices notices;
    test::ModalGuard modal;
    QDialog mainWindow;
    QDialog editor(&mainWindow);
    QPointer<NoticeWindow> shown;
    // Nested runs: the outer script opens the editor modally inside the main window's run, and the
    // inner script shows a notice while both are running.
    modal->onNext([&](QDialog& d) {
        modal->onNext([&](QDialog& inner) {
            ShowNotice(NoticeInformation, "Koneksi berhasil...!");
            // value(0) gives null for an empty list instead of failing, so the ASSERT below
            // reports the problem.
            shown = notices.windows().windows().value(0);
            inner.accept();
        });
        ExecModal(editor);
        d.accept();
    });
    ExecModal(mainWindow);
    ASSERT_FALSE(shown.isNull());
    EXPECT_EQ(shown->parentWidget(), &mainWindow); // the first modal window, not the editor
    // It remains a top-level window even though it has a parent.
    EXPECT_TRUE(shown->isWindow());
}

TEST(NoticeWindows, AKeyedNoticeTakesThePlaceOfItsPredecessor)
{
    WindowNotices notices;
    // The second call with the same key removes this window and adds its replacement as the
    // newest, so it ends up after the unkeyed notice.
    ReplaceNotice("assignment", NoticeWarning, "Anda memiliki Assignment sebanyak 2 RFM...");
    ShowNotice(NoticeInformation, "Query Successful...");
    ReplaceNotice("assignment", NoticeWarning, "Anda memiliki Assignment sebanyak 3 RFM...");
    QStringList texts;
    for (NoticeWindow* w : notices.windows().windows())
        texts << w->text();
    EXPECT_EQ(texts, (QStringList{"Query Successful...", "Anda memiliki Assignment sebanyak 3 RFM..."}));
}

// A footer across the bottom of the screen: the stack rests above it and,
// when it runs out of room, collapses its older windows to one line and
// lets the oldest go, so every window stays on the screen.
TEST(NoticeWindows, StackAboveFootersAndWithinTheScreen)
{
    WindowNotices notices;
    // Uses the available area so the test window covers the space notices can use.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget window;
    window.setGeometry(area);
    auto* footer = new QWidget(&window);
    footer->setGeometry(0, area.height() - 40, area.width(), 40);
    // kKeepClear marks a widget whose screen area notices must not cover.
    footer->setProperty(NoticeWindowManager::kKeepClear, true);
    window.show();
    // Fifteen notices need more room than there is above the footer, which forces windows to
    // collapse and the oldest to be dropped.
    for (int i = 0; i < 15; ++i)
        ShowNotice(NoticeInformation, QString("Pemberitahuan %1").arg(i));
    // The list is copied right after the calls, so the size check below shows that windows are
    // dropped while notices are added, not later.
    const QList<NoticeWindow*> shown = notices.windows().windows();
    // Waits until no window is still sliding before comparing geometries.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (NoticeWindow* w : notices.windows().windows())
                if (w->isMoving())
                    return false;
            return true;
        },
        5000));
    ASSERT_LT(shown.size(), 15); // the oldest went
    EXPECT_EQ(shown.constLast()->text(), "Pemberitahuan 14");
    EXPECT_FALSE(shown.constLast()->isCollapsed());
    EXPECT_EQ(shown.constLast()->height(), NoticeWindow::kMinHeight);
    // The oldest remaining window is collapsed to kCollapsedHeight, while the newest keeps the
    // full minimum height.
    EXPECT_TRUE(shown.constFirst()->isCollapsed());
    EXPECT_EQ(shown.constFirst()->height(), NoticeWindow::kCollapsedHeight);
    // The footer's rectangle in screen coordinates, to compare with the geometry of the top-level
    // notices.
    const QRect footerOnScreen(footer->mapToGlobal(QPoint(0, 0)), footer->size());
    for (NoticeWindow* w : shown) {
        EXPECT_TRUE(area.contains(w->geometry())) << w->text().toStdString();
        EXPECT_FALSE(w->geometry().intersects(footerOnScreen)) << w->text().toStdString();
    }
    // Newer above older.
    for (int i = 1; i < shown.size(); ++i)
        EXPECT_LT(shown[i]->geometry().bottom(), shown[i - 1]->geometry().top());
}
