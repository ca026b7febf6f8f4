// Ten thousand posted rows make hundreds of thousands of small texts: the
// string builder joins each concatenation in one allocation. The growing
// script and audit take whole texts (append), which grow geometrically; a
// builder appended with += would reserve the exact size each time.
#define QT_USE_QSTRINGBUILDER

#include "ChangeComposition.h"

#include "foundation/db/Field.h"
#include "foundation/util/Notices.h"
#include "foundation/util/Text.h"

#include <mysql.h>

#include <QStringList>

#include <algorithm>

namespace tvx {
namespace {

const QString kNoKeyWarning = QStringLiteral("Query tidak memiliki key...!");

void appendItem(QString& list, const QString& item, QStringView separator)
{
    if (list.isEmpty()) {
        list = item;
        return;
    }
    list.append(separator);
    list.append(item);
}

// A row posted before: its fields' old values are those the pending
// statements leave.
void takePendingValues(const QList<std::pair<QString, QVariant>>& pending, QList<ChangeField>& fields)
{
    for (ChangeField& field : fields) {
        for (const auto& [name, value] : pending) {
            if (name == field.name)
                field.oldValue = value;
        }
    }
}

void afterAppend(const SupportChangeSet& set)
{
    if (set.showLog)
        ShowNotice(NoticeInformation, QStringLiteral("Task Add :: \r\n") + set.cAuditTrail);
}

void appendLowerName(QString& out, const QString& name)
{
    if (name.isLower())
        out += name;
    else
        out += name.toLower();
}

enum class NameAs { Sql, Audit };

// The condition that a key column holds its old value (oldText: the old
// value's literal), the column named for the script or for the audit.
void appendKeyCondition(QString& out, const ChangeField& field, const QString& oldText, NameAs nameAs)
{
    if (nameAs == NameAs::Sql)
        AppendSqlName(out, field.name);
    else
        appendLowerName(out, field.name);
    if (IsNullValue(field.oldValue)) {
        out += u" IS NULL";
        return;
    }
    out += u" = ";
    out += oldText;
}

QString keyCondition(const ChangeField& field, const QString& oldText)
{
    QString out;
    appendKeyCondition(out, field, oldText, NameAs::Sql);
    return out;
}

QString auditKeyCondition(const ChangeField& field, const QString& oldText)
{
    QString out;
    appendKeyCondition(out, field, oldText, NameAs::Audit);
    return out;
}

const QString kBadValue = QStringLiteral("Nilai kolom %1 tidak sesuai tipe kolomnya: %2");

} // namespace

void AddAction(QString& actions, const QString& word)
{
    if (actions.contains(word))
        return;
    actions = IsBlank(actions) ? word : actions + u',' + word;
}

QList<ChangeField> ChangeFieldsOf(const RowChange& change)
{
    QList<ChangeField> fields;
    fields.reserve(change.fields.size());
    for (qsizetype i = 0; i < change.fields.size(); ++i) {
        const FieldInfo& info = change.fields.at(i);
        ChangeField field{info.name, FieldClassOf(info.kind), change.oldValues.value(i), change.newValues.value(i)};
        field.kind = info.kind;
        field.bit = info.mysqlType == MYSQL_TYPE_BIT;
        field.singleFloat = info.mysqlType == MYSQL_TYPE_FLOAT;
        field.scale = info.decimals;
        field.binaryCollation = (info.flags & BINARY_FLAG) != 0;
        if (info.kind == FieldKind::Text && info.mysqlType == MYSQL_TYPE_STRING)
            field.store = (info.flags & ENUM_FLAG)  ? ColumnStore::Enum
                          : (info.flags & SET_FLAG) ? ColumnStore::Set
                                                    : ColumnStore::PaddedChar;
        fields << field;
    }
    return fields;
}

// key list is split once for all rows that name it.
QList<bool> SupportChangeSet::keyFlags(const QList<ChangeField>& fields, const QString& keyList)
{
    if (keyList != m_keyListText || m_keys.isEmpty()) {
        m_keyListText = keyList;
        m_keys = keyList.split(u',', Qt::SkipEmptyParts);
    }
    QList<bool> flags;
    flags.reserve(fields.size());
    for (const ChangeField& field : fields)
        flags << m_keys.contains(field.name, Qt::CaseInsensitive);
    return flags;
}

// The same table is named in every statement of a change.
const QString& SupportChangeSet::sqlTableName(const QString& table)
{
    if (table != m_table || m_sqlTable.isEmpty()) {
        m_table = table;
        m_sqlTable = SqlTableName(table);
    }
    return m_sqlTable;
}

// keyTexts: the key fields' old-value literals, in field order.
QString SupportChangeSet::rowIdentity(const QString& table, const QList<bool>& keys,
                                      const QList<ChangeField>& readFields, const QList<QString>& keyTexts) const
{
    QString identity;
    for (qsizetype i = 0; i < readFields.size(); ++i) {
        if (keys.at(i))
            identity += u'\n' + auditKeyCondition(readFields.at(i), keyTexts.at(i));
    }
    return identity.isEmpty() ? QString() : table + identity;
}

bool SupportChangeSet::postRow(const QString& table, const QString& keyList, RowState state,
                               const QList<ChangeField>& readFields)
{
    const QList<bool> keys = keyFlags(readFields, keyList);
    // Old-value literals of the key fields, formed once for the identity,
    // the key condition and the audit (those of a row posted before are
    // formed again from the values its pending statements leave).
    QList<QString> oldTexts(readFields.size());
    for (qsizetype i = 0; i < readFields.size(); ++i) {
        if (keys.at(i))
            oldTexts[i] = OldValueText(readFields.at(i));
    }
    const QString identity = state == RowState::Editing ? rowIdentity(table, keys, readFields, oldTexts) : QString();
    QList<ChangeField> fields = readFields;
    bool postedBefore = false;
    if (!identity.isEmpty()) {
        const auto it = m_pendingValues.constFind(identity);
        postedBefore = it != m_pendingValues.constEnd();
        if (postedBefore)
            takePendingValues(*it, fields);
    }
    QList<bool> changed;
    changed.reserve(fields.size());
    for (const ChangeField& field : fields)
        changed << FieldChanged(field);
    // Every new value is checked before anything is composed; the literals
    // are those the statement then writes.
    QList<QString> literals(fields.size());
    for (qsizetype i = 0; i < fields.size(); ++i) {
        const ChangeField& field = fields.at(i);
        if (changed.at(i) && !SqlLiteral(field, field.newValue, &literals[i])) {
            ShowNotice(NoticeWarning, kBadValue.arg(field.name, FieldValueText(field.newValue, field.type)));
            return false;
        }
    }
    // A row posted without a real change (Enter on an untouched row) is no
    // change: it is neither counted nor named in the action list.
    if (!changed.contains(true))
        return true;
    const bool inserting = state == RowState::Inserting;
    for (qsizetype i = 0; !inserting && i < fields.size(); ++i) {
        if (keys.at(i) ? postedBefore : changed.at(i))
            oldTexts[i] = OldValueText(fields.at(i));
    }
    const QString verb = inserting ? QStringLiteral("INSERT INTO ") : QStringLiteral("UPDATE ");
    AddAction(cAksi, inserting ? QStringLiteral("Insert") : QStringLiteral("Update"));
    ++nJmlCache;

    // The statement and its audit line are written piece by piece, the
    // audit straight into the growing audit text.
    const bool hasKey = keys.contains(true);
    if (!inserting && !hasKey)
        ShowNotice(NoticeWarning, kNoKeyWarning);
    QString statement;
    statement.reserve(256);
    statement += verb;
    statement += sqlTableName(table);
    statement += u" SET ";
    cAuditTrail += verb;
    cAuditTrail += table;
    cAuditTrail += u" SET ";
    bool first = true;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (!changed.at(i))
            continue;
        const ChangeField& field = fields.at(i);
        if (!first) {
            statement += u", ";
            cAuditTrail += u", ";
        }
        first = false;
        AppendSqlName(statement, field.name);
        statement += u" = ";
        statement += literals.at(i);
        appendLowerName(cAuditTrail, field.name);
        cAuditTrail += u" = ";
        if (!inserting) {
            cAuditTrail += oldTexts.at(i);
            cAuditTrail += u" >> ";
        }
        cAuditTrail += literals.at(i);
    }
    if (!inserting) {
        // Found by the key as read; without a key the condition stays blank
        // and the statement fails on the server rather than change whichever
        // rows hold the old values. The changed columns must still hold
        // their old values.
        statement += u" WHERE ";
        cAuditTrail += u" WHERE ";
        first = true;
        for (qsizetype i = 0; i < fields.size(); ++i) {
            if (!keys.at(i))
                continue;
            if (!first) {
                statement += u" AND ";
                cAuditTrail += u" AND ";
            }
            first = false;
            appendKeyCondition(statement, fields.at(i), oldTexts.at(i), NameAs::Sql);
            appendKeyCondition(cAuditTrail, fields.at(i), oldTexts.at(i), NameAs::Audit);
        }
        for (qsizetype i = 0; hasKey && i < fields.size(); ++i) {
            if (changed.at(i) && !keys.at(i)) {
                statement += u" AND ";
                statement += SameValueCondition(fields.at(i), fields.at(i).oldValue, oldTexts.at(i));
            }
        }
    }
    statement += u';';
    cAuditTrail += u';';
    if (!identity.isEmpty()) {
        auto& pending = m_pendingValues[identity];
        for (qsizetype i = 0; i < fields.size(); ++i) {
            if (!changed.at(i))
                continue;
            const ChangeField& field = fields.at(i);
            const auto same =
                std::find_if(pending.begin(), pending.end(), [&](const auto& p) { return p.first == field.name; });
            if (same != pending.end())
                same->second = field.newValue;
            else
                pending.append({field.name, field.newValue});
        }
    }
    images << RowImage{inserting ? RowImage::Insert : RowImage::Update, table, keyList, int(statements.size()), fields};
    statement.squeeze();
    statements << statement;
    cScriptSQL += statement;
    afterAppend(*this);
    return true;
}

