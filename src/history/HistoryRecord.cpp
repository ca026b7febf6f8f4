/*
 * Converts a saved support change into its history records and reads stored values back.
 * HistoryValue and HistoryKindName write each field as JSON text with a kind name, and
 * HistoryField and HistoryVariant turn those back into fields and values. ChangeHistoryStatements
 * builds SQL to run after the change. That SQL resolves server-generated insert keys into user
 * variables, then inserts a header row, any two-step approvals, each approved statement and each
 * row image. ChangeHistoryGateRows gives the same row images as structured rows.
 * InstallChangeHistoryHook registers both with the support save, and history is written only on
 * databases where the three history tables exist.
 */
#include "HistoryRecord.h"

#include "foundation/config/Session.h"
#include "foundation/db/Connection.h"
#include "foundation/db/ServerClock.h"
#include "foundation/util/ChangeHash.h"
#include "foundation/util/Dates.h"
#include "foundation/util/SqlQuote.h"
#include "support/ChangeHistoryHook.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QSet>

namespace tvx {
namespace {

// Both the database and the table are quoted with SqlName, giving a qualified name.
QString table(const QString& database, const char* name)
{
    return SqlName(database) + u'.' + SqlName(QString::fromLatin1(name));
}

QString compactJson(const QJsonObject& o) { return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)); }

QString compactJson(const QJsonArray& a) { return QString::fromUtf8(QJsonDocument(a).toJson(QJsonDocument::Compact)); }

// keyList is comma-separated, and empty items are skipped. Membership is tested with the
// lower-cased field name.
bool isKey(const RowImage& image, const ChangeField& field)
{
    return image.keyList.split(u',', Qt::SkipEmptyParts).contains(field.name.toLower());
}

// Both a null QVariant and the text (NULL) count as null.
bool isNull(const QVariant& v) { return v.isNull() || v.toString() == u"(NULL)"; }

const char* actionName(RowImage::Action a)
{
    switch (a) {
    case RowImage::Insert:
        return "Insert";
    case RowImage::Delete:
        return "Delete";
    case RowImage::Update:
        break;
    }
    // Update is also returned for any value that the switch does not cover.
    return "Update";
}

// An inserted row whose key the server generates (a key column left
// empty): its key is found after the change by the values written.
const ChangeField* generatedKey(const RowImage& image)
{
    // Only inserts can have a generated key. The first key column whose new value is null is
    // taken, so each image has at most one.
    if (image.action != RowImage::Insert)
        return nullptr;
    for (const ChangeField& f : image.fields) {
        if (isKey(image, f) && isNull(f.newValue))
            return &f;
    }
    return nullptr;
}

// The values a row image keeps: Update: old and new of the changed
// columns; Delete: every old value; Insert: every value written. And the
// kind of every field, in order.
void imageValues(const RowImage& image, QJsonObject& oldValues, QJsonObject& newValues, QJsonArray& kinds)
{
    for (const ChangeField& f : image.fields) {
        // Kinds list every field as [name, kind], even when no value is kept, so the field set and
        // its types can be rebuilt in order.
        kinds.append(QJsonArray{f.name, HistoryKindName(f)});
        switch (image.action) {
        case RowImage::Insert:
            // Null inserted values are left out. A missing name reads back as null through
            // HistoryVariant.
            if (!isNull(f.newValue))
                newValues.insert(f.name, HistoryValue(f, f.newValue));
            break;
        case RowImage::Delete:
            oldValues.insert(f.name, HistoryValue(f, f.oldValue));
            break;
        case RowImage::Update:
            // Updates keep only the columns that FieldChanged reports, with both their old and new
            // values.
            if (FieldChanged(f)) {
                oldValues.insert(f.name, HistoryValue(f, f.oldValue));
                newValues.insert(f.name, HistoryValue(f, f.newValue));
            }
            break;
        }
    }
}

} // namespace

QString HistoryKindName(const ChangeField& field)
{
    // A field classed Date or DateTime is named by its class before its kind is considered.
    if (field.type == FieldClass::Date)
        return QStringLiteral("date");
    if (field.type == FieldClass::DateTime)
        return QStringLiteral("datetime");
    switch (field.kind) {
    case FieldKind::Integer:
        return field.bit ? QStringLiteral("bit") : QStringLiteral("int");
    case FieldKind::Decimal:
        return QStringLiteral("dec");
    case FieldKind::Float:
        return field.singleFloat ? QStringLiteral("float4") : QStringLiteral("float");
    case FieldKind::Bytes:
        return QStringLiteral("bytes");
    case FieldKind::Time:
        return QStringLiteral("time");
    case FieldKind::Date:
        return QStringLiteral("date");
    case FieldKind::DateTime:
        return QStringLiteral("datetime");
    case FieldKind::Text:
        break;
    }
    return QStringLiteral("text");
}

