/*
 * Test helpers for the day-monitor screens: setup fixes the PC clock, logs the officer in and
 * registers the day-process screens. The other helpers search a grid's query, list a column, or
 * poll a SQL statement until it gives the expected answer.
 */
#include "DayMonitorFixture.h"

#include "dayprocess/DayProcessScreens.h"
#include "foundation/db/Query.h"
#include "widgets/DataGrid.h"

#include <QThread>

namespace tvx::test {

void DayMonitorFixture::SetUp()
{
    ScreenFixture::SetUp();
    // The clock is set to 09:30 on 2026-12-13, two days after booksEnd().
    m_pc->clock = QDateTime(QDate(2026, 12, 13), QTime(9, 30));
    loginAs("officer");
    RegisterDayProcessScreens();
}

bool DayMonitorFixture::selectRow(DataGrid* grid, const QString& field, const QString& text)
{
    const Query* q = grid->query();
    const int c = q->fieldIndex(field);
    for (int r = 0; r < q->rowCount(); ++r) {
        if (q->text(r, c) == text) {
            grid->setCurrentSourceRow(r);
            // Only the first matching row is tried; the result is true only if the query's current
            // row actually followed the grid.
            return q->currentRow() == r;
        }
    }
    return false;
}

QStringList DayMonitorFixture::column(const Query& query, const QString& field)
{
    QStringList texts;
    const int c = query.fieldIndex(field);
    for (int r = 0; r < query.rowCount(); ++r)
        texts << query.text(r, c);
    return texts;
}

bool DayMonitorFixture::waitFor(const QString& sql, const QString& expected, int seconds)
{
    // Checks ten times a second, so the default of 20 seconds means 200 tries, plus the time each
    // query takes.
    for (int i = 0; i < seconds * 10; ++i) {
        if (scalar(sql) == expected)
            return true;
        QThread::msleep(100);
    }
    return false;
}

} // namespace tvx::test
