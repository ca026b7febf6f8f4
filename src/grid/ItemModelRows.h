#pragma once

#include "foundation/db/RowSource.h"

class QAbstractItemModel;

namespace tvx {

// Any table model read as rows: values from the edit role, texts from the
// display role, no field descriptions and no wire text (every cell is
// read by its value).
class ItemModelRows : public RowSource {
public:
    explicit ItemModelRows(const QAbstractItemModel& model)
        : m_model(model)
    {
    }

    int sourceRowCount() const override;
    int sourceColumnCount() const override;
    const FieldInfo* sourceField(int) const override { return nullptr; }
    QVariant cellValue(int row, int column) const override;
    QString cellText(int row, int column, const QVariant& value) const override;
    bool cellChanged(int, int) const override { return false; }
    bool storedCell(int, int, const char**, unsigned long*) const override { return false; }
    bool storedRow(int, const char**, unsigned long*, const char**, size_t*) const override { return false; }
    const RowStore* plainRows() const override { return nullptr; }

private:
    const QAbstractItemModel& m_model;
};

} // namespace tvx
