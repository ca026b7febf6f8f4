#pragma once

#include <QtGlobal>

#include <memory>
#include <vector>

namespace tvx {

// Result rows in their wire form, packed into large blocks: per row one
// pointer, per cell its length in one byte (more only for cells of 127
// bytes or more) and the bytes. Cells are turned into
// values only when read, so a large result costs little more than its raw
// size.
class RowStore {
public:
    explicit RowStore(int columns);

    int columns() const { return m_columns; }
    int size() const { return int(m_rows.size()); }
    // Appends one row; cells[i] == nullptr is NULL.
    void append(const char* const* cells, const unsigned long* lengths);
    // The cell's bytes; false for NULL.
    bool cell(int row, int column, const char** data, unsigned long* length) const;
    // Every cell of the row in one pass (data[i] null for NULL).
    void cells(int row, const char** data, unsigned long* lengths) const;
    void clear();

private:
    char* reserve(size_t bytes);

    int m_columns;
    std::vector<std::unique_ptr<char[]>> m_blocks;
    size_t m_blockUsed = 0;
    size_t m_blockSize = 0;
    std::vector<const char*> m_rows;
};

} // namespace tvx
