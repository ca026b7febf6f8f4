/*
 * Presents a source model's rows as a flat list of shown rows over the same columns, through a row
 * map (m_rows) that filters, sorts and groups them and puts group caption rows between them. Cell
 * values are read through a RowSource: the source itself when it is one, otherwise an
 * ItemModelRows adapter owned here. Changes that move shown rows (sorting, filters, grouping,
 * expansion, many-row removals) run as layout changes, so views keep their current row and
 * selection on the same source row or group. Source resets, layout changes and column changes
 * become a full reset of this model, closed by sourceReset's rebuild.
 */
#include "GridFilterModel.h"

#include "foundation/db/RowSource.h"
#include "grid/CellText.h"
#include "grid/DisplayFormat.h"
#include "grid/ItemModelRows.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QPalette>

#include <algorithm>

namespace tvx {

GridFilterModel::GridFilterModel(QObject* parent)
    : QAbstractProxyModel(parent)
{
}

GridFilterModel::~GridFilterModel() = default;

// Repaints every shown cell of the column and its header after its settings change; with no rows,
// or a column past the end, only the header signal goes out.
void GridFilterModel::columnChanged(int col)
{
    const int rows = rowCount();
    if (rows > 0 && col < columnCount())
        emit dataChanged(index(0, col), index(rows - 1, col));
    emit headerDataChanged(Qt::Horizontal, col, col);
}

void GridFilterModel::setReadOnly(bool readOnly)
{
    // Read-only changes what flags and setData allow, so every cell is reported as changed and
    // views ask again.
    m_readOnly = readOnly;
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

// --- changes of the shown rows ------------------------------------------------

// Runs a change of the shown rows as one layout change: indexes held by
// the views (current row, selection) follow their source rows, or their
// group, and are dropped when their row is no longer shown.
void GridFilterModel::relayout(const std::function<void()>& change)
{
    // Each held index is first turned into a key: its source row (-1 when the map gives none or
    // the row is past the end) and the value of its group, if any.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList from = persistentIndexList();
    std::vector<std::pair<int, QString>> keys;
    keys.reserve(size_t(from.size()));
    for (const QModelIndex& i : from) {
        const int row = i.row() < rowCount() ? m_rows.rowAt(i.row()) : -1;
        const GridGroup* group = m_rows.groupOf(i.row());
        keys.push_back({row, group ? group->value : QString()});
    }
    // The change maps every row anew: the old map goes first, so that it
    // and the change's working memory are never held together.
    m_rows.forgetShownRows();
    change();
    // A few rows held (the current row, a selection) are looked for among
    // the shown rows; the map is made only for many, or when it is at hand.
    std::vector<int> wanted;
    // Duplicates are dropped: a selection of source row 7 across five columns gives five held
    // indexes but only one wanted row.
    for (const auto& [row, group] : keys) {
        if (row >= 0 && std::find(wanted.begin(), wanted.end(), row) == wanted.end())
            wanted.push_back(row);
    }
    // Up to four distinct rows are found in one scan of the shown rows, which stops once all are
    // found; more than four, or an existing map, use shownRowOf instead. For example, a current
    // row 10 and a selected row 12 give one scan that ends at whichever is shown later.
    constexpr size_t kFewRows = 4;
    const bool mapped = wanted.size() > kFewRows || m_rows.knowsShownRows();
    std::vector<int> found(wanted.size(), -1);
    if (!mapped && !wanted.empty()) {
        const int n = rowCount();
        size_t left = wanted.size();
        for (int p = 0; p < n && left > 0; ++p) {
            const int row = m_rows.rowAt(p);
            for (size_t w = 0; w < wanted.size(); ++w) {
                // The check on found keeps the first shown position of each wanted row.
                if (wanted[w] == row && found[w] < 0) {
                    found[w] = p;
                    --left;
                }
            }
        }
    }
    QModelIndexList to;
    to.reserve(from.size());
    for (qsizetype k = 0; k < from.size(); ++k) {
        const auto& [row, group] = keys[size_t(k)];
        int shown = -1;
        if (row >= 0 && mapped) {
            shown = m_rows.shownRowOf(row);
        } else if (row >= 0) {
            // The row was put into wanted above, so the search always finds it.
            shown = found[size_t(std::find(wanted.begin(), wanted.end(), row) - wanted.begin())];
        } else {
            // Indexes without a source row are matched to a group by its value; a group that no
            // longer exists, or a row no longer shown, gets an invalid index, which drops it from
            // the view's selection or current cell.
            const std::vector<GridGroup>& groups = m_rows.groups();
            for (size_t g = 0; g < groups.size() && shown < 0; ++g) {
                if (groups[g].value == group)
                    shown = m_rows.groupRows()[g];
            }
        }
        to << (shown >= 0 ? index(shown, from[k].column()) : QModelIndex());
    }
    // The held indexes are replaced before layoutChanged, so views read the new positions when
    // they lay out again.
    changePersistentIndexList(from, to);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void GridFilterModel::sort(int column, Qt::SortOrder order)
{
    if (!sourceModel())
        return;
    // Without a source there are no rows to sort.
    relayout([&] { m_rows.sort(column, order); });
}

void GridFilterModel::refilter()
{
    if (!sourceModel())
        return;
    relayout([this] { m_rows.refilter(); });
}

void GridFilterModel::setColumnFilter(int col, const QString& text)
{
    // Unchanged text returns early, so there is no relayout and no signal; the new filter is
    // stored before refilter reads it.
    if (m_rows.columnFilter(col) == text)
        return;
    m_rows.setColumnFilter(col, text);
    refilter();
    emit columnFilterChanged(col, text);
    emit filtersApplied();
}

void GridFilterModel::setSearchText(const QString& text)
{
    if (m_rows.searchText() == text)
        return;
    m_rows.setSearchText(text);
    refilter();
    emit filtersApplied();
}

void GridFilterModel::clearFilters()
{
    // The filtered columns are taken before clearing, since the cleared map can no longer name
    // which filters to report as emptied.
    const QList<int> cols = m_rows.columnFilters().keys();
    m_rows.clearFilters();
    refilter();
    for (int col : cols)
        emit columnFilterChanged(col, QString());
    emit filtersApplied();
}

void GridFilterModel::setGroupColumn(int col)
{
    if (col == m_rows.groupColumn())
        return;
    // Without a source there are no rows to move, so the column is only stored.
    if (sourceModel())
        relayout([&] { m_rows.setGroupColumn(col); });
    else
        m_rows.setGroupColumn(col);
    emit groupingChanged();
    emit filtersApplied();
}

bool GridFilterModel::isGroupExpanded(int row) const
{
    const GridGroup* group = m_rows.groupOf(row);
    return group && group->expanded;
}

void GridFilterModel::setGroupExpanded(int row, bool expanded)
{
    // Only a group row whose state actually changes causes a relayout.
    if (!isGroupRow(row) || isGroupExpanded(row) == expanded)
        return;
    relayout([&] { m_rows.setGroupExpanded(row, expanded); });
}

void GridFilterModel::expandAllGroups(bool expanded)
{
    // A negative group column means no grouping, so there is nothing to expand.
    if (m_rows.groupColumn() < 0)
        return;
    relayout([&] { m_rows.expandAllGroups(expanded); });
}

long double GridFilterModel::columnSum(int col) const { return sourceModel() ? m_rows.columnSum(col) : 0; }

// --- the model ------------------------------------------------------------

QString GridFilterModel::displayText(const QModelIndex& sourceIndex) const
{
    const int row = sourceIndex.row();
    const int col = sourceIndex.column();
    const auto it = m_rows.columns().constFind(col);
    const GridColumn* column = it == m_rows.columns().cend() ? nullptr : &*it;
    // Check-box columns show no text; their state comes through CheckStateRole.
    if (column && column->check)
        return QString();
    const QVariant raw = m_source->cellValue(row, col);
    // The source's own text is passed as a callback, so it is worked out only when ShownText calls
    // for it, with the raw value already read.
    return ShownText(column, raw, [&] { return m_source->cellText(row, col, raw); });
}

bool GridFilterModel::isChecked(int col, const QVariant& value) const { return IsChecked(m_rows.settings(col), value); }

QModelIndex GridFilterModel::index(int row, int column, const QModelIndex& parent) const
{
    // Indexes exist only at the top level, within the shown rows and the source's columns;
    // anything else is invalid.
    if (parent.isValid() || row < 0 || column < 0 || row >= rowCount() || column >= columnCount())
        return QModelIndex();
    return createIndex(row, column);
}

QModelIndex GridFilterModel::parent(const QModelIndex&) const { return QModelIndex(); }

QModelIndex GridFilterModel::sibling(int row, int column, const QModelIndex& idx) const
{
    // Built through index, so a row or column outside the shown range gives an invalid sibling.
    return idx.isValid() ? index(row, column) : QModelIndex();
}

int GridFilterModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid() || !sourceModel())
        return 0;
    return m_rows.rowCount();
}

int GridFilterModel::columnCount(const QModelIndex& parent) const
{
    if (parent.isValid() || !sourceModel())
        return 0;
    // The columns are the source's; only rows are filtered.
    return sourceModel()->columnCount();
}

bool GridFilterModel::hasChildren(const QModelIndex& parent) const
{
    return !parent.isValid() && rowCount() > 0 && columnCount() > 0;
}

QModelIndex GridFilterModel::mapToSource(const QModelIndex& proxyIndex) const
{
    // Foreign indexes and rows past the end map to nothing.
    if (!proxyIndex.isValid() || !sourceModel() || proxyIndex.model() != this || proxyIndex.row() >= rowCount())
        return QModelIndex();
    const int row = m_rows.rowAt(proxyIndex.row());
    // A negative row from the map gives an invalid source index.
    return row < 0 ? QModelIndex() : sourceModel()->index(row, proxyIndex.column());
}

QModelIndex GridFilterModel::mapFromSource(const QModelIndex& sourceIndex) const
{
    if (!sourceIndex.isValid() || !sourceModel() || sourceIndex.model() != sourceModel())
        return QModelIndex();
    // A source row that is not shown maps to -1 and so to an invalid index.
    const int row = m_rows.shownRowOf(sourceIndex.row());
    return row < 0 ? QModelIndex() : index(row, sourceIndex.column());
}

QVariant GridFilterModel::groupRowData(const GridGroup& group, int role) const
{
    switch (role) {
    case GroupRowRole:
        return true;
    case GroupCaptionRole:
        // The caption is built from the group column's header text, the group's value and its row
        // count.
        return GroupCaption(headerData(m_rows.groupColumn(), Qt::Horizontal).toString(), group.value, group.count);
    case Qt::DisplayRole:
        // Display text is empty; views that draw a caption read it through GroupCaptionRole.
        return QString();
    case Qt::FontRole: {
        QFont bold;
        bold.setBold(true);
        return bold;
    }
    case Qt::BackgroundRole:
        return QBrush(QPalette().color(QPalette::Midlight));
    default:
        return {};
    }
}

QVariant GridFilterModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    // Group rows answer every role from groupRowData and never reach the source.
    if (const GridGroup* group = m_rows.groupOf(index.row()))
        return groupRowData(*group, role);
    // Other rows answer GroupRowRole with false, which GridExport's isGroupRow reads.
    if (role == GroupRowRole)
        return false;
    const QModelIndex source = mapToSource(index);
    if (!source.isValid())
        return {};
    if (role == Qt::DisplayRole)
        return displayText(source);
    // A cell changed and not yet saved or rolled back is marked.
    if (role == Qt::BackgroundRole && m_source->cellChanged(source.row(), source.column()))
        return QColor(255, 236, 150);
    const auto it = m_rows.columns().constFind(index.column());
    if (it != m_rows.columns().cend()) {
        switch (role) {
        case Qt::CheckStateRole:
            // Checked when the stored EditRole value passes IsChecked for the column's settings.
            if (it->check)
                return IsChecked(*it, sourceModel()->data(source, Qt::EditRole)) ? Qt::Checked : Qt::Unchecked;
            break;
        case Qt::TextAlignmentRole:
            if (it->check)
                return int(Qt::AlignCenter);
            // Numeric formats align right; other columns fall through to the source's alignment.
            if (IsNumericFormat(it->format))
                return int(Qt::AlignRight | Qt::AlignVCenter);
            break;
        default:
            break;
        }
    }
    // Any other role goes through the base proxy, which reads the source cell via mapToSource.
    return QAbstractProxyModel::data(index, role);
}

