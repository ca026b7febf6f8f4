#pragma once

#include "GridCells.h"
#include "GridColumn.h"
#include "foundation/db/RowStore.h"

#include <QHash>

#include <string>

namespace tvx {

class RowSource;

// Reads the cells of a row source for the grid's sort keys, filters, sums
// and shown texts: the wire text where it tells, the value otherwise.
// Holds references only; make one for each pass over the rows.
class CellReader {
public:
    CellReader(const RowSource& source, const QHash<int, GridColumn>& columns);

    const RowSource& source() const { return m_source; }
    const QHash<int, GridColumn>& columns() const { return m_columns; }
    int rowCount() const;
    int columnCount() const;
    // Whether the rows keep their wire text at all (a query's rows do).
    bool wired() const { return m_wired; }
    const FieldInfo* field(int col) const;
    CellType type(int col) const { return CellTypeOf(field(col)); }
    ColumnPlan plan(int col) const;
    // The column's settings; null when it has none.
    const GridColumn* settings(int col) const;

    // The cell's wire text (data null for NULL); false when the cell
    // must be read by its value.
    bool wire(int row, int col, const char** data, unsigned long* length) const
    {
        if (m_plain) {
            m_plain->cell(row, col, data, length);
            return true;
        }
        return m_wired && storedCell(row, col, data, length);
    }
    QVariant value(int row, int col) const;
    // The text the cell shows (ShownText).
    QString displayText(int row, int col) const;
    // A cell as a number for a footer sum: its wire text read as a number,
    // or its value's text (0 when that is no number).
    double number(int row, int col, CellType type) const;
    // A cell against a filter: its wire text where that gives the shown
    // text, its shown text otherwise. buf is scratch.
    bool matches(int row, int col, const ColumnPlan& plan, const TextMatcher& matcher, std::string& buf) const;
    // The cell's shown text, from its wire text where the plan allows.
    QString shown(int row, int col, const ColumnPlan& plan, std::string& buf) const;

private:
    bool storedCell(int row, int col, const char** data, unsigned long* length) const;

    const RowSource& m_source;
    const QHash<int, GridColumn>& m_columns;
    bool m_wired = false;
    // The source's rows as the server sent them, when they are exactly
    // its rows: read straight from the store.
    const RowStore* m_plain = nullptr;
};

} // namespace tvx
