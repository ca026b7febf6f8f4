/*
 * Sums one column over the rows a filter lets through, for a grid footer. Sources without wire
 * text are summed by value on the calling thread. Wired sources are split into chunks of 65536
 * rows for RunOnCores, and each chunk sums the wire texts that read as numbers and sets the other
 * rows aside. The set-aside rows are then converted by value on the calling thread and added chunk
 * by chunk.
 */
#include "FooterSums.h"

#include "CellReader.h"
#include "GridWireRows.h"
#include "foundation/db/RowSource.h"
#include "foundation/db/RowStore.h"

#include <algorithm>

namespace tvx {

long double SumShownRows(const CellReader& cells, int col, const std::vector<char>* pass)
{
    const int n = cells.rowCount();
    // A null pass means every row is shown; otherwise pass holds one flag per row index.
    auto shown = [pass](int row) { return !pass || (*pass)[size_t(row)]; };
    auto valueOf = [&](int row) { return NumberOfValue(cells.value(row, col)); };
    long double sum = 0;
    if (!cells.wired()) {
        for (int row = 0; row < n; ++row) {
            if (shown(row))
                sum += valueOf(row);
        }
        return sum;
    }
    const CellType type = cells.type(col);
    constexpr int kChunk = 65536;
    // Rounded up: 65537 rows give two chunks, the second holding one row.
    const int chunks = (n + kChunk - 1) / kChunk;
    // Each chunk writes only its own partial sum and its own set-aside list, so the workers share
    // no written state.
    std::vector<long double> partial(size_t(chunks), 0);
    std::vector<std::vector<int>> byValue(static_cast<size_t>(chunks));
    const RowStore* store = cells.source().plainRows();
    RunOnCores(
        chunks, [] { return 0; },
        [&](int chunk, int&) {
            long double part = 0;
            const int end = std::min(n, (chunk + 1) * kChunk);
            // The bytes of the next shown rows are asked for ahead: the rows
            // wanted may lie far apart.
            int ahead = chunk * kChunk;
            int asked = 0;
            for (int row = chunk * kChunk; row < end; ++row) {
                if (!shown(row))
                    continue;
                // ahead is the next row to prefetch, and asked is how many shown rows past the
                // current one are already requested. Reaching a row not yet prefetched restarts
                // the window just after it; otherwise the current row leaves the window. The loop
                // below refills it to eight shown rows, never past the chunk's end.
                if (store) {
                    if (ahead <= row) {
                        ahead = row + 1;
                        asked = 0;
                    } else {
                        --asked;
                    }
                    for (; asked < 8 && ahead < end; ++ahead) {
                        if (shown(ahead)) {
                            __builtin_prefetch(store->rowBytes(ahead));
                            ++asked;
                        }
                    }
                }
                const char* data = nullptr;
                unsigned long length = 0;
                double d = 0;
                // Rows without a usable wire number are remembered here instead of being read by
                // value inside the worker.
                if (cells.wire(row, col, &data, &length) && NumberOfWire(type, data, length, d))
                    part += d;
                else
                    byValue[size_t(chunk)].push_back(row);
            }
            partial[size_t(chunk)] = part;
        });
    // Partials are added in chunk order, so the total does not depend on which core finished
    // first.
    for (int chunk = 0; chunk < chunks; ++chunk) {
        sum += partial[size_t(chunk)];
        for (int row : byValue[size_t(chunk)])
            sum += valueOf(row);
    }
    return sum;
}

} // namespace tvx
