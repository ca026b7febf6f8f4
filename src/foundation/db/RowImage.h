#pragma once

#include "Field.h"

#include <QList>
#include <QString>
#include <QVariant>

// A changed row as values: the columns of the row with their old and new
// values, and the statement of a composed change that writes it. The
// support table composes them; the change history keeps them.
namespace tvx {

enum class FieldClass { Date, DateTime, Other };

// How a text column keeps a value, where it keeps less than what was written.
enum class ColumnStore {
    Exact,
    PaddedChar, // CHAR: trailing blanks are not kept
    Enum,       // one of the column's members, found without case unless binary
    Set,        // members in the column's order, each once
};

struct ChangeField {
    QString name;
    FieldClass type = FieldClass::Other;
    QVariant oldValue; // as read from the server; null for a new row
    QVariant newValue; // as the grid holds it now
    // How values are written in the script: numbers bare, bytes in hex,
    // BIT as b'...', everything else quoted.
    FieldKind kind = FieldKind::Text;
    bool bit = false;
    bool singleFloat = false; // FLOAT (not DOUBLE): compared at its own precision
    // Decimals the column keeps: the scale of a DECIMAL or fixed FLOAT,
    // the fractional digits of a time; -1 when unknown.
    int scale = -1;
    ColumnStore store = ColumnStore::Exact;
    bool binaryCollation = false;
};

// One statement of a composed change as values, not text: what the change
// history keeps as its before-image (the fields' old values are those the
// statement's guards require) and what an undo is composed from.
struct RowImage {
    enum Action { Insert, Update, Delete };
    Action action = Update;
    QString table;             // "db.table"
    QString keyList;           // lower-case key columns joined by ","
    int statement = 0;         // index in the composed change's statements
    QList<ChangeField> fields; // every field of the row, old and new values
};

} // namespace tvx
