/*
 * Turns a change's row preview into stored JSON, reads it back with shape checks, fingerprints it,
 * and lays it out as one table for the approver. Both the JSON and the hash keep NULL apart from
 * text: JSON uses null, and the hash prefixes "N" or "V". PreviewFromJson builds into a local and
 * assigns the output only when every statement parses. PreviewTableOf merges the columns of all
 * statements by name and fills each row through a per-statement position map.
 */
#include "RowPreview.h"

#include "foundation/config/InstallSettings.h"
#include "foundation/config/Session.h"
#include "foundation/util/ChangeHash.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

namespace tvx {
namespace {

// A cell: "N" for NULL, "V" + its text otherwise, so NULL and the text
// "NULL" differ.
void cellField(QByteArray& out, const QVariant& cell)
{
    AppendField(out, cell.isNull() ? QByteArrayLiteral("N") : 'V' + cell.toString().toUtf8());
}

void cellsField(QByteArray& out, const QVariantList& cells)
{
    // The cell count goes before the cells, so lists that would concatenate to the same bytes
    // still hash differently, for example an empty before followed by a longer after.
    AppendField(out, QByteArray::number(cells.size()));
    for (const QVariant& c : cells)
        cellField(out, c);
}

QJsonArray cellsJson(const QVariantList& cells)
{
    QJsonArray out;
    for (const QVariant& c : cells)
        out.append(c.isNull() ? QJsonValue(QJsonValue::Null) : QJsonValue(c.toString()));
    return out;
}

bool cellsOf(const QJsonValue& value, QVariantList* cells)
{
    if (!value.isArray())
        return false;
    for (const QJsonValue& c : value.toArray()) {
        // A cell that is neither null nor a string, such as a number or an object, rejects the
        // whole preview. Cells already appended are thrown away along with the caller's local
        // copy.
        if (c.isNull())
            cells->append(QVariant());
        else if (c.isString())
            cells->append(c.toString());
        else
            return false;
    }
    return true;
}

} // namespace

int PreviewRowLimit()
{
    const QString key = QStringLiteral("PreviewRowLimit");
    bool ok = false;
    const int rows = InstallValue(Var().IniFileName, key).trimmed().toInt(&ok);
    // An unset, non-numeric, zero or negative setting falls back to the installation default.
    return ok && rows > 0 ? rows : InstallDefault(key).toInt();
}

QByteArray PreviewToJson(const ChangePreview& preview)
{
    QJsonArray statements;
    for (const StatementPreview& s : preview.statements) {
        QJsonArray rows;
        for (const PreviewRow& r : s.rows)
            rows.append(QJsonObject{{QStringLiteral("before"), cellsJson(r.before)},
                                    {QStringLiteral("after"), cellsJson(r.after)}});
        statements.append(QJsonObject{{QStringLiteral("statement"), s.statement},
                                      {QStringLiteral("verb"), s.verb},
                                      {QStringLiteral("table"), s.table},
                                      {QStringLiteral("columns"), QJsonArray::fromStringList(s.columns)},
                                      {QStringLiteral("key_columns"), s.keyColumns},
                                      {QStringLiteral("count"), QString::number(s.count)},
                                      {QStringLiteral("note"), s.note},
                                      {QStringLiteral("rows"), rows}});
    }
    return QJsonDocument(QJsonObject{{QStringLiteral("statements"), statements}}).toJson(QJsonDocument::Compact);
}

bool PreviewFromJson(const QByteArray& json, ChangePreview* preview)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return false;
    ChangePreview out;
    // A missing or non-array "statements" yields an empty preview, and that still counts as
    // success.
    for (const QJsonValue& v : doc.object().value(QStringLiteral("statements")).toArray()) {
        const QJsonObject o = v.toObject();
        StatementPreview s;
        bool countOk = false;
        s.statement = o.value(QStringLiteral("statement")).toInt();
        s.verb = o.value(QStringLiteral("verb")).toString();
        s.table = o.value(QStringLiteral("table")).toString();
        for (const QJsonValue& c : o.value(QStringLiteral("columns")).toArray())
            s.columns << c.toString();
        s.keyColumns = o.value(QStringLiteral("key_columns")).toInt();
        s.count = o.value(QStringLiteral("count")).toString().toLongLong(&countOk);
        s.note = o.value(QStringLiteral("note")).toString();
        // Only a missing count string or rows array rejects the text; any other missing member
        // just takes an empty or zero value.
        if (!countOk || !o.value(QStringLiteral("rows")).isArray())
            return false;
        for (const QJsonValue& r : o.value(QStringLiteral("rows")).toArray()) {
            PreviewRow row;
            if (!cellsOf(r.toObject().value(QStringLiteral("before")), &row.before) ||
                !cellsOf(r.toObject().value(QStringLiteral("after")), &row.after))
                return false;
            // An empty side is allowed, since INSERT rows have no before and DELETE rows no after;
            // a side that is present must have exactly one cell per column.
            if ((!row.before.isEmpty() && row.before.size() != s.columns.size()) ||
                (!row.after.isEmpty() && row.after.size() != s.columns.size()))
                return false;
            s.rows << row;
        }
        out.statements << s;
    }
    *preview = out;
    return true;
}

