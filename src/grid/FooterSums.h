#pragma once

#include <vector>

namespace tvx {

class CellReader;

// The sum of a column over the shown rows (pass: per source row whether it
// passed the filters; null: every row), each cell read as a number
// (NumberOfWire, NumberOfValue). In long double, so that amounts of a
// million rows keep their cents. The rows are read in source order (the
// order they lie in memory, whatever the sort), in chunks over the cores;
// cells that need their value are added after, on the calling thread.
long double SumShownRows(const CellReader& cells, int col, const std::vector<char>* pass);

} // namespace tvx
