#pragma once

#include <QApplication>
#include <QList>
#include <QPointer>

namespace tvx {

// The program's application object. An error that escapes an event
// handler (a server error in a slot nobody expected to fail) is shown as a
// warning notice and the program goes on, instead of ending the process
// with every open screen and pending change.
class GuardedApplication : public QApplication {
    Q_OBJECT
public:
    GuardedApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;

    // The receivers of the events being delivered on the window's thread
    // now, outermost first: whoever waits for a statement learns from it
    // which screen's handler is running.
    static QList<QPointer<QObject>> DeliveryStack();
};

} // namespace tvx
