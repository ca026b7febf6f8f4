/*
 * Decides whether a recorded change may be undone and, if so, builds the undo as a new support
 * change. UndoRefusal checks three things in turn: that the record verifies, that every table is
 * on the whitelist, and that the RFM is assigned to the officer. ComposeUndo refuses a change that
 * was already undone or has no rows. It then runs findDrift, which compares each row's last
 * recorded state with the live row. Only when there is no drift does it walk the rows from last to
 * first. Updates go back to their old values, inserts become deletes and deletes become inserts.
 * The result is a Change that expects one row per statement and records which reference it undoes.
 */
#include "ChangeUndo.h"

#include "HistoryRecord.h"

#include "foundation/db/Connection.h"
#include "foundation/db/ServerClock.h"
#include "foundation/db/SqlExec.h"
#include "foundation/util/PcFacts.h"
#include "foundation/util/SqlQuote.h"

#include <QSet>

namespace tvx {
namespace {

// The row's key as it stands after the change: an update may have moved it.
QJsonObject keyAfter(const StoredRow& r)
{
    // Only key columns that the update itself wrote take their new value. For example, key
    // {id:"5"} with newValues {id:"7", name:"x"} gives {id:"7"}. Inserts and deletes keep the
    // stored key as it is.
    QJsonObject key = r.key;
    if (r.action == u"Update") {
        for (auto it = key.begin(); it != key.end(); ++it) {
            if (r.newValues.contains(it.key()))
                it.value() = r.newValues.value(it.key());
        }
    }
    return key;
}

// A linear search by exact, case-sensitive name. The returned pointer points into r.fields, so it
// is valid only while r lives.
const ChangeField* fieldOf(const StoredRow& r, const QString& name)
{
    for (const ChangeField& f : r.fields) {
        if (f.name == name)
            return &f;
    }
    return nullptr;
}

QString keyCondition(const StoredRow& r, const QJsonObject& key)
{
    QStringList items;
    for (auto it = key.begin(); it != key.end(); ++it) {
        const ChangeField* f = fieldOf(r, it.key());
        // A key column with no recorded field is compared as text, so the condition still names
        // every key column.
        const ChangeField field = f ? *f : HistoryField(it.key(), QStringLiteral("text"));
        items << SameValueCondition(field, HistoryVariant(field, it.value()));
    }
    return items.join(QStringLiteral(" AND "));
}

// Renders a recorded value for drift messages. JSON null becomes the word NULL, and stored strings
// come back unchanged.
QString shown(const QJsonValue& v) { return v.isNull() ? QStringLiteral("NULL") : v.toString(); }

// The values the change left in the row: what an undo requires to find.
QJsonObject valuesAfter(const StoredRow& r) { return r.newValues; }

// Rows changed since the change: the latest statement of each row is
// compared with the row as it is now.
QStringList findDrift(Connection& connection, const StoredChange& change)
{
    QStringList drift;
    QSet<QString> seen;
    // Walking backwards means the first visit to a table and key is that row's final statement.
    // Earlier statements on the same row are then skipped, because only the final state can still
    // be in the table.
    for (qsizetype i = change.rows.size() - 1; i >= 0; --i) {
        const StoredRow& r = change.rows.at(i);
        const QJsonObject key = keyAfter(r);
        const QString keyText = KeyText(key);
        // The seen-set entry is the table, a newline, then the key text.
        if (seen.contains(r.table + u'\n' + keyText))
            continue;
        seen.insert(r.table + u'\n' + keyText);
        const QString where =
            QStringLiteral(" FROM ") + SqlTableName(r.table) + QStringLiteral(" WHERE ") + keyCondition(r, key);
        // A deleted row drifts when any row with its key exists again. No column values are
        // compared.
        if (r.action == u"Delete") {
            if (connection.scalar(QStringLiteral("SELECT COUNT(*)") + where) != u"0")
                drift << r.table + QStringLiteral(" [") + keyText +
                             QStringLiteral("]: baris yang dihapus sudah ada lagi");
            continue;
        }
        const QJsonObject expected = valuesAfter(r);
        QStringList columns;
        QList<const ChangeField*> checked;
        for (const ChangeField& f : r.fields) {
            // Only the columns the change wrote are checked: the changed columns of an update, or
            // the non-null values of an insert.
            if (!expected.contains(f.name))
                continue;
            checked << &f;
            // Each checked column adds two select items. The first is an IF that is 1 when the
            // live value equals the written value. The second is the live value as text (HEX for
            // bytes), used in the message.
            const QString now = f.kind == FieldKind::Bytes ? QStringLiteral("HEX(%1)").arg(SqlName(f.name))
                                                           : QStringLiteral("CAST(%1 AS CHAR)").arg(SqlName(f.name));
            columns << QStringLiteral("IF(") + SameValueCondition(f, HistoryVariant(f, expected.value(f.name))) +
                           QStringLiteral(", 1, 0)")
                    << now;
        }
        // A row with nothing written, such as an update with no recorded changed column, cannot
        // drift, and no query is run for it.
        if (columns.isEmpty())
            continue;
        const ResultSet rs = connection.select(QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) + where);
        // No row was found at the key after the change, so the row was deleted or its key has
        // moved since.
        if (rs.rows.isEmpty()) {
            drift << r.table + QStringLiteral(" [") + keyText + QStringLiteral("]: baris tidak ada lagi");
            continue;
        }
        const QVariantList& row = rs.rows.first();
        for (qsizetype c = 0; c < checked.size(); ++c) {
            // With two checked columns the result row is [match0, now0, match1, now1]. A 1 at
            // index 2c means column c still holds what the change wrote.
            if (row.value(2 * c).toInt() == 1)
                continue;
            const QVariant now = row.value(2 * c + 1);
            drift << r.table + QStringLiteral(" [") + keyText + QStringLiteral("] kolom ") + checked.at(c)->name +
                         QStringLiteral(": hasil perubahan ") + shown(expected.value(checked.at(c)->name)) +
                         QStringLiteral(", sekarang ") +
                         (now.isNull()
                              ? QStringLiteral("NULL")
                              : (checked.at(c)->kind == FieldKind::Bytes ? now.toString().toLower() : now.toString()));
        }
    }
    return drift;
}

} // namespace

