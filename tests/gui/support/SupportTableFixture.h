#pragma once

#include "DemoSession.h"
#include "ScriptedModalRunner.h"

#include "support/Tfr_SupportTable.h"

#include <QHash>
#include <QStringList>

#include <memory>

namespace tvx::test {

// The support table screen of the demo officer on the demo bank, shown
// offscreen, with scripted dialogs. Rows the test adds to the request,
// log and activity tables of both installations are removed afterwards and
// the tables a test changes are put back.
class SupportTableFixture : public DemoSession {
protected:
    void SetUp() override;
    void TearDown() override;

    // Keeps the rows of db.table to be put back after the test.
    void keepTable(const QString& db, const QString& table);
    // Rows of a table as "col|col|..." in key order.
    QStringList rowsOf(const QString& table, const QString& orderBy = "id");
    // Rows added to a table since the test began (id above the first one),
    // optionally only those meeting a condition.
    QStringList newRows(const QString& db, const QString& table, const QString& columns,
                        const QString& condition = "1");

    // The screen's pickers, answered inside the picker dialog.
    void pickTable(const QString& tableName);
    void pickRfm(const QString& subject);
    // Chooses a connection entry as the officer does.
    void chooseConnection(int entry);
    // Types text into a grid cell the way the officer does: the cell's
    // editor opens, takes the keys and is committed.
    void typeIntoCell(int row, const QString& field, const QString& text);
    // Moves the grid to a row (posting the row in edit).
    void selectRow(int row);
    int rowWith(const QString& field, const QString& value);

    // Table mode up to "Execute" on the given table and condition.
    void executeTable(const QString& tableName, const QString& condition,
                      const QString& rfmSubject = "Penambahan hari libur cuti bersama");

    ModalGuard m_modal;
    std::unique_ptr<Tfr_SupportTable> m_form;

private:
    QString maxId(const QString& db, const QString& table);
    QStringList m_kept;
    QHash<QString, QString> m_firstIds; // "db.table" -> highest id before the test
};

} // namespace tvx::test