ChangeField HistoryField(const QString& name, const QString& kind)
{
    ChangeField f;
    f.name = name;
    if (kind == u"date") {
        f.kind = FieldKind::Date;
        f.type = FieldClass::Date;
    } else if (kind == u"datetime") {
        f.kind = FieldKind::DateTime;
        f.type = FieldClass::DateTime;
    } else if (kind == u"int" || kind == u"bit") {
        f.kind = FieldKind::Integer;
        f.bit = kind == u"bit";
    } else if (kind == u"dec") {
        f.kind = FieldKind::Decimal;
    } else if (kind == u"float" || kind == u"float4") {
        f.kind = FieldKind::Float;
        f.singleFloat = kind == u"float4";
    } else if (kind == u"bytes") {
        f.kind = FieldKind::Bytes;
    } else if (kind == u"time") {
        f.kind = FieldKind::Time;
    }
    return f;
}

QJsonValue HistoryValue(const ChangeField& field, const QVariant& value)
{
    if (isNull(value))
        return QJsonValue::Null;
    // Bytes become lower-case hex, so the bytes 0x0A 0xFF give 0aff.
    if (field.kind == FieldKind::Bytes)
        return QString::fromLatin1(value.toByteArray().toHex());
    // A bit value that was not read as a string is stored as its unsigned integer in decimal.
    if (field.bit && value.typeId() != QMetaType::QString)
        return QString::number(value.toULongLong());
    // Other values are formatted by FieldValueText according to the field's class.
    return FieldValueText(value, field.type);
}

QVariant HistoryVariant(const ChangeField& field, const QJsonValue& value)
{
    // Null and missing both give a null QVariant. Every value other than bytes comes back as a
    // string, whatever its kind.
    if (value.isNull() || value.isUndefined())
        return QVariant();
    if (field.kind == FieldKind::Bytes)
        return QByteArray::fromHex(value.toString().toLatin1());
    return value.toString();
}

QString NewChangeReference()
{
    // The reference is CHG-, the server time to the millisecond, and a 16-bit random number as
    // four zero-padded hex digits, so 0x3a gives 003a.
    const quint32 r = QRandomGenerator::system()->bounded(0x10000u);
    return QStringLiteral("CHG-") + ServerNow().toString(u"yyyyMMdd-HHmmsszzz") + u'-' +
           QStringLiteral("%1").arg(r, 4, 16, QLatin1Char('0'));
}

bool ChangeHistoryInstalled(Connection& connection, const QString& database)
{
    // The caches are keyed by connection address, server thread id and database, so a new server
    // thread on the same object asks again.
    static QSet<QString> asked;
    static QSet<QString> installed;
    const QString session =
        QString::number(quintptr(&connection)) + u'|' + QString::number(connection.threadId()) + u'|' + database;
    // Each key is asked once, and the answer, yes or no, is then reused.
    if (asked.contains(session))
        return installed.contains(session);
    try {
        const QString n = connection.scalar(
            QStringLiteral("SELECT COUNT(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA = ") +
            QuotedStr(database) +
            QStringLiteral(" AND TABLE_NAME IN ('tvx_change', 'tvx_change_statement', 'tvx_change_row')"));
        asked.insert(session);
        // The history counts as installed only if all three tables exist.
        if (n == u"3")
            installed.insert(session);
    } catch (const DbError&) {
        return false; // asked again next time
    }
    return installed.contains(session);
}

