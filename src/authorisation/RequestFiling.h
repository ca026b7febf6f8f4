#pragma once

#include "ApprovalGate.h"
#include "RequestStore.h"

#include <QString>

#include <functional>
#include <optional>

namespace tvx {

// What a pending request is filed with: the authoriser it goes to, the
// body (the reason line included), the subject and module; with the
// approval gate the change itself, which the gate keeps in its own tables.
struct RequestFiling {
    QString approverId;
    QString pesan;
    QString subject;
    QString modul;
    std::optional<GateChange> gate;
    // Runs with the new request's id before its row is written; false with
    // the reason: the request is not written.
    std::function<bool(const QString& id, QString* error)> beforeFiling;
};

// A new flg_otorisasi row of the session's user: a free id and the
// server's time. Throws DbError.
RequestRow NewRequestRow(const RequestStore& store, const QString& approverId, const QString& pesan,
                         const QString& modul, const QString& subject);

// Files a pending request: through the gate when filing.gate is set (the
// officer's account cannot write flg_otorisasi then), else as a pending
// row. The request's id; empty with the reason in error when the body does
// not fit, the gate refuses, or the row cannot be written.
QString FilePendingRequest(const RequestStore& store, const RequestFiling& filing, QString* error);

} // namespace tvx
