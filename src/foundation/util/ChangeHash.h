#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The approved object: the ordered statements of a change, each with the
// rows it must change, for one server and database. Its fingerprint is the
// SHA-256 (lower-case hex) of a canonical encoding in which every part is
// length-prefixed, so no text can move from one part into another:
//
//   field(x)  = decimal byte length of x (UTF-8) + ":" + x
//   encoding  = field("tvx-change-1") field(server) field(database)
//               field(number of statements)
//               then per statement field(text) field(rows)
//
// rows is -1 where the count is not checked. The approval gate computes the
// same in SQL (CONCAT(LENGTH(x), ':', x) over utf8mb4 text), and the change
// history recomputes it from its stored statements. The server is named as
// the server reports itself (@@hostname:@@port, see ServerIdentity).
namespace tvx {

struct ApprovedStatement {
    QString text;     // the statement exactly as it runs, without ";"
    qint64 rows = -1; // rows it must change; -1: not checked
    bool operator==(const ApprovedStatement&) const = default;
};

struct ApprovedChange {
    QString server;
    QString database;
    QList<ApprovedStatement> statements;

    bool isEmpty() const { return statements.isEmpty(); }
    QStringList texts() const;
    QList<qint64> rows() const;
    bool operator==(const ApprovedChange&) const = default;
};

QByteArray ApprovedChangeEncoding(const ApprovedChange& change);
QString ChangeHash(const ApprovedChange& change);

// Appends field(bytes) of the encoding above; other fingerprints of the
// change road (the row preview's) are built from the same fields.
void AppendField(QByteArray& out, const QByteArray& bytes);

// The short form shown to people (the first 12 hex digits).
QString ShortChangeHash(const QString& hash);

} // namespace tvx
