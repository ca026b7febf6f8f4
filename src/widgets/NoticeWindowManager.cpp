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

NoticeWindowManager::NoticeWindowManager(QObject* parent) : QObject(parent) {}

NoticeWindowManager::~NoticeWindowManager()
{
    if (!QCoreApplication::instance())
        return;
    for (const QPointer<NoticeWindow>& w : m_windows) {
        if (w)
            w->close();
    }
}

NoticeWindow* NoticeWindowManager::show(const QString& caption, const QString& text)
{
    auto* window = new NoticeWindow(caption, text, m_displayTimeMs, modalOwner());
    connect(window, &NoticeWindow::leaving, this, &NoticeWindowManager::forget);
    dropDestroyed();
    m_windows.append(window);
    const QPoint end = restingPlace(m_windows.size() - 1, *window);
    window->slideIn(QPoint(end.x(), workArea().bottom() + 1), end);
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
    for (int i = 0; i < m_windows.size(); ++i) {
        if (m_windows[i])
            m_windows[i]->settleAt(restingPlace(i, *m_windows[i]));
    }
}

// Window i rests above windows 0..i-1, starting at the bottom right corner.
QPoint NoticeWindowManager::restingPlace(int index, const NoticeWindow& window) const
{
    const QRect area = workArea();
    int bottom = area.bottom() - kMargin;
    for (int i = 0; i < index && i < m_windows.size(); ++i) {
        if (m_windows[i])
            bottom -= m_windows[i]->height() + kMargin;
    }
    return QPoint(area.right() - kMargin - window.width() + 1, bottom - window.height() + 1);
}

} // namespace tvx
