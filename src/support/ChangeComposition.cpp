// Ten thousand posted rows make hundreds of thousands of small texts: the
// string builder joins each concatenation in one allocation. The growing
// script and audit take whole texts (append), which grow geometrically; a
// builder appended with += would reserve the exact size each time.
#define QT_USE_QSTRINGBUILDER

#include "ChangeComposition.h"

#include "foundation/db/Field.h"
#include "foundation/db/SqlScript.h"
#include "foundation/config/Session.h"
#include "foundation/util/SqlQuote.h"
#include "foundation/util/Notices.h"
#include "foundation/util/Text.h"

#include <mysql.h>

#include <QCryptographicHash>
#include <QDate>
#include <QDateTime>
#include <QStringList>

#include <algorithm>

namespace tvx {
namespace {

const QString kNoKeyWarning = QStringLiteral("Query tidak memiliki key...!");

QDateTime toDateTime(const QVariant& v)
{
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime();
    if (v.typeId() == QMetaType::QDate)
        return QDateTime(v.toDate(), QTime(0, 0));
    const QString text = v.toString().trimmed();
    for (const QString& format :
         {QStringLiteral("yyyy-MM-dd HH:mm:ss"), QStringLiteral("yyyy-MM-dd"),
          QString(kShortDateFormat + QStringLiteral(" HH:mm:ss")), kShortDateFormat}) {
        const QDateTime dt = QDateTime::fromString(text, format);
        if (dt.isValid())
            return dt;
    }
    return QDateTime();
}

// The value as text: dates and times in SQL form, everything else as it reads.
QString valueText(const QVariant& v, FieldClass type)
{
    if (v.isNull())
        return QString();
    if (type != FieldClass::Other) {
        const QDateTime dt = toDateTime(v);
        if (dt.isValid()) {
            if (type == FieldClass::Date)
                return dt.toString(u"yyyy-MM-dd");
            return dt.toString(dt.time().msec() ? u"yyyy-MM-dd HH:mm:ss.zzz" : u"yyyy-MM-dd HH:mm:ss");
        }
    }
    if (v.typeId() == QMetaType::QTime)
        return v.toTime().toString(v.toTime().msec() ? u"HH:mm:ss.zzz" : u"HH:mm:ss");
    if (v.typeId() == QMetaType::QByteArray)
        return QString::fromUtf8(v.toByteArray());
    return v.toString();
}

// The grid shows NULL as "(NULL)"; only a text can be that marker.
bool isNullValue(const QVariant& v)
{
    if (v.isNull())
        return true;
    switch (v.typeId()) {
    case QMetaType::QString:
        return *static_cast<const QString*>(v.constData()) == u"(NULL)";
    case QMetaType::QByteArray:
        return *static_cast<const QByteArray*>(v.constData()) == "(NULL)";
    default:
        return false;
    }
}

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

// Values longer than this are compared by length and SHA-256 rather than
// carried whole into every guard.
constexpr qsizetype kHashedFrom = 4096;

QString sha256Hex(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

void appendSqlName(QString& out, const QString& name)
{
    if (name.contains(u'`')) {
        out += SqlName(name);
        return;
    }
    out += u'`';
    out += name;
    out += u'`';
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
        appendSqlName(out, field.name);
    else
        appendLowerName(out, field.name);
    if (isNullValue(field.oldValue)) {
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

const QString kRefusedStatement =
    QStringLiteral("Script Query hanya boleh berisi INSERT, UPDATE, DELETE atau REPLACE: %1 tidak diizinkan...!");

const QString kBadValue = QStringLiteral("Nilai kolom %1 tidak sesuai tipe kolomnya: %2");

} // namespace

QString SqlName(const QString& name)
{
    if (!name.contains(u'`'))
        return u'`' + name + u'`';
    QString quoted = name;
    quoted.replace(u'`', QStringLiteral("``"));
    return u'`' + quoted + u'`';
}

QString SqlTableName(const QString& table)
{
    const qsizetype dot = table.indexOf(u'.');
    if (dot < 0)
        return SqlName(table);
    return SqlName(table.left(dot)) + u'.' + SqlName(table.mid(dot + 1));
}

bool SqlLiteral(const ChangeField& field, const QVariant& value, QString* literal)
{
    if (value.isNull()) {
        *literal = QStringLiteral("NULL");
        return true;
    }
    const QString text = valueText(value, field.type);
    const bool textual = field.type == FieldClass::Other &&
                         (field.kind == FieldKind::Text || field.kind == FieldKind::Bytes);
    if (!textual && IsBlank(text)) {
        *literal = QStringLiteral("NULL"); // a cleared number, date or time
        return true;
    }
    if (field.type != FieldClass::Other) { // dates in SQL form
        *literal = QuotedStr(text);
        return true;
    }
    bool ok = true;
    switch (field.kind) {
    case FieldKind::Integer: {
        if (!field.bit && (value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int)) {
            *literal = text; // already the number's own digits
            return true;
        }
        const QString t = text.trimmed();
        if (field.bit) {
            const quint64 bits = value.typeId() == QMetaType::QString ? t.toULongLong(&ok)
                                                                       : value.toULongLong(&ok);
            *literal = QStringLiteral("b'") + QString::number(bits, 2) + u'\'';
            return ok;
        }
        const qlonglong v = t.toLongLong(&ok);
        if (ok) {
            *literal = QString::number(v);
            return true;
        }
        const qulonglong u = t.toULongLong(&ok);
        *literal = QString::number(u);
        return ok;
    }
    case FieldKind::Decimal: {
        QString t = text.trimmed();
        if (!IsDecimalText(t))
            return false;
        if (t.startsWith(u'+'))
            t.remove(0, 1);
        *literal = t;
        return true;
    }
    case FieldKind::Float: {
        const double d = value.typeId() == QMetaType::QString ? text.trimmed().toDouble(&ok)
                                                              : value.toDouble(&ok);
        if (!ok || !qIsFinite(d))
            return false;
        // A double literal (with an exponent), never a DECIMAL one, so the
        // server compares it as the double it is.
        QString t = QString::number(d, 'g', QLocale::FloatingPointShortest);
        if (!t.contains(u'e'))
            t += QStringLiteral("e0");
        *literal = t;
        return true;
    }
    case FieldKind::Bytes:
        *literal = QStringLiteral("X'") + QString::fromLatin1(value.toByteArray().toHex()) + u'\'';
        return true;
    default:
        *literal = QuotedStr(text);
        return true;
    }
}

namespace {

// SameValueCondition with the value's literal already formed (a row's old
// values are also written in its key and audit).
QString sameValueCondition(const ChangeField& field, const QVariant& value, const QString& literal)
{
    const QString name = SqlName(field.name);
    if (isNullValue(value) || literal == u"NULL")
        return name + QStringLiteral(" IS NULL");
    if (field.type != FieldClass::Other)
        return name + QStringLiteral(" <=> ") + literal;
    switch (field.kind) {
    case FieldKind::Float:
        if (field.singleFloat)
            return name + QStringLiteral(" <=> CAST(") + literal + QStringLiteral(" AS FLOAT)");
        return name + QStringLiteral(" <=> ") + literal;
    case FieldKind::Bytes: {
        const QByteArray bytes = value.toByteArray();
        if (bytes.size() > kHashedFrom)
            return u'(' + QStringLiteral("LENGTH(") + name + QStringLiteral(") = ") +
                   QString::number(bytes.size()) + QStringLiteral(" AND SHA2(") + name +
                   QStringLiteral(", 256) = '") + sha256Hex(bytes) + QStringLiteral("')");
        return name + QStringLiteral(" <=> ") + literal;
    }
    case FieldKind::Text: {
        // Byte for byte: the column's collation would let 'a' match 'A ' .
        const QString text = valueText(value, field.type);
        if (text.size() > kHashedFrom)
            return u'(' + QStringLiteral("CHAR_LENGTH(") + name + QStringLiteral(") = ") +
                   QString::number(text.toUcs4().size()) + QStringLiteral(" AND SHA2(CONVERT(") + name +
                   QStringLiteral(" USING utf8mb4), 256) = '") + sha256Hex(text.toUtf8()) +
                   QStringLiteral("')");
        return name + QStringLiteral(" <=> _utf8mb4") + literal +
               QStringLiteral(" COLLATE utf8mb4_nopad_bin");
    }
    default:
        return name + QStringLiteral(" <=> ") + literal;
    }
}

} // namespace

QString SameValueCondition(const ChangeField& field, const QVariant& value)
{
    if (isNullValue(value))
        return SqlName(field.name) + QStringLiteral(" IS NULL");
    QString literal;
    if (!SqlLiteral(field, value, &literal))
        literal = QuotedStr(valueText(value, field.type));
    return sameValueCondition(field, value, literal);
}

void AddAction(QString& actions, const QString& word)
{
    if (actions.contains(word))
        return;
    actions = IsBlank(actions) ? word : actions + u',' + word;
}

FieldClass FieldClassOf(FieldKind kind)
{
    switch (kind) {
    case FieldKind::Date:
        return FieldClass::Date;
    case FieldKind::DateTime:
        return FieldClass::DateTime;
    default:
        return FieldClass::Other;
    }
}

QList<ChangeField> ChangeFieldsOf(const RowChange& change)
{
    QList<ChangeField> fields;
    fields.reserve(change.fields.size());
    for (qsizetype i = 0; i < change.fields.size(); ++i) {
        const FieldInfo& info = change.fields.at(i);
        ChangeField field{info.name, FieldClassOf(info.kind), change.oldValues.value(i),
                          change.newValues.value(i)};
        field.kind = info.kind;
        field.bit = info.mysqlType == MYSQL_TYPE_BIT;
        field.singleFloat = info.mysqlType == MYSQL_TYPE_FLOAT;
        fields << field;
    }
    return fields;
}

QString FieldValueText(const QVariant& value, FieldClass type) { return valueText(value, type); }

QString OldValueText(const ChangeField& field)
{
    if (isNullValue(field.oldValue))
        return QStringLiteral("NULL");
    QString literal;
    if (!SqlLiteral(field, field.oldValue, &literal))
        literal = QuotedStr(valueText(field.oldValue, field.type));
    return literal;
}

QString NewValueText(const ChangeField& field)
{
    QString literal;
    if (!SqlLiteral(field, field.newValue, &literal))
        literal = QuotedStr(valueText(field.newValue, field.type));
    return literal;
}

bool FieldChanged(const ChangeField& field)
{
    const bool oldNull = field.oldValue.isNull();
    const bool newNull = field.newValue.isNull();
    if (oldNull || newNull)
        return oldNull != newNull;
    // Two texts or two whole numbers compare as they are (the usual cells);
    // anything else by the text each reads as.
    const int oldType = field.oldValue.typeId();
    if (field.type == FieldClass::Other && oldType == field.newValue.typeId()) {
        if (oldType == QMetaType::QString)
            return *static_cast<const QString*>(field.oldValue.constData()) !=
                   *static_cast<const QString*>(field.newValue.constData());
        if (oldType == QMetaType::LongLong)
            return field.oldValue.toLongLong() != field.newValue.toLongLong();
    }
    return valueText(field.oldValue, field.type) != valueText(field.newValue, field.type);
}

// A row posted again before the save is found, and guarded, by the values
// the earlier pending statements leave in it, not by those first read.
// Key columns by exact name: "id" is not a key because "user_id" is. The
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
                                      const QList<ChangeField>& readFields,
                                      const QList<QString>& keyTexts) const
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
    const QString identity =
        state == RowState::Editing ? rowIdentity(table, keys, readFields, oldTexts) : QString();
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
            ShowNotice(NoticeWarning, kBadValue.arg(field.name, valueText(field.newValue, field.type)));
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
        appendSqlName(statement, field.name);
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
                statement += sameValueCondition(fields.at(i), fields.at(i).oldValue, oldTexts.at(i));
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
            const auto same = std::find_if(pending.begin(), pending.end(),
                                           [&](const auto& p) { return p.first == field.name; });
            if (same != pending.end())
                same->second = field.newValue;
            else
                pending.append({field.name, field.newValue});
        }
    }
    images << RowImage{inserting ? RowImage::Insert : RowImage::Update, table, keyList,
                       int(statements.size()), fields};
    statement.squeeze();
    statements << statement;
    cScriptSQL += statement;
    afterAppend(*this);
    return true;
}

