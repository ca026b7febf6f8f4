/*
 * LayOutRows keeps the rows of order whose pass entry is set, or all of them when pass is null.
 * LayOutGroups makes two passes over the same filtered order. The first gives each shown row the
 * first-seen number of its group, counts the rows per group, and takes each group's sort key from
 * its first row. The groups are then sorted, and each gets a shown position for its group row
 * followed by room for its rows if expanded. The second pass writes every row straight into its
 * group's next free place.
 */
#include "RowLayout.h"

#include "CellReader.h"

#include <algorithm>
#include <numeric>

namespace tvx {

void LayOutRows(const std::vector<int>& order, const std::vector<char>* pass, RowLayout& out)
{
    out.groups.clear();
    out.groupRowAt.clear();
    std::vector<int> rows;
    // A quarter of the rows is reserved when filtered; the vector grows past that if more rows
    // pass.
    rows.reserve(pass ? order.size() / 4 : order.size());
    for (int row : order) {
        if (!pass || (*pass)[size_t(row)])
            rows.push_back(row);
    }
    out.rows = std::move(rows);
}

// Each row's group is noted first; the shown rows are then laid out group
// by group, every row straight into its place.
void LayOutGroups(const CellReader& cells, int col, bool descending, const std::vector<int>& order,
                  const std::vector<char>* pass, const QSet<QString>& collapsed, RowLayout& out)
{
    out.groups.clear();
    out.groupRowAt.clear();
    const ColumnPlan plan = cells.plan(col);
    const GridColumn* settings = cells.settings(col);
    // A check-box column groups by the text of its value rather than its shown text.
    const bool check = settings && settings->check;
    QHash<QString, int> byValue;
    std::vector<SortKey> keys;
    std::string buf;
    std::vector<int> groupOf; // per shown row, in shown order
    groupOf.reserve(pass ? order.size() / 4 : order.size());
    for (int row : order) {
        if (pass && !(*pass)[size_t(row)])
            continue;
        const QString value = check ? FieldText(cells.value(row, col)) : cells.shown(row, col, plan, buf);
        auto it = byValue.find(value);
        if (it == byValue.end()) {
            it = byValue.insert(value, int(out.groups.size()));
            GridGroup g;
            g.value = value;
            g.expanded = !collapsed.contains(value);
            out.groups.push_back(std::move(g));
            // The key comes from the group's first row only, so later rows with the same shown
            // text but another value sort with that first key.
            keys.push_back(SortKeyOfValue(cells.value(row, col)));
        }
        ++out.groups[size_t(*it)].count;
        groupOf.push_back(*it);
    }
    std::vector<int> groupOrder(out.groups.size());
    std::iota(groupOrder.begin(), groupOrder.end(), 0);
    auto less = [&](int a, int b) {
        const SortKey& x = keys[size_t(a)];
        const SortKey& y = keys[size_t(b)];
        if (x.rank != y.rank)
            return x.rank < y.rank;
        // Rank decides first, then rank 1 compares by number, and any other rank compares by text.
        if (x.rank == 1)
            return x.number < y.number;
        return x.text < y.text;
    };
    // The sort is stable, so groups with equal keys keep their first-seen order. Descending swaps
    // the arguments, so such ties still keep that order.
    std::stable_sort(groupOrder.begin(), groupOrder.end(),
                     [&](int a, int b) { return descending ? less(b, a) : less(a, b); });
    // Where the next row of each group (by its first-seen number) goes;
    // rows of a collapsed group have no place.
    std::vector<size_t> next(out.groups.size(), 0);
    std::vector<char> expanded(out.groups.size(), 0);
    std::vector<GridGroup> sorted;
    sorted.reserve(out.groups.size());
    size_t at = 0;
    for (int g : groupOrder) {
        const GridGroup& group = out.groups[size_t(g)];
        out.groupRowAt.push_back(int(at));
        next[size_t(g)] = at + 1;
        expanded[size_t(g)] = group.expanded;
        // Example: A with 3 rows expanded, B with 2 collapsed and C with 1 expanded give
        // groupRowAt 0, 4, 5 and at = 7. That makes seven shown rows.
        at += 1 + (group.expanded ? size_t(group.count) : 0);
        sorted.push_back(std::move(out.groups[size_t(g)]));
    }
    out.groups = std::move(sorted);
    out.rows.clear();
    out.rows.resize(at);
    for (size_t g = 0; g < out.groups.size(); ++g)
        out.rows[size_t(out.groupRowAt[g])] = -int(g) - 1;
    size_t k = 0;
    for (int row : order) {
        if (pass && !(*pass)[size_t(row)])
            continue;
        // groupOf is read by k in the first pass's order, so both loops must skip exactly the same
        // rows. Rows of collapsed groups are counted but never placed.
        const size_t g = size_t(groupOf[k++]);
        if (expanded[g])
            out.rows[next[g]++] = row;
    }
}

} // namespace tvx
