#pragma once

#include "GridColumn.h"
#include "RowFilter.h"
#include "RowLayout.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <vector>

namespace tvx {

class RowSource;

// The rows a grid shows of a row source, without any widget: the order
// of the rows (a sort by one column), the local filters (one text per
// column from the filter row, one from the search panel over every
// column; both match the shown text without case), grouping by the shown
// values of one column, and the footers' counts and sums of the shown
// rows.
//
// The shown rows come from a permutation of the source rows: sorting
// reorders it by keys made once per sort, filters pick from it and
// clearing them takes the whole permutation back, so nothing is
// re-sorted. Grouped, each group of rows with the same shown value comes
// under a group row, groups in the order of their values; a group can be
// collapsed. Group rows have no source row.
//
// The owner tells it of every change of the source (the calls under
// "following the source"); every other call lays the shown rows out anew.
class GridRows {
public:
    GridRows() = default;
    GridRows(const GridRows&) = delete;
    GridRows& operator=(const GridRows&) = delete;

    // The rows to show; null shows none. Lays the rows out anew.
    void setSource(const RowSource* source);
    const RowSource* source() const { return m_source; }
    int sourceRowCount() const;
    int columnCount() const;

    QHash<int, GridColumn>& columns() { return m_columns; }
    const QHash<int, GridColumn>& columns() const { return m_columns; }
    GridColumn settings(int col) const { return m_columns.value(col); }

    // --- order, filters, grouping (each lays the shown rows out anew) ---
    int sortColumn() const { return m_sortColumn; }
    Qt::SortOrder sortOrder() const { return m_sortOrder; }
    // col -1: the source's order.
    void sort(int col, Qt::SortOrder order);

    QString columnFilter(int col) const { return m_filters.value(col); }
    const QHash<int, QString>& columnFilters() const { return m_filters; }
    QString searchText() const { return m_search; }
    // Filter texts take effect at refilter().
    void setColumnFilter(int col, const QString& text);
    void setSearchText(const QString& text) { m_search = text; }
    void clearFilters();
    void refilter();

    // -1 ends the grouping.
    void setGroupColumn(int col);
    int groupColumn() const { return m_groupColumn; }
    void setGroupExpanded(int row, bool expanded);
    void expandAllGroups(bool expanded);

    // --- the shown rows ---------------------------------------------------
    int rowCount() const { return int(m_useRows ? m_layout.rows.size() : m_order.size()); }
    // Source row of a shown row; -g-1 for group g's row.
    int rowAt(int row) const { return m_useRows ? m_layout.rows[size_t(row)] : m_order[size_t(row)]; }
    // Shown row of a source row; -1 when it is not shown.
    int shownRowOf(int sourceRow) const;
    // Whether shownRowOf() can answer without a pass over the shown rows.
    bool knowsShownRows() const { return !m_useRows ? m_sortColumn < 0 : m_inverseValid; }
    // Forgets the map from source rows to shown rows (it is made again
    // when asked for), so that a change does not hold it and its own
    // working memory together.
    void forgetShownRows();

    bool isGroupRow(int row) const;
    const GridGroup* groupOf(int row) const; // null for a data row
    const std::vector<GridGroup>& groups() const { return m_layout.groups; }
    const std::vector<int>& groupRows() const { return m_layout.groupRowAt; }
    // Rows that passed the filters, group rows not counted (also the rows
    // of collapsed groups).
    int dataRowCount() const;
    // Sum of a column over those rows (each value's text read as a number).
    long double columnSum(int col) const;

    // --- following the source ---------------------------------------------
    // Everything anew (the source was reset or its columns changed).
    void rebuild();
    // Rows first..last came at the end of the source: whether they can just
    // follow the shown rows (not when they came elsewhere or the rows are
    // grouped; then rebuild()).
    bool canAppend(int first) const;
    // Which of them will be shown (tested against the filters).
    std::vector<int> testAppended(int first, int last);
    // Adds them; shown as testAppended() said, after the shown rows.
    void append(int first, int last, const std::vector<int>& shown);
    // Source rows first..last are gone. keepLayout: only the shown row of a
    // single removed row goes; otherwise the rows are laid out anew.
    void remove(int first, int last, bool keepLayout);
    // Cells changed: sums made earlier no longer hold.
    void cellsChanged() { m_filter.sums.clear(); }

private:
    void sortRows();
    void layOut();

    const RowSource* m_source = nullptr;
    QHash<int, GridColumn> m_columns;
    QHash<int, QString> m_filters;
    QString m_search;

    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    std::vector<int> m_order; // every source row in sort order
    FilterPass m_filter;      // sums forgotten when rows or cells change
    RowLayout m_layout;       // shown rows when filtered or grouped
    bool m_useRows = false;
    mutable std::vector<int> m_inverse; // source row -> shown row (-1 hidden)
    mutable bool m_inverseValid = false;

    int m_groupColumn = -1;
    QSet<QString> m_collapsed; // values of collapsed groups
};

} // namespace tvx
