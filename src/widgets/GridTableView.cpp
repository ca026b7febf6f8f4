#include "GridTableView.h"

#include "FilterHeader.h"
#include "GridFilterModel.h"

#include <QScrollBar>

namespace tvx {

GridTableView::GridTableView(QWidget* parent) : QTableView(parent), m_header(new FilterHeader(this))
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
    verticalHeader()->setFixedWidth(14);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, m_header,
            &FilterHeader::placeEditors);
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
    m_header->setFilterModel(model);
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
        delete m_frozen;
        m_frozen = nullptr;
        return;
    }
    m_frozen = new QTableView(this);
    m_frozen->setObjectName(QStringLiteral("frozen"));
    auto* header = new FilterHeader(m_frozen);
    header->setFilterRowVisible(m_header->isFilterRowVisible());
    m_frozen->setHorizontalHeader(header);
    m_frozen->setFocusPolicy(Qt::NoFocus);
    m_frozen->verticalHeader()->hide();
    m_frozen->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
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
        const bool again = horizontalHeader()->sortIndicatorSection() == col &&
                           horizontalHeader()->sortIndicatorOrder() == Qt::AscendingOrder;
        sortByColumn(col, again ? Qt::DescendingOrder : Qt::AscendingOrder);
    });
    m_frozen->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_frozen->verticalHeader()->setDefaultSectionSize(verticalHeader()->defaultSectionSize());
    m_frozen->setStyleSheet(QStringLiteral("QTableView#frozen { border: none; }"));
    viewport()->stackUnder(m_frozen);
    connect(m_frozen->verticalScrollBar(), &QAbstractSlider::valueChanged, verticalScrollBar(),
            &QAbstractSlider::setValue);
    connect(verticalScrollBar(), &QAbstractSlider::valueChanged, m_frozen->verticalScrollBar(),
            &QAbstractSlider::setValue);
    if (m_model)
        attachFrozen();
    m_frozen->show();
    updateFrozenGeometry();
}

void GridTableView::attachFrozen()
{
    m_frozen->setModel(m_model);
    static_cast<FilterHeader*>(m_frozen->horizontalHeader())->setFilterModel(m_model);
    m_frozen->setSelectionModel(selectionModel());
    m_frozen->setItemDelegate(itemDelegate());
    const int cols = m_model->columnCount();
    for (int col = 1; col < cols; ++col)
        m_frozen->setColumnHidden(col, true);
    if (cols > 0)
        m_frozen->setColumnWidth(0, columnWidth(0));
    disconnect(m_frozenReset);
    m_frozenReset = connect(m_model, &QAbstractItemModel::modelReset, m_frozen, [this] {
        const int n = m_model->columnCount();
        for (int col = 1; col < n; ++col)
            m_frozen->setColumnHidden(col, true);
        if (n > 0)
            m_frozen->setColumnWidth(0, columnWidth(0));
        updateFrozenGeometry();
    });
    connect(horizontalHeader(), &QHeaderView::sortIndicatorChanged, m_frozen->horizontalHeader(),
            &QHeaderView::setSortIndicator, Qt::UniqueConnection);
    updateFrozenGeometry();
}

void GridTableView::updateFrozenGeometry()
{
    if (!m_frozen)
        return;
    m_frozen->setGeometry(verticalHeader()->width() + frameWidth(), frameWidth(), columnWidth(0),
                          viewport()->height() + horizontalHeader()->height());
    m_frozen->horizontalHeader()->setFixedHeight(horizontalHeader()->height());
}

void GridTableView::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    updateFrozenGeometry();
}

QModelIndex GridTableView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex current = QTableView::moveCursor(action, modifiers);
    if (m_frozen && action == MoveLeft && current.column() > 0 &&
        visualRect(current).topLeft().x() < m_frozen->columnWidth(0)) {
        const int value = horizontalScrollBar()->value() + visualRect(current).topLeft().x() -
                          m_frozen->columnWidth(0);
        horizontalScrollBar()->setValue(value);
    }
    return current;
}

void GridTableView::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    if (!m_frozen || index.column() > 0)
        QTableView::scrollTo(index, hint);
}

} // namespace tvx
