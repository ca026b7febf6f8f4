#pragma once

#include <Qt>

#include <vector>

namespace tvx {

class CellReader;

// Orders rows (a permutation of all the source's rows) by the values of
// a column, stably against the order they had: NULL first, then numbers,
// dates and times by value, then text without case (SortKey). The keys
// are read in source order, the order the rows lie in memory: numbers as
// order-keeping bits of the double, texts as eight bytes after the prefix
// they all share; two texts are compared whole only when those tie.
void SortRows(const CellReader& cells, int col, Qt::SortOrder order, std::vector<int>& rows);

} // namespace tvx
