#include "GridFilterModel.h"

#include "DisplayFormat.h"
#include "foundation/db/Field.h"
#include "foundation/db/QueryModel.h"

#include <QColor>
#include <QDateTime>

namespace tvx {
namespace {

const QString kDefaultDateFormat = QStringLiteral("dd/MM/yyyy");

bool isNumberType(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

bool asNumber(const QVariant& v, double& out)
{
    if (isNumberType(v)) {
        out = v.toDouble();
        return true;
    }
    if (v.typeId() != QMetaType::QString)
        return false;
    bool ok = false;
    out = v.toString().toDouble(&ok);
    return ok;
}

} // namespace

GridFilterModel::SortKey GridFilterModel::sortKeyOf(const QVariant& v)
{
    SortKey key;
    if (v.isNull() || !v.isValid())
        return key;
    key.rank = 1;
    switch (v.typeId()) {
    case QMetaType::QDate:
        key.number = double(v.toDate().toJulianDay());
        return key;
    case QMetaType::QDateTime:
        key.number = double(v.toDateTime().toMSecsSinceEpoch());
        return key;
    case QMetaType::QTime:
        key.number = v.toTime().msecsSinceStartOfDay();
        return key;
    default:
        break;
    }
    if (asNumber(v, key.number))
        return key;
    key.rank = 2;
    key.text = v.toString().toCaseFolded();
    return key;
}

bool GridFilterModel::SortKey::operator<(const SortKey& other) const
{
    if (rank != other.rank)
        return rank < other.rank;
    if (rank == 1)
        return number < other.number;
    return text < other.text;
}

GridFilterModel::GridFilterModel(QObject* parent) : QSortFilterProxyModel(parent)
{
    setSortRole(Qt::EditRole);
    setDynamicSortFilter(false);
}

void GridFilterModel::columnChanged(int col)
{
    const int rows = rowCount();
    if (rows > 0 && col < columnCount())
        emit dataChanged(index(0, col), index(rows - 1, col));
    emit headerDataChanged(Qt::Horizontal, col, col);
}

void GridFilterModel::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

// The rows are mapped anew in one layout change: removing thousands of
// scattered rows one range at a time would keep the views busy for seconds.
void GridFilterModel::refilter() { invalidate(); }

void GridFilterModel::setColumnFilter(int col, const QString& text)
{
    if (m_filters.value(col) == text)
        return;
    if (text.isEmpty())
        m_filters.remove(col);
    else
        m_filters.insert(col, text);
    refilter();
    emit columnFilterChanged(col, text);
    emit filtersApplied();
}

void GridFilterModel::setSearchText(const QString& text)
{
    if (m_search == text)
        return;
    m_search = text;
    refilter();
    emit filtersApplied();
}

void GridFilterModel::clearFilters()
{
    const QList<int> cols = m_filters.keys();
    m_filters.clear();
    m_search.clear();
    refilter();
    for (int col : cols)
        emit columnFilterChanged(col, QString());
    emit filtersApplied();
}

QString GridFilterModel::displayText(const QModelIndex& sourceIndex) const
{
    const auto it = m_columns.constFind(sourceIndex.column());
    if (it != m_columns.cend() && it->check)
        return QString();
    const QVariant raw = sourceModel()->data(sourceIndex, Qt::EditRole);
    if (it != m_columns.cend() && !it->format.isEmpty())
        return FormatDisplayValue(raw, it->format);
    // Dates show in the program's display format unless the screen says
    // otherwise; a date-time shows its time when it has one.
    if (raw.typeId() == QMetaType::QDate)
        return FormatDisplayValue(raw, kDefaultDateFormat);
    if (raw.typeId() == QMetaType::QDateTime)
        return FormatDisplayValue(raw, raw.toDateTime().time() == QTime(0, 0)
                                           ? kDefaultDateFormat
                                           : kDefaultDateFormat + QStringLiteral(" HH:mm:ss"));
    // A query model shows its value's text: no second read of the cell.
    if (m_fromQuery)
        return FieldText(raw);
    return sourceModel()->data(sourceIndex, Qt::DisplayRole).toString();
}

bool GridFilterModel::isChecked(int col, const QVariant& value) const
{
    const GridColumn c = m_columns.value(col);
    if (value.isNull() || !value.isValid())
        return false;
    if (value.toString() == c.checkedValue.toString())
        return true;
    const QString t = value.toString().trimmed().toUpper();
    return t == u"1" || t == u"Y" || t == u"T" || t == u"TRUE" || t == u"YA";
}

QVariant GridFilterModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    if (role == Qt::DisplayRole)
        return displayText(mapToSource(index));
    if (role == Qt::BackgroundRole) {
        // A cell changed and not yet saved or rolled back is marked: its
        // value differs from the one the server gave (a new row's from NULL).
        const QModelIndex src = mapToSource(index);
        const QVariant now = sourceModel()->data(src, QueryModel::ValueRole);
        if (now != sourceModel()->data(src, QueryModel::OldValueRole))
            return QColor(255, 236, 150);
    }
    const auto it = m_columns.constFind(index.column());
    if (it != m_columns.cend()) {
        const QModelIndex src = mapToSource(index);
        switch (role) {
        case Qt::CheckStateRole:
            if (it->check)
                return isChecked(index.column(), sourceModel()->data(src, Qt::EditRole))
                           ? Qt::Checked
                           : Qt::Unchecked;
            break;
        case Qt::TextAlignmentRole:
            if (it->check)
                return int(Qt::AlignCenter);
            if (IsNumericFormat(it->format))
                return int(Qt::AlignRight | Qt::AlignVCenter);
            break;
        default:
            break;
        }
    }
    return QSortFilterProxyModel::data(index, role);
}

bool GridFilterModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (m_readOnly)
        return false;
    const GridColumn c = m_columns.value(index.column());
    if (role == Qt::CheckStateRole && c.check) {
        const bool on = value.toInt() == Qt::Checked;
        return QSortFilterProxyModel::setData(index, on ? c.checkedValue : c.uncheckedValue,
                                              Qt::EditRole);
    }
    return QSortFilterProxyModel::setData(index, value, role);
}

