/*
 * Builds one ColumnTest per filter text, where a leading "=" asks for a whole-text match. When
 * there are no tests and no search, it returns unfiltered. Otherwise a reader with wire text lets
 * DecideRowsByWire settle most rows in parallel and sum their footers. Every row still Undecided
 * is then tested here through the reader's matches and summed through its number. Footer sums are
 * made only for wired readers, so unwired ones leave out.sums empty.
 */
#include "RowFilter.h"

#include "CellReader.h"
#include "GridWireRows.h"

#include <algorithm>

namespace tvx {

void FilterRows(const CellReader& cells, const QHash<int, QString>& filters, const QString& search, FilterPass& out)
{
    out.sums.clear();
    const int cols = cells.columnCount();
    std::vector<ColumnTest> tests;
    for (auto it = filters.cbegin(); it != filters.cend(); ++it) {
        // Filters on columns past the reader's column count are dropped silently.
        if (it.key() >= cols)
            continue;
        const bool whole = it.value().startsWith(u'=');
        tests.push_back({it.key(), cells.plan(it.key()), TextMatcher(whole ? it.value().mid(1) : it.value(), whole)});
    }
    // With nothing to test, pass is emptied and filtered is false. The sums were already cleared
    // above, so they stay empty.
    if (tests.empty() && search.isEmpty()) {
        out.filtered = false;
        out.pass.clear();
        return;
    }
    std::vector<ColumnPlan> plans;
    for (int col = 0; col < cols; ++col)
        plans.push_back(cells.plan(col));
    const TextMatcher searched(search, false);
    const int n = cells.rowCount();
    out.pass.assign(size_t(n), 0);
    std::vector<SumColumn> sums;
    if (cells.wired()) {
        for (auto it = cells.columns().cbegin(); it != cells.columns().cend(); ++it) {
            if (it->footer == FooterKind::Sum && it.key() < cols)
                sums.push_back({it.key(), cells.type(it.key())});
        }
    }
    std::vector<long double> total(sums.size(), 0);
    if (cells.wired()) {
        std::vector<SumPart> parts;
        DecideRowsByWire(cells.source(), tests, plans, search.isEmpty() ? nullptr : &searched, sums, out.pass, parts);
        for (const SumPart& part : parts) {
            for (size_t k = 0; k < sums.size(); ++k)
                total[k] += part.sums[k];
            // Cells whose number needs the value are added here on this thread, after the part's
            // wire sums. Since all go into the same long double totals, the part order only
            // affects rounding.
            for (const auto& [row, k] : part.byValue)
                total[size_t(k)] += NumberOfValue(cells.value(row, sums[size_t(k)].col));
        }
    } else {
        // Without wire text every row is left open, so every row goes through the loop below.
        std::fill(out.pass.begin(), out.pass.end(), char(TextMatcher::Undecided));
    }
    std::string buf;
    for (int row = 0; row < n; ++row) {
        // Rows the wire pass decided are final, and their sums already sit in total from the
        // parts.
        if (out.pass[size_t(row)] != TextMatcher::Undecided)
            continue;
        bool pass = true;
        for (const ColumnTest& f : tests) {
            if (!cells.matches(row, f.col, f.plan, f.matcher, buf)) {
                pass = false;
                break;
            }
        }
        if (pass && !search.isEmpty()) {
            pass = false;
            for (int col = 0; col < cols && !pass; ++col)
                pass = plans[size_t(col)].form != ShownForm::Empty &&
                       cells.matches(row, col, plans[size_t(col)], searched, buf);
        }
        // Stored as 1 or 0, the same values as TextMatcher::Yes and No, so the vector keeps a
        // single encoding.
        out.pass[size_t(row)] = pass;
        for (size_t k = 0; pass && k < sums.size(); ++k)
            total[k] += cells.number(row, sums[k].col, sums[k].type);
    }
    out.filtered = true;
    for (size_t k = 0; k < sums.size(); ++k)
        out.sums.insert(sums[k].col, total[k]);
}

} // namespace tvx
