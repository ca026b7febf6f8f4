#pragma once

#include "foundation/db/RowSource.h"
#include "foundation/db/RowStore.h"

#include <QHash>
#include <QList>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tvx::test {

// A cell as the server sends it; nullopt for NULL.
using Cell = std::optional<std::string>;

FieldInfo MakeField(FieldKind kind, int mysqlType = 0, int decimals = 0);

// Rows of wire cells kept as a query keeps them (a RowStore) and read
// through the one converter, as a query's model reads them. Without wire
// text the same rows are read by their values alone: every answer the
// grid gives then comes from what the cells show.
class WireRows : public RowSource {
public:
    explicit WireRows(QList<FieldInfo> fields, bool keepWire = true);

    void add(const std::vector<Cell>& cells);
    void addRows(const std::vector<std::vector<Cell>>& rows);
    // A cached change: the cell holds a value the wire text no longer tells.
    void change(int row, int column, const QVariant& value);
    // The row is gone (the rows after it move up).
    void removeRow(int row);

    int sourceRowCount() const override { return int(m_ids.size()); }
    int sourceColumnCount() const override { return int(m_fields.size()); }
    const FieldInfo* sourceField(int column) const override;
    QVariant cellValue(int row, int column) const override;
    QString cellText(int row, int column, const QVariant& value) const override;
    bool cellChanged(int row, int column) const override;
    bool storedCell(int row, int column, const char** data, unsigned long* length) const override;
    bool storedRow(int row, const char** data, unsigned long* lengths, const char** bytes, size_t* size) const override;
    const RowStore* plainRows() const override;

private:
    QList<FieldInfo> m_fields;
    bool m_keepWire;
    RowStore m_store;
    std::vector<int> m_ids;                         // shown row -> store row
    QHash<std::pair<int, int>, QVariant> m_changed; // (store row, column)
};

} // namespace tvx::test