QStringList ChangeHistoryStatements(const Change& save, const ChangeHistoryFacts& facts)
{
    QStringList out;
    // Generated keys, last insert first: each is the greatest key not above
    // the one after it that holds exactly the values written.
    QHash<int, QString> keyVariable; // image index -> user variable
    // LAST_INSERT_ID() is read once, before the lookups, as the ceiling for the last generated
    // key.
    bool bounded = false;
    // Suppose LAST_INSERT_ID is 42 and there are two inserts with generated keys. The later insert
    // takes the greatest matching key at or below 42, say 42, and the bound becomes 41. The
    // earlier insert then searches at or below 41.
    for (qsizetype i = save.images.size() - 1; i >= 0; --i) {
        const RowImage& image = save.images.at(i);
        const ChangeField* key = generatedKey(image);
        if (!key)
            continue;
        if (!bounded) {
            out << QStringLiteral("SET @tvx_bound := LAST_INSERT_ID();");
            bounded = true;
        }
        QString guard;
        for (const ChangeField& f : image.fields) {
            if (!isNull(f.newValue))
                guard += QStringLiteral(" AND ") + SameValueCondition(f, f.newValue);
        }
        // Each variable is named after the image's index, so every generated key gets its own
        // variable.
        const QString var = QStringLiteral("@tvx_key_%1").arg(i);
        keyVariable.insert(int(i), var);
        out << QStringLiteral("SET %1 := (SELECT MAX(%2) FROM %3 WHERE %2 <= @tvx_bound%4);")
                   .arg(var, SqlName(key->name), SqlTableName(image.table), guard);
        out << QStringLiteral("SET @tvx_bound := %1 - 1;").arg(var);
    }

    QStringList rows;
    for (qint64 r : save.expected.rows)
        rows << QString::number(r);
    const QString change = table(facts.database, "tvx_change");
    // approval_id is NULL unless the id parses to a positive number, and requested_at is NULL when
    // the time is invalid. executed_at is the server's NOW() at the moment these statements run,
    // and rfm_subject is cut to 255 characters.
    out << QStringLiteral("INSERT INTO ") + change + QStringLiteral(" SET reference = ") + QuotedStr(facts.reference) +
               QStringLiteral(", approval_id = ") +
               (facts.approvalId.toLongLong() > 0 ? QString::number(facts.approvalId.toLongLong())
                                                  : QStringLiteral("NULL")) +
               QStringLiteral(", no_rfm = ") + QuotedStr(save.rfmNumber) + QStringLiteral(", rfm_subject = ") +
               QuotedStr(save.rfmSubject.left(255)) + QStringLiteral(", server_name = ") + QuotedStr(facts.server) +
               QStringLiteral(", db_name = ") + QuotedStr(facts.database) + QStringLiteral(", tabel = ") +
               QuotedStr(save.table) + QStringLiteral(", aksi = ") + QuotedStr(save.actions) +
               QStringLiteral(", officer = ") + QuotedStr(facts.officer) + QStringLiteral(", officer_id = ") +
               QuotedStr(facts.officerId) + QStringLiteral(", decider_id = ") + QuotedStr(facts.deciderId) +
               QStringLiteral(", requested_at = ") +
               (save.requestedAt.isValid() ? SqlDateTime(save.requestedAt) : QStringLiteral("NULL")) +
               QStringLiteral(", executed_at = NOW(), change_hash = ") + QuotedStr(save.hash) +
               QStringLiteral(", statement_rows = ") +
               (rows.isEmpty() ? QStringLiteral("NULL") : QuotedStr(rows.join(u','))) + QStringLiteral(", script = ") +
               QuotedStr(save.script) + QStringLiteral(", audit_trail = ") + QuotedStr(save.auditTrail) +
               QStringLiteral(", undo_of = ") +
               (save.undoOf.isEmpty() ? QStringLiteral("NULL") : QuotedStr(save.undoOf)) + u';';

    // Both approvals of a change that needed two, each bound to the hash.
    if (!save.secondRequestId.isEmpty()) {
        const QString approvals = table(facts.database, "tvx_change_approval");
        // Step 1 is the first approval with its decider, and step 2 is the second request with its
        // approver. Both rows carry the change hash.
        const QStringList steps{QString::number(facts.approvalId.toLongLong()) + u',' + QuotedStr(facts.deciderId),
                                QString::number(save.secondRequestId.toLongLong()) + u',' +
                                    QuotedStr(save.secondApproverId)};
        for (qsizetype i = 0; i < steps.size(); ++i)
            out << QStringLiteral("INSERT INTO ") + approvals +
                       QStringLiteral(" (reference, step, approval_id, decider_id, change_hash) VALUES (") +
                       QuotedStr(facts.reference) + u',' + QString::number(i + 1) + u',' + steps.at(i) + u',' +
                       QuotedStr(save.hash) + QStringLiteral(");");
    }

    const QString statementTable = table(facts.database, "tvx_change_statement");
    // seq starts at 1 and follows the approved order.
    for (qsizetype i = 0; i < save.approvedChange.statements.size(); ++i) {
        const ApprovedStatement& st = save.approvedChange.statements.at(i);
        out << QStringLiteral("INSERT INTO ") + statementTable + QStringLiteral(" SET reference = ") +
                   QuotedStr(facts.reference) + QStringLiteral(", seq = ") + QString::number(i + 1) +
                   QStringLiteral(", stmt = ") + QuotedStr(st.text) + QStringLiteral(", expected_rows = ") +
                   QString::number(st.rows) + u';';
    }

    const QString rowTable = table(facts.database, "tvx_change_row");
    for (qsizetype i = 0; i < save.images.size(); ++i) {
        const RowImage& image = save.images.at(i);
        QStringList keyItems;
        QJsonObject oldValues;
        QJsonObject newValues;
        QJsonArray kinds;
        imageValues(image, oldValues, newValues, kinds);
        for (const ChangeField& f : image.fields) {
            if (isKey(image, f)) {
                QString value;
                // A generated key column is written as its resolved variable cast to text, so
                // key_values hold the real key. Other key columns use the written value for
                // inserts and the old value otherwise.
                if (image.action == RowImage::Insert && isNull(f.newValue) && keyVariable.contains(int(i)))
                    value = QStringLiteral("CAST(%1 AS CHAR)").arg(keyVariable.value(int(i)));
                else {
                    const QJsonValue v = HistoryValue(f, image.action == RowImage::Insert ? f.newValue : f.oldValue);
                    value = v.isNull() ? QStringLiteral("NULL") : QuotedStr(v.toString());
                }
                keyItems << QuotedStr(f.name) + QStringLiteral(", ") + value;
            }
        }
        // statement_no is the image's zero-based statement index plus one. key_values is built
        // with JSON_OBJECT on the server so the resolved variable can be embedded in it.
        out << QStringLiteral("INSERT INTO ") + rowTable + QStringLiteral(" SET reference = ") +
                   QuotedStr(facts.reference) + QStringLiteral(", statement_no = ") +
                   QString::number(image.statement + 1) + QStringLiteral(", tabel = ") + QuotedStr(image.table) +
                   QStringLiteral(", aksi = ") + QuotedStr(QString::fromLatin1(actionName(image.action))) +
                   QStringLiteral(", key_values = JSON_OBJECT(") + keyItems.join(QStringLiteral(", ")) +
                   QStringLiteral("), old_values = ") + QuotedStr(compactJson(oldValues)) +
                   QStringLiteral(", new_values = ") + QuotedStr(compactJson(newValues)) +
                   QStringLiteral(", field_kinds = ") + QuotedStr(compactJson(kinds)) + u';';
    }
    return out;
}