Qt::ItemFlags GridFilterModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QSortFilterProxyModel::flags(index);
    const GridColumn c = m_columns.value(index.column());
    if (m_readOnly) {
        f &= ~Qt::ItemIsEditable;
    } else if (c.check) {
        f |= Qt::ItemIsUserCheckable;
        f &= ~Qt::ItemIsEditable;
    }
    return f;
}

QVariant GridFilterModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
        const QString title = m_columns.value(section).title;
        if (!title.isEmpty())
            return title;
    }
    return QSortFilterProxyModel::headerData(section, orientation, role);
}

// A filter beginning with "=" (a value picked from a column's list) wants
// exactly that text; any other filter is a part of the shown text.
bool MatchesColumnFilter(const QString& shown, const QString& filter)
{
    if (filter.startsWith(u'='))
        return shown.compare(QStringView(filter).mid(1), Qt::CaseInsensitive) == 0;
    return shown.contains(filter, Qt::CaseInsensitive);
}

bool GridFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    const QAbstractItemModel* src = sourceModel();
    for (auto it = m_filters.cbegin(); it != m_filters.cend(); ++it) {
        if (it.key() >= src->columnCount(sourceParent))
            continue;
        const QString shown = displayText(src->index(sourceRow, it.key(), sourceParent));
        if (!MatchesColumnFilter(shown, it.value()))
            return false;
    }
    if (m_search.isEmpty())
        return true;
    const int cols = src->columnCount(sourceParent);
    for (int col = 0; col < cols; ++col) {
        if (displayText(src->index(sourceRow, col, sourceParent))
                .contains(m_search, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

bool GridFilterModel::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    if (m_sortKeyColumn != left.column() ||
        m_sortKeys.size() != size_t(sourceModel()->rowCount()))
        buildSortKeys(left.column());
    return m_sortKeys[size_t(left.row())] < m_sortKeys[size_t(right.row())];
}

void GridFilterModel::buildSortKeys(int column) const
{
    const QAbstractItemModel* src = sourceModel();
    const int rows = src->rowCount();
    m_sortKeys.clear();
    m_sortKeys.reserve(size_t(rows));
    for (int r = 0; r < rows; ++r)
        m_sortKeys.push_back(sortKeyOf(src->data(src->index(r, column), Qt::EditRole)));
    m_sortKeyColumn = column;
}

void GridFilterModel::setSourceModel(QAbstractItemModel* model)
{
    if (sourceModel())
        disconnect(sourceModel(), nullptr, this, nullptr);
    dropSortKeys();
    m_fromQuery = qobject_cast<QueryModel*>(model) != nullptr;
    QSortFilterProxyModel::setSourceModel(model);
    if (!model)
        return;
    // Any change of the rows makes the keys stale; they are made again at
    // the next sort.
    connect(model, &QAbstractItemModel::modelAboutToBeReset, this, [this] { dropSortKeys(); });
    connect(model, &QAbstractItemModel::rowsInserted, this, [this] { dropSortKeys(); });
    connect(model, &QAbstractItemModel::rowsRemoved, this, [this] { dropSortKeys(); });
    connect(model, &QAbstractItemModel::layoutChanged, this, [this] { dropSortKeys(); });
    connect(model, &QAbstractItemModel::dataChanged, this, [this] { dropSortKeys(); });
}

} // namespace tvx
