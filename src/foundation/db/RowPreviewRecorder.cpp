/*
 * Fills a ChangePreview during a dry run. before(n, statement) classifies the statement with
 * PreviewShapeOf, reads the table's primary key from information_schema, and records the rows the
 * statement will touch. after(rows) stores the count, rereads the rows of an UPDATE by key, and
 * appends the statement. Calls must alternate before, then after, for each statement, since both
 * work on m_current, m_shape and m_keys. A failed read goes through fail, so the statement still
 * appears with its count.
 */
#include "RowPreviewRecorder.h"

#include "Connection.h"

#include "foundation/util/SqlQuote.h"

#include <QDateTime>
#include <QHash>
#include <QStringDecoder>
#include <algorithm>

namespace tvx {
namespace {

// Backtick-quotes an identifier and doubles any backtick inside it: a`b becomes `a``b`.
QString sqlName(const QString& name) { return u'`' + QString(name).replace(u'`', QStringLiteral("``")) + u'`'; }

// A cell as the server wrote it: dates and times in SQL form, bytes that
// are no readable text in hex ("0x..."); NULL stays null.
QVariant cellText(const QVariant& v)
{
    if (v.isNull())
        return QVariant();
    switch (v.typeId()) {
    case QMetaType::QDate:
        return v.toDate().toString(u"yyyy-MM-dd");
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        return dt.toString(dt.time().msec() ? u"yyyy-MM-dd HH:mm:ss.zzz" : u"yyyy-MM-dd HH:mm:ss");
    }
    case QMetaType::QTime: {
        const QTime t = v.toTime();
        return t.toString(t.msec() ? u"HH:mm:ss.zzz" : u"HH:mm:ss");
    }
    case QMetaType::QByteArray: {
        const QByteArray bytes = v.toByteArray();
        QStringDecoder utf8(QStringDecoder::Utf8);
        const QString text = utf8(bytes);
        bool readable = !utf8.hasError();
        // Bytes that decode as UTF-8 and contain only printable characters, tabs and line breaks
        // are shown as text; anything else, such as a zero byte, becomes upper-case hex.
        for (QChar c : text)
            readable = readable && (c.isPrint() || c == u'\t' || c == u'\r' || c == u'\n');
        return readable ? text : QStringLiteral("0x") + QString::fromLatin1(bytes.toHex().toUpper());
    }
    default:
        return v.toString();
    }
}

QVariantList cellTexts(const QVariantList& row)
{
    QVariantList out;
    out.reserve(row.size());
    for (const QVariant& v : row)
        out << cellText(v);
    return out;
}

// A key value read from the server as the literal that finds it again.
QString keyLiteral(const QVariant& v)
{
    if (v.isNull())
        return QStringLiteral("NULL");
    // Byte keys become X'..' literals so that binary keys match exactly. Other values pass through
    // cellText and are quoted, so a date key is written in yyyy-MM-dd form.
    if (v.typeId() == QMetaType::QByteArray)
        return QStringLiteral("X'") + QString::fromLatin1(v.toByteArray().toHex()) + u'\'';
    return QuotedStr(cellText(v).toString());
}

// The literals are joined with commas; this text also serves as the hash key that pairs the rows
// read after an update with those read before it.
QString keyOf(const QVariantList& row, int keys)
{
    QStringList parts;
    for (int i = 0; i < keys; ++i)
        parts << keyLiteral(row.value(i));
    return parts.join(u',');
}

bool sameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

bool containsName(const QStringList& names, const QString& name)
{
    for (const QString& n : names) {
        if (sameName(n, name))
            return true;
    }
    return false;
}

// The columns of a result with the key columns first: the positions to
// read each shown column from.
QList<int> keyFirst(const QStringList& columns, const QStringList& keys)
{
    // Key columns come first, in primary-key order, followed by every other column in result
    // order. For result columns a, id, b with key id, the order is 1, 0, 2.
    QList<int> order;
    for (const QString& k : keys) {
        for (int i = 0; i < columns.size(); ++i) {
            if (sameName(columns.at(i), k))
                order << i;
        }
    }
    for (int i = 0; i < columns.size(); ++i) {
        if (!order.contains(i))
            order << i;
    }
    return order;
}

QVariantList reordered(const QVariantList& row, const QList<int>& order)
{
    QVariantList out;
    for (int i : order)
        out << row.value(i);
    return out;
}

} // namespace