bool GridFilterModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // Writes are refused while read-only, on invalid indexes and on group rows.
    if (m_readOnly || !index.isValid() || isGroupRow(index.row()))
        return false;
    const GridColumn c = m_rows.settings(index.column());
    if (role == Qt::CheckStateRole && c.check) {
        // A tick stores the column's checked or unchecked value in the source's EditRole: with
        // checkedValue 1 and uncheckedValue 0, ticking writes 1.
        const bool on = value.toInt() == Qt::Checked;
        return QAbstractProxyModel::setData(index, on ? c.checkedValue : c.uncheckedValue, Qt::EditRole);
    }
    return QAbstractProxyModel::setData(index, value, role);
}

Qt::ItemFlags GridFilterModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Group rows can be selected but are never editable or checkable.
    if (isGroupRow(index.row()))
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    Qt::ItemFlags f = QAbstractProxyModel::flags(index);
    const GridColumn c = m_rows.settings(index.column());
    if (m_readOnly) {
        f &= ~Qt::ItemIsEditable;
    } else if (c.check) {
        f |= Qt::ItemIsUserCheckable;
        // Check columns are toggled, not typed into, so editing is removed.
        f &= ~Qt::ItemIsEditable;
    }
    return f;
}

QVariant GridFilterModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (!sourceModel())
        return {};
    if (orientation == Qt::Horizontal) {
        if (role == Qt::DisplayRole) {
            // A title in the column settings overrides the source's header; an empty title falls
            // back to it.
            const QString title = m_rows.settings(section).title;
            if (!title.isEmpty())
                return title;
        }
        return sourceModel()->headerData(section, orientation, role);
    }
    // Row numbers count the shown rows; group rows have none.
    if (role != Qt::DisplayRole || section < 0 || section >= rowCount())
        return {};
    const std::vector<int>& groupRows = m_rows.groupRows();
    if (groupRows.empty())
        return section + 1;
    if (isGroupRow(section))
        return QString();
    // Row numbers skip group rows, and upper_bound counts the group rows at or before the section,
    // which needs groupRows in ascending order. With group rows at 0 and 4, section 6 has two
    // before it and is numbered 6 - 2 + 1 = 5.
    const auto before = std::upper_bound(groupRows.begin(), groupRows.end(), section);
    return section - int(before - groupRows.begin()) + 1;
}

