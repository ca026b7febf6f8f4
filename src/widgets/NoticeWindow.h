#pragma once

#include <QTimer>
#include <QWidget>

class QLabel;
class QPropertyAnimation;
class QToolButton;

namespace tvx {

// One notification window of ShowNotice kinds 1 and 2: a bold caption and
// the text, a pin and a close button. It slides into view (the manager
// places it), disappears by itself after the display time unless pinned or
// under the mouse, and leaves to the right.
class NoticeWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMinWidth = 250;
    static constexpr int kMinHeight = 150;
    // The height of a collapsed window: its caption line only.
    static constexpr int kCollapsedHeight = 48;

    NoticeWindow(const QString& caption, const QString& text, int displayTimeMs, QWidget* parent = nullptr);

    QString caption() const;
    QString text() const;
    bool isPinned() const;
    bool isLeaving() const { return m_leaving; }
    bool isCountingDown() const { return m_displayTimer.isActive(); }
    // Sliding in, settling or leaving.
    bool isMoving() const;
    // Collapsed to the caption line followed by the start of the text (the
    // whole text as its tool tip), for an older window when space is short.
    void setCollapsed(bool collapsed);
    bool isCollapsed() const { return m_collapsed; }

    // Slides from start to end (screen coordinates) and starts the count-down.
    void slideIn(const QPoint& start, const QPoint& end);
    // Moves to a new resting place (when a window below has gone).
    void settleAt(const QPoint& pos);

public slots:
    void setPinned(bool pinned);
    // Slides out to the right edge of the screen, then closes and frees itself.
    void leave();

signals:
    void leaving(tvx::NoticeWindow* window);

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void restartCountDown();

    QLabel* m_caption;
    QLabel* m_text;
    QToolButton* m_pin;
    QToolButton* m_close;
    QTimer m_displayTimer;
    QPropertyAnimation* m_motion;
    QString m_captionText;
    int m_fullHeight = kMinHeight;
    bool m_leaving = false;
    bool m_collapsed = false;
};

} // namespace tvx
