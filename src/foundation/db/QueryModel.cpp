/*
 * Adapts a Query to Qt's table model. The constructor relays each of the query's begin/end change
 * signals to the matching model notification, so views see resets, added and removed rows, changed
 * rows and field changes in step with the query. Reads go straight to the query by row and column.
 * Editing is allowed only when flags() permits it, and setData checks the same flags. Once the
 * query announces its destruction, the model resets and its counts drop to zero.
 */
#include "QueryModel.h"

#include "Query.h"

namespace tvx {

QueryModel::QueryModel(Query* query, QObject* parent)
    : QAbstractTableModel(parent),
      m_query(query)
{
    connect(query, &Query::aboutToReset, this, [this] { beginResetModel(); });
    connect(query, &Query::resetDone, this, [this] { endResetModel(); });
    // The range is inclusive: three rows appended after ten existing ones arrive as 10..12.
    connect(query, &Query::rowsAboutToBeAdded, this,
            [this](int first, int last) { beginInsertRows(QModelIndex(), first, last); });
    connect(query, &Query::rowsAdded, this, [this] { endInsertRows(); });
    connect(query, &Query::rowAboutToBeRemoved, this, [this](int row) { beginRemoveRows(QModelIndex(), row, row); });
    connect(query, &Query::rowRemoved, this, [this] { endRemoveRows(); });
    // Rows outside the current range, or a query without fields, emit nothing, because index()
    // would not give valid indexes for them.
    connect(query, &Query::rowChanged, this, [this](int row) {
        if (row >= 0 && row < rowCount() && columnCount() > 0)
            emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    });
    connect(query, &Query::fieldsChanged, this, [this] {
        if (columnCount() > 0)
            emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
    });
    // Query's destructor emits this signal before it does anything else.
    connect(query, &Query::aboutToBeDestroyed, this, &QueryModel::releaseQuery);
}

// Views and proxies still read the old rows while the reset begins; after
// it the model is empty and holds no query.
void QueryModel::releaseQuery()
{
    beginResetModel();
    // Disconnecting stops later signals from the dying query from reaching the lambdas above,
    // which would call into it.
    disconnect(m_query, nullptr, this, nullptr);
    m_query = nullptr;
    endResetModel();
}

void QueryModel::setEditing(bool on)
{
    if (m_editing == on)
        return;
    m_editing = on;
    // The editing switch changes ItemIsEditable on every cell, so the whole table is reported as
    // changed. For example, 4 rows and 3 fields give (0,0)..(3,2). The empty role list means all
    // roles.
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {});
}

int QueryModel::rowCount(const QModelIndex& parent) const
{
    // A flat table, so a valid parent has no children. After releaseQuery, a null query counts as
    // empty.
    return parent.isValid() || !m_query ? 0 : m_query->rowCount();
}

int QueryModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() || !m_query ? 0 : m_query->fieldCount();
}

QVariant QueryModel::data(const QModelIndex& index, int role) const
{
    // IndexIsValid rejects rows and columns outside the current counts, so m_query is never
    // dereferenced once it is null.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
        return m_query->text(index.row(), index.column());
    case Qt::EditRole:
    case ValueRole:
        return m_query->value(index.row(), index.column());
    case OldValueRole:
        return m_query->oldValue(index.row(), index.column());
    case RowStateRole:
        return int(m_query->rowState(index.row()));
    case FieldKindRole:
        return int(m_query->field(index.column()).kind);
    case Qt::TextAlignmentRole:
        if (m_query->field(index.column()).isNumeric())
            return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        return QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return QVariant();
    }
}

QVariant QueryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Horizontal) {
        // columnCount() is 0 with no query, so m_query is not reached.
        if (section < 0 || section >= columnCount())
            return QVariant();
        return m_query->field(section).name;
    }
    // Vertical headers number rows from 1, so section 0 shows 1.
    return section + 1;
}

Qt::ItemFlags QueryModel::flags(const QModelIndex& index) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    // All three must hold: editing switched on, a modifiable query and a field that is not
    // read-only.
    if (m_editing && m_query->canModify() && !m_query->field(index.column()).readOnly)
        f |= Qt::ItemIsEditable;
    return f;
}

bool QueryModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // Going through flags() keeps setData under the same editing rule. The result is whatever the
    // query's setValue reports.
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    return m_query->setValue(index.row(), index.column(), value);
}

bool QueryModel::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && m_query && m_query->canFetchMore();
}

void QueryModel::fetchMore(const QModelIndex& parent)
{
    // The query refuses to fetch more while a request is outstanding, so a view cannot request the
    // same block twice.
    if (!parent.isValid() && m_query)
        m_query->requestMore(); // the rows are added when they come
}

// --- the rows as the grid reads them ------------------------------------------

const FieldInfo* QueryModel::sourceField(int column) const
{
    // A missing query or an out-of-range column gives null.
    return m_query && column >= 0 && column < m_query->fieldCount() ? &m_query->field(column) : nullptr;
}

QVariant QueryModel::cellValue(int row, int column) const { return m_query ? m_query->value(row, column) : QVariant(); }

// Row and column are unused; the text depends only on the value.
QString QueryModel::cellText(int, int, const QVariant& value) const { return FieldText(value); }

// Its value differs from the one the server gave (a new row's from NULL).
bool QueryModel::cellChanged(int row, int column) const
{
    // A new row's old values are null, so any non-null value counts as changed.
    return m_query && m_query->value(row, column) != m_query->oldValue(row, column);
}

bool QueryModel::storedCell(int row, int column, const char** data, unsigned long* length) const
{
    return m_query && m_query->storedCell(row, column, data, length);
}

bool QueryModel::storedRow(int row, const char** data, unsigned long* lengths, const char** bytes, size_t* size) const
{
    return m_query && m_query->storedRow(row, data, lengths, bytes, size);
}

const RowStore* QueryModel::plainRows() const { return m_query ? m_query->plainRows() : nullptr; }

} // namespace tvx
