/*
 * Keeps GridRows' derived state in step: m_order holds every source row in sort order, m_filter
 * holds per-row pass flags and cached sums, and m_layout holds the shown rows when filtered or
 * grouped. m_useRows tells rowAt which of m_order and m_layout.rows to read. Sorting rewrites
 * m_order and refiltering rewrites m_filter, and both end in layOut, which rebuilds m_layout from
 * them. The map from source row to shown row is built only when asked for and marked stale by
 * every change. Appended and removed rows are patched in place where possible rather than
 * re-sorted.
 */
#include "GridRows.h"

#include "CellReader.h"
#include "FooterSums.h"
#include "RowOrder.h"
#include "foundation/db/RowSource.h"

#include <algorithm>
#include <numeric>

namespace tvx {

void GridRows::setSource(const RowSource* source)
{
    // rebuild sorts and filters again for the new source. A null source gives zero rows.
    m_source = source;
    rebuild();
}

int GridRows::sourceRowCount() const { return m_source ? m_source->sourceRowCount() : 0; }

int GridRows::columnCount() const { return m_source ? m_source->sourceColumnCount() : 0; }

// --- order, filters, grouping ----------------------------------------------

// A column the source lacks orders nothing.
void GridRows::sortRows()
{
    // An out-of-range sort column leaves m_order untouched.
    if (!m_source || m_sortColumn < 0 || m_sortColumn >= columnCount())
        return;
    SortRows(CellReader(*m_source, m_columns), m_sortColumn, m_sortOrder, m_order);
}

void GridRows::sort(int col, Qt::SortOrder order)
{
    m_sortColumn = col;
    m_sortOrder = order;
    // Column -1 resets m_order to 0..n-1, the source's own order.
    if (col < 0)
        std::iota(m_order.begin(), m_order.end(), 0);
    else
        sortRows();
    layOut();
}

void GridRows::setColumnFilter(int col, const QString& text)
{
    if (text.isEmpty())
        m_filters.remove(col);
    else
        m_filters.insert(col, text);
}

void GridRows::clearFilters()
{
    m_filters.clear();
    m_search.clear();
}

// The shown rows are laid out anew; the sorted permutation stays, so
// clearing a filter needs no sort.
void GridRows::refilter()
{
    if (m_source)
        FilterRows(CellReader(*m_source, m_columns), m_filters, m_search, m_filter);
    else
        m_filter = FilterPass{};
    layOut();
}

void GridRows::setGroupColumn(int col)
{
    m_groupColumn = col;
    // Collapsed groups are recorded by the old column's values, so they mean nothing for a new
    // column.
    m_collapsed.clear();
    layOut();
}

void GridRows::setGroupExpanded(int row, bool expanded)
{
    const GridGroup* group = groupOf(row);
    if (!group || group->expanded == expanded)
        return;
    // Collapsing is recorded by group value, not row number, so it survives layouts that move the
    // group row.
    if (expanded)
        m_collapsed.remove(group->value);
    else
        m_collapsed.insert(group->value);
    layOut();
}

void GridRows::expandAllGroups(bool expanded)
{
    if (m_groupColumn < 0)
        return;
    m_collapsed.clear();
    if (!expanded) {
        // Only groups in the current layout are collapsed.
        for (const GridGroup& g : m_layout.groups)
            m_collapsed.insert(g.value);
    }
    layOut();
}

void GridRows::layOut()
{
    m_inverseValid = false;
    m_layout.groups.clear();
    m_layout.groupRowAt.clear();
    // Neither filtered nor grouped, rowAt reads m_order directly, and the memory of m_layout.rows
    // is released.
    if (!m_filter.filtered && m_groupColumn < 0) {
        m_useRows = false;
        m_layout.rows.clear();
        m_layout.rows.shrink_to_fit();
        return;
    }
    m_useRows = true;
    const std::vector<char>* pass = m_filter.filtered ? &m_filter.pass : nullptr;
    if (m_groupColumn >= 0 && m_groupColumn < columnCount()) {
        // Groups run descending only when the grid is sorted by the group column in descending
        // order.
        const bool descending = m_sortColumn == m_groupColumn && m_sortOrder == Qt::DescendingOrder;
        LayOutGroups(CellReader(*m_source, m_columns), m_groupColumn, descending, m_order, pass, m_collapsed, m_layout);
        return;
    }
    LayOutRows(m_order, pass, m_layout);
}

// --- the shown rows -----------------------------------------------------------

int GridRows::shownRowOf(int sourceRow) const
{
    // Unsorted and unlaid-out, shown rows equal source rows. Otherwise one pass builds m_inverse,
    // which stays until a change, and negative group entries are skipped.
    if (!m_useRows && m_sortColumn < 0)
        return sourceRow >= 0 && sourceRow < int(m_order.size()) ? sourceRow : -1;
    if (!m_inverseValid) {
        m_inverse.assign(size_t(sourceRowCount()), -1);
        const int n = rowCount();
        for (int p = 0; p < n; ++p) {
            const int row = rowAt(p);
            if (row >= 0 && size_t(row) < m_inverse.size())
                m_inverse[size_t(row)] = p;
        }
        m_inverseValid = true;
    }
    return sourceRow >= 0 && size_t(sourceRow) < m_inverse.size() ? m_inverse[size_t(sourceRow)] : -1;
}

void GridRows::forgetShownRows()
{
    m_inverse.clear();
    m_inverse.shrink_to_fit();
    m_inverseValid = false;
}

bool GridRows::isGroupRow(int row) const
{
    return m_useRows && row >= 0 && row < rowCount() && m_layout.rows[size_t(row)] < 0;
}

const GridGroup* GridRows::groupOf(int row) const
{
    // Group g is stored as -g-1: entry -1 is group 0 and -3 is group 2.
    return isGroupRow(row) ? &m_layout.groups[size_t(-m_layout.rows[size_t(row)] - 1)] : nullptr;
}

int GridRows::dataRowCount() const
{
    if (!m_useRows)
        return int(m_order.size());
    if (m_groupColumn < 0)
        return int(m_layout.rows.size());
    // Grouped, the group counts also include rows of collapsed groups, which m_layout.rows lacks.
    size_t n = 0;
    for (const GridGroup& g : m_layout.groups)
        n += size_t(g.count);
    return int(n);
}

long double GridRows::columnSum(int col) const
{
    if (!m_source || col < 0 || col >= columnCount())
        return 0;
    // Cached sums hold only while filtered; otherwise the shown rows are summed afresh.
    if (m_filter.filtered) {
        const auto it = m_filter.sums.constFind(col);
        if (it != m_filter.sums.cend())
            return *it; // summed while the filters were applied
    }
    return SumShownRows(CellReader(*m_source, m_columns), col, m_filter.filtered ? &m_filter.pass : nullptr);
}

// --- following the source -------------------------------------------------------

void GridRows::rebuild()
{
    m_filter.sums.clear();
    // Columns gone (a query closed or replaced): their sort and grouping go too.
    if (m_sortColumn >= columnCount())
        m_sortColumn = -1;
    if (m_groupColumn >= columnCount()) {
        m_groupColumn = -1;
        m_collapsed.clear();
    }
    // The permutation restarts from identity before sorting, and refilter then lays out the rows.
    m_order.resize(size_t(sourceRowCount()));
    std::iota(m_order.begin(), m_order.end(), 0);
    sortRows();
    refilter();
}

// Rows read later (a query fetching on demand, a new row) come at the end.
bool GridRows::canAppend(int first) const { return first == int(m_order.size()) && m_groupColumn < 0; }

std::vector<int> GridRows::testAppended(int first, int last)
{
    std::vector<int> added;
    // Unfiltered, every appended row is shown.
    for (int row = first; row <= last; ++row)
        added.push_back(row);
    if (!m_filter.filtered)
        return added;
    // The new rows are tested like the others; the rows there were keep
    // what they had.
    const std::vector<char> kept = m_filter.pass;
    FilterRows(CellReader(*m_source, m_columns), m_filters, m_search, m_filter);
    std::copy(kept.begin(), kept.end(), m_filter.pass.begin());
    m_filter.sums.clear();
    std::vector<int> shown;
    for (int row : added) {
        if (m_filter.pass[size_t(row)])
            shown.push_back(row);
    }
    return shown;
}

void GridRows::append(int first, int last, const std::vector<int>& shown)
{
    // Appended rows go at the end of m_order even when sorted; they are not sorted into place.
    for (int row = first; row <= last; ++row)
        m_order.push_back(row);
    if (m_useRows)
        m_layout.rows.insert(m_layout.rows.end(), shown.begin(), shown.end());
    m_inverseValid = false;
}

void GridRows::remove(int first, int last, bool keepLayout)
{
    const int k = last - first + 1;
    // Drops rows in first..last, lowers later rows by k and keeps earlier rows and group entries.
    // Removing 3..4 turns 1,5,3,7 into 1,3,5.
    auto shift = [&](std::vector<int>& rows) {
        std::vector<int> out;
        out.reserve(rows.size());
        for (int row : rows) {
            if (row < 0 || row < first)
                out.push_back(row);
            else if (row > last)
                out.push_back(row - k);
        }
        rows.swap(out);
    };
    shift(m_order);
    m_filter.sums.clear();
    // Pass flags are indexed by source row, so the removed rows' flags go too and later flags move
    // down.
    if (m_filter.filtered)
        m_filter.pass.erase(m_filter.pass.begin() + first, m_filter.pass.begin() + last + 1);
    m_inverseValid = false;
    if (!keepLayout) {
        layOut();
        return;
    }
    if (m_useRows)
        shift(m_layout.rows);
}

} // namespace tvx