QString UndoRefusal(Connection& connection, const QString& database, const StoredChange& change, const QString& userId)
{
    const QString name = QStringLiteral("Perubahan ") + change.reference + QStringLiteral(" tidak dapat dibatalkan: ");
    // The checks run in order and the first failure returns its message. The record's verification
    // comes first, then each table, then the RFM.
    const Verification verdict = VerifyChange(connection, database, change);
    if (!verdict.ok())
        return name + QStringLiteral("rekamannya tidak cocok dengan otorisasinya.\r\n") +
               VerificationText(change, verdict);
    QSet<QString> tables;
    for (const StoredRow& r : change.rows)
        tables.insert(r.table);
    for (const QString& t : tables) {
        // A name written as db.table is looked up in its own database; a bare name is looked up in
        // the given database.
        const qsizetype dot = t.indexOf(u'.');
        const QString listed =
            connection.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + SqlName(database) +
                              QStringLiteral(".sys_tabel_support WHERE flg_aktif = 1 AND db = ") +
                              QuotedStr(dot < 0 ? database : t.left(dot)) + QStringLiteral(" AND nama_tabel = ") +
                              QuotedStr(dot < 0 ? t : t.mid(dot + 1)));
        // A table that is missing from the list, or listed with flg_aktif other than 1, counts 0
        // and refuses the undo.
        if (listed.toInt() < 1)
            return name + QStringLiteral("table ") + t + QStringLiteral(" tidak lagi ada di daftar table support...!");
    }
    // This check goes through GetValueSurrounding rather than the given connection. It needs an
    // approved request of type 2, in ASSIGNED state, for this RFM and assigned to userId.
    const QString open = GetValueSurrounding(
        QStringLiteral("SELECT COUNT(*) FROM ticket_support.rfm_new_detail WHERE no_rfm = ") + QuotedStr(change.rfm) +
        QStringLiteral(" AND approve_by > 0 AND request_type = 2 AND request_status = 'ASSIGNED' AND assign_to = ") +
        QuotedStr(userId));
    if (open.toInt() < 1)
        return name + QStringLiteral("RFM ") + change.rfm +
               QStringLiteral(" tidak terbuka atau tidak ditugaskan kepada anda...!");
    return QString();
}

