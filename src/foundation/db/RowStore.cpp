#include "RowStore.h"

#include <cstring>

namespace tvx {
namespace {

constexpr size_t kBlockBytes = size_t(4) << 20;
constexpr quint32 kNullLength = 0xFFFFFFFFu;

} // namespace

RowStore::RowStore(int columns) : m_columns(columns) {}

char* RowStore::reserve(size_t bytes)
{
    if (m_blocks.empty() || m_blockUsed + bytes > m_blockSize) {
        // A row larger than a block gets a block of its own.
        m_blockSize = bytes > kBlockBytes ? bytes : kBlockBytes;
        m_blocks.push_back(std::unique_ptr<char[]>(new char[m_blockSize])); // not zeroed
        m_blockUsed = 0;
    }
    char* at = m_blocks.back().get() + m_blockUsed;
    m_blockUsed += bytes;
    return at;
}

void RowStore::append(const char* const* cells, const unsigned long* lengths)
{
    size_t bytes = sizeof(quint32) * size_t(m_columns);
    for (int i = 0; i < m_columns; ++i) {
        if (cells[i])
            bytes += lengths[i];
    }
    char* out = reserve(bytes);
    m_rows.push_back(out);
    for (int i = 0; i < m_columns; ++i) {
        const quint32 length = cells[i] ? quint32(lengths[i]) : kNullLength;
        std::memcpy(out, &length, sizeof length);
        out += sizeof length;
        if (cells[i] && lengths[i] > 0) {
            std::memcpy(out, cells[i], lengths[i]);
            out += lengths[i];
        }
    }
}

bool RowStore::cell(int row, int column, const char** data, unsigned long* length) const
{
    const char* at = m_rows[size_t(row)];
    for (int i = 0;; ++i) {
        quint32 n;
        std::memcpy(&n, at, sizeof n);
        at += sizeof n;
        if (i == column) {
            if (n == kNullLength) {
                *data = nullptr;
                *length = 0;
                return false;
            }
            *data = at;
            *length = n;
            return true;
        }
        if (n != kNullLength)
            at += n;
    }
}

void RowStore::cells(int row, const char** data, unsigned long* lengths) const
{
    const char* at = m_rows[size_t(row)];
    for (int i = 0; i < m_columns; ++i) {
        quint32 n;
        std::memcpy(&n, at, sizeof n);
        at += sizeof n;
        if (n == kNullLength) {
            data[i] = nullptr;
            lengths[i] = 0;
        } else {
            data[i] = at;
            lengths[i] = n;
            at += n;
        }
    }
}

void RowStore::clear()
{
    m_rows.clear();
    m_rows.shrink_to_fit();
    m_blocks.clear();
    m_blockUsed = m_blockSize = 0;
}

} // namespace tvx