// --- following the source ---------------------------------------------------

void GridFilterModel::sourceReset()
{
    // beginResetModel was sent from the source's about-to signal; the map is rebuilt before
    // endResetModel so views read the new rows.
    m_rows.rebuild();
    endResetModel();
}

// Rows read later (a query fetching on demand, a new row) come at the end;
// rows put anywhere else map everything anew.
void GridFilterModel::sourceRowsInserted(int first, int last)
{
    // Rows that canAppend rejects make the whole map be rebuilt under relayout.
    if (!m_rows.canAppend(first)) {
        relayout([this] { m_rows.rebuild(); });
        return;
    }
    const std::vector<int> shown = m_rows.testAppended(first, last);
    // When none of the new rows passes, they are still recorded, but no insert is signalled since
    // the shown rows stay the same.
    if (shown.empty()) {
        m_rows.append(first, last, shown);
        return;
    }
    const int at = rowCount();
    // The rows that pass go to the end: with 100 shown and 3 passing, rows 100 to 102 are
    // inserted.
    beginInsertRows(QModelIndex(), at, at + int(shown.size()) - 1);
    m_rows.append(first, last, shown);
    endInsertRows();
}

void GridFilterModel::sourceRowsAboutToBeRemoved(int first, int last)
{
    // sourceRowsRemoved reads m_removing: 1 for a single shown row removed as such, 2 for a
    // removal run as a layout change.
    m_removing = 2;
    // Only a single row with no grouping is removed as one proxy row; several rows, or any
    // grouping, remap the shown positions as a layout change.
    if (first == last && m_rows.groupColumn() < 0) {
        m_removedShownRow = m_rows.shownRowOf(first);
        m_removing = 1;
        // A removed row that was not shown sends no remove signals.
        if (m_removedShownRow >= 0)
            beginRemoveRows(QModelIndex(), m_removedShownRow, m_removedShownRow);
        return;
    }
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    m_layoutFrom = persistentIndexList();
    m_layoutSource.clear();
    for (const QModelIndex& i : m_layoutFrom)
        m_layoutSource.push_back({i.row() < rowCount() ? m_rows.rowAt(i.row()) : -1, i.column()});
}

