#pragma once

#include "HistoryStore.h"

#include "support/SupportSaveTexts.h"

#include <QStringList>

// The undo of a recorded change, composed from its before-images as a
// support change of its own: UPDATE back to the old values only where each
// row still holds the values the change wrote, DELETE of inserted rows only
// where they are unchanged, INSERT of deleted rows, in reverse order, each
// statement expected to change exactly one row. Rows that changed since
// the change are listed as drift and the undo is refused.
namespace tvx {

class Connection;

struct UndoPlan {
    Change undo;       // the undo, composed and ready to prepare
    QString refusal;   // why there is no undo (empty: composed)
    QStringList drift; // rows changed since the change
    bool ok() const { return refusal.isEmpty() && drift.isEmpty(); }
};

// Why the change may not be undone at all (empty when it may): its record
// must verify against its approval (VerifyChange), every table it changed
// must still be on the support whitelist (sys_tabel_support, active), and
// its RFM must be open (approved, type 2, ASSIGNED) and assigned to userId,
// the officer asking. Throws DbError.
QString UndoRefusal(Connection& connection, const QString& database, const StoredChange& change, const QString& userId);

// Reads the rows' present state on the connection (the change's database).
// Throws DbError.
UndoPlan ComposeUndo(Connection& connection, const StoredChange& change);

// The message that refuses an undo because of drift.
QString DriftText(const StoredChange& change, const QStringList& drift);

} // namespace tvx
