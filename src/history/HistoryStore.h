#pragma once

#include "support/ChangeComposition.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

// Reading the change history back: one change with its rows, the changes
// of an RFM, the field-by-field old >> new values and the verification of
// a stored record against its hash and seal.
namespace tvx {

class Connection;

struct StoredRow {
    int statementNo = 0;
    QString table;
    QString action; // "Insert", "Update", "Delete"
    QJsonObject key;
    QJsonObject oldValues;
    QJsonObject newValues;
    QList<ChangeField> fields; // every field of the row in order, by kind
    QStringList keyColumns;    // lower-case
};

struct StoredChange {
    QString reference;
    QString rfm;
    QString rfmSubject;
    QString server;
    QString database;
    QString table;
    QString actions;
    QString officer;
    QString officerId;
    QString deciderId;
    QString deciderName;
    QString requestedAt; // yyyy-MM-dd HH:mm:ss
    QString executedAt;
    QString hash;
    QString statementRows;
    QString script;
    QString auditTrail;
    QString undoOf;
    QString undoneBy; // the change that undid this one, if any
    QString seal;     // as stored
    QString sealNow;  // recomputed by the server from the stored record
    QList<StoredRow> rows;
    bool found() const { return !reference.isEmpty(); }
};

// One change (not found: reference empty). Throws DbError.
StoredChange LoadChange(Connection& connection, const QString& database, const QString& reference);
// The references of an RFM's changes, oldest first. Throws DbError.
QStringList ChangesOfRfm(Connection& connection, const QString& database, const QString& rfm);

// One changed field: the statement, the row's key as text, old >> new.
struct FieldChange {
    int statementNo = 0;
    QString table;
    QString action;
    QString key;
    QString field;
    QString oldValue; // "NULL" for NULL, "" where there was no row
    QString newValue;
};
QList<FieldChange> FieldChanges(const StoredChange& change);
QString KeyText(const QJsonObject& key);

struct Verification {
    bool hashMatches = false; // the stored script, server and database give the stored hash
    bool sealMatches = false; // the stored record gives the stored seal
    QString hashNow;
    bool ok() const { return hashMatches && sealMatches; }
};
Verification VerifyChange(const StoredChange& change);
// The verdict shown to the user.
QString VerificationText(const StoredChange& change, const Verification& v);

} // namespace tvx
