#pragma once

#include "ScreenFixture.h"

#include <QDate>

namespace tvx {
class DataGrid;
class Query;
} // namespace tvx

namespace tvx::test {

// The day monitors on the demo bank: the officer logged in, the clock two
// days after the last closed day of the books (2026-12-11).
class DayMonitorFixture : public ScreenFixture {
protected:
    void SetUp() override;

    static QDate booksEnd() { return QDate(2026, 12, 11); }
    // Makes the first row whose field shows text the current row.
    static bool selectRow(DataGrid* grid, const QString& field, const QString& text);
    // The texts of one field over the query's rows.
    static QStringList column(const Query& query, const QString& field);
    // Waits (at most seconds) until the statement answers expected.
    bool waitFor(const QString& sql, const QString& expected, int seconds = 20);
};

} // namespace tvx::test
