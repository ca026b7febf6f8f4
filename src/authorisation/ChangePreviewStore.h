#pragma once

#include "AuthorisationTarget.h"
#include "ChangeReview.h"

#include "foundation/db/RowPreview.h"

#include <QString>

// The row preview of a request travels in the program's own table
// tvx_change_preview of the request's database (scripts/change-preview.sql),
// one row per flg_otorisasi id, bound to the change's fingerprint; the
// request body states the preview's own fingerprint ("Hash Pratinjau="), so
// the approver's copy refuses a preview of another change or one altered
// after the request was sent.
namespace tvx {

inline const QString kPreviewHashLineKey = QStringLiteral("Hash Pratinjau=");

// The preview's fingerprint as the body states it; empty when none.
QString PreviewHashOfBody(const QString& body);

// The table exists in the database of the connection (the request's).
// Throws DbError.
bool PreviewTableExists(Connection& connection);

// Writes the preview for the request id before its flg_otorisasi row is
// written. A row left by a request that was never written is replaced; a
// preview of an existing request never is. False with the reason when it
// cannot be written (nothing should then be sent).
bool StoreChangePreview(const AuthorisationTarget& target, const QString& requestId, const QString& changeHash,
                        const ChangePreview& preview, QString* error);

struct PreviewReview {
    bool present = false;  // the request states a preview
    ChangePreview preview; // as stored, when it matches
    QString note;          // shown instead of rows (no preview, and why)
    QString problem;       // why the stored preview is refused; empty when it is not
};

// The preview of a request of the inbox, checked against the request's
// change (the review of its statements) and the fingerprint its body
// states. A refused preview also makes the review refuse the approval.
// With the approval gate no preview is read: the gate's requests get no
// dry run, and the officer's account would be its only writer. A change
// without a dry run (unchecked counts) gets a note saying there are no rows.
PreviewReview ReviewChangePreview(const AuthorisationTarget& target, const QString& requestId, const QString& body,
                                  ChangeReview& review);

} // namespace tvx