RowPreviewRecorder::RowPreviewRecorder(Connection& connection, int cap)
    : m_connection(connection),
      m_cap(cap)
{
}

void RowPreviewRecorder::fail(const QString& what, const QString& message)
{
    m_current.columns.clear();
    m_current.keyColumns = 0;
    m_current.rows.clear();
    // Columns and rows are dropped so that a half-read preview is never shown. Setting the shape
    // to None also stops after() from rereading rows.
    m_current.note = QStringLiteral("pratinjau baris gagal dibaca (") + what + QStringLiteral(": ") + message + u')';
    m_shape.kind = PreviewShape::None;
}

bool RowPreviewRecorder::before(int n, const QString& statement)
{
    m_current = StatementPreview();
    m_current.statement = n;
    m_keys.clear();
    m_shape = PreviewShapeOf(statement);
    m_current.verb = m_shape.verb;
    if (m_shape.kind == PreviewShape::None) {
        m_current.note = m_shape.note;
        return true;
    }
    m_schema = m_shape.database.isEmpty() ? m_connection.currentDatabase() : m_shape.database;
    m_current.table = m_schema + u'.' + m_shape.name;
    QStringList keys;
    try {
        const ResultSet rs = m_connection.select(
            QStringLiteral("SELECT COLUMN_NAME FROM information_schema.STATISTICS WHERE TABLE_SCHEMA=") +
            QuotedStr(m_schema) + QStringLiteral(" AND TABLE_NAME=") + QuotedStr(m_shape.name) +
            QStringLiteral(" AND INDEX_NAME='PRIMARY' ORDER BY SEQ_IN_INDEX"));
        // An empty list means there is no primary key. An UPDATE then keeps only the count, while
        // DELETE and INSERT still show rows with keyColumns 0.
        for (const QVariantList& row : rs.rows)
            keys << row.value(0).toString();
    } catch (const DbError& e) {
        fail(QStringLiteral("primary key"), e.message());
        return true;
    }
    if (m_shape.kind == PreviewShape::Insert)
        return beforeInsert(keys);
    beforeUpdateOrDelete(keys);
    return true;
}

void RowPreviewRecorder::beforeUpdateOrDelete(const QStringList& keys)
{
    QString columns = QStringLiteral("*");
    if (m_shape.kind == PreviewShape::Update) {
        // An UPDATE needs a key that it leaves alone in order to find its rows again afterwards.
        // Without a key, or when a SET column is a key column, only the count is kept.
        if (keys.isEmpty() || std::any_of(m_shape.setColumns.cbegin(), m_shape.setColumns.cend(),
                                          [&keys](const QString& c) { return containsName(keys, c); })) {
            m_current.table.clear();
            m_current.note = keys.isEmpty() ? kPreviewNoPrimaryKey : kPreviewKeyChanged;
            m_shape.kind = PreviewShape::None;
            return;
        }
        QStringList names;
        for (const QString& c : keys + m_shape.setColumns)
            names << sqlName(c);
        columns = names.join(u',');
    }
    // The reference, WHERE and ORDER BY/LIMIT go into a derived table so that the cap applies on
    // top of the statement's own LIMIT. An UPDATE reads only the key and assigned columns; a
    // DELETE reads whole rows.
    QString sql = QStringLiteral("SELECT * FROM (SELECT ") + columns + QStringLiteral(" FROM ") + m_shape.reference;
    if (!m_shape.where.isEmpty())
        sql += QStringLiteral(" WHERE ") + m_shape.where;
    if (!m_shape.orderLimit.isEmpty())
        sql += u' ' + m_shape.orderLimit;
    sql += QStringLiteral(") AS tvx_preview LIMIT ") + QString::number(m_cap);
    ResultSet rs;
    try {
        rs = m_connection.select(sql);
    } catch (const DbError& e) {
        fail(QStringLiteral("baris sebelum"), e.message());
        return;
    }
    const QList<int> order = keyFirst(rs.columns, keys);
    for (int i : order)
        m_current.columns << rs.columns.at(i);
    // keyFirst has already placed the key columns first, so the first keyColumns shown columns are
    // exactly the key.
    m_current.keyColumns = int(std::count_if(rs.columns.cbegin(), rs.columns.cend(),
                                             [&keys](const QString& c) { return containsName(keys, c); }));
    for (const QVariantList& row : rs.rows) {
        const QVariantList shown = reordered(row, order);
        m_current.rows << PreviewRow{cellTexts(shown), {}};
        // m_keys keeps the raw key values, not the cellTexts form, in the same order as the rows,
        // so afterUpdate can pair them by index.
        if (m_shape.kind == PreviewShape::Update)
            m_keys << shown.mid(0, m_current.keyColumns);
    }
}

