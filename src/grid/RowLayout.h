#pragma once

#include <QSet>
#include <QString>

#include <vector>

namespace tvx {

class CellReader;

// A group of rows with the same shown value in the grouped column.
struct GridGroup {
    QString value;
    int count = 0; // its rows (also while collapsed)
    bool expanded = true;
};

// The rows a grid shows, in order: source rows and, when grouped, group
// rows (group g as -g-1) each followed by the rows of its group.
struct RowLayout {
    std::vector<int> rows;
    std::vector<GridGroup> groups; // in shown order
    std::vector<int> groupRowAt;   // shown row of each group row, ascending
};

// The rows of order (every source row in sort order) that passed the
// filters (pass: per source row; null: all of them).
void LayOutRows(const std::vector<int>& order, const std::vector<char>* pass, RowLayout& out);

// The same rows grouped by the shown value of col (a check-box column by
// its value): groups in the order of their values (descending: the other
// way), rows within a group in the order of order. Groups whose value is
// in collapsed show their group row only.
void LayOutGroups(const CellReader& cells, int col, bool descending, const std::vector<int>& order,
                  const std::vector<char>* pass, const QSet<QString>& collapsed, RowLayout& out);

} // namespace tvx
