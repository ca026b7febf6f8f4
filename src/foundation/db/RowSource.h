#pragma once

#include "Field.h"

#include <QString>
#include <QVariant>

#include <cstddef>

namespace tvx {

class RowStore;

// Rows as a grid reads them, cell by cell: the typed value, the text the
// source itself shows for it and, where the rows keep them, the cells as
// the server sent them (their wire text), so that sorting, filtering and
// summing many rows need not make a value per cell. A source whose rows
// keep no wire text answers false and null there.
//
// How the rows come (all at once, in blocks, from another thread) is no
// business of the reader: it is told of every change (rows reset, added,
// removed, cells changed) through the item model that carries the source,
// and reads the rows as they are when told.
class RowSource {
public:
    virtual ~RowSource() = default;

    virtual int sourceRowCount() const = 0;
    virtual int sourceColumnCount() const = 0;
    // The column's field as the server described it; null when the rows
    // come from no query.
    virtual const FieldInfo* sourceField(int column) const = 0;

    // The typed value (a null QVariant for NULL).
    virtual QVariant cellValue(int row, int column) const = 0;
    // The text the source shows for the cell, whose value the caller has
    // already read.
    virtual QString cellText(int row, int column, const QVariant& value) const = 0;
    // The cell holds a change not yet saved (its value differs from the
    // one read).
    virtual bool cellChanged(int row, int column) const = 0;

    // The cell's wire text (data null for NULL) without making a value;
    // false when the row holds a change, is being edited or keeps no wire
    // text: cellValue() is then the one to read.
    virtual bool storedCell(int row, int column, const char** data, unsigned long* length) const = 0;
    // Every cell of the row the same way, in one pass (arrays of
    // sourceColumnCount()); bytes and size, when given, get the row's
    // stored bytes (its cells with their length headers).
    virtual bool storedRow(int row, const char** data, unsigned long* lengths, const char** bytes = nullptr,
                           size_t* size = nullptr) const = 0;
    // The rows as the server sent them when they are exactly the source's
    // rows (row i is the store's row i); null otherwise.
    virtual const RowStore* plainRows() const = 0;
};

} // namespace tvx
