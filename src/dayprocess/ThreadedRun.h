#pragma once

#include "EodHost.h"
#include "EodRun.h"

#include <QObject>
#include <QPointer>

#include <atomic>
#include <functional>

namespace tvx {

// Runs f on the thread of context and waits for its answer. Gives false
// without waiting further when stop is set or context is gone.
bool AskOnThreadOf(QObject* context, std::function<bool()> f, const std::atomic<bool>& stop);

// The host of a computation on a worker thread: the connection prompt is
// asked on the screen's thread through the notifier, a declined prompt is
// told to the screen (declined runs there), a stop is the worker's flag.
class ThreadedHost : public EodHost {
public:
    ThreadedHost(QObject* screen, std::function<void()> declined, const std::atomic<bool>& stop);
    bool retryAfterConnectionError() override;
    void connectionDeclined() override;
    bool cancelRequested() const override { return m_stop; }

private:
    QPointer<QObject> m_screen;
    std::function<void()> m_declined;
    const std::atomic<bool>& m_stop;
};

// Passes the runner's output to a view living on the screen's thread:
// amounts, steps and timers in the order given, questions waited for.
class ThreadedRunView : public EodRunView {
public:
    ThreadedRunView(QObject* screen, EodRunView& target, const std::atomic<bool>& stop);
    void setAmount(const QString& field, const Decimal& value) override;
    void advance() override;
    bool ask(const QString& question) override;
    void balanceSheetStarted() override;
    void balanceSheetFinished() override;
    void computationsFinished() override;

private:
    void later(std::function<void()> f);

    QPointer<QObject> m_screen;
    EodRunView& m_target;
    const std::atomic<bool>& m_stop;
};

} // namespace tvx
