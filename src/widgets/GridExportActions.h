#pragma once

#include "GridExport.h"

#include <QObject>

class QAbstractItemView;
class QAction;
class QPoint;

namespace tvx {

class DataGrid;

// A grid's "Copy", "Export to Excel" and "Export to CSV": in the context
// menu of the cells (right click, the menu key or Shift+F10), Copy also on
// Ctrl+C. Copy puts the selected cells on the clipboard as tab-separated
// text; an export asks for the file name (a file dialog shown through
// ExecModal) and writes the rows and columns the grid shows, with a
// progress dialog that can cancel when there are many rows.
class GridExportActions : public QObject {
    Q_OBJECT
public:
    // Rows above which an export shows its progress.
    static constexpr int kProgressRows = 20000;

    explicit GridExportActions(DataGrid* grid);

    QAction* copyAction() const { return m_copy; }
    QAction* excelAction() const { return m_excel; }
    QAction* csvAction() const { return m_csv; }

    // The grid's columns in their shown order, hidden ones left out.
    QList<ExportColumn> shownColumns() const;

public slots:
    void copySelection();
    void exportToExcel();
    void exportToCsv();
    // Enables the actions that have something to work on.
    void updateActions();
    // Gives the cells of another view over the grid (the frozen first
    // column) the same menu; nullptr does nothing.
    void attachMenu(QAbstractItemView* cells);

private:
    enum class Format { Excel, Csv };
    void exportAs(Format format);
    QString askFileName(Format format) const;
    // Pops the menu up at a point of the screen.
    void showMenu(const QPoint& globalPos);

    DataGrid* m_grid;
    QAction* m_copy;
    QAction* m_excel;
    QAction* m_csv;
};

} // namespace tvx
