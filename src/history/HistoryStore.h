#pragma once

#include "foundation/util/ChangeHash.h"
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
    QString approvalId; // flg_otorisasi id of the approval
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
    QString undoneBy;                    // the change that undid this one, if any
    QString seal;                        // as stored: the gate's keyed seal; empty without the gate
    QList<ApprovedStatement> statements; // as they ran, with their expected rows
    QList<StoredRow> rows;
    // A change that needed two approvers: "step|request|approver id|approver
    // name|hash" of each approval, in order; empty otherwise.
    QStringList approvals;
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
    bool hashMatches = false;     // the stored statements, server and database give the stored hash
    bool approvalMatches = false; // the approval of record approved that hash
    bool tamperEvident = false;   // written and sealed by the approval gate
    bool sealMatches = false;     // the gate's seal verifies (tamper-evident records only)
    QString hashNow;
    QString problem; // what the gate or the approval check found wrong
    bool ok() const { return hashMatches && approvalMatches && (!tamperEvident || sealMatches); }
};

// Checks the record against its approval: the hash recomputed from its
// statements; with the approval gate, the gate's own verdict (its keyed
// seal and its decision on the approved hash, through tvx_change_verify);
// without it, the approval row of record (approved, its body naming the
// hash). Throws DbError.
Verification VerifyChange(Connection& connection, const QString& database, const StoredChange& change);
// The verdict shown to the user; a record without the gate's seal is said
// plainly not to be tamper-evident.
QString VerificationText(const StoredChange& change, const Verification& v);

// What certificates and the verdict say of a record without the gate's seal.
inline const QString kNotTamperEvident =
    QStringLiteral("rekaman ini TIDAK tahan-ubah: dibuat tanpa gate otorisasi database, sehingga siapa pun yang dapat "
                   "menulis tabel riwayat dapat mengubahnya tanpa terdeteksi");

} // namespace tvx
