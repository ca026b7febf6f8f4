/*
 * A QTableView with a FilterHeader, fixed-height rows and a row-number column sized to the row
 * count. It paints GridFilterModel group rows as one caption band and toggles them on a click or a
 * key. When the first column is frozen, a second QTableView is laid over column 0. That overlay
 * shares the model, the selection model and the delegate, hides every other column, and its
 * vertical scroll bar is bound both ways to the main one. setGridModel and setFrozenFirstColumn
 * may be called in either order, because whichever runs with both present calls attachFrozen.
 * updateFrozenGeometry has to follow any change to header heights, column 0's width, the viewport
 * or the row-number width.
 */
#include "GridTableView.h"

#include "FilterHeader.h"
#include "GridFilterModel.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

namespace tvx {

GridTableView::GridTableView(QWidget* parent)
    : QTableView(parent),
      m_header(new FilterHeader(this))
{
    setHorizontalHeader(m_header);
    setSortingEnabled(true);
    setAlternatingRowColors(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setWordWrap(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    verticalHeader()->setDefaultAlignment(Qt::AlignRight | Qt::AlignVCenter);
    fitRowNumbers();
    // The filter editors sit in the header, so they must be placed again whenever the view scrolls
    // sideways.
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, m_header, &FilterHeader::placeEditors);
    // The overlay's header is fixed, so a resize of column 0 in the main header is copied to the
    // overlay and its geometry is redone.
    connect(m_header, &QHeaderView::sectionResized, this, [this](int col, int, int size) {
        if (m_frozen && col == 0) {
            m_frozen->setColumnWidth(0, size);
            updateFrozenGeometry();
        }
    });
}

void GridTableView::setGridModel(GridFilterModel* model)
{
    m_model = model;
    setModel(model);
    // UniqueConnection keeps a repeated setGridModel with the same model from stacking duplicate
    // slots.
    connect(model, &QAbstractItemModel::modelReset, this, &GridTableView::fitRowNumbers, Qt::UniqueConnection);
    connect(model, &QAbstractItemModel::layoutChanged, this, &GridTableView::fitRowNumbers, Qt::UniqueConnection);
    connect(model, &QAbstractItemModel::rowsInserted, this, &GridTableView::fitRowNumbers, Qt::UniqueConnection);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &GridTableView::fitRowNumbers, Qt::UniqueConnection);
    fitRowNumbers();
    m_header->setFilterModel(model);
    // If freezing was turned on before a model existed, the overlay is attached now.
    if (m_frozen)
        attachFrozen();
}

void GridTableView::setFilterRowVisible(bool visible)
{
    m_header->setFilterRowVisible(visible);
    if (m_frozen)
        static_cast<FilterHeader*>(m_frozen->horizontalHeader())->setFilterRowVisible(visible);
    updateFrozenGeometry();
}

void GridTableView::setFrozenFirstColumn(bool frozen)
{
    if (frozen == isFirstColumnFrozen())
        return;
    if (!frozen) {
        // Deleting the overlay also drops its connections, and the main view's own column 0 shows
        // through again.
        delete m_frozen;
        m_frozen = nullptr;
        return;
    }
    m_frozen = new QTableView(this);
    m_frozen->setObjectName(QStringLiteral("frozen"));
    auto* header = new FilterHeader(m_frozen);
    header->setFilterRowVisible(m_header->isFilterRowVisible());
    m_frozen->setHorizontalHeader(header);
    // Keyboard focus stays with the main view. The overlay only mirrors the current row and
    // selection through the shared selection model.
    m_frozen->setFocusPolicy(Qt::NoFocus);
    m_frozen->verticalHeader()->hide();
    m_frozen->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The overlay has no scroll bars of its own, because its vertical position comes from the main
    // view's scroll bar.
    m_frozen->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_frozen->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_frozen->setVerticalScrollMode(verticalScrollMode());
    m_frozen->setAlternatingRowColors(true);
    m_frozen->setSelectionBehavior(selectionBehavior());
    m_frozen->setSelectionMode(selectionMode());
    m_frozen->setWordWrap(false);
    // The frozen title sorts through the main view, so each sort runs once.
    m_frozen->horizontalHeader()->setSectionsClickable(true);
    connect(m_frozen->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int col) {
        // A click on the column already sorted ascending switches it to descending. Any other
        // click sorts ascending.
        const bool again = horizontalHeader()->sortIndicatorSection() == col &&
                           horizontalHeader()->sortIndicatorOrder() == Qt::AscendingOrder;
        sortByColumn(col, again ? Qt::DescendingOrder : Qt::AscendingOrder);
    });
    // Presses on the overlay never reach this view's mousePressEvent, so group rows under column 0
    // are toggled here instead.
    connect(m_frozen, &QAbstractItemView::pressed, this, [this](const QModelIndex& index) {
        if (QApplication::mouseButtons() & Qt::LeftButton)
            toggleGroup(index.row());
    });
    m_frozen->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_frozen->verticalHeader()->setDefaultSectionSize(verticalHeader()->defaultSectionSize());
    m_frozen->setStyleSheet(QStringLiteral("QTableView#frozen { border: none; }"));
    // This keeps the main viewport below the overlay so the overlay paints on top of column 0.
    viewport()->stackUnder(m_frozen);
    // The binding runs both ways without looping, because QAbstractSlider::setValue emits
    // valueChanged only when the value actually changes.
    connect(m_frozen->verticalScrollBar(), &QAbstractSlider::valueChanged, verticalScrollBar(),
            &QAbstractSlider::setValue);
    connect(verticalScrollBar(), &QAbstractSlider::valueChanged, m_frozen->verticalScrollBar(),
            &QAbstractSlider::setValue);
    // Without a model yet, attachFrozen is deferred to setGridModel.
    if (m_model)
        attachFrozen();
    m_frozen->show();
    updateFrozenGeometry();
}

