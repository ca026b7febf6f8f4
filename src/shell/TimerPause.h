#pragma once

#include <QTimer>

namespace tvx {

// Switches a timer off for the work of one tick and on again on every way
// out of it (the timers of the program never tick while their handler
// talks to a server or shows a dialog).
class TimerPause {
public:
    explicit TimerPause(QTimer* timer)
        : m_timer(timer),
          m_wasActive(timer->isActive())
    {
        m_timer->stop();
    }
    ~TimerPause()
    {
        if (m_wasActive)
            m_timer->start();
    }
    TimerPause(const TimerPause&) = delete;
    TimerPause& operator=(const TimerPause&) = delete;

private:
    QTimer* m_timer;
    bool m_wasActive;
};

} // namespace tvx
