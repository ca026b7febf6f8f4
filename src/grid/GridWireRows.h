#pragma once

#include "GridCells.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <utility>
#include <vector>

namespace tvx {

class RowSource;

// Runs work(item, scratch) for items 0 .. count - 1 spread over the
// processor's cores, each core with a scratch of its own from make().
template <class Make, class Work> void RunOnCores(int count, Make make, Work work)
{
    if (count <= 0)
        return;
    std::atomic<int> next{0};
    auto loop = [&] {
        auto scratch = make();
        for (int item = next++; item < count; item = next++)
            work(item, scratch);
    };
    const int threads = std::clamp(int(std::thread::hardware_concurrency()), 1, count);
    std::vector<std::thread> helpers;
    for (int t = 1; t < threads; ++t)
        helpers.emplace_back(loop);
    loop();
    for (std::thread& t : helpers)
        t.join();
}

// A column filter from the filter row.
struct ColumnTest {
    int col;
    ColumnPlan plan;
    TextMatcher matcher;
};

// A column whose footer sums the shown rows.
struct SumColumn {
    int col;
    CellType type;
};

// The sums of the rows that passed in one part of the rows; cells whose
// number needs the value are left to the caller (one thread).
struct SumPart {
    std::vector<long double> sums;            // per sum column
    std::vector<std::pair<int, int>> byValue; // row, sum column
};

// Decides which rows pass the filters and the search (null: none) from
// their wire text alone, on every core: pass[row] becomes Yes, No, or
// Undecided where a cell needs its value or the row holds a change (the
// caller then decides). The sums of the rows that pass are made
// on the way, one part per piece of the rows, in source order.
void DecideRowsByWire(const RowSource& source, const std::vector<ColumnTest>& filters,
                      const std::vector<ColumnPlan>& plans, const TextMatcher* search,
                      const std::vector<SumColumn>& sums, std::vector<char>& pass, std::vector<SumPart>& parts);

} // namespace tvx
