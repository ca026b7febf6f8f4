/*
 * Builds a frameless, always-on-top tool window that does not take focus, holding a caption, a
 * wrapped text, a pin toggle and a close button. One position animation serves three moves:
 * slideIn from the manager's start point, settleAt to a new resting place, and leave out past the
 * screen's right edge. A single-shot timer calls leave after the display time; pinning, hovering
 * and leaving stop or skip it. leave emits leaving before it moves, and when the slide ends the
 * window closes and, with WA_DeleteOnClose, frees itself.
 */
#include "NoticeWindow.h"

#include <QEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPropertyAnimation>
#include <QRegularExpression>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

namespace tvx {
namespace {

constexpr int kSlideMs = 250;
constexpr int kWidth = 320;

QFont noticeFont(int pointSize, bool bold)
{
    QFont font;
    font.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans")});
    font.setPointSize(pointSize);
    font.setBold(bold);
    return font;
}

// A small drawn pin, so the window needs no image files.
QIcon pinIcon()
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(60, 60, 60), 1.5));
    p.setBrush(QColor(200, 40, 40));
    p.drawEllipse(QRectF(4.5, 1.5, 7, 7));
    p.drawLine(QPointF(8, 8.5), QPointF(8, 15));
    return QIcon(pixmap);
}

QToolButton* titleButton(QWidget* parent, const QString& name, const QString& tip)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setToolTip(tip);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    b->setFixedSize(22, 22);
    return b;
}

} // namespace

NoticeWindow::NoticeWindow(const QString& caption, const QString& text, int displayTimeMs, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus),
      m_caption(new QLabel(caption, this)),
      m_text(new QLabel(text, this)),
      m_pin(titleButton(this, QStringLiteral("pin"), QStringLiteral("Pin"))),
      m_close(titleButton(this, QStringLiteral("close"), QStringLiteral("Close"))),
      m_motion(new QPropertyAnimation(this, "pos", this))
{
    setObjectName(QStringLiteral("NoticeWindow"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    // close() at the end of leave() therefore destroys the window; holders keep it through
    // QPointer.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(caption);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(250, 250, 252));
    pal.setColor(QPalette::WindowText, QColor(30, 30, 30));
    setPalette(pal);

    m_caption->setObjectName(QStringLiteral("caption"));
    m_caption->setFont(noticeFont(14, true));
    m_text->setObjectName(QStringLiteral("text"));
    m_text->setFont(noticeFont(11, false));
    m_text->setWordWrap(true);
    m_text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);

    m_pin->setIcon(pinIcon());
    m_pin->setCheckable(true);
    m_close->setText(QStringLiteral("\u2715"));
    connect(m_pin, &QToolButton::toggled, this, &NoticeWindow::setPinned);
    connect(m_close, &QToolButton::clicked, this, &NoticeWindow::leave);

    auto* title = new QHBoxLayout;
    title->setSpacing(2);
    title->addWidget(m_caption, 1);
    title->addWidget(m_pin);
    title->addWidget(m_close);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 8, 8, 14);
    layout->setSpacing(8);
    layout->addLayout(title);
    layout->addWidget(m_text, 1);

    // The height grows with the text; the width is fixed.
    setFixedWidth(kWidth);
    // 22 is the horizontal margins (14 + 8); e.g. a 60 px text and a 20 px caption give 60 + 20 +
    // 40 = 120, raised to kMinHeight 150.
    const int textHeight = m_text->heightForWidth(kWidth - 22);
    m_fullHeight = std::max(kMinHeight, textHeight + m_caption->sizeHint().height() + 40);
    setFixedHeight(m_fullHeight);
    // The caption is kept apart because setCollapsed overwrites the label's text.
    m_captionText = caption;

    // Not started here: slideIn starts the count-down once the window is on screen.
    m_displayTimer.setSingleShot(true);
    m_displayTimer.setInterval(displayTimeMs);
    connect(&m_displayTimer, &QTimer::timeout, this, &NoticeWindow::leave);
}

QString NoticeWindow::caption() const { return m_captionText; }