QList<GateRow> ChangeHistoryGateRows(const Change& save)
{
    QList<GateRow> rows;
    for (const RowImage& image : save.images) {
        GateRow row;
        row.statementNo = image.statement + 1;
        row.table = image.table;
        row.action = QString::fromLatin1(actionName(image.action));
        const ChangeField* generated = generatedKey(image);
        QJsonObject key;
        for (const ChangeField& f : image.fields) {
            if (isKey(image, f))
                key.insert(f.name, &f == generated
                                       ? QJsonValue(QJsonValue::Null)
                                       : HistoryValue(f, image.action == RowImage::Insert ? f.newValue : f.oldValue));
        }
        if (generated)
            row.generatedKey = generated->name;
        QJsonObject oldValues;
        QJsonObject newValues;
        QJsonArray kinds;
        imageValues(image, oldValues, newValues, kinds);
        row.keyValues = compactJson(key);
        row.oldValues = compactJson(oldValues);
        row.newValues = compactJson(newValues);
        row.fieldKinds = compactJson(kinds);
        rows << row;
    }
    return rows;
}

void InstallChangeHistoryHook()
{
    SetSupportChangeHistoryHook([](const Change& save, Connection& target, const QString& database,
                                   const QString& approverId, const QString& approvalId) {
        // When the history tables are missing the hook returns no statements, so the save writes
        // no history.
        if (!ChangeHistoryInstalled(target, database))
            return QStringList();
        const VaskosoftVAR& v = Var();
        // Each save gets a fresh reference. The server comes from the approved change, and the
        // officer's login and id come from the session variables.
        const ChangeHistoryFacts facts{
            NewChangeReference(), save.approvedChange.server, database, v.UserLogin, v.UserId, approverId, approvalId};
        return ChangeHistoryStatements(save, facts);
    });
    SetSupportGateRowsHook(ChangeHistoryGateRows);
}

} // namespace tvx
