/*
 * Reads one recorded change back from the tvx_change tables of a named database and checks it
 * against its approval. LoadChange builds a StoredChange from the head row, its statements, its
 * approvals and its row images. FieldChanges and KeyText flatten those images into display rows.
 * VerifyChange recomputes the hash from the loaded statements, then asks either the approval gate
 * or the flg_otorisasi row, and VerificationText turns the result into the user's message. Every
 * query qualifies the database, so the connection's current database does not matter.
 */
#include "HistoryStore.h"

#include "HistoryRecord.h"

#include "authorisation/ApprovedChangeBody.h"
#include "foundation/db/Connection.h"
#include "foundation/db/GateSetting.h"
#include "foundation/util/ChangeHash.h"
#include "foundation/util/SqlQuote.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>

namespace tvx {
namespace {

// Reads one named column of one result row as text. Date-times are formatted as yyyy-MM-dd
// HH:mm:ss whatever the driver's default is. QList::value gives an empty QVariant for an index
// outside the row, so such an index reads as an empty string.
QString text(const ResultSet& rs, int row, const char* column)
{
    const QVariant v = rs.rows.at(row).value(rs.columnIndex(QString::fromLatin1(column)));
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().toString(u"yyyy-MM-dd HH:mm:ss");
    return v.toString();
}

// Invalid or non-object JSON, including an empty column, gives an empty object, so a damaged image
// reads as having no values.
QJsonObject object(const QString& json) { return QJsonDocument::fromJson(json.toUtf8()).object(); }

// A JSON null shows as the literal NULL. Stored values are kept as text, and a non-string value
// would show as empty.
QString shown(const QJsonValue& v) { return v.isNull() ? QStringLiteral("NULL") : v.toString(); }

} // namespace

// QJsonObject iterates its keys in sorted order, so {"kode":"A","id":"7"} gives "id = 7, kode =
// A", and a null key value shows as NULL.
QString KeyText(const QJsonObject& key)
{
    QStringList items;
    for (auto it = key.begin(); it != key.end(); ++it)
        items << it.key() + QStringLiteral(" = ") + shown(it.value());
    return items.join(QStringLiteral(", "));
}

StoredChange LoadChange(Connection& connection, const QString& database, const QString& reference)
{
    StoredChange c;
    const QString db = SqlName(database);
    // undone_by is the earliest reference of any change whose undo_of names this one. The LEFT
    // JOIN keeps the row when the decider has no user record, leaving decider_name empty.
    const ResultSet head = connection.select(
        QStringLiteral("SELECT c.*, u.nama AS decider_name, (SELECT MIN(x.reference) FROM ") + db +
        QStringLiteral(".tvx_change x WHERE x.undo_of = c.reference) AS undone_by FROM ") + db +
        QStringLiteral(".tvx_change c LEFT JOIN ") + db +
        QStringLiteral(".`user` u ON u.user_id = c.decider_id WHERE c.reference = ") + QuotedStr(reference));
    // With no head row the empty reference makes found() false, and the later queries are skipped.
    if (head.rows.isEmpty())
        return c;
    c.reference = text(head, 0, "reference");
    c.rfm = text(head, 0, "no_rfm");
    c.rfmSubject = text(head, 0, "rfm_subject");
    c.server = text(head, 0, "server_name");
    c.database = text(head, 0, "db_name");
    c.table = text(head, 0, "tabel");
    c.actions = text(head, 0, "aksi");
    c.officer = text(head, 0, "officer");
    c.officerId = text(head, 0, "officer_id");
    c.deciderId = text(head, 0, "decider_id");
    c.deciderName = text(head, 0, "decider_name");
    c.requestedAt = text(head, 0, "requested_at");
    c.executedAt = text(head, 0, "executed_at");
    c.hash = text(head, 0, "change_hash");
    c.statementRows = text(head, 0, "statement_rows");
    c.script = text(head, 0, "script");
    c.auditTrail = text(head, 0, "audit_trail");
    c.undoOf = text(head, 0, "undo_of");
    c.undoneBy = text(head, 0, "undone_by");
    c.seal = text(head, 0, "record_seal");
    c.approvalId = text(head, 0, "approval_id");

    // Ordered by seq, so the statements are listed in the order they ran. This is the list
    // VerifyChange hashes.
    const ResultSet statements = connection.select(QStringLiteral("SELECT stmt, expected_rows FROM ") + db +
                                                   QStringLiteral(".tvx_change_statement WHERE reference = ") +
                                                   QuotedStr(reference) + QStringLiteral(" ORDER BY seq"));
    for (const QVariantList& row : statements.rows)
        c.statements << ApprovedStatement{row.value(0).toString(), row.value(1).toLongLong()};

    // Any DbError from this query leaves approvals empty while the rest of the record still loads.
    // Each entry is one pipe-joined string from CONCAT_WS, with an unknown approver name as empty
    // text.
    try {
        const ResultSet approvals = connection.select(
            QStringLiteral("SELECT CONCAT_WS('|', a.step, a.approval_id, a.decider_id, IFNULL(u.nama, ''), "
                           "a.change_hash) FROM ") +
            db + QStringLiteral(".tvx_change_approval a LEFT JOIN ") + db +
            QStringLiteral(".`user` u ON u.user_id = a.decider_id WHERE a.reference = ") + QuotedStr(reference) +
            QStringLiteral(" ORDER BY a.step"));
        for (const QVariantList& row : approvals.rows)
            c.approvals << row.value(0).toString();
    } catch (const DbError&) {
        // A history installed before second approvals were kept has none.
    }

    // Each JSON column is parsed on its own, so one unreadable column empties only that part of
    // the row.
    const ResultSet rows = connection.select(
        QStringLiteral("SELECT statement_no, tabel, aksi, key_values, old_values, new_values, field_kinds FROM ") + db +
        QStringLiteral(".tvx_change_row WHERE reference = ") + QuotedStr(reference) +
        QStringLiteral(" ORDER BY statement_no"));
    for (int i = 0; i < rows.rows.size(); ++i) {
        StoredRow r;
        r.statementNo = text(rows, i, "statement_no").toInt();
        r.table = text(rows, i, "tabel");
        r.action = text(rows, i, "aksi");
        r.key = object(text(rows, i, "key_values"));
        r.oldValues = object(text(rows, i, "old_values"));
        r.newValues = object(text(rows, i, "new_values"));
        // field_kinds holds [name, kind] pairs such as [["id","int"],["nama","text"]], rebuilt
        // into ChangeFields in the stored order.
        const QJsonArray kinds = QJsonDocument::fromJson(text(rows, i, "field_kinds").toUtf8()).array();
        for (const QJsonValue& k : kinds) {
            const QJsonArray pair = k.toArray();
            r.fields << HistoryField(pair.at(0).toString(), pair.at(1).toString());
        }
        for (auto it = r.key.begin(); it != r.key.end(); ++it)
            r.keyColumns << it.key().toLower();
        c.rows << r;
    }
    return c;
}

QStringList ChangesOfRfm(Connection& connection, const QString& database, const QString& rfm)
{
    // When two changes share an executed_at, the reference decides the order, and a reference
    // begins with the time it was made.
    const ResultSet rs = connection.select(QStringLiteral("SELECT reference FROM ") + SqlName(database) +
                                           QStringLiteral(".tvx_change WHERE no_rfm = ") + QuotedStr(rfm) +
                                           QStringLiteral(" ORDER BY executed_at, reference"));
    QStringList refs;
    for (const QVariantList& row : rs.rows)
        refs << row.value(0).toString();
    return refs;
}

QList<FieldChange> FieldChanges(const StoredChange& change)
{
    QList<FieldChange> out;
    for (const StoredRow& r : change.rows) {
        const QString key = KeyText(r.key);
        for (const ChangeField& f : r.fields) {
            const bool inOld = r.oldValues.contains(f.name);
            const bool inNew = r.newValues.contains(f.name);
            // A field missing from both images is left out. A field in only one image gets an
            // empty string on the other side, unlike a NULL, which shows as NULL. For example, no
            // old value and a new value of 5 reads "" >> 5.
            if (!inOld && !inNew)
                continue;
            FieldChange fc{r.statementNo,
                           r.table,
                           r.action,
                           key,
                           f.name,
                           inOld ? shown(r.oldValues.value(f.name)) : QString(),
                           inNew ? shown(r.newValues.value(f.name)) : QString()};
            out << fc;
        }
    }
    return out;
}

Verification VerifyChange(Connection& connection, const QString& database, const StoredChange& change)
{
    Verification v;
    ApprovedChange approved;
    approved.server = change.server;
    approved.database = change.database;
    approved.statements = change.statements;
    // Only server, database and statements feed the recomputed hash. An empty statement list never
    // counts as a match.
    v.hashNow = ChangeHash(approved);
    v.hashMatches = !change.statements.isEmpty() && v.hashNow == change.hash;
    const QString db = SqlName(database);
    // The gate path is taken only when the gate is on for this database and the record carries a
    // seal. An unsealed record falls through to the approval-row check.
    if (ApprovalGateOn(database, [&connection](const QString& sql) { return connection.scalar(sql); }) &&
        !change.seal.isEmpty()) {
        v.tamperEvident = true;
        const QString verdict =
            connection.scalar(QStringLiteral("SELECT ") + db + QStringLiteral(".tvx_change_verify(") +
                              QuotedStr(change.reference) + u')');
        // A single server verdict decides both the seal and the approval, and only the exact text
        // COCOK passes. Any other verdict is kept as the problem, and flg_otorisasi is not read on
        // this path.
        v.sealMatches = v.approvalMatches = verdict == u"COCOK";
        if (!v.sealMatches)
            v.problem = verdict;
        return v;
    }
    // Without the gate: the approval row of record approved this hash.
    const ResultSet approval = connection.select(QStringLiteral("SELECT otorisasi, pesan FROM ") + db +
                                                 QStringLiteral(".flg_otorisasi WHERE id = ") +
                                                 QString::number(change.approvalId.toLongLong()));
    // The check passes only when the row exists, its otorisasi is 1, and the hash named in its
    // pesan body equals the stored hash, not hashNow. Statements changed after approval show up
    // through hashMatches instead.
    v.approvalMatches = !approval.rows.isEmpty() && approval.rows.first().value(0).toString() == u"1" &&
                        ApprovedChangeOfBody(approval.rows.first().value(1).toString()).hash == change.hash;
    if (!v.approvalMatches)
        v.problem =
            QStringLiteral("otorisasi ") + change.approvalId + QStringLiteral(" tidak menyetujui hash perubahan ini");
    return v;
}

QString VerificationText(const StoredChange& change, const Verification& v)
{
    // A passing record without the gate's seal still carries the not-tamper-evident warning.
    if (v.ok()) {
        QString text = QStringLiteral("Sertifikat perubahan ") + change.reference +
                       QStringLiteral(" COCOK dengan database dan otorisasinya (") + change.approvalId +
                       QStringLiteral(").\r\nHash: ") + change.hash;
        if (v.tamperEvident)
            return text + QStringLiteral("\r\nSegel rekaman (gate): ") + change.seal;
        return text + QStringLiteral("\r\nPerhatian: ") + kNotTamperEvident + QStringLiteral(".");
    }
    // A failing record lists each cause found, first a hash mismatch with both hashes, then the
    // gate or approval problem, on CR LF separated lines.
    QString text =
        QStringLiteral("Sertifikat perubahan ") + change.reference + QStringLiteral(" TIDAK COCOK dengan database:");
    if (!v.hashMatches)
        text += QStringLiteral("\r\n- hash tersimpan ") + change.hash +
                QStringLiteral(", dihitung ulang dari statement ") + v.hashNow;
    if (!v.problem.isEmpty())
        text += QStringLiteral("\r\n- ") + v.problem;
    if (!v.tamperEvident)
        text += QStringLiteral("\r\nPerhatian: ") + kNotTamperEvident + QStringLiteral(".");
    return text;
}

} // namespace tvx
