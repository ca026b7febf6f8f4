#include "RowOrder.h"

#include "CellReader.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>

namespace tvx {
namespace {

// A text sort key: the bytes (lower-cased on the fly when they are the
// cell's own ASCII bytes) and eight of them after the prefix all keys
// share, packed so that most comparisons are one integer comparison.
struct TextRef {
    const char* data;
    unsigned length;
    bool lower;
};

char keyByte(const TextRef& t, size_t i)
{
    const char c = t.data[i];
    return t.lower && c >= 'A' && c <= 'Z' ? char(c + 32) : c;
}

int compareText(const TextRef& a, const TextRef& b, size_t from)
{
    const size_t n = std::min(a.length, b.length);
    for (size_t i = from; i < n; ++i) {
        const auto x = static_cast<unsigned char>(keyByte(a, i));
        const auto y = static_cast<unsigned char>(keyByte(b, i));
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.length == b.length ? 0 : (a.length < b.length ? -1 : 1);
}

} // namespace

void SortRows(const CellReader& cells, int col, Qt::SortOrder order, std::vector<int>& rows)
{
    const CellType type = cells.type(col);
    // One rank byte and one 8-byte key per source row, read in source order
    // (the order the rows lie in memory): numbers as order-keeping bits of
    // the double, texts as eight bytes after the prefix they all share. A
    // stable sort of the permutation then compares keys and, only when two
    // texts tie on them, the texts.
    const int n = int(rows.size());
    std::vector<unsigned char> ranks(size_t(n), 0);
    std::vector<quint64> keys(size_t(n), 0);
    std::unordered_map<int, std::string> folded; // texts that needed their value
    SortKey key;
    bool anyText = false;
    for (int row = 0; row < n; ++row) {
        const char* data = nullptr;
        unsigned long length = 0;
        const bool fromWire = cells.wire(row, col, &data, &length) && SortKeyOfWire(type, data, length, key, false);
        if (!fromWire)
            key = SortKeyOfValue(cells.value(row, col));
        ranks[size_t(row)] = static_cast<unsigned char>(key.rank);
        if (key.rank == 1) {
            const double d = key.number == 0 ? 0.0 : key.number;
            quint64 bits;
            std::memcpy(&bits, &d, sizeof bits);
            keys[size_t(row)] = (bits >> 63) ? ~bits : bits | (quint64(1) << 63);
        } else if (key.rank == 2) {
            anyText = true;
            if (!fromWire)
                folded.emplace(row, std::move(key.text));
        }
    }
    auto textOf = [&](int row) {
        const auto it = folded.find(row);
        if (it != folded.end())
            return TextRef{it->second.data(), unsigned(it->second.size()), false};
        const char* data = nullptr;
        unsigned long length = 0;
        cells.wire(row, col, &data, &length);
        return TextRef{data, unsigned(length), true};
    };
    size_t common = 0;
    if (anyText) {
        // The prefix all texts share tells nothing; the key starts after it.
        bool first = true;
        TextRef firstText{nullptr, 0, false};
        for (int row = 0; row < n; ++row) {
            if (ranks[size_t(row)] != 2)
                continue;
            const TextRef t = textOf(row);
            if (first) {
                firstText = t;
                common = t.length;
                first = false;
                continue;
            }
            size_t k = 0;
            const size_t limit = std::min<size_t>(common, t.length);
            while (k < limit && keyByte(firstText, k) == keyByte(t, k))
                ++k;
            common = k;
            if (common == 0)
                break;
        }
        for (int row = 0; row < n; ++row) {
            if (ranks[size_t(row)] != 2)
                continue;
            const TextRef t = textOf(row);
            quint64 p = 0;
            for (size_t k = 0; k < 8; ++k) {
                const size_t at = common + k;
                p = (p << 8) | (at < t.length ? static_cast<unsigned char>(keyByte(t, at)) : 0u);
            }
            keys[size_t(row)] = p;
        }
    }
    auto less = [&](int a, int b) {
        const unsigned char ra = ranks[size_t(a)];
        const unsigned char rb = ranks[size_t(b)];
        if (ra != rb)
            return ra < rb;
        const quint64 ka = keys[size_t(a)];
        const quint64 kb = keys[size_t(b)];
        if (ka != kb)
            return ka < kb;
        return ra == 2 && compareText(textOf(a), textOf(b), common) < 0;
    };
    if (order == Qt::AscendingOrder)
        std::stable_sort(rows.begin(), rows.end(), less);
    else
        std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) { return less(b, a); });
}

} // namespace tvx
