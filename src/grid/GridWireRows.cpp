#include "GridWireRows.h"

#include "foundation/db/RowSource.h"
#include "foundation/db/RowStore.h"

namespace tvx {
namespace {

// Decides which rows pass the filters and the search from their wire text
// alone: per row Yes, No, or Undecided when a cell needs its value (or the
// row holds a change). It reads the source's stored rows and nothing else,
// so the rows are split over the processor's cores.
class WireRowTest {
public:
    const RowSource& source;
    const std::vector<ColumnTest>& filters;
    const std::vector<ColumnPlan>& plans;
    const TextMatcher* search; // null: no search
    // Summed over the rows that pass while their bytes are at hand, for
    // the footers.
    const std::vector<SumColumn>& sums;

    void run(std::vector<char>& pass, std::vector<SumPart>& parts) const
    {
        const RowStore* store = scanStore();
        if (store) {
            // Only rows whose bytes hold the needle can pass: the bytes of
            // each block are searched at once, those rows tested.
            std::fill(pass.begin(), pass.end(), char(TextMatcher::No));
            startParts(parts, store->blockCount());
            parallel(store->blockCount(),
                     [&](int block, Scratch& s) { scanBlock(*store, block, pass, parts[size_t(block)], s); });
            return;
        }
        constexpr int kChunk = 16384;
        const int n = int(pass.size());
        const int chunks = (n + kChunk - 1) / kChunk;
        startParts(parts, chunks);
        parallel(chunks, [&](int chunk, Scratch& s) {
            const int end = std::min(n, (chunk + 1) * kChunk);
            for (int row = chunk * kChunk; row < end; ++row)
                decide(row, pass, parts[size_t(chunk)], s);
        });
    }

private:
    struct Scratch {
        explicit Scratch(size_t cols)
            : data(cols),
              lengths(cols)
        {
        }
        std::vector<const char*> data;
        std::vector<unsigned long> lengths;
        std::string buf;
    };

    void startParts(std::vector<SumPart>& parts, int count) const
    {
        parts.assign(size_t(count), SumPart{std::vector<long double>(sums.size(), 0), {}});
    }

    void decide(int row, std::vector<char>& pass, SumPart& part, Scratch& s) const
    {
        const TextMatcher::Result r = test(row, s);
        pass[size_t(row)] = char(r);
        if (r != TextMatcher::Yes)
            return;
        for (size_t k = 0; k < sums.size(); ++k) {
            const SumColumn& c = sums[k];
            double d = 0;
            if (NumberOfWire(c.type, s.data[size_t(c.col)], s.lengths[size_t(c.col)], d))
                part.sums[k] += d;
            else
                part.byValue.push_back({row, int(k)});
        }
    }

    template <class Work> void parallel(int count, Work work) const
    {
        RunOnCores(
            count, [this] { return Scratch(plans.size()); }, work);
    }

    // The search alone, a needle of digits, every searched column's shown
    // digits from the wire, the source's rows as stored: rows can be found
    // by their bytes.
    const RowStore* scanStore() const
    {
        if (!search || !search->digitsOnly() || !filters.empty())
            return nullptr;
        for (const ColumnPlan& plan : plans) {
            if (plan.form != ShownForm::Empty && !plan.wireDigits)
                return nullptr;
        }
        return source.plainRows();
    }

    void scanBlock(const RowStore& store, int block, std::vector<char>& pass, SumPart& part, Scratch& s) const
    {
        int first = 0;
        int count = 0;
        store.blockRows(block, &first, &count);
        const int last = first + count - 1;
        const char* at = store.rowBytes(first);
        const char* end = store.cells(last, s.data.data(), s.lengths.data());
        int row = first;
        while (at < end) {
            const char* hit = search->findIn(at, size_t(end - at));
            if (!hit)
                break;
            while (row < last && store.rowBytes(row + 1) <= hit)
                ++row;
            decide(row, pass, part, s);
            if (row == last)
                break;
            ++row;
            at = store.rowBytes(row);
        }
    }

    TextMatcher::Result cell(int col, const ColumnPlan& plan, const TextMatcher& matcher, Scratch& s) const
    {
        return MatchWireCell(plan, matcher, s.data[size_t(col)], s.lengths[size_t(col)], s.buf);
    }

    TextMatcher::Result test(int row, Scratch& s) const
    {
        const char* bytes = nullptr;
        size_t size = 0;
        if (!source.storedRow(row, s.data.data(), s.lengths.data(), &bytes, &size))
            return TextMatcher::Undecided;
        bool open = false;
        for (const ColumnTest& f : filters) {
            const TextMatcher::Result r = cell(f.col, f.plan, f.matcher, s);
            if (r == TextMatcher::No)
                return r;
            open = open || r == TextMatcher::Undecided;
        }
        if (search) {
            // A needle of digits the row's bytes lack is only in cells whose
            // shown digits do not come from their wire text.
            const bool inRow = !search->digitsOnly() || search->foundIn(bytes, size);
            bool found = false;
            bool searchOpen = false;
            for (size_t col = 0; col < plans.size() && !found; ++col) {
                const ColumnPlan& plan = plans[col];
                if (plan.form == ShownForm::Empty || (!inRow && ShownDigitsFromWire(plan, s.data[col], s.lengths[col])))
                    continue;
                const TextMatcher::Result r = cell(int(col), plan, *search, s);
                found = r == TextMatcher::Yes;
                searchOpen = searchOpen || r == TextMatcher::Undecided;
            }
            if (!found)
                return searchOpen ? TextMatcher::Undecided : TextMatcher::No;
        }
        return open ? TextMatcher::Undecided : TextMatcher::Yes;
    }
};

} // namespace

void DecideRowsByWire(const RowSource& source, const std::vector<ColumnTest>& filters,
                      const std::vector<ColumnPlan>& plans, const TextMatcher* search,
                      const std::vector<SumColumn>& sums, std::vector<char>& pass, std::vector<SumPart>& parts)
{
    const WireRowTest wire{source, filters, plans, search, sums};
    wire.run(pass, parts);
}

} // namespace tvx
