/*
 * Implements a test RowSource over a RowStore of wire cells. add appends each row to the store and
 * records its store index in m_ids, so removeRow only drops the mapping and later rows keep their
 * stored bytes. Changes live apart in m_changed, keyed by store row and column, and cellValue
 * prefers them over converting the stored text. Without kept wire, or once a cell (for
 * storedCell), any cell of the row (for storedRow) or anything at all (for plainRows) has changed,
 * the stored-wire accessors decline and callers must fall back to values.
 */
#include "WireRows.h"

#include "foundation/db/WireValue.h"

namespace tvx::test {

FieldInfo MakeField(FieldKind kind, int mysqlType, int decimals)
{
    FieldInfo f;
    f.kind = kind;
    f.mysqlType = mysqlType;
    f.decimals = decimals;
    return f;
}

// The store is sized by the column count, so every row passed to add must have one cell per field.
WireRows::WireRows(QList<FieldInfo> fields, bool keepWire)
    : m_fields(std::move(fields)),
      m_keepWire(keepWire),
      m_store(int(m_fields.size()))
{
}

// A NULL cell is passed to the store as a null pointer with length zero, in arrays that run
// parallel to the cells.
void WireRows::add(const std::vector<Cell>& cells)
{
    std::vector<const char*> data;
    std::vector<unsigned long> lengths;
    for (const Cell& c : cells) {
        data.push_back(c ? c->data() : nullptr);
        lengths.push_back(c ? (unsigned long)c->size() : 0);
    }
    m_store.append(data.data(), lengths.data());
    // The new row's id is the store's last index; shown rows start out mapped one-to-one onto
    // store rows.
    m_ids.push_back(m_store.size() - 1);
}

void WireRows::addRows(const std::vector<std::vector<Cell>>& rows)
{
    for (const auto& row : rows)
        add(row);
}

void WireRows::change(int row, int column, const QVariant& value)
{
    // The key uses the store row, not the shown row, so a change stays with its row when earlier
    // rows are removed.
    m_changed.insert({m_ids[size_t(row)], column}, value);
}

void WireRows::removeRow(int row) { m_ids.erase(m_ids.begin() + row); }

const FieldInfo* WireRows::sourceField(int column) const { return m_keepWire ? &m_fields.at(column) : nullptr; }

QVariant WireRows::cellValue(int row, int column) const
{
    const int id = m_ids[size_t(row)];
    const auto it = m_changed.constFind({id, column});
    if (it != m_changed.cend())
        return *it;
    const char* data = nullptr;
    unsigned long length = 0;
    m_store.cell(id, column, &data, &length);
    return ConvertCell(m_fields.at(column), data, length);
}

QString WireRows::cellText(int, int, const QVariant& value) const { return FieldText(value); }

bool WireRows::cellChanged(int row, int column) const { return m_changed.contains({m_ids[size_t(row)], column}); }

bool WireRows::storedCell(int row, int column, const char** data, unsigned long* length) const
{
    const int id = m_ids[size_t(row)];
    // A changed cell's wire text no longer tells its value, so it is reported as not stored.
    if (!m_keepWire || m_changed.contains({id, column}))
        return false;
    m_store.cell(id, column, data, length);
    return true;
}

bool WireRows::storedRow(int row, const char** data, unsigned long* lengths, const char** bytes, size_t* size) const
{
    const int id = m_ids[size_t(row)];
    if (!m_keepWire)
        return false;
    for (int c = 0; c < sourceColumnCount(); ++c) {
        if (m_changed.contains({id, c}))
            return false;
    }
    // cells fills the row's pointers and lengths and returns the end of its bytes; the byte size
    // is that end minus the row's start.
    const char* end = m_store.cells(id, data, lengths);
    if (bytes && size) {
        *bytes = m_store.rowBytes(id);
        *size = size_t(end - *bytes);
    }
    return true;
}

const RowStore* WireRows::plainRows() const
{
    // A removed row leaves fewer ids than store rows; that case, like any change, makes the store
    // unusable as the plain rows.
    if (!m_keepWire || !m_changed.isEmpty() || int(m_ids.size()) != m_store.size())
        return nullptr;
    return &m_store;
}

} // namespace tvx::test
