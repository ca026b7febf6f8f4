#include "GridFilterModel.h"

#include "DisplayFormat.h"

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

bool GridValueLess(const QVariant& left, const QVariant& right)
{
    const bool leftNull = left.isNull() || !left.isValid();
    const bool rightNull = right.isNull() || !right.isValid();
    if (leftNull || rightNull)
        return leftNull && !rightNull;
    double a = 0;
    double b = 0;
    if (asNumber(left, a) && asNumber(right, b))
        return a < b;
    if (left.typeId() == QMetaType::QDate && right.typeId() == QMetaType::QDate)
        return left.toDate() < right.toDate();
    if (left.typeId() == QMetaType::QDateTime && right.typeId() == QMetaType::QDateTime)
        return left.toDateTime() < right.toDateTime();
    if (left.typeId() == QMetaType::QTime && right.typeId() == QMetaType::QTime)
        return left.toTime() < right.toTime();
    return left.toString().compare(right.toString(), Qt::CaseInsensitive) < 0;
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

void GridFilterModel::setColumnFilter(int col, const QString& text)
{
    if (m_filters.value(col) == text)
        return;
    if (text.isEmpty())
        m_filters.remove(col);
    else
        m_filters.insert(col, text);
    invalidateRowsFilter();
    emit columnFilterChanged(col, text);
    emit filtersApplied();
}

void GridFilterModel::setSearchText(const QString& text)
{
    if (m_search == text)
        return;
    m_search = text;
    invalidateRowsFilter();
    emit filtersApplied();
}

void GridFilterModel::clearFilters()
{
    const QList<int> cols = m_filters.keys();
    m_filters.clear();
    m_search.clear();
    invalidateRowsFilter();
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

bool GridFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    const QAbstractItemModel* src = sourceModel();
    for (auto it = m_filters.cbegin(); it != m_filters.cend(); ++it) {
        if (it.key() >= src->columnCount(sourceParent))
            continue;
        const QString shown = displayText(src->index(sourceRow, it.key(), sourceParent));
        if (!shown.contains(it.value(), Qt::CaseInsensitive))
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
    return GridValueLess(sourceModel()->data(left, Qt::EditRole),
                         sourceModel()->data(right, Qt::EditRole));
}

} // namespace tvx
