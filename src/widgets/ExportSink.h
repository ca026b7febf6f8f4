#pragma once

#include "GridExport.h"

#include <QDate>
#include <QTime>
#include <QVariant>

#include <memory>
#include <vector>

namespace tvx {

// One value of an export, typed for the file formats.
struct ExportCell {
    enum Kind { Empty, Number, Date, DateTime, Time, Text };
    Kind kind = Empty;
    QString text;      // Number: plain digits with "." as the decimal point; Text: the text
    double number = 0; // Number
    int decimals = -1; // Number read from decimal text: its digits after the point
    QDate date;        // Date, DateTime
    QTime time;        // DateTime, Time
};

// The typed cell of a model value. fieldKind is the query field's FieldKind
// as int when the model tells it, -1 otherwise; format is the column's
// display format. Numbers are the numeric values and, in a column that has
// a numeric format or a numeric field, plain decimal text; a number of more
// than 15 significant digits stays text, as Excel would drop the rest.
// Dates are date values and, in a column with a date format, SQL date text.
ExportCell ExportCellOf(const QVariant& value, int fieldKind, const QString& format);

// A file format: receives the header and then the rows in order.
class ExportSink {
public:
    virtual ~ExportSink() = default;
    // Each returns an error text, empty on success.
    virtual QString open(const QString& path, const QList<ExportColumn>& columns) = 0;
    virtual QString writeRow(const std::vector<ExportCell>& cells) = 0;
    // Completes the file.
    virtual QString finish() = 0;
    // Drops an unfinished file's resources; the file itself is removed by the caller.
    virtual void abandon() = 0;
    int truncatedTexts = 0;
};

std::unique_ptr<ExportSink> MakeCsvSink();
std::unique_ptr<ExportSink> MakeXlsxSink(int maxSheetRows);

} // namespace tvx
