#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

namespace tvx {

class NoticeWindow;

// Places the notification windows at the right of the screen, the newest
// above the older ones, and closes the gap when one leaves. They rest above
// every footer (a widget with the property kKeepClear) that reaches into
// their column, so they never cover the buttons a click is meant for; when
// the stack would leave the screen the older ones collapse to their caption
// line, and past that the oldest leave.
class NoticeWindowManager : public QObject {
    Q_OBJECT
public:
    // The time a window stays before it leaves by itself.
    static constexpr int kDefaultDisplayTimeMs = 5000;

    explicit NoticeWindowManager(QObject* parent = nullptr);
    ~NoticeWindowManager() override;

    int displayTime() const { return m_displayTimeMs; }
    void setDisplayTime(int ms) { m_displayTimeMs = ms; }

    // The property that marks a widget notices must not cover.
    static constexpr const char* kKeepClear = "keepClearOfNotices";

    // A non-empty key replaces the window shown earlier under the same key.
    NoticeWindow* show(const QString& caption, const QString& text, const QString& key = {});
    // The windows on screen that have not started to leave, oldest first.
    QList<NoticeWindow*> windows() const;

private:
    void forget(NoticeWindow* window);
    void dropDestroyed();
    // Collapses the older windows as far as needed and moves every window
    // to its place (animated unless it has just been made).
    void arrange(NoticeWindow* fresh);
    // The lowest point the stack may reach: above the footers in its column.
    int floorOfColumn(int left, int right) const;

    QList<QPointer<NoticeWindow>> m_windows;
    int m_displayTimeMs = kDefaultDisplayTimeMs;
};

} // namespace tvx
