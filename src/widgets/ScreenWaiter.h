#pragma once

#include "foundation/db/JobWait.h"

class QWidget;

namespace tvx {

// The program's JobWaiter. The screen whose handler asked for the
// statement (the innermost dialog or screen receiving the event being
// handled) is held while the worker runs it: a strip over its bottom edge
// says which server it waits for and for how long and offers "Batal", its
// input and its timers' ticks are held back, its close waits. The rest of
// the window (menus, other tabs, the inbox) goes on. Without such a screen
// (a timer of the main window) nothing is held and no strip shows.
class ScreenWaiter : public JobWaiter {
public:
    void wait(WaitingJob& job) override;
    // The screen that a wait starting now belongs to; nullptr when none.
    static QWidget* WaitingScreen();
};

// Installs the ScreenWaiter and the filter that holds back the input and
// the timer ticks of a waiting screen (main and the widget tests).
void InstallScreenWaiter();

} // namespace tvx
