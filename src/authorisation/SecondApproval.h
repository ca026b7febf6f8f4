#pragma once

#include "AuthorisationTarget.h"

#include "foundation/util/ChangeHash.h"

#include <QString>
#include <QStringList>

// Critical tables: a change that names one needs two distinct approvers,
// neither of them the requester, and runs only after the second approval;
// both approvals cover the same change hash. The mark lives in
// tvx_critical_table (db, nama_tabel) of each installation's database, a
// table of this program's own: the bank's whitelist sys_tabel_support
// stays as the core system keeps it.
namespace tvx {

// The marked tables of the target's database that the change's statements
// name (a word outside quoted texts and comments, with or without its
// database or backticks: the rule the approval gate applies too); empty
// when none is named or the database has no mark table.
QStringList CriticalTablesNamed(const AuthorisationTarget& target, const ApprovedChange& change);

// Told to the officer after the first approval of such a change.
QString SecondApprovalNotice(const QStringList& tables);

// The line the second request's body adds for its approver.
QString SecondApprovalLine(const QString& firstRequestId, const QString& firstApproverName);

inline const QString kSecondApproverNotDistinct =
    QStringLiteral("Maaf, persetujuan kedua harus dari otorisator lain (bukan otorisator pertama dan bukan "
                   "pemohon); perubahan tidak dijalankan...!");

} // namespace tvx