void GridFilterModel::sourceRowsRemoved(int first, int last)
{
    const bool oneRow = m_removing == 1;
    m_rows.remove(first, last, oneRow);
    m_removing = 0;
    if (oneRow) {
        if (m_removedShownRow >= 0)
            endRemoveRows();
        return;
    }
    const int k = last - first + 1;
    QModelIndexList to;
    for (const auto& [row, col] : m_layoutSource) {
        // Source rows after the removed block move down by its size, and rows inside it are
        // dropped. With first 5 and last 7 (k = 3), row 4 stays 4, row 6 is dropped and row 10
        // becomes 7.
        const int moved = row < first ? row : (row > last ? row - k : -1);
        const int shown = moved >= 0 ? m_rows.shownRowOf(moved) : -1;
        to << (shown >= 0 ? index(shown, col) : QModelIndex());
    }
    changePersistentIndexList(m_layoutFrom, to);
    m_layoutFrom.clear();
    m_layoutSource.clear();
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void GridFilterModel::sourceDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                                        const QList<int>& roles)
{
    // The row map is told of every change before any early return.
    m_rows.cellsChanged();
    if (rowCount() == 0)
        return;
    // A one-row change is mapped to its shown row; a change of several rows repaints its columns
    // over all shown rows, since those rows may be spread anywhere.
    if (topLeft.row() == bottomRight.row()) {
        const QModelIndex left = mapFromSource(topLeft);
        if (left.isValid())
            emit dataChanged(left, index(left.row(), bottomRight.column()), roles);
        return;
    }
    emit dataChanged(index(0, topLeft.column()), index(rowCount() - 1, bottomRight.column()), roles);
}