QString PreviewHash(const QString& changeHash, const ChangePreview& preview)
{
    QByteArray out;
    // Every part of each statement goes in, in a fixed order and with counts before the column and
    // row lists, so editing the preview or pairing it with another change hash changes the digest.
    AppendField(out, QByteArrayLiteral("tvx-preview-1"));
    AppendField(out, changeHash.toUtf8());
    AppendField(out, QByteArray::number(preview.statements.size()));
    for (const StatementPreview& s : preview.statements) {
        AppendField(out, QByteArray::number(s.statement));
        AppendField(out, s.verb.toUtf8());
        AppendField(out, s.table.toUtf8());
        AppendField(out, QByteArray::number(s.columns.size()));
        for (const QString& c : s.columns)
            AppendField(out, c.toUtf8());
        AppendField(out, QByteArray::number(s.keyColumns));
        AppendField(out, QByteArray::number(s.count));
        AppendField(out, s.note.toUtf8());
        AppendField(out, QByteArray::number(s.rows.size()));
        for (const PreviewRow& r : s.rows) {
            cellsField(out, r.before);
            cellsField(out, r.after);
        }
    }
    return QString::fromLatin1(QCryptographicHash::hash(out, QCryptographicHash::Sha256).toHex());
}

QString PreviewCellText(const QVariant& cell) { return cell.isNull() ? QStringLiteral("NULL") : cell.toString(); }

PreviewTable PreviewTableOf(const ChangePreview& preview)
{
    const QLocale numbers(QLocale::English); // "#,#0"
    PreviewTable out;
    out.columns = {QStringLiteral("Statement"), QStringLiteral("Table"), QStringLiteral("Aksi")};
    const qsizetype fixed = out.columns.size();
    for (const StatementPreview& s : preview.statements) {
        QList<qsizetype> at;
        for (const QString& c : s.columns) {
            // The search starts after the three fixed headers, so a data column named "Table" gets
            // its own column. A name repeated across statements (same case) reuses its first
            // column, and at maps each statement column to its table column.
            qsizetype i = out.columns.indexOf(c, fixed);
            if (i < 0) {
                i = out.columns.size();
                out.columns << c;
            }
            at << i;
        }
        for (const PreviewRow& r : s.rows) {
            QStringList cells(out.columns.size());
            cells[0] = QString::number(s.statement);
            cells[1] = s.table;
            cells[2] = s.verb;
            for (qsizetype c = 0; c < at.size(); ++c) {
                const QVariant before = r.before.value(c);
                const QVariant after = r.after.value(c);
                // Examples: a DELETE row (no after) shows the old value; an INSERT row (no before)
                // or an unchanged UPDATE cell shows the new one; an UPDATE cell that goes from 5
                // to 7 shows "5 >> 7". value(c) gives a null QVariant past the end of the list.
                if (r.after.isEmpty())
                    cells[at.at(c)] = PreviewCellText(before);
                else if (r.before.isEmpty() || before == after)
                    cells[at.at(c)] = PreviewCellText(after);
                else
                    cells[at.at(c)] = PreviewCellText(before) + QStringLiteral(" >> ") + PreviewCellText(after);
            }
            out.rows << cells;
        }
        QString line = QStringLiteral("Statement ") + QString::number(s.statement) + QStringLiteral(" (") + s.verb +
                       (s.table.isEmpty() ? QString() : u' ' + s.table) + QStringLiteral("): ") +
                       numbers.toString(s.count) + QStringLiteral(" baris");
        // The shown count is added only for a table with rows and no note, and only when fewer
        // rows were kept than the count: 1200 affected with 1000 kept reads "1,200 baris,
        // ditampilkan 1,000".
        if (!s.table.isEmpty() && s.note.isEmpty() && s.capped())
            line += QStringLiteral(", ditampilkan ") + numbers.toString(qint64(s.rows.size()));
        if (!s.note.isEmpty())
            line += QStringLiteral("; ") + s.note;
        out.lines << line;
    }
    // Rows of statements read before the columns of later ones were known.
    for (QStringList& row : out.rows)
        row.resize(out.columns.size());
    return out;
}

} // namespace tvx
