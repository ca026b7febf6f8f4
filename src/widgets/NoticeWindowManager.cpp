#include "NoticeWindowManager.h"

#include "NoticeWindow.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>

namespace tvx {
namespace {

constexpr int kMargin = 8;

QRect workArea()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

// While a modal window runs (the main window is one), windows outside it
// take no clicks; a notice belongs to the first modal window so that its pin
// and close buttons work.
QWidget* modalOwner()
{
    QWidget* owner = QApplication::activeModalWidget();
    while (owner && owner->parentWidget())
        owner = owner->parentWidget()->window();
    return owner;
}

} // namespace

NoticeWindowManager::NoticeWindowManager(QObject* parent)
    : QObject(parent)
{
}

NoticeWindowManager::~NoticeWindowManager()
{
    if (!QCoreApplication::instance())
        return;
    for (const QPointer<NoticeWindow>& w : m_windows) {
        if (w)
            w->close();
    }
}

NoticeWindow* NoticeWindowManager::show(const QString& caption, const QString& text, const QString& key)
{
    dropDestroyed();
    if (!key.isEmpty()) {
        for (const QPointer<NoticeWindow>& w : std::as_const(m_windows)) {
            if (w && !w->isLeaving() && w->property("noticeKey").toString() == key)
                w->leave(); // forget() takes it out of the stack
        }
    }
    auto* window = new NoticeWindow(caption, text, m_displayTimeMs, modalOwner());
    window->setProperty("noticeKey", key);
    connect(window, &NoticeWindow::leaving, this, &NoticeWindowManager::forget);
    dropDestroyed();
    m_windows.append(window);
    arrange(window);
    return window;
}

QList<NoticeWindow*> NoticeWindowManager::windows() const
{
    QList<NoticeWindow*> out;
    for (const QPointer<NoticeWindow>& w : m_windows) {
        if (w && !w->isLeaving())
            out << w.data();
    }
    return out;
}

// A window destroyed with its owner leaves a null entry. It is dropped here,
// not while it is destroyed: by then it is no longer a NoticeWindow, and
// comparing the list's pointers would cast to one.
void NoticeWindowManager::dropDestroyed()
{
    m_windows.removeIf([](const QPointer<NoticeWindow>& w) { return w.isNull(); });
}

void NoticeWindowManager::forget(NoticeWindow* window)
{
    dropDestroyed();
    m_windows.removeAll(QPointer<NoticeWindow>(window));
    arrange(nullptr);
}

int NoticeWindowManager::floorOfColumn(int left, int right) const
{
    const QRect area = workArea();
    int floor = area.bottom() - kMargin;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible() || qobject_cast<NoticeWindow*>(top))
            continue;
        QList<QWidget*> marked = top->findChildren<QWidget*>();
        marked.prepend(top);
        for (QWidget* w : std::as_const(marked)) {
            if (!w->property(kKeepClear).toBool() || !w->isVisible())
                continue;
            const QRect r(w->mapToGlobal(QPoint(0, 0)), w->size());
            if (r.right() >= left && r.left() <= right && r.top() - kMargin < floor && r.bottom() >= area.top())
                floor = r.top() - kMargin;
        }
    }
    // A footer near the top of the screen would leave no room: then the
    // stack rests at the bottom of the screen after all.
    return floor - area.top() < NoticeWindow::kMinHeight ? area.bottom() - kMargin : floor;
}

// Newest on top of the stack, growing upwards from the floor. Older windows
// collapse (oldest first) until the stack fits between the floor and the
// top of the work area; if even then it does not fit, the oldest leave.
void NoticeWindowManager::arrange(NoticeWindow* fresh)
{
    dropDestroyed();
    const QRect area = workArea();
    const int width =
        m_windows.isEmpty() || !m_windows.constLast() ? NoticeWindow::kMinWidth : m_windows.constLast()->width();
    const int left = area.right() - kMargin - width + 1;
    const int floor = floorOfColumn(left, area.right());
    const int room = floor - area.top() - kMargin;
    auto stackHeight = [this] {
        int h = 0;
        for (const QPointer<NoticeWindow>& w : std::as_const(m_windows))
            h += w->height() + kMargin;
        return h;
    };
    for (const QPointer<NoticeWindow>& w : std::as_const(m_windows))
        w->setCollapsed(false);
    for (int i = 0; i + 1 < m_windows.size() && stackHeight() > room; ++i)
        m_windows[i]->setCollapsed(true);
    while (m_windows.size() > 1 && stackHeight() > room) {
        QPointer<NoticeWindow> oldest = m_windows.takeFirst();
        disconnect(oldest, &NoticeWindow::leaving, this, &NoticeWindowManager::forget);
        oldest->leave();
    }
    int bottom = floor;
    for (const QPointer<NoticeWindow>& w : std::as_const(m_windows)) {
        const QPoint place(area.right() - kMargin - w->width() + 1, bottom - w->height() + 1);
        if (w == fresh)
            w->slideIn(QPoint(place.x(), area.bottom() + 1), place);
        else
            w->settleAt(place);
        bottom -= w->height() + kMargin;
    }
}

} // namespace tvx
