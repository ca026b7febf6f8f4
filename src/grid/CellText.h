#pragma once

#include <QString>
#include <QVariant>

#include <functional>

namespace tvx {

struct GridColumn;

// The text a grid cell shows (column null: a column without settings):
// nothing for a check-box column, the value under the column's display
// format, dates in the program's display format (a date-time with its
// time unless it is midnight), otherwise ownText(), the text the rows'
// source itself gives the value.
QString ShownText(const GridColumn* column, const QVariant& value, const std::function<QString()>& ownText);

// Whether a raw value counts as ticked in a check-box column: the
// column's checked value, or one of 1, Y, T, TRUE, YA (no case).
bool IsChecked(const GridColumn& column, const QVariant& value);

// The caption of a group row: "title: value (count)", "(kosong)" for the
// empty value.
QString GroupCaption(const QString& title, const QString& value, int count);

} // namespace tvx
