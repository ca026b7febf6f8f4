/*
 * Keeps the row preview of a request in the request database's tvx_change_preview table. The
 * requester's side calls StoreChangePreview with the request id before the flg_otorisasi row
 * exists; it clears only a leftover row, then inserts the preview with the change's hash and the
 * preview's own hash. The approver's side, ReviewChangePreview, reads the row back and checks it
 * against the review's recomputed change hash and against the preview hash the body states, which
 * PreviewHashOfBody extracts. A refusal found here is copied into the ChangeReview, so the
 * approval is refused as well.
 */
#include "ChangePreviewStore.h"

#include "foundation/db/Connection.h"
#include "foundation/db/SqlExec.h"
#include "foundation/util/SqlQuote.h"

#include <QRegularExpression>

#include <algorithm>

namespace tvx {
namespace {

QString previewTable(const AuthorisationTarget& target)
{
    return target.database() + QStringLiteral(".tvx_change_preview");
}

} // namespace

QString PreviewHashOfBody(const QString& body)
{
    QString hash;
    // Any line-break style splits the body. The key must start the line exactly: "Hash Pratinjau=
    // abc" gives "abc", while the same line with a leading space gives nothing.
    for (const QString& line : body.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")))) {
        if (line.startsWith(kPreviewHashLineKey)) {
            // Stated twice: no single preview is meant.
            if (!hash.isEmpty())
                return QStringLiteral("-");
            hash = line.mid(kPreviewHashLineKey.size()).trimmed();
        }
    }
    return hash;
}

bool PreviewTableExists(Connection& connection)
{
    // Looks only in the connection's current database, and true only when the count reads exactly
    // "1".
    return connection.scalar(QStringLiteral("SELECT COUNT(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA=") +
                             QuotedStr(connection.currentDatabase()) +
                             QStringLiteral(" AND TABLE_NAME='tvx_change_preview'")) == u"1";
}

bool StoreChangePreview(const AuthorisationTarget& target, const QString& requestId, const QString& changeHash,
                        const ChangePreview& preview, QString* error)
{
    // The id is rewritten as a number, so text that is not a number becomes 0 and none of the
    // original text reaches the SQL.
    const QString id = QString::number(requestId.toLongLong());
    SqlOutcome outcome;
    // A preview whose request row never came (the request failed after it)
    // is stale; the preview of a request that exists stays as it was sent.
    if (!target.execSql(QStringLiteral("DELETE FROM ") + previewTable(target) + QStringLiteral(" WHERE request_id=") +
                            id + QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM ") + target.database() +
                            QStringLiteral(".flg_otorisasi WHERE id=") + id + u')',
                        &outcome) ||
        !target.execSql(QStringLiteral("INSERT INTO ") + previewTable(target) + QStringLiteral(" SET request_id=") +
                            id + QStringLiteral(", change_hash=") + QuotedStr(changeHash) +
                            QStringLiteral(", preview_hash=") + QuotedStr(PreviewHash(changeHash, preview)) +
                            QStringLiteral(", preview=") + QuotedStr(QString::fromUtf8(PreviewToJson(preview))) +
                            QStringLiteral(", created_at=NOW()"),
                        &outcome)) {
        // Both statements write the same outcome, and the insert is skipped once the delete fails,
        // so the error is always that of the statement that failed.
        if (error)
            *error = QStringLiteral("Maaf, pratinjau baris tidak dapat disimpan, permintaan otorisasi tidak "
                                    "dikirim...!\r\n") +
                     outcome.error;
        return false;
    }
    return true;
}

PreviewReview ReviewChangePreview(const AuthorisationTarget& target, const QString& requestId, const QString& body,
                                  ChangeReview& review)
{
    PreviewReview out;
    if (!review.present)
        return out;
    // Without a dry run (counts not checked) there are no rows to show:
    // said so. Table mode's statements carry counts and its audit lines
    // show old >> new instead.
    const QList<qint64> counts = review.change.rows();
    // True when no count is negative; an empty list also counts as a dry run.
    const bool dryRun = std::none_of(counts.cbegin(), counts.cend(), [](qint64 n) { return n < 0; });
    // The body of a gate request is never searched for a preview hash, so such a request always
    // takes the note path.
    const QString stated = review.fromGate ? QString() : PreviewHashOfBody(body);
    // When no hash is stated but a dry run ran, the result stays not present with no note, and the
    // panel stays hidden.
    if (stated.isEmpty()) {
        if (!dryRun)
            out.note = review.fromGate ? QStringLiteral("Pratinjau baris tidak tersedia: dengan gate otorisasi "
                                                        "database uji coba script tidak dijalankan.")
                                       : QStringLiteral("Pratinjau baris tidak tersedia: uji coba script tidak "
                                                        "dijalankan.");
        return out;
    }
    out.present = true;
    // The checks run in order (read, found, same change, parsed, same preview hash), and the first
    // one that fails is the reason.
    out.problem = [&]() -> QString {
        ResultSet rs;
        try {
            rs = target.connection().select(QStringLiteral("SELECT change_hash, preview FROM ") + previewTable(target) +
                                            QStringLiteral(" WHERE request_id=") +
                                            QString::number(requestId.toLongLong()));
        } catch (const DbError& e) {
            return QStringLiteral("pratinjau baris tidak dapat dibaca (") + e.message() + u')';
        }
        ChangePreview stored;
        if (rs.rows.isEmpty())
            return QStringLiteral("pratinjau baris permintaan tidak ditemukan");
        if (rs.rows.first().value(0).toString() != review.hash)
            return QStringLiteral("pratinjau baris milik perubahan lain (hash perubahan berbeda)");
        if (!PreviewFromJson(rs.rows.first().value(1).toString().toUtf8(), &stored))
            return QStringLiteral("pratinjau baris tidak terbaca");
        // Recomputed from the stored JSON and the review's own hash, so an edit to either one no
        // longer matches the fingerprint the body states.
        if (PreviewHash(review.hash, stored) != stated)
            return QStringLiteral("pratinjau baris berubah setelah permintaan dikirim");
        out.preview = stored;
        return QString();
    }();
    // A problem the review already has is kept; the preview's reason is used only when the review
    // had none.
    if (!out.problem.isEmpty() && review.problem.isEmpty())
        review.problem = out.problem;
    return out;
}

} // namespace tvx
