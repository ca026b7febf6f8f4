#pragma once

#include "ScreenFixture.h"

#include "support/Tfr_SupportTable.h"

#include <QStringList>

#include <memory>

namespace tvx::test {

// The support table screen of the demo officer on the demo bank, opened
// from its menu entry and shown offscreen, with scripted dialogs. Rows the
// test adds to the request, log and activity tables of both installations
// are removed afterwards and the tables a test changes are put back.
class SupportTableFixture : public ScreenFixture {
protected:
    void SetUp() override;
    void TearDown() override;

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
    // The number of an RFM the officer's picker offers.
    QString ownRfm();

    // Query mode with the demo's RFM and the script typed; the next
    // "Yakin menyimpan perubahan pada data ini ?" is answered yes.
    void typeQueryChange(const QString& script);

    // Table mode up to "Execute" on the given table and condition.
    void executeTable(const QString& tableName, const QString& condition,
                      const QString& rfmSubject = "Penambahan hari libur cuti bersama");

    // The authoriser decides at once, in this process (the request row is
    // decided directly, as the authoriser's copy would write it).
    void approverDecides(bool approve);

    // The script stored in log_support.sql_excute without its leading
    // record comment ("/* Ref=<reference> Otorisasi=<id> Hash=<fingerprint>
    // ... */" + CR LF), which is checked to be there.
    static QString storedScript(const QString& sqlExcute);
    // The fingerprint of a script on the test server's database db, with
    // the rows each statement must change (none: not checked).
    QString hashOn(const QString& db, const QString& script, const QList<qint64>& rows = {});

    std::unique_ptr<Tfr_SupportTable> m_form;
};

} // namespace tvx::test
