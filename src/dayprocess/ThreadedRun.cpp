/*
 * Connects an end-of-day computation running on a worker thread to objects living on the screen's
 * thread. Notifications are queued to the screen with QMetaObject::invokeMethod. Queued calls to
 * one receiver run in the order they were posted. Yes/no questions go through AskOnThreadOf, which
 * blocks the worker until the screen's thread answers or the shared stop flag is set. Both classes
 * hold the screen in a QPointer, so posting stops once it is destroyed. The stop flag is held by
 * reference and must outlive them.
 */
#include "ThreadedRun.h"

#include "foundation/util/Notices.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace tvx {

bool AskOnThreadOf(QObject* context, std::function<bool()> f, const std::atomic<bool>& stop)
{
    struct Answer {
        std::mutex mutex;
        std::condition_variable ready;
        bool done = false;
        bool yes = false;
    };
    // Shared ownership lets the queued lambda outlive this call. If the worker returns early on
    // stop, a later answer is written into an Answer that is still alive and then dropped.
    auto answer = std::make_shared<Answer>();
    if (!context)
        return false;
    QMetaObject::invokeMethod(
        context,
        [answer, f = std::move(f)] {
            // f runs without the lock held, so the question being shown never blocks the worker's
            // polling. The lock is taken only to publish the result.
            const bool yes = f();
            const std::lock_guard lock(answer->mutex);
            answer->yes = yes;
            answer->done = true;
            answer->ready.notify_all();
        },
        Qt::QueuedConnection);
    std::unique_lock lock(answer->mutex);
    // A question that is never answered (the screen went away) ends with
    // the stop that comes with the screen's end.
    while (!answer->done) {
        if (stop)
            return false;
        // A timed wait checks stop about every 50 ms. For example, if stop is raised while a
        // question is on screen, the worker returns false within roughly 50 ms.
        answer->ready.wait_for(lock, std::chrono::milliseconds(50));
    }
    return answer->yes;
}

ThreadedHost::ThreadedHost(QObject* screen, std::function<void()> declined, const std::atomic<bool>& stop)
    : m_screen(screen),
      m_declined(std::move(declined)),
      m_stop(stop)
{
}

bool ThreadedHost::retryAfterConnectionError()
{
    return AskOnThreadOf(
        m_screen, [] { return ShowNotice(NoticeQuestion, kConnectionPrompt); }, m_stop);
}

void ThreadedHost::connectionDeclined()
{
    // Once the screen is destroyed, m_screen reads null and the decline is dropped instead of
    // posted.
    if (m_screen && m_declined)
        QMetaObject::invokeMethod(m_screen, m_declined, Qt::QueuedConnection);
}

ThreadedRunView::ThreadedRunView(QObject* screen, EodRunView& target, const std::atomic<bool>& stop)
    : m_screen(screen),
      m_target(target),
      m_stop(stop)
{
}

void ThreadedRunView::later(std::function<void()> f)
{
    if (m_screen)
        QMetaObject::invokeMethod(m_screen, std::move(f), Qt::QueuedConnection);
}

void ThreadedRunView::setAmount(const QString& field, const Decimal& value)
{
    // field and value are copied into the call, so the worker may change its own copies at once.
    // m_target is reached through a raw pointer, so it must outlive every posted call.
    later([t = &m_target, field, value] { t->setAmount(field, value); });
}

void ThreadedRunView::advance()
{
    later([t = &m_target] { t->advance(); });
}

bool ThreadedRunView::ask(const QString& question)
{
    // Unlike the other overrides, this call blocks the worker until the screen's thread answers.
    return AskOnThreadOf(
        m_screen, [t = &m_target, question] { return t->ask(question); }, m_stop);
}

void ThreadedRunView::balanceSheetStarted()
{
    later([t = &m_target] { t->balanceSheetStarted(); });
}

void ThreadedRunView::balanceSheetFinished()
{
    later([t = &m_target] { t->balanceSheetFinished(); });
}

void ThreadedRunView::computationsFinished()
{
    later([t = &m_target] { t->computationsFinished(); });
}

} // namespace tvx
