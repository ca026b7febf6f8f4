#pragma once

#include "grid/GridColumn.h"
#include "grid/GridRows.h"
#include "grid/TextMatcher.h"

#include <QAbstractProxyModel>

#include <functional>
#include <memory>
#include <vector>

namespace tvx {

class RowSource;

// The grid's view of its source model, for the grid's views: the rows
// GridRows lays out (sorted, filtered, grouped), with display formats,
// check-box columns, read-only state and group rows (caption: title,
// value and count) as item-model data. A source model that is a RowSource
// (QueryModel) is read through it, and so by its cells' wire text where
// that tells; any other model by its values.
class GridFilterModel : public QAbstractProxyModel {
    Q_OBJECT
public:
    enum Role { GroupCaptionRole = Qt::UserRole + 100, GroupRowRole };

    explicit GridFilterModel(QObject* parent = nullptr);
    ~GridFilterModel() override;

    GridColumn& column(int col) { return m_rows.columns()[col]; }
    const GridColumn settings(int col) const { return m_rows.settings(col); }
    void columnChanged(int col);

    bool isReadOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly);

    QString columnFilter(int col) const { return m_rows.columnFilter(col); }
    void setColumnFilter(int col, const QString& text);
    QString searchText() const { return m_rows.searchText(); }
    void setSearchText(const QString& text);
    void clearFilters();

    int sortColumn() const { return m_rows.sortColumn(); }
    Qt::SortOrder sortOrder() const { return m_rows.sortOrder(); }

    // Grouping by a column's shown values; -1 ends it.
    void setGroupColumn(int col);
    int groupColumn() const { return m_rows.groupColumn(); }
    bool isGroupRow(int row) const { return m_rows.isGroupRow(row); }
    // Collapses or expands the group of a group row.
    void setGroupExpanded(int row, bool expanded);
    bool isGroupExpanded(int row) const;
    void expandAllGroups(bool expanded);
    // Group rows shown (one per group).
    int groupCount() const { return int(m_rows.groups().size()); }

    // Rows that passed the filters, group rows not counted (also the rows
    // of collapsed groups).
    int dataRowCount() const { return m_rows.dataRowCount(); }
    // Sum of a column over those rows (each value's text read as a number).
    long double columnSum(int col) const;

    // The text a cell shows (formatted; empty for check-box cells).
    QString displayText(const QModelIndex& sourceIndex) const;
    // Whether a raw value counts as ticked in a check-box column.
    bool isChecked(int col, const QVariant& value) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    QModelIndex sibling(int row, int column, const QModelIndex& idx) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex mapToSource(const QModelIndex& proxyIndex) const override;
    QModelIndex mapFromSource(const QModelIndex& sourceIndex) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    void setSourceModel(QAbstractItemModel* model) override;

signals:
    void columnFilterChanged(int col, const QString& text);
    void filtersApplied();
    void groupingChanged();

private:
    void relayout(const std::function<void()>& change);
    void refilter();
    QVariant groupRowData(const GridGroup& group, int role) const;
    void sourceReset();
    void sourceRowsInserted(int first, int last);
    void sourceRowsAboutToBeRemoved(int first, int last);
    void sourceRowsRemoved(int first, int last);
    void sourceDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles);

    GridRows m_rows;
    const RowSource* m_source = nullptr;
    std::unique_ptr<RowSource> m_itemRows; // a source model that is no RowSource
    bool m_readOnly = true;

    int m_removing = 0; // removal path: 1 one shown row, 2 layout change
    int m_removedShownRow = -1;
    QModelIndexList m_layoutFrom;
    std::vector<std::pair<int, int>> m_layoutSource;
};

} // namespace tvx