void SupportChangeSet::deleteRow(const QString& table, const QString& keyList,
                                 const QList<ChangeField>& readFields)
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
            appendItem(guard, sameValueCondition(field, field.oldValue, oldText), separator);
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

ScriptCheckResult CheckQueryScript(const QString& script, const QString& rfmNumber)
{
    ScriptCheckResult result;
    auto refuse = [&result](const char* message) {
        result.message = QString::fromUtf8(message);
        return result;
    };
    if (IsBlank(script))
        return refuse("Script Query masih kosong...!");
    if (IsBlank(rfmNumber))
        return refuse("No RFM masih kosong...!");
    if (!script.endsWith(u';'))
        return refuse("Jangan lupa pakai tanda ; diakhir statement...!");

    const QString upper = script.toUpper();
    QString actions;
    if (upper.contains(u"INSERT"))
        AddAction(actions, QStringLiteral("Insert"));

    // Statements are the texts between the ";" separators. One that begins
    // with UPDATE or DELETE and has no WHERE at all would change every row of
    // its table, so it is refused like an empty condition.
    const QStringList statements = script.split(u';');
    auto lacksWhere = [&statements](const QString& verb) {
        for (qsizetype i = 0; i + 1 < statements.size(); ++i) {
            const QString s = statements.at(i).trimmed().toUpper();
            if (s.startsWith(verb) && !s.contains(u"WHERE"))
                return true;
        }
        return false;
    };

    if (upper.contains(u"UPDATE")) {
        for (qsizetype i = 0; i + 1 < statements.size(); ++i) {
            const QString statement = statements.at(i).trimmed();
            const int w = PosOf(QStringLiteral("WHERE"), statement.toUpper());
            if (w == 0)
                continue;
            // From one character after "WHERE" up to, not including, the
            // statement's last character.
            const int from = w + 6;
            const QString condition = CopySafe(statement, from, int(statement.size()) - from);
            if (int(statement.size()) - from <= 0 || IsBlank(condition))
                return refuse("Kondisi Script UPDATE tidak memiliki kondisi WHERE...!");
        }
        if (lacksWhere(QStringLiteral("UPDATE")))
            return refuse("Kondisi Script UPDATE tidak memiliki kondisi WHERE...!");
        AddAction(actions, QStringLiteral("Update"));
    }

    if (upper.contains(u"DELETE")) {
        const int w = PosOf(QStringLiteral("WHERE"), upper);
        const int from = w + 7;
        const int length = int(script.size()) - from;
        const QString condition = length > 0 ? CopySafe(script, from, length) : QString();
        if (w == 0 || IsBlank(condition) || lacksWhere(QStringLiteral("DELETE")))
            return refuse("Kondisi Script DELETE tidak memiliki kondisi WHERE...!");
        AddAction(actions, QStringLiteral("Delete"));
    }

    // Read as the server reads it: comments cannot hide a statement or its
    // missing condition, and nothing may end the one transaction, change the
    // session or reach beyond the database.
    for (const QList<SqlToken>& statement : SqlStatements(script)) {
        const QString refused = RefusedStatement(statement);
        if (!refused.isEmpty()) {
            result.message = kRefusedStatement.arg(refused);
            return result;
        }
        const QString verb = StatementVerb(statement);
        if (verb == u"UPDATE" && !HasWhereCondition(statement))
            return refuse("Kondisi Script UPDATE tidak memiliki kondisi WHERE...!");
        if (verb == u"DELETE" && !HasWhereCondition(statement))
            return refuse("Kondisi Script DELETE tidak memiliki kondisi WHERE...!");
    }

    result.ok = true;
    result.actions = actions;
    return result;
}

} // namespace tvx
