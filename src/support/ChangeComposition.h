#pragma once

#include "ChangeValues.h"

#include "foundation/db/RowChange.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <utility>

// Turns the rows an officer posts or deletes in the support grid into the
// change script that runs after approval and the audit trail the approver
// reads (old >> new values). No widget is involved: the screen hands in the
// table, its key list and the row's fields.
namespace tvx {

enum class RowState { Inserting, Editing };

// Said when "Simpan" finds nothing changed in table mode.
inline const QString kNothingToSave = QStringLiteral("Tidak ada perubahan data yang disimpan...!");

// Adds an action word to a comma-separated list unless it is already there.
void AddAction(QString& actions, const QString& word);

class SupportChangeSet {
public:
    QString cScriptSQL;
    QString cAuditTrail;
    QString cAksi;
    int nJmlCache = 0;
    bool showLog = false; // the screen's "Show Log" tick
    // Each statement of cScriptSQL in order; every one must change exactly
    // one row when the approved script runs.
    QStringList statements;
    // The rows behind the statements, one per statement, in order.
    QList<RowImage> images;

    // A posted row; table is "db.table", keyList the lower-case key columns
    // joined by ",". An UPDATE finds its row by the key as the server read
    // it and runs only while every changed column still holds its old value.
    // False (with a warning, nothing appended or counted) when a new value is
    // not a value of its column.
    bool postRow(const QString& table, const QString& keyList, RowState state, const QList<ChangeField>& fields);
    // A deleted row; only the fields' old values are used. The DELETE runs
    // only while the row still holds every value the approver was shown.
    void deleteRow(const QString& table, const QString& keyList, const QList<ChangeField>& fields);
    void clear();

    // At least one real change is waiting to be saved.
    bool hasChanges() const;
    QString saveCaption() const;
    int saveWidth() const;

private:
    QString rowIdentity(const QString& table, const QList<bool>& keys, const QList<ChangeField>& readFields,
                        const QList<QString>& keyTexts) const;
    QList<bool> keyFlags(const QList<ChangeField>& fields, const QString& keyList);
    QString m_keyListText;
    QStringList m_keys;
    const QString& sqlTableName(const QString& table);
    QString m_table;
    QString m_sqlTable;
    // Per row (table and key as read): the values its pending statements
    // leave in it, by column (a short list: a row has few changed columns).
    QHash<QString, QList<std::pair<QString, QVariant>>> m_pendingValues;
};

// The fields of a row the data layer is about to post or delete, in the
// order of the query result.
QList<ChangeField> ChangeFieldsOf(const RowChange& change);

} // namespace tvx
