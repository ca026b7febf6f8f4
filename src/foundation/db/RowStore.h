#pragma once

#include <QtGlobal>

#include <memory>
#include <vector>

namespace tvx {

// Result rows in their wire form, packed into large blocks: per row where
// it begins in four bytes (block and offset; eight past 4 GB of rows), per
// cell its length in one byte (more only for cells of 127 bytes or more)
// and the bytes. Cells are turned into
// values only when read, so a large result costs little more than its raw
// size.
class RowStore {
public:
    // Past narrowBlocks blocks (4 GB of rows; fewer in tests) a row's
    // start takes eight bytes.
    explicit RowStore(int columns, size_t narrowBlocks = kMaxBlocks);

    int columns() const { return m_columns; }
    int size() const { return m_count; }
    // Appends one row; cells[i] == nullptr is NULL.
    void append(const char* const* cells, const unsigned long* lengths);
    // The cell's bytes; false for NULL.
    bool cell(int row, int column, const char** data, unsigned long* length) const;
    // Every cell of the row in one pass (data[i] null for NULL); returns
    // the end of the row's bytes, which begin at rowBytes(row).
    const char* cells(int row, const char** data, unsigned long* lengths) const;
    // Where the row's stored bytes (length headers and cells) begin.
    const char* rowBytes(int row) const
    {
        if (!m_wide.empty())
            return m_wide[size_t(row)];
        const quint32 at = m_rows[size_t(row)];
        return m_blockStart[at >> kOffsetBits] + (at & kOffsetMask);
    }
    // Rows lie back to back in blocks: block b holds rows first .. first +
    // count - 1, from rowBytes(first) to the end cells() gives for the last.
    int blockCount() const { return int(m_blockFirstRow.size()); }
    void blockRows(int block, int* first, int* count) const;
    void clear();

private:
    static constexpr int kOffsetBits = 22; // a block holds 4 MB
    static constexpr quint32 kOffsetMask = (quint32(1) << kOffsetBits) - 1;
    static constexpr size_t kMaxBlocks = size_t(1) << (32 - kOffsetBits);

    char* reserve(size_t bytes);

    int m_columns;
    size_t m_narrowBlocks;
    int m_count = 0;
    std::vector<std::unique_ptr<char[]>> m_blocks;
    std::vector<const char*> m_blockStart;
    size_t m_blockUsed = 0;
    size_t m_blockSize = 0;
    std::vector<quint32> m_rows;     // block << kOffsetBits | offset
    std::vector<const char*> m_wide; // instead, once there are more blocks
    std::vector<int> m_blockFirstRow;
};

} // namespace tvx