bool RowPreviewRecorder::beforeInsert(const QStringList& keys)
{
    // The rows come from running the statement itself with RETURNING, undone
    // at once: only the server knows what an INSERT ... SELECT or a default
    // writes.
    const ExecResult mark = m_connection.execute(QStringLiteral("SAVEPOINT tvx_preview"));
    if (!mark.ok) {
        fail(QStringLiteral("savepoint"), mark.errorMessage);
        return true;
    }
    ResultSet rs;
    QString error;
    try {
        // The statement runs for real inside the savepoint. Its error is kept rather than returned
        // so that the rollback always happens first.
        rs = m_connection.select(m_shape.text + QStringLiteral(" RETURNING *"));
    } catch (const DbError& e) {
        error = e.message();
    }
    const ExecResult undone = m_connection.execute(QStringLiteral("ROLLBACK TO SAVEPOINT tvx_preview"));
    // A false return is the only outcome that stops the dry run; a failed RETURNING select after a
    // good rollback only leaves a note.
    if (!undone.ok || !m_connection.inTransaction())
        return false; // what the statement then finds is no longer what it would find
    if (!error.isEmpty()) {
        fail(QStringLiteral("baris baru"), error);
        return true;
    }
    const QList<int> order = keyFirst(rs.columns, keys);
    for (int i : order)
        m_current.columns << rs.columns.at(i);
    m_current.keyColumns = int(std::count_if(rs.columns.cbegin(), rs.columns.cend(),
                                             [&keys](const QString& c) { return containsName(keys, c); }));
    for (qsizetype r = 0; r < rs.rows.size() && r < m_cap; ++r)
        m_current.rows << PreviewRow{{}, cellTexts(reordered(rs.rows.at(r), order))};
    return true;
}

void RowPreviewRecorder::afterUpdate()
{
    const int keys = m_current.keyColumns;
    QStringList names;
    for (const QString& c : std::as_const(m_current.columns))
        names << sqlName(c);
    QStringList tuples;
    for (const QVariantList& key : std::as_const(m_keys))
        tuples << (keys == 1 ? keyOf(key, 1) : u'(' + keyOf(key, keys) + u')');
    const QString keyList = keys == 1 ? names.first() : u'(' + names.mid(0, keys).join(u',') + u')';
    ResultSet rs;
    try {
        rs = m_connection.select(QStringLiteral("SELECT ") + names.join(u',') + QStringLiteral(" FROM ") +
                                 sqlName(m_schema) + u'.' + sqlName(m_shape.name) + QStringLiteral(" WHERE ") +
                                 keyList + QStringLiteral(" IN (") + tuples.join(u',') + u')');
    } catch (const DbError& e) {
        fail(QStringLiteral("baris sesudah"), e.message());
        return;
    }
    // Rows are matched by their key literal text, built the same way from raw values before and
    // after. A row that is not found again is dropped.
    QHash<QString, QVariantList> after;
    for (const QVariantList& row : rs.rows)
        after.insert(keyOf(row, keys), cellTexts(row));
    // Rows the statement left as they were are not among those it changes.
    QList<PreviewRow> changed;
    for (qsizetype i = 0; i < m_current.rows.size(); ++i) {
        PreviewRow row = m_current.rows.at(i);
        row.after = after.value(keyOf(m_keys.at(i), keys));
        // Both sides are cellTexts of the same columns in the same order, so equal lists mean the
        // UPDATE left the row as it was.
        if (!row.after.isEmpty() && row.after != row.before)
            changed << row;
    }
    m_current.rows = changed;
}

void RowPreviewRecorder::after(qint64 rows)
{
    m_current.count = rows;
    // An empty key list means no rows were read before: none matched, there was no key, or the
    // read failed. In that case there is nothing to reread.
    if (m_shape.kind == PreviewShape::Update && !m_keys.isEmpty())
        afterUpdate();
    m_preview.statements << m_current;
}

} // namespace tvx
