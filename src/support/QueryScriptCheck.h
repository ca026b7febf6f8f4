#pragma once

#include <QString>

// The checks of a script typed in query mode before it is sent for
// approval. No widget is involved.
namespace tvx {

struct ScriptCheckResult {
    bool ok = false;
    QString message; // the warning when refused
    QString actions; // cAksi when accepted
};

// The script is read as the server reads it: comments cannot hide a
// statement or its missing condition, nothing may end the transaction,
// change the session or write a file, and a versioned comment (which the
// server runs or skips by its own version) is refused, naming it.
ScriptCheckResult CheckQueryScript(const QString& script, const QString& rfmNumber);

} // namespace tvx