void GridFilterModel::setSourceModel(QAbstractItemModel* model)
{
    beginResetModel();
    // The old source's signals are cut so they no longer reach this model.
    if (sourceModel())
        disconnect(sourceModel(), nullptr, this, nullptr);
    // A source that is a RowSource is read directly; any other model gets an ItemModelRows
    // adapter, owned here and replaced with each new source.
    m_source = dynamic_cast<const RowSource*>(model);
    m_itemRows.reset();
    if (model && !m_source) {
        m_itemRows = std::make_unique<ItemModelRows>(*model);
        m_source = m_itemRows.get();
    }
    QAbstractProxyModel::setSourceModel(model);
    if (model) {
        // A source destroyed leaves nothing to read.
        connect(model, &QObject::destroyed, this, [this] {
            // The row map and the adapter let go of the source, so no read reaches the destroyed
            // model.
            m_source = nullptr;
            m_rows.setSource(nullptr);
            m_itemRows.reset();
        });
        // Resets, layout changes and column changes of the source each become a full reset of this
        // model, ended by sourceReset.
        connect(model, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); });
        connect(model, &QAbstractItemModel::modelReset, this, &GridFilterModel::sourceReset);
        connect(model, &QAbstractItemModel::rowsInserted, this,
                [this](const QModelIndex&, int first, int last) { sourceRowsInserted(first, last); });
        connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this,
                [this](const QModelIndex&, int first, int last) { sourceRowsAboutToBeRemoved(first, last); });
        connect(model, &QAbstractItemModel::rowsRemoved, this,
                [this](const QModelIndex&, int first, int last) { sourceRowsRemoved(first, last); });
        connect(model, &QAbstractItemModel::dataChanged, this, &GridFilterModel::sourceDataChanged);
        connect(model, &QAbstractItemModel::headerDataChanged, this, &QAbstractItemModel::headerDataChanged);
        connect(model, &QAbstractItemModel::layoutAboutToBeChanged, this, [this] { beginResetModel(); });
        connect(model, &QAbstractItemModel::layoutChanged, this, &GridFilterModel::sourceReset);
        connect(model, &QAbstractItemModel::columnsAboutToBeInserted, this, [this] { beginResetModel(); });
        connect(model, &QAbstractItemModel::columnsInserted, this, &GridFilterModel::sourceReset);
        connect(model, &QAbstractItemModel::columnsAboutToBeRemoved, this, [this] { beginResetModel(); });
        connect(model, &QAbstractItemModel::columnsRemoved, this, &GridFilterModel::sourceReset);
    }
    // The row map gets its source inside the reset, so views read rows only after endResetModel.
    m_rows.setSource(m_source);
    endResetModel();
}

} // namespace tvx
