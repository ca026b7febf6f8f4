#include "ChangeComposition.h"

#include "foundation/config/Session.h"
#include "foundation/util/SqlQuote.h"
#include "foundation/util/Notices.h"
#include "foundation/util/Text.h"

#include <QDate>
#include <QDateTime>
#include <QStringList>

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
          kShortDateFormat + QStringLiteral(" HH:mm:ss"), kShortDateFormat}) {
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
        if (dt.isValid())
            return dt.toString(type == FieldClass::Date ? u"yyyy-MM-dd" : u"yyyy-MM-dd HH:mm:ss");
    }
    if (v.typeId() == QMetaType::QTime)
        return v.toTime().toString(u"HH:mm:ss");
    return v.toString();
}

bool isKeyField(const QString& name, const QString& keyList)
{
    return keyList.contains(name.toLower());
}

void appendItem(QString& list, const QString& item, const QString& separator)
{
    list = list.isEmpty() ? item : list + separator + item;
}

void afterAppend(const SupportChangeSet& set)
{
    if (set.showLog)
        ShowNotice(NoticeInformation, QStringLiteral("Task Add :: \r\n") + set.cAuditTrail);
}

} // namespace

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
        fields << ChangeField{info.name, FieldClassOf(info.kind), change.oldValues.value(i),
                              change.newValues.value(i)};
    }
    return fields;
}

QString OldValueText(const ChangeField& field)
{
    const QVariant& v = field.oldValue;
    if (v.isNull() || v.toString() == u"(NULL)")
        return QStringLiteral("NULL");
    return QuotedStr(valueText(v, field.type));
}

QString NewValueText(const ChangeField& field)
{
    const QString text = valueText(field.newValue, field.type);
    if (field.type != FieldClass::Other && IsBlank(text))
        return QStringLiteral("NULL");
    return QuotedStr(text);
}

bool FieldChanged(const ChangeField& field)
{
    const bool oldNull = field.oldValue.isNull();
    const bool newNull = field.newValue.isNull();
    if (oldNull || newNull)
        return oldNull != newNull;
    return valueText(field.oldValue, field.type) != valueText(field.newValue, field.type);
}

void SupportChangeSet::postRow(const QString& table, const QString& keyList, RowState state,
                               const QList<ChangeField>& fields)
{
    const bool inserting = state == RowState::Inserting;
    const QString head = (inserting ? QStringLiteral("INSERT INTO ") : QStringLiteral("UPDATE ")) + table;
    AddAction(cAksi, inserting ? QStringLiteral("Insert") : QStringLiteral("Update"));
    ++nJmlCache;

    QString audit;
    QString script;
    QString condition;
    for (const ChangeField& field : fields) {
        const QString name = field.name.toLower();
        const QString oldText = OldValueText(field);
        if (FieldChanged(field)) {
            const QString newText = NewValueText(field);
            appendItem(audit, name + " = " + (inserting ? newText : oldText + " >> " + newText),
                       QStringLiteral(", "));
            appendItem(script, name + " = " + newText, QStringLiteral(", "));
        }
        if (isKeyField(field.name, keyList))
            appendItem(condition, name + " = " + oldText, QStringLiteral(" AND "));
    }
    if (IsBlank(audit))
        return;
    if (inserting) {
        cAuditTrail += head + " SET " + audit + ";";
        cScriptSQL += head + " SET " + script + ";";
    } else {
        cAuditTrail += head + " SET " + audit + " WHERE " + condition + ";";
        cScriptSQL += head + " SET " + script + " WHERE " + condition + ";";
        if (IsBlank(condition))
            ShowNotice(NoticeWarning, kNoKeyWarning);
    }
    afterAppend(*this);
}

void SupportChangeSet::deleteRow(const QString& table, const QString& keyList,
                                 const QList<ChangeField>& fields)
{
    const QString head = QStringLiteral("DELETE FROM ") + table;
    AddAction(cAksi, QStringLiteral("Delete"));
    ++nJmlCache;
    QString condition;
    for (const ChangeField& field : fields) {
        if (isKeyField(field.name, keyList))
            appendItem(condition, field.name.toLower() + " = " + OldValueText(field),
                       QStringLiteral("\r\n AND "));
    }
    const QString statement = head + " WHERE " + condition + ";";
    cAuditTrail += statement;
    cScriptSQL += statement;
    if (IsBlank(condition))
        ShowNotice(NoticeWarning, kNoKeyWarning);
    afterAppend(*this);
}

void SupportChangeSet::clear()
{
    cScriptSQL.clear();
    cAuditTrail.clear();
    cAksi.clear();
    nJmlCache = 0;
}

QString SupportChangeSet::saveCaption() const
{
    if (nJmlCache < 1)
        return QStringLiteral("Simpan");
    return QStringLiteral("Simpan (") + QString::number(nJmlCache) + QStringLiteral(" Pending)");
}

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

    result.ok = true;
    result.actions = actions;
    return result;
}

} // namespace tvx
