#pragma once

#include <QList>
#include <QModelIndexList>
#include <QString>

#include <functional>

class QAbstractItemModel;

namespace tvx {

class ExportSink;

// One column of an export, in the order it is written.
struct ExportColumn {
    int column = 0;     // column of the model
    QString title;      // header text
    QString format;     // the grid's display format ("#,#0.00", "dd/MM/yyyy"), may be empty
    bool check = false; // a check-box column: its stored value is copied, not the empty text
};

struct ExportResult {
    enum Status { Done, Cancelled, Failed };
    Status status = Done;
    QString error;          // why it failed
    int truncatedTexts = 0; // Excel texts cut to the 32,767 characters a cell holds
    bool ok() const { return status == Done; }
};

// Told the rows written so far and the total; returns false to stop.
using ExportProgress = std::function<bool(int done, int total)>;

// Writes the rows of a table model (a grid's filter model: the shown rows in
// their shown order) and a chosen list of columns to a file. Each value is
// written by its type: numbers as numbers, dates and times as such, NULL as
// an empty cell, text as text even when it looks like a number. A file is
// written under a temporary name beside the target and renamed only when
// complete, so a failed or cancelled export leaves whatever was there before.
// Widget-free: the grid's menu and progress dialog sit on top of it.
class GridExport {
public:
    GridExport(const QAbstractItemModel& model, QList<ExportColumn> columns);

    // Called every few hundred rows and once at the end.
    void setProgress(ExportProgress progress) { m_progress = std::move(progress); }
    // Rows per worksheet, the header row not counted; more rows continue on
    // further worksheets. Excel's limit unless a test sets it smaller.
    void setMaxSheetRows(int rows) { m_maxSheetRows = rows; }

    ExportResult writeCsv(const QString& path) const;
    ExportResult writeXlsx(const QString& path) const;

    // The cells of a selection as tab-separated text for the clipboard: rows
    // in model order, the given columns that hold a selected cell in their
    // given order, each cell's display text.
    static QString selectionText(const QAbstractItemModel& model, const QModelIndexList& selected,
                                 const QList<ExportColumn>& columns);

private:
    ExportResult writeRows(const QString& path, ExportSink& sink) const;

    const QAbstractItemModel& m_model;
    QList<ExportColumn> m_columns;
    ExportProgress m_progress;
    int m_maxSheetRows;
};

} // namespace tvx
