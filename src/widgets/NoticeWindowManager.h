#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

namespace tvx {

class NoticeWindow;

// Places the notification windows at the bottom right of the screen, the
// newest above the older ones, and closes the gap when one leaves.
class NoticeWindowManager : public QObject {
    Q_OBJECT
public:
    // The time a window stays before it leaves by itself.
    static constexpr int kDefaultDisplayTimeMs = 5000;

    explicit NoticeWindowManager(QObject* parent = nullptr);
    ~NoticeWindowManager() override;

    int displayTime() const { return m_displayTimeMs; }
    void setDisplayTime(int ms) { m_displayTimeMs = ms; }

    NoticeWindow* show(const QString& caption, const QString& text);
    // The windows on screen that have not started to leave, oldest first.
    QList<NoticeWindow*> windows() const;

private:
    void forget(NoticeWindow* window);
    void dropDestroyed();
    QPoint restingPlace(int index, const NoticeWindow& window) const;

    QList<QPointer<NoticeWindow>> m_windows;
    int m_displayTimeMs = kDefaultDisplayTimeMs;
};

} // namespace tvx
