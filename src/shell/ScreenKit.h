#pragma once

#include <QString>

class QPushButton;
class QWidget;

namespace tvx {

class DataGrid;
class Query;

// A push button as every form of the program makes it: named, with its
// hint (none when empty), and never the dialog's default button: Enter
// moves between controls, it does not press a button.
QPushButton* MakeButton(const QString& name, const QString& caption, const QString& hint = QString(),
                        QWidget* parent = nullptr);

// How a grid of a screen behaves; a screen with several grids makes each
// with MakeGridPanel and gives it its columns with ApplyGridColumns at the
// first read (GridScreen does both for its one grid).
struct GridPanelOptions {
    bool filterRow = true;
    bool searchPanel = false;
    bool frozenFirstColumn = false;
    bool selectRows = false; // the whole row is the selection
};

// The program's data grid showing a dataset, read-only, named for the
// tests and the user's layouts.
DataGrid* MakeGridPanel(const QString& name, Query& query, const GridPanelOptions& options = {},
                        QWidget* parent = nullptr);

} // namespace tvx
