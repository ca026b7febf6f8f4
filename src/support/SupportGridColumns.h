#pragma once

#include <QString>

namespace tvx {

class DataGrid;

// The support grid's column caption: the lower-cased field name, marked
// " (Key)" when it occurs in the key list.
QString SupportColumnCaption(const QString& fieldName, const QString& keyList);

// Rebuilds the columns of the support grid from its query's fields:
// captions, dates as "yyyy-MM-dd" (with "HH:mm:ss" for date-times), widths
// from the caption (at least its text + 10 pixels) and the first rows (at
// most 250 pixels), centred headers.
void SetupSupportColumns(DataGrid& grid, const QString& keyList);

} // namespace tvx
