#pragma once

#include "foundation/util/ChangeHash.h"

#include <QList>
#include <QString>

// A typed or composed script as the approved object: its statements as
// they run, each from its first to its last word (comments and blanks
// between statements are not part of any statement), with their expected
// rows. A script with a versioned comment (/*! ... */, /*M! ... */) has no
// approved form: the server runs such a comment's content, so what would
// run differs from what the approver reads.
namespace tvx {

class Connection;

// Why the script cannot be approved as it stands; empty when it can.
QString ApprovedScriptRefusal(const QString& script);

// The approved object of script on server and database. rows gives the
// expected rows of each statement when it has one count per statement;
// otherwise every count is -1 (not checked). Call ApprovedScriptRefusal
// first: a refused script's object is not what the server would run.
ApprovedChange ApprovedChangeOfScript(const QString& server, const QString& database, const QString& script,
                                      const QList<qint64>& rows = {});

// The same on the connection's server (ServerIdentity) and its current
// database. Throws DbError.
ApprovedChange ApprovedChangeOn(Connection& connection, const QString& script, const QList<qint64>& rows = {});

inline const QString kVersionedCommentRefused =
    QStringLiteral("Maaf, script memuat komentar bersyarat (/*! ... */ atau /*M! ... */) yang dijalankan server "
                   "tetapi tidak terbaca sebagai statement; hapus komentar itu...!");

} // namespace tvx
