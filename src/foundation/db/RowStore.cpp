/*
 * Packs result rows into append-only blocks of at least 4 MB and reads their cells back in place.
 * append() sizes the row and reserve() hands out space in the current block or opens a new one.
 * The row's start is kept as a packed block/offset word or, once blocks outnumber m_narrowBlocks,
 * as a pointer. cell() and cells() walk the length headers from rowBytes(); blocks are never
 * moved, so the pointers they return stay valid until clear().
 */
#include "RowStore.h"

#include <algorithm>
#include <cstring>

namespace tvx {
namespace {

// Matches the 22 offset bits: a row in a standard block starts below 4 MB, and a larger row opens
// its own block at offset 0, so its offset fits too.
constexpr size_t kBlockBytes = size_t(4) << 20; // 1 << kOffsetBits

// A cell's header: its length + 1 (0 for NULL), seven bits a byte, the
// high bit saying another byte follows; most cells take one byte.
size_t headerSize(quint64 v)
{
    // Counts seven-bit groups: a 126-byte cell stores 127 and takes one byte, while a 200-byte
    // cell stores 201 and takes two.
    size_t n = 1;
    while (v >= 0x80) {
        v >>= 7;
        ++n;
    }
    return n;
}

char* putHeader(char* out, quint64 v)
{
    // Low seven bits come first: 201 is written as 0xC9 (73 with the continuation bit set) and
    // then 0x01.
    while (v >= 0x80) {
        *out++ = char(quint8(v) | 0x80);
        v >>= 7;
    }
    *out++ = char(v);
    return out;
}

const char* getHeader(const char* at, quint64& v)
{
    v = 0;
    int shift = 0;
    // Stops at the first byte without the high bit: 0xC9 0x01 gives 73 | 1 << 7 = 201.
    for (;;) {
        const quint8 b = quint8(*at++);
        v |= quint64(b & 0x7F) << shift;
        if (!(b & 0x80))
            return at;
        shift += 7;
    }
}

} // namespace

RowStore::RowStore(int columns, size_t narrowBlocks)
    : m_columns(columns),
      m_narrowBlocks(std::min(narrowBlocks, kMaxBlocks))
{
}

char* RowStore::reserve(size_t bytes)
{
    // After an oversized row, m_blockUsed equals m_blockSize, so the next row always opens a fresh
    // block.
    if (m_blocks.empty() || m_blockUsed + bytes > m_blockSize) {
        // A row larger than a block gets a block of its own.
        m_blockSize = bytes > kBlockBytes ? bytes : kBlockBytes;
        m_blocks.push_back(std::unique_ptr<char[]>(new char[m_blockSize])); // not zeroed
        m_blockStart.push_back(m_blocks.back().get());
        // Read before append() increments m_count, so it is the index of the row being placed.
        m_blockFirstRow.push_back(m_count); // the row about to be appended
        m_blockUsed = 0;
        // This happens once. Existing starts are turned into pointers through rowBytes(), which
        // still reads m_rows at this point, and from then on append() pushes to m_wide.
        if (m_blocks.size() > m_narrowBlocks && m_wide.empty()) {
            // Four bytes no longer say where a row begins.
            std::vector<const char*> wide;
            wide.reserve(m_rows.size());
            for (int row = 0; row < m_count; ++row)
                wide.push_back(rowBytes(row));
            m_wide.swap(wide);
            m_rows.clear();
            m_rows.shrink_to_fit();
        }
    }
    char* at = m_blocks.back().get() + m_blockUsed;
    m_blockUsed += bytes;
    return at;
}

void RowStore::append(const char* const* cells, const unsigned long* lengths)
{
    size_t bytes = 0;
    // A NULL cell costs one header byte holding 0; an empty string's header holds 1.
    for (int i = 0; i < m_columns; ++i)
        bytes += cells[i] ? headerSize(quint64(lengths[i]) + 1) + lengths[i] : 1;
    char* out = reserve(bytes);
    // Runs after reserve(), since that may open a block or switch to m_wide; m_blockUsed - bytes
    // is where this row begins in the last block.
    if (m_wide.empty())
        m_rows.push_back(quint32((m_blocks.size() - 1) << kOffsetBits) | quint32(m_blockUsed - bytes));
    else
        m_wide.push_back(out);
    ++m_count;
    for (int i = 0; i < m_columns; ++i) {
        out = putHeader(out, cells[i] ? quint64(lengths[i]) + 1 : 0);
        if (cells[i] && lengths[i] > 0) {
            std::memcpy(out, cells[i], lengths[i]);
            out += lengths[i];
        }
    }
}

bool RowStore::cell(int row, int column, const char** data, unsigned long* length) const
{
    // Skips the earlier cells by their lengths; column must be below columns(), since the loop has
    // no other way out.
    const char* at = rowBytes(row);
    for (int i = 0;; ++i) {
        quint64 n;
        at = getHeader(at, n);
        if (i == column) {
            if (n == 0) {
                *data = nullptr;
                *length = 0;
                return false;
            }
            *data = at;
            *length = (unsigned long)(n - 1);
            return true;
        }
        if (n != 0)
            at += n - 1;
    }
}

const char* RowStore::cells(int row, const char** data, unsigned long* lengths) const
{
    // Same walk as cell() over every column; the returned end lets a caller take the row's bytes
    // as rowBytes(row) up to that end.
    const char* at = rowBytes(row);
    for (int i = 0; i < m_columns; ++i) {
        quint64 n;
        at = getHeader(at, n);
        if (n == 0) {
            data[i] = nullptr;
            lengths[i] = 0;
        } else {
            data[i] = at;
            lengths[i] = (unsigned long)(n - 1);
            at += n - 1;
        }
    }
    return at;
}

void RowStore::blockRows(int block, int* first, int* count) const
{
    *first = m_blockFirstRow[size_t(block)];
    // The last block's rows run to the current row count.
    const int end = size_t(block) + 1 < m_blockFirstRow.size() ? m_blockFirstRow[size_t(block) + 1] : size();
    *count = end - *first;
}

void RowStore::clear()
{
    // Frees every block, so pointers from cell(), cells() and rowBytes() are no longer valid;
    // later rows start again in the four-byte form.
    m_blockFirstRow.clear();
    m_rows.clear();
    m_rows.shrink_to_fit();
    m_wide.clear();
    m_wide.shrink_to_fit();
    m_count = 0;
    m_blocks.clear();
    m_blockStart.clear();
    m_blockUsed = m_blockSize = 0;
}

} // namespace tvx