UndoPlan ComposeUndo(Connection& connection, const StoredChange& change)
{
    UndoPlan plan;
    // A change that names who undid it cannot be undone a second time.
    if (!change.undoneBy.isEmpty()) {
        plan.refusal = QStringLiteral("Perubahan ") + change.reference + QStringLiteral(" sudah dibatalkan oleh ") +
                       change.undoneBy + QStringLiteral("...!");
        return plan;
    }
    if (change.rows.isEmpty()) {
        plan.refusal = QStringLiteral("Perubahan ") + change.reference +
                       QStringLiteral(" tidak memiliki before-image (Support Query), tidak dapat dibatalkan...!");
        return plan;
    }
    // When there is drift the plan's undo stays empty, ok() is false and the caller builds the
    // message with DriftText.
    plan.drift = findDrift(connection, change);
    if (!plan.drift.isEmpty())
        return plan;

    SupportChangeSet set;
    // Reverse order undoes later statements first. A row touched twice therefore ends at the old
    // values of its first statement.
    for (qsizetype i = change.rows.size() - 1; i >= 0; --i) {
        const StoredRow& r = change.rows.at(i);
        const QString keyList = r.keyColumns.join(u',');
        if (r.action == u"Update") {
            QList<ChangeField> fields;
            for (ChangeField f : r.fields) {
                // Key columns are matched against the lower-cased field name. Unchanged non-key
                // columns are left out of the undo update.
                const bool key = r.keyColumns.contains(f.name.toLower());
                const bool changed = r.newValues.contains(f.name);
                if (!key && !changed)
                    continue;
                // Old and new are swapped, so the statement finds the row by the values the change
                // wrote and restores the values it replaced. An unchanged key column carries the
                // stored key on both sides so the row can still be located.
                if (changed) {
                    f.oldValue = HistoryVariant(f, r.newValues.value(f.name));
                    f.newValue = HistoryVariant(f, r.oldValues.value(f.name));
                } else {
                    f.oldValue = f.newValue = HistoryVariant(f, r.key.value(f.name));
                }
                fields << f;
            }
            set.postRow(r.table, keyList, RowState::Editing, fields);
        } else if (r.action == u"Insert") {
            QList<ChangeField> fields;
            for (ChangeField f : r.fields) {
                // The inserted row is deleted by its key and the values written. Old and new are
                // kept equal, so no field reads as changed.
                if (r.keyColumns.contains(f.name.toLower()))
                    f.oldValue = HistoryVariant(f, r.key.value(f.name));
                else if (r.newValues.contains(f.name))
                    f.oldValue = HistoryVariant(f, r.newValues.value(f.name));
                else
                    continue;
                f.newValue = f.oldValue;
                fields << f;
            }
            set.deleteRow(r.table, keyList, fields);
        } else {
            // Every column as it was, NULLs too, so defaults do not creep in.
            QList<ChangeField> fields;
            QStringList script;
            QStringList audit;
            for (ChangeField f : r.fields) {
                // The restored row has no prior state, so oldValue is null. newValue is the
                // recorded old value, which is null for any column the record lacks.
                f.oldValue = QVariant();
                f.newValue = HistoryVariant(f, r.oldValues.value(f.name));
                fields << f;
                QString literal;
                // A value that SqlLiteral cannot render is written as NULL.
                if (!SqlLiteral(f, f.newValue, &literal))
                    literal = QStringLiteral("NULL");
                script << SqlName(f.name) + QStringLiteral(" = ") + literal;
                // The audit line uses the bare lower-cased column name, while the script uses the
                // quoted SQL name.
                audit << f.name.toLower() + QStringLiteral(" = ") + literal;
            }
            // This branch builds its INSERT by hand rather than through a SupportChangeSet call.
            // It therefore updates the action list, counter, image, statement, script and audit
            // trail itself. The image's statement index is the statement count taken before the
            // append, so it points at the statement added next.
            AddAction(set.cAksi, QStringLiteral("Insert"));
            ++set.nJmlCache;
            set.images << RowImage{RowImage::Insert, r.table, keyList, int(set.statements.size()), fields};
            set.statements << QStringLiteral("INSERT INTO ") + SqlTableName(r.table) + QStringLiteral(" SET ") +
                                  script.join(QStringLiteral(", ")) + u';';
            set.cScriptSQL += set.statements.constLast();
            set.cAuditTrail += QStringLiteral("INSERT INTO ") + r.table + QStringLiteral(" SET ") +
                               audit.join(QStringLiteral(", ")) + u';';
        }
    }
    Change& save = plan.undo;
    save.table = change.table;
    save.rfmNumber = change.rfm;
    save.rfmSubject = change.rfmSubject;
    save.actions = set.cAksi;
    save.auditTrail = set.cAuditTrail;
    save.script = set.cScriptSQL;
    save.expected.statements = set.statements;
    // Every statement expects exactly one affected row; three statements give [1, 1, 1].
    save.expected.rows = QList<qint64>(set.statements.size(), 1);
    save.images = set.images;
    // undoOf records the reference of the change this undo reverses, and requestedAt takes the
    // server's current time.
    save.undoOf = change.reference;
    save.requestedAt = ServerNow();
    return plan;
}

QString DriftText(const StoredChange& change, const QStringList& drift)
{
    // The heading is followed by one drift entry per line, joined with CRLF.
    return QStringLiteral("Perubahan ") + change.reference +
           QStringLiteral(" tidak dapat dibatalkan: data telah berubah sejak perubahan itu.\r\n") +
           drift.join(QStringLiteral("\r\n"));
}

} // namespace tvx