void GridTableView::attachFrozen()
{
    m_frozen->setModel(m_model);
    static_cast<FilterHeader*>(m_frozen->horizontalHeader())->setFilterModel(m_model);
    // Sharing the selection model means a selection made in either view highlights in both.
    m_frozen->setSelectionModel(selectionModel());
    m_frozen->setItemDelegate(itemDelegate());
    const int cols = m_model->columnCount();
    // Only column 0 stays visible in the overlay.
    for (int col = 1; col < cols; ++col)
        m_frozen->setColumnHidden(col, true);
    if (cols > 0)
        m_frozen->setColumnWidth(0, columnWidth(0));
    // The previous reset handler is dropped first, so attaching again never runs two handlers.
    disconnect(m_frozenReset);
    // A reset can change the column count, and new columns would otherwise appear in the overlay,
    // so the hiding and width are applied again.
    m_frozenReset = connect(m_model, &QAbstractItemModel::modelReset, m_frozen, [this] {
        const int n = m_model->columnCount();
        for (int col = 1; col < n; ++col)
            m_frozen->setColumnHidden(col, true);
        if (n > 0)
            m_frozen->setColumnWidth(0, columnWidth(0));
        updateFrozenGeometry();
    });
    // The overlay's title mirrors the main sort indicator, because sorting itself always runs
    // through the main view.
    connect(horizontalHeader(), &QHeaderView::sortIndicatorChanged, m_frozen->horizontalHeader(),
            &QHeaderView::setSortIndicator, Qt::UniqueConnection);
    updateFrozenGeometry();
}

void GridTableView::updateFrozenGeometry()
{
    if (!m_frozen)
        return;
    // The overlay starts after the row numbers and the frame and is exactly as wide as column 0.
    // Its height covers the header plus the viewport, leaving the horizontal scroll bar uncovered.
    m_frozen->setGeometry(verticalHeader()->width() + frameWidth(), frameWidth(), columnWidth(0),
                          viewport()->height() + horizontalHeader()->height());
    // Keeping both header heights equal keeps the two views' rows aligned vertically.
    m_frozen->horizontalHeader()->setFixedHeight(horizontalHeader()->height());
}

// The row numbers' column is as wide as the largest number needs, so "10"
// or "1,000,000" is never cut.
void GridTableView::fitRowNumbers()
{
    const int rows = m_model ? m_model->rowCount() : 0;
    // The string has one '9' per digit of the row count, with at least one digit. For example,
    // 12345 rows give "99999", and 3 rows give "9".
    const QString widest(QString::number(std::max(rows, 9)).size(), u'9');
    const int width = verticalHeader()->fontMetrics().horizontalAdvance(widest) + 10;
    // The width is only touched when it differs, so the frequent row signals cause no relayout
    // when nothing changed.
    if (verticalHeader()->width() != width || verticalHeader()->minimumWidth() != width) {
        verticalHeader()->setFixedWidth(width);
        // updateGeometries moves the viewport to make room for the new width, and the overlay then
        // follows it.
        updateGeometries();
        updateFrozenGeometry();
    }
}

