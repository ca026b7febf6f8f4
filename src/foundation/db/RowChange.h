#pragma once

#include "Field.h"

#include <QList>
#include <QVariantList>

namespace tvx {

// A row about to be posted into, or deleted from, a query's cached updates.
// The before-post and before-delete hooks receive it; the change
// composition of the support table reads state, fields, old and new values.
struct RowChange {
    enum Kind { Insert, Edit, Delete };

    Kind kind = Edit;
    int row = -1; // visible row of the query
    QList<FieldInfo> fields;
    // As the server read them; all NULL when a new row is first posted; the
    // values it was posted with when a new row is edited or deleted later.
    QVariantList oldValues;
    QVariantList newValues; // the values being posted (equal to old for a delete)

    // Old and new differ: NULL equals NULL and differs from every value,
    // anything else compares by value.
    bool changed(int field) const;
};

bool SameValue(const QVariant& a, const QVariant& b);

} // namespace tvx
