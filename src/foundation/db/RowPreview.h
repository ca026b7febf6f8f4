#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

// The rows a change touches, as its dry run saw them: per data-changing
// statement the table, the columns shown (the primary key first), each row
// before and after the statement, and the statement's full row count. The
// approver reads it beside the statements; it travels with the request,
// bound to the change's fingerprint. No widget is involved.
namespace tvx {

// One row of a statement: a cell is its value as text, or a null QVariant
// for NULL. before is empty for a row an INSERT/REPLACE writes, after is
// empty for a row a DELETE removes.
struct PreviewRow {
    QVariantList before;
    QVariantList after;
    bool operator==(const PreviewRow&) const = default;
};

struct StatementPreview {
    int statement = 0; // 1-based position in the change
    QString verb;      // "UPDATE", "DELETE", "INSERT", "REPLACE"
    QString table;     // "db.table"; empty when no rows are shown
    QStringList columns;
    int keyColumns = 0;     // the first keyColumns columns are the primary key
    QList<PreviewRow> rows; // at most the cap
    qint64 count = 0;       // the rows the statement affected in the dry run
    QString note;           // why no rows are shown (or why some are missing)
    bool capped() const { return rows.size() < count; }
    bool operator==(const StatementPreview&) const = default;
};

struct ChangePreview {
    QList<StatementPreview> statements;
    bool isEmpty() const { return statements.isEmpty(); }
    bool operator==(const ChangePreview&) const = default;
};

// Rows shown per statement at most ("PreviewRowLimit" of the installation;
// not a positive number: its default, 1,000).
int PreviewRowLimit();

// The stored form (JSON) and back; false when the text is not one.
QByteArray PreviewToJson(const ChangePreview& preview);
bool PreviewFromJson(const QByteArray& json, ChangePreview* preview);

// The preview's fingerprint, bound to the change's: SHA-256 (lower-case
// hex) over a length-prefixed encoding of the change hash and every part
// of the preview, so a preview moved to another change or altered after
// sending no longer matches what the request states.
QString PreviewHash(const QString& changeHash, const ChangePreview& preview);

// A cell as the approver reads it: "NULL" for NULL.
QString PreviewCellText(const QVariant& cell);

// The preview as one table for the approver's grid: "Statement", "Table",
// "Aksi", then every column of the statements (in order of appearance,
// one column per name). An UPDATE's changed cell reads "old >> new", its
// key and unchanged cells the value; a DELETE's cells the value removed;
// an INSERT's the value written. lines: one sentence per statement with
// its count, the rows shown when fewer, and its note.
struct PreviewTable {
    QStringList columns;
    QList<QStringList> rows;
    QStringList lines;
};
PreviewTable PreviewTableOf(const ChangePreview& preview);

} // namespace tvx