bool GridTableView::toggleGroup(int row)
{
    if (!m_model || !m_model->isGroupRow(row))
        return false;
    m_model->setGroupExpanded(row, !m_model->isGroupExpanded(row));
    return true;
}

// Group rows: the cells are blank; the caption is drawn across the row,
// right of a frozen first column.
void GridTableView::paintEvent(QPaintEvent* event)
{
    QTableView::paintEvent(event);
    // Without a group column there are no group rows to paint.
    if (!m_model || m_model->groupColumn() < 0)
        return;
    QPainter p(viewport());
    const int first = std::max(0, rowAt(0));
    int last = rowAt(viewport()->height() - 1);
    // rowAt returns -1 below the last row, so painting then runs through the final row.
    if (last < 0)
        last = m_model->rowCount() - 1;
    // With a frozen column the band starts to the right of the overlay, which covers column 0.
    const int left = m_frozen ? columnWidth(0) : 0;
    QFont bold = font();
    bold.setBold(true);
    p.setFont(bold);
    for (int row = first; row <= last; ++row) {
        if (!m_model->isGroupRow(row))
            continue;
        const QRect band(left, rowViewportPosition(row), viewport()->width() - left, rowHeight(row));
        const bool current = currentIndex().row() == row;
        // The band is shortened by one pixel to keep the grid line below it visible.
        p.fillRect(band.adjusted(0, 0, 0, -1), palette().color(current ? QPalette::Highlight : QPalette::Midlight));
        p.setPen(palette().color(current ? QPalette::HighlightedText : QPalette::WindowText));
        // One mark is drawn for an expanded group and another for a collapsed one.
        const QString mark = m_model->isGroupExpanded(row) ? QStringLiteral("\u25BE ") : QStringLiteral("\u25B8 ");
        p.drawText(band.adjusted(6, 0, -4, 0), Qt::AlignLeft | Qt::AlignVCenter,
                   mark + m_model->index(row, 0).data(GridFilterModel::GroupCaptionRole).toString());
    }
}

void GridTableView::mousePressEvent(QMouseEvent* event)
{
    const QModelIndex at = indexAt(event->position().toPoint());
    // A left press on a group row makes it current and toggles it without calling the base
    // handler, so it does not start a selection drag or an edit.
    if (event->button() == Qt::LeftButton && at.isValid() && m_model && m_model->isGroupRow(at.row())) {
        setCurrentIndex(at);
        toggleGroup(at.row());
        event->accept();
        return;
    }
    QTableView::mousePressEvent(event);
}

void GridTableView::keyPressEvent(QKeyEvent* event)
{
    const int row = currentIndex().row();
    if (m_model && m_model->isGroupRow(row)) {
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            // The key is consumed here. Keys not listed fall through to the base handler.
            toggleGroup(row);
            return;
        case Qt::Key_Plus:
        case Qt::Key_Right:
            // Plus and Right only expand, and Minus and Left only collapse, so repeating the key
            // leaves the group unchanged.
            m_model->setGroupExpanded(row, true);
            return;
        case Qt::Key_Minus:
        case Qt::Key_Left:
            m_model->setGroupExpanded(row, false);
            return;
        default:
            break;
        }
    }
    QTableView::keyPressEvent(event);
}

void GridTableView::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    updateFrozenGeometry();
}

QModelIndex GridTableView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex current = QTableView::moveCursor(action, modifiers);
    // Moving left can land on a cell hidden under the overlay, and this case catches that.
    if (m_frozen && action == MoveLeft && current.column() > 0 &&
        visualRect(current).topLeft().x() < m_frozen->columnWidth(0)) {
        // The view scrolls so the cell's left edge meets the overlay's right edge. For example,
        // with the cell at x 20, the overlay 80 wide and the scroll bar at 300, the new value is
        // 240.
        const int value = horizontalScrollBar()->value() + visualRect(current).topLeft().x() - m_frozen->columnWidth(0);
        horizontalScrollBar()->setValue(value);
    }
    return current;
}

void GridTableView::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    // With a frozen overlay, column 0 is always visible, so it is not scrolled to. This keeps the
    // view from jumping back to the far left.
    if (!m_frozen || index.column() > 0)
        QTableView::scrollTo(index, hint);
}

} // namespace tvx
