/*
 * Builds and files a pending authorisation request. FilePendingRequest first asks the store
 * whether the body fits the pesan column. It then either hands the change to the approval gate, or
 * builds a RequestRow with NewRequestRow, lets the optional beforeFiling hook see the new id, and
 * inserts the row as pending. The result is the request's id, or an empty id with the reason
 * written to error.
 */
#include "RequestFiling.h"

#include "foundation/config/Session.h"
#include "foundation/db/SqlExec.h"

namespace tvx {

RequestRow NewRequestRow(const RequestStore& store, const QString& approverId, const QString& pesan,
                         const QString& modul, const QString& subject)
{
    RequestRow row;
    row.id = store.nextId();
    row.jam = store.serverTime();
    row.userId = approverId;
    row.modul = modul;
    row.pesan = pesan;
    row.subject = subject;
    row.tgl = Var().SystemDate;
    return row;
}

QString FilePendingRequest(const RequestStore& store, const RequestFiling& filing, QString* error)
{
    QString reason;
    QString id;
    if (const QString tooLong = store.bodyTooLong(filing.pesan); !tooLong.isEmpty()) {
        reason = tooLong;
    } else if (filing.gate) {
        id = FileGateRequest(store.target(), *filing.gate, filing.approverId, filing.pesan, filing.subject,
                             Var().SystemDate, &reason);
    } else {
        try {
            const RequestRow row = NewRequestRow(store, filing.approverId, filing.pesan, filing.modul, filing.subject);
            // Without its row no decision can come; the request ends here.
            if ((!filing.beforeFiling || filing.beforeFiling(row.id, &reason)) && store.insertPending(row, &reason))
                id = row.id;
        } catch (const DbError& e) {
            // Without an id or the server's time no request can be written.
            reason = e.message();
        }
    }
    // The reason is written even when it is empty, so a caller's earlier error text is cleared
    // when filing succeeds.
    if (error)
        *error = reason;
    return id;
}

} // namespace tvx
