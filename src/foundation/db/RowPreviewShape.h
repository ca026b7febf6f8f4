#pragma once

#include <QString>
#include <QStringList>

// How the rows of one data-changing statement can be read beside it: the
// one table it writes, the text of its table reference, condition and
// ORDER BY / LIMIT, and the columns an UPDATE assigns. No widget is
// involved.
namespace tvx {

struct PreviewShape {
    enum Kind { None, Update, Delete, Insert };
    Kind kind = None;
    QString verb;           // first word in upper case
    QString database;       // as written, quotes removed; empty: the session's
    QString name;           // the table's name, quotes removed
    QString text;           // the statement up to its last word (no comment after it)
    QString reference;      // the table reference as written (alias, partition)
    QString where;          // the condition after WHERE; empty when none
    QString orderLimit;     // "ORDER BY ... LIMIT ..." as written; empty when none
    QStringList setColumns; // UPDATE: the columns assigned, in order, each once
    QString note;           // Kind None: why the rows cannot be read
};

// Statements of several tables (a multi-table UPDATE or DELETE), a
// statement that returns rows itself (RETURNING) and anything that is not
// a single-table INSERT, REPLACE, UPDATE or DELETE get Kind None with the
// reason: their row count is all the approver is shown.
PreviewShape PreviewShapeOf(const QString& statement);

// The sentences of those reasons.
inline const QString kPreviewMultiTable =
    QStringLiteral("statement mengubah lebih dari satu table: hanya jumlah baris yang ditampilkan");
inline const QString kPreviewUnread =
    QStringLiteral("bentuk statement tidak dikenali: hanya jumlah baris yang ditampilkan");
inline const QString kPreviewReturning =
    QStringLiteral("statement memakai RETURNING: hanya jumlah baris yang ditampilkan");

} // namespace tvx
