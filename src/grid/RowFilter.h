#pragma once

#include <QHash>
#include <QString>

#include <vector>

namespace tvx {

class CellReader;

// Which rows pass a grid's filters: one text per column from the filter
// row (MatchesColumnFilter) and one from the search panel, found in any
// column's shown text; both without case.
struct FilterPass {
    bool filtered = false;  // some filter or search was applied
    std::vector<char> pass; // per source row, when filtered: passes
    // Sums of the summed footers' columns over the rows that passed, made
    // on the way (rows that keep their wire text only).
    QHash<int, long double> sums;
};

// The wire text decides most rows, split over the cores; the rows it
// leaves open (a cell that needs its value, a row holding a change) are
// decided here from their shown texts.
void FilterRows(const CellReader& cells, const QHash<int, QString>& filters, const QString& search, FilterPass& out);

} // namespace tvx
