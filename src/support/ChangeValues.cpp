// Ten thousand posted rows make hundreds of thousands of small texts: the
// string builder joins each concatenation in one allocation.
#define QT_USE_QSTRINGBUILDER

#include "ChangeValues.h"

#include "foundation/config/Session.h"
#include "foundation/util/SqlQuote.h"
#include "foundation/util/Text.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDateTime>
#include <QStringList>

#include <algorithm>

namespace tvx {
namespace {

QDateTime toDateTime(const QVariant& v)
{
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime();
    if (v.typeId() == QMetaType::QDate)
        return QDateTime(v.toDate(), QTime(0, 0));
    const QString text = v.toString().trimmed();
    for (const QString& format : {QStringLiteral("yyyy-MM-dd HH:mm:ss"), QStringLiteral("yyyy-MM-dd"),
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
bool isNullMarker(const QVariant& v)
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

// Values longer than this are compared by length and SHA-256 rather than
// carried whole into every guard.
constexpr qsizetype kHashedFrom = 4096;

QString sha256Hex(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

} // namespace

bool IsNullValue(const QVariant& value) { return isNullMarker(value); }

void AppendSqlName(QString& out, const QString& name)
{
    if (name.contains(u'`')) {
        out += SqlName(name);
        return;
    }
    out += u'`';
    out += name;
    out += u'`';
}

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
    const bool textual =
        field.type == FieldClass::Other && (field.kind == FieldKind::Text || field.kind == FieldKind::Bytes);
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
            const quint64 bits = value.typeId() == QMetaType::QString ? t.toULongLong(&ok) : value.toULongLong(&ok);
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
        const double d = value.typeId() == QMetaType::QString ? text.trimmed().toDouble(&ok) : value.toDouble(&ok);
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

// With the value's literal already formed (a row's old values are also
// written in its key and audit).
QString SameValueCondition(const ChangeField& field, const QVariant& value, const QString& literal)
{
    const QString name = SqlName(field.name);
    if (IsNullValue(value) || literal == u"NULL")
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
            return u'(' + QStringLiteral("LENGTH(") + name + QStringLiteral(") = ") + QString::number(bytes.size()) +
                   QStringLiteral(" AND SHA2(") + name + QStringLiteral(", 256) = '") + sha256Hex(bytes) +
                   QStringLiteral("')");
        return name + QStringLiteral(" <=> ") + literal;
    }
    case FieldKind::Text: {
        // Byte for byte: the column's collation would let 'a' match 'A ' .
        const QString text = valueText(value, field.type);
        if (text.size() > kHashedFrom)
            return u'(' + QStringLiteral("CHAR_LENGTH(") + name + QStringLiteral(") = ") +
                   QString::number(text.toUcs4().size()) + QStringLiteral(" AND SHA2(CONVERT(") + name +
                   QStringLiteral(" USING utf8mb4), 256) = '") + sha256Hex(text.toUtf8()) + QStringLiteral("')");
        return name + QStringLiteral(" <=> _utf8mb4") + literal + QStringLiteral(" COLLATE utf8mb4_nopad_bin");
    }
    default:
        return name + QStringLiteral(" <=> ") + literal;
    }
}

QString SameValueCondition(const ChangeField& field, const QVariant& value)
{
    if (IsNullValue(value))
        return SqlName(field.name) + QStringLiteral(" IS NULL");
    QString literal;
    if (!SqlLiteral(field, value, &literal))
        literal = QuotedStr(valueText(value, field.type));
    return SameValueCondition(field, value, literal);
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

QString FieldValueText(const QVariant& value, FieldClass type) { return valueText(value, type); }

QString OldValueText(const ChangeField& field)
{
    if (IsNullValue(field.oldValue))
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

namespace {

// Decimal text as a column of that scale keeps it: rounded half away from
// zero (as the server rounds), without leading zeros, trailing zeros of the
// fraction or the sign of zero. Empty when the text is no decimal.
QString decimalKey(const QString& text, int scale)
{
    QString t = text.trimmed();
    if (!IsDecimalText(t))
        return QString();
    bool negative = t.startsWith(u'-');
    if (t.startsWith(u'-') || t.startsWith(u'+'))
        t.remove(0, 1);
    const qsizetype dot = t.indexOf(u'.');
    QString whole = dot < 0 ? t : t.left(dot);
    QString fraction = dot < 0 ? QString() : t.mid(dot + 1);
    if (scale >= 0 && fraction.size() > scale) {
        const bool up = fraction.at(scale) >= u'5';
        fraction.truncate(scale);
        if (up) {
            QString digits = whole + fraction;
            qsizetype k = digits.size() - 1;
            for (; k >= 0 && digits.at(k) == u'9'; --k)
                digits[k] = u'0';
            if (k < 0)
                digits.prepend(u'1');
            else
                digits[k] = QChar(digits.at(k).unicode() + 1);
            whole = digits.left(digits.size() - fraction.size());
            fraction = digits.right(fraction.size());
        }
    }
    while (fraction.endsWith(u'0'))
        fraction.chop(1);
    while (whole.size() > 1 && whole.startsWith(u'0'))
        whole.remove(0, 1);
    if (whole.isEmpty())
        whole = QStringLiteral("0");
    if (whole == u"0" && fraction.isEmpty())
        negative = false;
    return (negative ? QStringLiteral("-") : QString()) + whole + (fraction.isEmpty() ? QString() : u'.' + fraction);
}

// Milliseconds as a column with that many fractional digits keeps them:
// the server cuts what it cannot keep.
int keptMillis(int ms, int scale)
{
    if (scale < 0 || scale >= 3)
        return ms;
    if (scale == 0)
        return 0;
    return scale == 1 ? ms / 100 * 100 : ms / 10 * 10;
}

QString withoutTrailingBlanks(QString text)
{
    while (text.endsWith(u' '))
        text.chop(1);
    return text;
}

// The members of a SET value as the column keeps them: each once, in order.
QStringList setMembers(const QString& text, bool caseSensitive)
{
    QStringList members;
    for (const QString& m : text.split(u',', Qt::SkipEmptyParts)) {
        const QString member = withoutTrailingBlanks(caseSensitive ? m : m.toLower());
        if (!members.contains(member))
            members << member;
    }
    members.sort();
    return members;
}

// Old and new (neither NULL) are what the column would keep alike.
bool keptAlike(const ChangeField& field, const QVariant& oldValue, const QVariant& newValue)
{
    const QString oldText = valueText(oldValue, field.type);
    const QString newText = valueText(newValue, field.type);
    if (oldText == newText)
        return true;
    if (field.type != FieldClass::Other || field.kind == FieldKind::Time) {
        if (field.kind == FieldKind::Time) {
            const QTime a = oldValue.toTime(), b = newValue.toTime();
            if (oldValue.typeId() != QMetaType::QTime || !a.isValid() || !b.isValid())
                return false;
            return a.addMSecs(keptMillis(a.msec(), field.scale) - a.msec()) ==
                   b.addMSecs(keptMillis(b.msec(), field.scale) - b.msec());
        }
        const QDateTime a = toDateTime(oldValue), b = toDateTime(newValue);
        if (!a.isValid() || !b.isValid() || oldValue.typeId() == QMetaType::QString)
            return false; // the zero date and its kind compare as the server's text
        return a.addMSecs(keptMillis(a.time().msec(), field.scale) - a.time().msec()) ==
               b.addMSecs(keptMillis(b.time().msec(), field.scale) - b.time().msec());
    }
    switch (field.kind) {
    case FieldKind::Decimal: {
        // The server writes a DECIMAL with all the decimals of its scale.
        const qsizetype dot = oldText.indexOf(u'.');
        const int scale = qMax(field.scale, dot < 0 ? 0 : int(oldText.size() - dot - 1));
        const QString a = decimalKey(oldText, scale);
        return !a.isEmpty() && a == decimalKey(newText, scale);
    }
    case FieldKind::Float: {
        bool okA = false, okB = false;
        double a = oldText.trimmed().toDouble(&okA), b = newText.trimmed().toDouble(&okB);
        if (!okA || !okB)
            return false;
        if (field.scale > 0 && field.scale < 31) { // FLOAT(M,D), DOUBLE(M,D)
            a = QString::number(a, 'f', field.scale).toDouble();
            b = QString::number(b, 'f', field.scale).toDouble();
        }
        return field.singleFloat ? float(a) == float(b) : a == b;
    }
    case FieldKind::Text:
        switch (field.store) {
        case ColumnStore::PaddedChar:
            return withoutTrailingBlanks(oldText) == withoutTrailingBlanks(newText);
        case ColumnStore::Enum:
            return withoutTrailingBlanks(oldText).compare(withoutTrailingBlanks(newText),
                                                          field.binaryCollation ? Qt::CaseSensitive
                                                                                : Qt::CaseInsensitive) == 0;
        case ColumnStore::Set:
            return setMembers(oldText, field.binaryCollation) == setMembers(newText, field.binaryCollation);
        case ColumnStore::Exact:
            break;
        }
        return false;
    default:
        return false;
    }
}

} // namespace

bool FieldChanged(const ChangeField& field)
{
    const bool oldNull = field.oldValue.isNull();
    const bool newNull = field.newValue.isNull();
    if (oldNull || newNull)
        return oldNull != newNull;
    // Two texts of a plain text column or two whole numbers compare as they
    // are (the usual cells); anything else as its column keeps it.
    const int oldType = field.oldValue.typeId();
    if (field.type == FieldClass::Other && oldType == field.newValue.typeId()) {
        if (oldType == QMetaType::QString && field.kind == FieldKind::Text && field.store == ColumnStore::Exact)
            return *static_cast<const QString*>(field.oldValue.constData()) !=
                   *static_cast<const QString*>(field.newValue.constData());
        if (oldType == QMetaType::LongLong)
            return field.oldValue.toLongLong() != field.newValue.toLongLong();
    }
    return !keptAlike(field, field.oldValue, field.newValue);
}

} // namespace tvx
