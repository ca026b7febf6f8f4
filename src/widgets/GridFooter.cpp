/*
 * Paints a bold strip of per-column texts under a QTableView, lined up with that view's columns.
 * It keeps no positions of its own: scrolling, resizing and moving columns only schedule a
 * repaint, and each paint reads the header's section sizes and positions again. With a frozen
 * first column, the other cells are clipped to the right of column 0, and column 0 is then drawn
 * last at the fixed left edge, so scrolled cells never show beneath it.
 */
#include "GridFooter.h"

#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QTableView>

namespace tvx {

GridFooter::GridFooter(QTableView* view, QWidget* parent)
    : QWidget(parent),
      m_view(view)
{
    setObjectName(QStringLiteral("footer"));
    QFont bold = font();
    bold.setBold(true);
    setFont(bold);
    // Each signal that can shift a column's position just triggers a repaint, which recomputes
    // every cell's place.
    connect(view->horizontalScrollBar(), &QScrollBar::valueChanged, this, qOverload<>(&QWidget::update));
    connect(view->horizontalHeader(), &QHeaderView::sectionResized, this, qOverload<>(&QWidget::update));
    connect(view->horizontalHeader(), &QHeaderView::sectionMoved, this, qOverload<>(&QWidget::update));
}

void GridFooter::setTexts(const QHash<int, QString>& texts)
{
    m_texts = texts;
    // An empty set of texts hides the whole strip, and any text at all shows it.
    setVisible(!texts.isEmpty());
    update();
}

void GridFooter::setFrozenFirstColumn(bool frozen)
{
    m_frozen = frozen;
    update();
}

// The width is nominal. The height is one line of the bold font plus 8 pixels of padding.
QSize GridFooter::sizeHint() const { return QSize(100, fontMetrics().height() + 8); }

void GridFooter::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Button));
    p.setPen(palette().color(QPalette::Mid));
    p.drawLine(rect().topLeft(), rect().topRight());

    const QHeaderView* header = m_view->horizontalHeader();
    // The footer and the view's viewport are siblings: compare both in the
    // window's coordinates.
    const int originX = m_view->viewport()->mapTo(window(), QPoint(0, 0)).x() - mapTo(window(), QPoint(0, 0)).x();
    auto drawCell = [&](int col, int x) {
        const QString text = m_texts.value(col);
        // Starting at y 1 keeps the top border line that was drawn above.
        const QRect cell(x, 1, header->sectionSize(col), height() - 1);
        p.setPen(palette().color(QPalette::Mid));
        p.drawLine(cell.topRight(), cell.bottomRight());
        if (text.isEmpty())
            return;
        p.setPen(palette().color(QPalette::ButtonText));
        p.drawText(cell.adjusted(4, 0, -4, 0), Qt::AlignRight | Qt::AlignVCenter, text);
    };
    p.save();
    const int firstScrolled = m_frozen ? originX + header->sectionSize(0) : originX;
    // Scrolled cells cannot paint into the area reserved for the frozen column 0.
    p.setClipRect(QRect(firstScrolled, 0, width() - firstScrolled, height()));
    // When the first column is frozen, the loop starts at 1 because column 0 is drawn separately
    // after the clip is lifted.
    for (int col = m_frozen ? 1 : 0; col < header->count(); ++col) {
        if (!header->isSectionHidden(col))
            drawCell(col, originX + header->sectionViewportPosition(col));
    }
    p.restore();
    // This is drawn after restore(), so it lies outside the clip and on top of anything scrolled
    // beneath it.
    if (m_frozen && header->count() > 0)
        drawCell(0, originX);
}

} // namespace tvx