void NoticeWindow::setCollapsed(bool collapsed)
{
    // Repeating the current state would only redo the elision and resize.
    if (m_collapsed == collapsed)
        return;
    m_collapsed = collapsed;
    m_text->setVisible(!collapsed);
    if (collapsed) {
        // The first non-empty line, so a text starting with line breaks still shows words:
        // "\n\nAbc\nDef" gives "Abc".
        const QString line =
            m_text->text().section(QRegularExpression(QStringLiteral("[\r\n]")), 0, 0, QString::SectionSkipEmpty);
        const QFontMetrics fm(m_caption->font());
        // 320 - 22 - 48 = 250 px, leaving room beside the caption for the two 22 px title buttons
        // and their spacing.
        const int room = kWidth - 22 - 2 * 24;
        m_caption->setText(fm.elidedText(m_captionText + QStringLiteral(": ") + line, Qt::ElideRight, room));
        setToolTip(m_text->text());
    } else {
        m_caption->setText(m_captionText);
        setToolTip(QString());
    }
    // The full height was computed once in the constructor, so expanding restores it exactly.
    setFixedHeight(collapsed ? kCollapsedHeight : m_fullHeight);
}
QString NoticeWindow::text() const { return m_text->text(); }
bool NoticeWindow::isPinned() const { return m_pin->isChecked(); }

void NoticeWindow::slideIn(const QPoint& start, const QPoint& end)
{
    // Moving before show makes the window first appear at the start point, not at a default place.
    move(start);
    show();
    // Stopping first lets a new slide replace one still running.
    m_motion->stop();
    m_motion->setDuration(kSlideMs);
    m_motion->setStartValue(start);
    m_motion->setEndValue(end);
    m_motion->start();
    // restartCountDown skips the timer when the window is pinned, leaving or already under the
    // mouse.
    restartCountDown();
}

void NoticeWindow::settleAt(const QPoint& pos)
{
    // A leaving window keeps its exit slide; a later rearrangement must not pull it back.
    if (m_leaving)
        return;
    m_motion->stop();
    m_motion->setDuration(kSlideMs);
    // Starting from the current position lets an interrupted slide continue without a jump.
    m_motion->setStartValue(this->pos());
    m_motion->setEndValue(pos);
    m_motion->start();
}

bool NoticeWindow::isMoving() const { return m_motion->state() == QAbstractAnimation::Running; }

void NoticeWindow::setPinned(bool pinned)
{
    // setChecked emits toggled, which calls this slot again with the states equal, so the timer is
    // handled in that second call.
    if (m_pin->isChecked() != pinned)
        m_pin->setChecked(pinned); // comes back here through toggled
    else if (pinned)
        m_displayTimer.stop();
    else
        restartCountDown();
}

void NoticeWindow::leave()
{
    // The close button, the timer and the manager can all call leave; the flag makes only the
    // first emit leaving and connect finished.
    if (m_leaving)
        return;
    m_leaving = true;
    m_displayTimer.stop();
    // Emitted before the slide so the manager can drop this window and close the gap at once.
    emit leaving(this);
    const QScreen* scr = screen();
    // right() + 1 is the first column past the screen, e.g. 1920 on a 1920 px wide screen, so the
    // window ends fully off it; without a screen it moves one width right.
    const int right = scr ? scr->geometry().right() + 1 : pos().x() + width();
    m_motion->stop();
    m_motion->setDuration(kSlideMs);
    m_motion->setStartValue(pos());
    m_motion->setEndValue(QPoint(right, pos().y()));
    // Connected once thanks to the m_leaving guard; close then frees the window through
    // WA_DeleteOnClose.
    connect(m_motion, &QPropertyAnimation::finished, this, &QWidget::close);
    m_motion->start();
}

void NoticeWindow::restartCountDown()
{
    // A window that appears under the cursor waits until the cursor leaves; leaveEvent then starts
    // the count-down.
    if (!isPinned() && !m_leaving && !underMouse())
        m_displayTimer.start();
}

void NoticeWindow::enterEvent(QEnterEvent* event)
{
    // Hovering holds the notice on screen for as long as the cursor stays.
    m_displayTimer.stop();
    QWidget::enterEvent(event);
}

void NoticeWindow::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    // start() counts the full display time again from zero after the cursor leaves.
    if (!isPinned() && !m_leaving)
        m_displayTimer.start();
}

void NoticeWindow::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    QPainter p(this);
    p.setPen(QColor(120, 130, 150));
    // Shrinking by one pixel keeps the right and bottom lines of the 1 px border inside the
    // widget.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

} // namespace tvx
