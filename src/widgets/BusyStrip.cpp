/*
 * A timed notice laid over the bottom of its parent. start() restarts the elapsed clock and the
 * 200 ms timer. Each tick() rewrites the label with whole seconds and, once kShowAfterMs has
 * passed, places and shows the strip. stop() halts the timer and hides the strip. A filter on the
 * parent re-places the visible strip when the parent is resized.
 */
#include "BusyStrip.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace tvx {
namespace {

// Set on the strip itself; IsPartOfStrip() walks up the parents, so the label and the button are
// recognised as well.
const char* const kStripProperty = "busyStrip";

} // namespace

BusyStrip::BusyStrip(const QString& text, QWidget* parent)
    : QFrame(parent),
      m_text(text)
{
    setObjectName(QStringLiteral("BusyStrip"));
    setProperty(kStripProperty, true);
    setAutoFillBackground(true);
    setFrameShape(QFrame::StyledPanel);
    setStyleSheet(QStringLiteral("QFrame#BusyStrip { background-color: #fff3c4; border: 1px solid #d8a800; }"
                                 " QLabel { color: #3a3000; }"));
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("BusyText"));
    m_cancel = new QPushButton(QStringLiteral("Batal"), this);
    m_cancel->setObjectName(QStringLiteral("BusyCancel"));
    m_cancel->setToolTip(QStringLiteral("Batal"));
    m_cancel->setAutoDefault(false);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 4, 6, 4);
    layout->addWidget(m_label, 1);
    layout->addWidget(m_cancel);
    // The button disables itself, so one start() gives at most one cancelClicked(); start()
    // enables it again.
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        m_cancel->setEnabled(false);
        emit cancelClicked();
    });
    m_timer.setInterval(200);
    connect(&m_timer, &QTimer::timeout, this, &BusyStrip::tick);
    // The parent is dereferenced here and in place(), so it must not be null.
    parent->installEventFilter(this);
    hide();
}

void BusyStrip::start()
{
    m_elapsed.start();
    m_cancel->setEnabled(true);
    // The immediate tick writes "0" seconds into the label before the first timeout; the strip
    // stays hidden at that point.
    tick();
    m_timer.start();
}

void BusyStrip::stop()
{
    m_timer.stop();
    hide();
}

QString BusyStrip::text() const { return m_label->text(); }

bool BusyStrip::IsPartOfStrip(const QObject* object)
{
    for (const QObject* o = object; o; o = o->parent()) {
        if (o->property(kStripProperty).toBool())
            return true;
    }
    return false;
}

void BusyStrip::tick()
{
    // Before the first start() the clock is invalid and counts as 0.
    const qint64 ms = m_elapsed.isValid() ? m_elapsed.elapsed() : 0;
    // Integer division: 1999 ms shows as 1.
    m_label->setText(m_text + QStringLiteral("... ") + QString::number(ms / 1000) + QStringLiteral(" detik"));
    // The strip is placed and raised only when it goes from hidden to shown. With ticks at 0, 200
    // and 400 ms, it appears on the third tick.
    if (ms >= kShowAfterMs && isHidden()) {
        place();
        show();
        raise();
    }
}

void BusyStrip::place()
{
    const QWidget* parent = parentWidget();
    const int height = sizeHint().height();
    // Spans the parent's full width at its bottom edge, with the height of the strip's size hint.
    setGeometry(0, parent->height() - height, parent->width(), height);
}

bool BusyStrip::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize && isVisible())
        place();
    return QFrame::eventFilter(watched, event);
}

} // namespace tvx
