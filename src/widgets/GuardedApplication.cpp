/*
 * Routes every event delivery through a guard. On the application's thread, the receiver is pushed
 * onto a static stack for the length of the delivery and popped on any exit. An exception escaping
 * the handler is caught, shown as a warning notice, and the delivery reports false.
 */
#include "GuardedApplication.h"

#include "foundation/util/Notices.h"

#include <QThread>

#include <exception>

namespace tvx {

namespace {

QList<QPointer<QObject>>& deliveries()
{
    static QList<QPointer<QObject>> stack;
    return stack;
}

} // namespace

GuardedApplication::GuardedApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
}

// The caller gets a copy of the stack. Its entries are QPointers, so a receiver destroyed during
// delivery reads as null.
QList<QPointer<QObject>> GuardedApplication::DeliveryStack() { return deliveries(); }

bool GuardedApplication::notify(QObject* receiver, QEvent* event)
{
    // Only deliveries on the application's own thread touch the shared stack.
    const bool windowThread = QThread::currentThread() == thread();
    if (windowThread)
        deliveries().append(receiver);
    // The destructor pops the entry on every exit path, including after an exception has been
    // caught below.
    struct Pop {
        bool on;
        ~Pop()
        {
            if (on)
                deliveries().removeLast();
        }
    } pop{windowThread};
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        ShowNotice(NoticeWarning, QString::fromUtf8(e.what()));
    } catch (...) {
        ShowNotice(NoticeWarning, QStringLiteral("Terjadi kesalahan yang tidak dikenal...!"));
    }
    // This is reached only after an exception was caught and shown.
    return false;
}

} // namespace tvx
