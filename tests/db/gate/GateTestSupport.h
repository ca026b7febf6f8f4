#pragma once

#include "authorisation/ApprovalGate.h"
#include "foundation/db/Connection.h"

#include <QString>
#include <QStringList>

// The approval gate's program-side tests: an installation of the gate on
// the test server (tests/db/gate/make-gate-db.sh) and the accounts on it.
namespace tvx::test {

inline const QString kOfficerPassword = QStringLiteral("prog-off-secret");
inline const QString kApproverPassword = QStringLiteral("prog-kadiv-secret");

QString SourcePath(const QString& path);
bool RunBash(const QStringList& arguments, QString* output);
// A fresh core database with the gate and its accounts (lines "ACCOUNT
// USER_ID PASSWORD"), and its removal.
bool InstallGate(const QString& database, const QString& accountsFile, const QString& lines, QString* output);
void RemoveGate(const QString& database, const QString& accountsFile);
// The test server's settings for an account on a database.
ConnectionSettings Account(const QString& user, const QString& password, const QString& database);
// The body a request of the logged-in user carries: the change's lines,
// its hash and its requester.
QString GateRequestBody(const GateChange& change);

} // namespace tvx::test
