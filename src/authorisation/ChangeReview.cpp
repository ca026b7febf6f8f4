/*
 * Builds the ChangeReview an approver sees. ReviewRequestChange takes the gate path when gate mode
 * is on, else the body path. The body path parses the statements, replaces their server and
 * database with those of the approver's own connection and recomputes the hash, so a request for
 * another place, or altered statements, is refused. The gate path reads the statements from the
 * gate and requires the gate's hash, the recomputed hash and the body's stated hash to agree.
 * StatementAsShown makes invisible characters visible as code points.
 */
#include "ChangeReview.h"

#include "ApprovalGate.h"
#include "ApprovedChangeBody.h"

#include "foundation/db/Connection.h"
#include "foundation/db/ScriptChecks.h"

namespace tvx {
namespace {

// The checks run from the read, through the gate row, to three comparisons, and the first failure
// is the only problem named.
ChangeReview fromGate(const AuthorisationTarget& target, const QString& id, const QString& body)
{
    ChangeReview review;
    review.present = true;
    review.fromGate = true;
    GateRequestView view;
    try {
        view = ReadGateRequest(target, id);
    } catch (const DbError& e) {
        review.problem = QStringLiteral("statement permintaan tidak dapat dibaca dari gate (") + e.message() + u')';
        return review;
    }
    if (!view.found) {
        review.problem = QStringLiteral("permintaan ini tidak memiliki permintaan gate");
        return review;
    }
    review.change = view.change;
    review.hash = ChangeHash(view.change);
    // Only the stated hash of the body is used here; its statements are not.
    const BodyChange stated = ApprovedChangeOfBody(body);
    if (review.change.isEmpty())
        review.problem = QStringLiteral("permintaan gate tidak memuat statement");
    else if (review.hash != view.hash)
        review.problem = QStringLiteral("statement di gate tidak sesuai dengan hash permintaan gate");
    else if (stated.hash != review.hash)
        review.problem = QStringLiteral("hash pada isi permintaan berbeda dengan statement di gate");
    return review;
}

} // namespace

ChangeReview ReviewBodyChange(const AuthorisationTarget& target, const QString& body)
{
    ChangeReview review;
    const BodyChange stated = ApprovedChangeOfBody(body);
    // A body that states only a hash, or cannot be parsed, still counts as present, so it is
    // refused rather than passed as "no change".
    review.present = stated.present || !stated.hash.isEmpty() || !stated.problem.isEmpty();
    if (!review.present)
        return review;
    review.change = stated.change;
    if (!stated.problem.isEmpty()) {
        review.problem = QStringLiteral("isi permintaan tidak terbaca: ") + stated.problem;
        return review;
    }
    if (!stated.present) {
        review.problem = QStringLiteral("isi permintaan memuat hash tanpa statement");
        return review;
    }
    // The hash as it holds on this server and database.
    try {
        // If the server cannot be identified, nothing is compared and the approval is refused.
        review.change.server = ServerIdentity(target.connection());
    } catch (const DbError& e) {
        review.problem = QStringLiteral("server tidak dapat ditanya (") + e.message() + u')';
        return review;
    }
    review.change.database = target.database();
    review.hash = ChangeHash(review.change);
    // The place is compared before the hash, so a request for another server or database names
    // both places instead of only reporting a hash difference.
    if (stated.change.server != review.change.server || stated.change.database != review.change.database)
        review.problem = QStringLiteral("permintaan untuk ") + stated.change.server + u'/' + stated.change.database +
                         QStringLiteral(", bukan ") + review.change.server + u'/' + review.change.database;
    else if (stated.hash != review.hash)
        review.problem = QStringLiteral("statement tidak sesuai dengan hash permintaan");
    return review;
}

ChangeReview ReviewRequestChange(const AuthorisationTarget& target, const QString& id, const QString& body)
{
    if (GateModeOn(target))
        return fromGate(target, id, body);
    return ReviewBodyChange(target, body);
}

QString ReviewRefusal(const ChangeReview& review)
{
    return QStringLiteral("Maaf, ") + review.problem + QStringLiteral("; otorisasi tidak dapat diberikan...!");
}

} // namespace tvx

namespace tvx {

QString StatementAsShown(const QString& text)
{
    QString out;
    out.reserve(text.size());
    // Iterates by code point, so a surrogate pair is one character. U+202E becomes "<U+202E>",
    // U+0007 is zero-padded to "<U+0007>", while tab, CR and LF are kept as they are.
    for (const char32_t cp : text.toUcs4()) {
        const QChar::Category k = QChar::category(cp);
        const bool hidden = k == QChar::Other_Format || k == QChar::Separator_Line || k == QChar::Separator_Paragraph ||
                            (k == QChar::Other_Control && cp != U'\t' && cp != U'\r' && cp != U'\n');
        if (hidden)
            out += QStringLiteral("<U+") + QString::number(uint(cp), 16).toUpper().rightJustified(4, u'0') + u'>';
        else
            out += QString::fromUcs4(&cp, 1);
    }
    return out;
}

} // namespace tvx
