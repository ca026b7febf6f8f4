/*
 * Holds a dialog still while a job's statement runs and keeps its events flowing. The
 * application-wide WaitFilter swallows input and QTimer ticks aimed at objects marked by
 * HoldForWait, but only while a job waits and never for the busy strip. ScreenWaiter::wait finds
 * the innermost dialog being delivered an event, marks it, covers it with a BusyStrip whose cancel
 * button cancels the job, then runs a local event loop that the job's wake-up quits until the job
 * has finished.
 */
#include "ScreenWaiter.h"

#include "BusyStrip.h"
#include "GuardedApplication.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>

namespace tvx {
namespace {

// Holds back what a waiting screen would otherwise handle in the middle of
// its handler: the user's input (except the strip's "Batal") and the ticks
// of its timers (a repeating timer ticks again once the wait is over).
class WaitFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // With no job waiting, every event passes without the per-object checks.
        if (ActiveJobWaits() == 0)
            return false;
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Wheel:
        case QEvent::Shortcut:
        case QEvent::ShortcutOverride:
        case QEvent::ContextMenu:
        case QEvent::Drop:
            // The strip is exempt so its cancel button still takes clicks.
            return IsHeldByWait(watched) && !BusyStrip::IsPartOfStrip(watched);
        case QEvent::Timer:
            // Only QTimer ticks are held; other timer events, such as those of animations, pass.
            return qobject_cast<QTimer*>(watched) && IsHeldByWait(watched);
        default:
            return false;
        }
    }
};

} // namespace

QWidget* ScreenWaiter::WaitingScreen()
{
    const QList<QPointer<QObject>> stack = GuardedApplication::DeliveryStack();
    // The innermost delivery is searched first, each object up its parent chain to the nearest
    // dialog.
    for (qsizetype i = stack.size() - 1; i >= 0; --i) {
        for (QObject* o = stack.at(i); o; o = o->parent()) {
            if (auto* dialog = qobject_cast<QDialog*>(o))
                return dialog;
        }
    }
    return nullptr;
}

void ScreenWaiter::wait(WaitingJob& job)
{
    QPointer<QWidget> screen = WaitingScreen();
    QEventLoop loop;
    // A wake-up only quits the loop; the while test below decides whether to run it again.
    job.setWakeUp([&loop] { loop.quit(); });
    QPointer<BusyStrip> strip;
    if (screen) {
        HoldForWait(screen, &job);
        strip = new BusyStrip(QStringLiteral("Menunggu server ") + job.server(), screen);
        QObject::connect(strip, &BusyStrip::cancelClicked, strip, [&job] { job.cancel(); });
        strip->start();
    }
    // Checked before each run, so a job already finished returns at once and an early wake-up only
    // loops again.
    while (!job.finished())
        loop.exec();
    // Cleared because the wake-up refers to this local loop, which ends with the function.
    job.setWakeUp(nullptr);
    if (screen || strip) {
        ReleaseFromWait(screen, &job);
        // If the strip was already destroyed with its screen, this deletes a null pointer, which
        // does nothing.
        delete strip.data();
    }
}

void InstallScreenWaiter()
{
    // The filter is installed once per process; later calls only replace the waiter.
    static WaitFilter* filter = nullptr;
    if (!filter && qApp) {
        filter = new WaitFilter(qApp);
        qApp->installEventFilter(filter);
    }
    SetJobWaiter(std::make_unique<ScreenWaiter>());
}

} // namespace tvx
