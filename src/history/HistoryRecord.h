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
    QString server;   // as the change hash names it (host:port)
    QString database; // the database the script runs in
    QString officer;  // UserLogin
    QString officerId;
    QString deciderId; // the approver's user_id
};

// The name of a field's value kind in the history ("int", "dec", "float",
// "float4", "bit", "text", "bytes", "date", "datetime", "time") and back.
QString HistoryKindName(const ChangeField& field);
ChangeField HistoryField(const QString& name, const QString& kind);
// A value as kept in the history: null for NULL, bytes in hex, else text.
QJsonValue HistoryValue(const ChangeField& field, const QVariant& value);
QVariant HistoryVariant(const ChangeField& field, const QJsonValue& value);

// The server part of the change hash for a connection: host:port.
QString HistoryServerName(const Connection& connection);
// A new unique change reference ("CHG-yyyyMMdd-HHmmsszzz-xxxx"): in time
// order, with a random tail.
QString NewChangeReference();

// Whether the history tables are installed in the database; asked once per
// connection session and database.
bool ChangeHistoryInstalled(Connection& connection, const QString& database);

// The statements recording the save, to run right after its statements
// (before anything else that inserts a generated key).
QStringList ChangeHistoryStatements(const SupportSave& save, const ChangeHistoryFacts& facts);

// An SQL expression over the tvx_change row aliased c: the SHA-256 of the
// whole stored record (the change and every one of its rows).
QString RecordSealSql(const QString& database);

// Records every approved support change where the history is installed
// (the support table's history hook).
void InstallChangeHistoryHook();

} // namespace tvx
