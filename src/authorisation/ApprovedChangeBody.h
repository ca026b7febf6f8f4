#pragma once

#include "foundation/util/ChangeHash.h"

#include <QString>
#include <QStringList>

// The approved object inside a request body, so that the approver's copy
// can read it back from the stored request: the server, the database, each
// statement exactly as it runs and the rows it must change, and the
// fingerprint. Statement texts keep every character: a backslash, line
// breaks and other line separators are written as escapes, so one
// statement is always one body line.
//
//   Server=<server>
//   Database=<database>
//   Statement 1=<text>
//   Baris Statement 1=<rows, -1: not checked>
//   ...
//   Hash Perubahan=<fingerprint>
namespace tvx {

inline const QString kHashLineKey = QStringLiteral("Hash Perubahan=");

// The body lines of the change (without the hash line).
QStringList ApprovedChangeLines(const ApprovedChange& change);

// Whether a body line's key belongs to the change's own lines (shown to
// the approver as the statement list, not as name/value rows).
bool IsApprovedChangeKey(const QString& key);

struct BodyChange {
    bool present = false;  // the body carries statements
    ApprovedChange change; // as the body holds it
    QString hash;          // the body's fingerprint; empty when none
    QString problem;       // why the lines cannot be read (then nothing is approved)
};

// Reads the change back from a body (lines split as the approver's list
// splits them).
BodyChange ApprovedChangeOfBody(const QString& body);

// A free text (a name, a subject, a reason) as one body value: line breaks
// and other line separators become blanks, so it cannot start a line of
// its own. An "=" inside stays: it follows the line's first "=", which
// alone separates a name from its value.
QString BodyValue(const QString& text);

// Statement text escapes.
QString EscapeStatement(const QString& text);
// False when the text holds an escape this encoding never writes.
bool UnescapeStatement(const QString& escaped, QString* text);

} // namespace tvx
