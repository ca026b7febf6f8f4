#pragma once

#include "support/ChangeComposition.h"
#include "support/SupportSaveTexts.h"

#include <QJsonArray>
#include <QJsonValue>
#include <QString>
#include <QStringList>

// Writing the change history: the statements that record one approved
// support change (tvx_change) and the rows it changed (tvx_change_row) in
// the change's own script, so they commit or roll back with it.
namespace tvx {

class Connection;

// Who, where and under which reference a change is recorded.
struct ChangeHistoryFacts {
    QString reference;
    QString server;   // as the change hash names it (ServerIdentity)
    QString database; // the database the script runs in
    QString officer;  // UserLogin
    QString officerId;
    QString deciderId;  // the approver's user_id
    QString approvalId; // the approval's flg_otorisasi id
};

// The name of a field's value kind in the history ("int", "dec", "float",
// "float4", "bit", "text", "bytes", "date", "datetime", "time") and back.
QString HistoryKindName(const ChangeField& field);
ChangeField HistoryField(const QString& name, const QString& kind);
// A value as kept in the history: null for NULL, bytes in hex, else text.
QJsonValue HistoryValue(const ChangeField& field, const QVariant& value);
QVariant HistoryVariant(const ChangeField& field, const QJsonValue& value);

// A new unique change reference ("CHG-yyyyMMdd-HHmmsszzz-xxxx"): in time
// order, with a random tail.
QString NewChangeReference();

// Whether the history tables are installed in the database; asked once per
// connection session and database.
bool ChangeHistoryInstalled(Connection& connection, const QString& database);

// The statements recording the save, to run right after its statements
// (before anything else that inserts a generated key): the change with the
// approved hash and the approval's id, its statements with their counts,
// and its before-images. Without the approval gate there is no seal: no key
// exists that the officer could not read.
QStringList ChangeHistoryStatements(const Change& save, const ChangeHistoryFacts& facts);

// The save's before-images as the approval gate keeps them until it runs
// the change (an inserted row whose key the server fills names that
// column; the gate writes the key it got).
QList<GateRow> ChangeHistoryGateRows(const Change& save);

// Records every approved support change where the history is installed
// (the support table's history hook), and hands the before-images to the
// approval gate where the gate records the change.
void InstallChangeHistoryHook();

} // namespace tvx
