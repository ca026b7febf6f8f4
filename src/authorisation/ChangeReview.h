#pragma once

#include "AuthorisationTarget.h"

#include "foundation/util/ChangeHash.h"

#include <QString>

// What the approver is shown of a request's change, read from where it will
// run from: the gate's tables when the installation has the gate, else the
// stored request's body. The hash is recomputed on the approver's own
// server and database; a difference from the request's hash (or any line
// that cannot be read) leaves nothing to approve.
namespace tvx {

struct ChangeReview {
    bool present = false;  // the request carries statements (or should)
    bool fromGate = false; // read from the gate's tables
    ApprovedChange change; // the statements as they will run
    QString hash;          // recomputed from change
    QString problem;       // why it cannot be approved; empty when it can
    bool approvable() const { return problem.isEmpty(); }
};

// A request of the inbox: its id and its stored body.
ChangeReview ReviewRequestChange(const AuthorisationTarget& target, const QString& id, const QString& body);

// A request approved on the spot (never with the gate): its body as the
// requester's copy made it.
ChangeReview ReviewBodyChange(const AuthorisationTarget& target, const QString& body);

// What the approver is told when the change cannot be approved.
QString ReviewRefusal(const ChangeReview& review);

// A statement as the approver's list shows it: every character as it runs,
// except that characters which print nothing or reorder the text around
// them (format and control characters other than tab and line breaks, line
// and paragraph separators) are shown as "<U+202E>", so nothing in the text
// hides or disguises another part of it.
QString StatementAsShown(const QString& text);

} // namespace tvx