void SupportChangeSet::deleteRow(const QString& table, const QString& keyList, const QList<ChangeField>& readFields)
{
    const QList<bool> keys = keyFlags(readFields, keyList);
    QList<QString> keyTexts(readFields.size());
    for (qsizetype i = 0; i < readFields.size(); ++i) {
        if (keys.at(i))
            keyTexts[i] = OldValueText(readFields.at(i));
    }
    QList<ChangeField> fields = readFields;
    const QString identity = rowIdentity(table, keys, readFields, keyTexts);
    if (!identity.isEmpty()) {
        takePendingValues(m_pendingValues.take(identity), fields);
    }
    AddAction(cAksi, QStringLiteral("Delete"));
    ++nJmlCache;
    const QString separator = QStringLiteral("\r\n AND ");
    QString auditKey;
    QString key;
    QString auditRest;
    QString guard; // every other value the approver was shown
    for (qsizetype i = 0; i < fields.size(); ++i) {
        const ChangeField& field = fields.at(i);
        const QString oldText = OldValueText(field);
        if (keys.at(i)) {
            appendItem(auditKey, auditKeyCondition(field, oldText), separator);
            appendItem(key, keyCondition(field, oldText), separator);
        } else {
            appendItem(auditRest, auditKeyCondition(field, oldText), separator);
            appendItem(guard, SameValueCondition(field, field.oldValue, oldText), separator);
        }
    }
    const bool keyed = !IsBlank(key);
    const QString auditCondition = keyed && !IsBlank(auditRest) ? auditKey + separator + auditRest : auditKey;
    const QString condition = keyed && !IsBlank(guard) ? key + separator + guard : key;
    images << RowImage{RowImage::Delete, table, keyList, int(statements.size()), fields};
    cAuditTrail += QString(QStringLiteral("DELETE FROM ") + table + u" WHERE " + auditCondition + u";");
    statements << QStringLiteral("DELETE FROM ") + sqlTableName(table) + u" WHERE " + condition + u";";
    cScriptSQL += statements.constLast();
    if (!keyed)
        ShowNotice(NoticeWarning, kNoKeyWarning);
    afterAppend(*this);
}

void SupportChangeSet::clear()
{
    cScriptSQL.clear();
    cAuditTrail.clear();
    cAksi.clear();
    nJmlCache = 0;
    statements.clear();
    images.clear();
    m_pendingValues.clear();
}

QString SupportChangeSet::saveCaption() const
{
    if (nJmlCache < 1)
        return QStringLiteral("Simpan");
    return QStringLiteral("Simpan (") + QString::number(nJmlCache) + QStringLiteral(" Pending)");
}

bool SupportChangeSet::hasChanges() const { return nJmlCache > 0 && !IsBlank(cScriptSQL); }

int SupportChangeSet::saveWidth() const { return nJmlCache < 1 ? 85 : 165; }

} // namespace tvx
