/*
 * Makes the buttons and read-only data grids the program's forms use; each widget is new and owned
 * by the given parent, or by the caller when the parent is null.
 */
#include "ScreenKit.h"

#include "foundation/db/Query.h"
#include "widgets/DataGrid.h"
#include "widgets/GridTableView.h"

#include <QPushButton>

namespace tvx {

QPushButton* MakeButton(const QString& name, const QString& caption, const QString& hint, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    if (!hint.isEmpty())
        b->setToolTip(hint);
    // With auto-default off, a focused button does not become the default, so Enter does not press
    // it.
    b->setAutoDefault(false);
    return b;
}

DataGrid* MakeGridPanel(const QString& name, Query& query, const GridPanelOptions& options, QWidget* parent)
{
    auto* grid = new DataGrid(parent);
    grid->setObjectName(name);
    grid->setReadOnly(true);
    grid->setFilterRowVisible(options.filterRow);
    grid->setSearchPanelVisible(options.searchPanel);
    grid->setFrozenFirstColumn(options.frozenFirstColumn);
    // Without selectRows the view keeps its own selection behaviour.
    if (options.selectRows)
        grid->view()->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setQuery(&query);
    return grid;
}

} // namespace tvx
