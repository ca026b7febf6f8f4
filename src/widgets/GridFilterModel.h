#pragma once

#include <QAbstractProxyModel>
#include <QHash>
#include <QSet>

#include <functional>
#include <vector>

namespace tvx {

// What a grid's footer shows under a column.
enum class FooterKind { None, Count, Sum, Text };

// Per-column settings of a grid.
struct GridColumn {
    QString title;           // empty: the source model's title
    QString format;          // display format ("#,#0.00", "#,#0", "dd/MM/yyyy")
    bool check = false;      // shown as a check box
    QVariant checkedValue = 1;
    QVariant uncheckedValue = 0;
    bool progress = false;   // shown as a progress bar from 0 to progressMax
    double progressMax = 100;
    FooterKind footer = FooterKind::None;
    QString footerText;      // for FooterKind::Text
};

// Whether a shown text passes a column filter: "=text" matches the whole
// text, anything else a part of it (both without case).
bool MatchesColumnFilter(const QString& shown, const QString& filter);

// The grid's view of its source model: display formats, check-box columns,
// read-only state, sorting of the loaded rows by their values, the local
// filters (one text per column from the filter row, one from the search
// panel over every column; both match the shown text without case) and
// grouping of the rows by the values of one column.
//
// The shown rows are a permutation of the source rows: sorting reorders it
// by keys made once per sort, filters pick from it and clearing them takes
// the whole permutation back, so nothing is re-sorted. Over a query's
// model the keys, the filters and the sums read the cells' wire text
// directly instead of making a value per cell.
//
// Grouped, each group of rows with the same shown value comes under a
// group row (caption: title, value and count), groups in the order of
// their values; a group can be collapsed. Group rows have no source row.
class GridFilterModel : public QAbstractProxyModel {
    Q_OBJECT
public:
    enum Role { GroupCaptionRole = Qt::UserRole + 100, GroupRowRole };

    explicit GridFilterModel(QObject* parent = nullptr);

    GridColumn& column(int col) { return m_columns[col]; }
    const GridColumn settings(int col) const { return m_columns.value(col); }
    void columnChanged(int col);

    bool isReadOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly);

    QString columnFilter(int col) const { return m_filters.value(col); }
    void setColumnFilter(int col, const QString& text);
    QString searchText() const { return m_search; }
    void setSearchText(const QString& text);
    void clearFilters();

    int sortColumn() const { return m_sortColumn; }
    Qt::SortOrder sortOrder() const { return m_sortOrder; }

    // Grouping by a column's shown values; -1 ends it.
    void setGroupColumn(int col);
    int groupColumn() const { return m_groupColumn; }
    bool isGroupRow(int row) const;
    // Collapses or expands the group of a group row.
    void setGroupExpanded(int row, bool expanded);
    bool isGroupExpanded(int row) const;
    void expandAllGroups(bool expanded);
    // Group rows shown (one per group).
    int groupCount() const { return int(m_groups.size()); }

    // Rows that passed the filters, group rows not counted (also the rows
    // of collapsed groups).
    int dataRowCount() const;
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
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    void setSourceModel(QAbstractItemModel* model) override;

signals:
    void columnFilterChanged(int col, const QString& text);
    void filtersApplied();
    void groupingChanged();

private:
    struct Group {
        QString caption;
        QString value;
        int count = 0; // its rows (also while collapsed)
        bool expanded = true;
    };
    class Cells;

    int sourceRows() const;
    int rowAt(int row) const { return m_useRows ? m_rows[size_t(row)] : m_order[size_t(row)]; }
    void rebuildAll();
    void sortPermutation();
    void computePass();
    void buildRows();
    void buildGroups();
    void relayout(const std::function<void()>& change);
    void refilter();
    void ensureInverse() const;
    void sourceReset();
    void sourceRowsInserted(int first, int last);
    void sourceRowsAboutToBeRemoved(int first, int last);
    void sourceRowsRemoved(int first, int last);
    void sourceDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                           const QList<int>& roles);

    QHash<int, GridColumn> m_columns;
    QHash<int, QString> m_filters;
    QString m_search;
    bool m_readOnly = true;
    bool m_fromQuery = false;

    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    std::vector<int> m_order; // every source row in sort order
    std::vector<char> m_pass; // per source row, when filtered: passes the filters
    // Sums of the summed footers' columns over the rows that passed, made
    // while the filters were applied; forgotten when rows or cells change.
    QHash<int, long double> m_sums;
    bool m_filtered = false;
    std::vector<int> m_rows;  // shown rows when filtered or grouped (group row g: -g-1)
    bool m_useRows = false;
    mutable std::vector<int> m_inverse; // source row -> shown row (-1 hidden)
    mutable bool m_inverseValid = false;

    int m_groupColumn = -1;
    std::vector<Group> m_groups;
    std::vector<int> m_groupRowAt; // shown row of each group row, ascending
    QSet<QString> m_collapsed;     // values of collapsed groups

    int m_removing = 0;            // removal path: 1 one shown row, 2 layout change
    int m_removedShownRow = -1;
    QModelIndexList m_layoutFrom;
    std::vector<std::pair<int, int>> m_layoutSource;
};

} // namespace tvx
