#pragma once

#include "GridFilterModel.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

class QAbstractItemModel;
class QComboBox;
class QLineEdit;
class QTableView;

namespace tvx {

class BusyStrip;
class GridExportActions;
class GridFooter;
class GridTableView;
class Query;
class QueryModel;

// The program's data grid over any table model (a Query's model in the
// screens): read-only or editable; clicking a title sorts the loaded rows;
// a filter row under the titles and a search panel filter them locally;
// footer cells with the count or sum of the shown rows; progress-bar and
// check-box cells; an optional frozen first column; row numbers; grouping
// of the rows by a column's values; display formats
// "#,#0.00", "#,#0", "dd/MM/yyyy" per column; a context menu that copies
// the selected cells and exports the shown rows to Excel and CSV.
class DataGrid : public QWidget {
    Q_OBJECT
public:
    explicit DataGrid(QWidget* parent = nullptr);

    void setModel(QAbstractItemModel* model);
    QAbstractItemModel* sourceModel() const;
    // Shows a query through the grid model adapter. The query's current row
    // follows the grid's and the grid's follows the query's; an editable
    // grid edits into the query's cached updates. A query destroyed before
    // the grid leaves it empty (query() is then null).
    void setQuery(Query* query);
    Query* query() const;
    QueryModel* queryModel() const { return m_queryModel; }
    GridFilterModel* filterModel() const { return m_filter; }
    GridTableView* view() const { return m_view; }
    // Copy and the exports of the context menu.
    GridExportActions* exportActions() const { return m_exportActions; }

    // Column by its title (source title, no case); -1 when absent.
    int columnOf(const QString& title) const;
    void setColumnTitle(int col, const QString& title);
    void setColumnFormat(int col, const QString& format);
    void setColumnWidth(int col, int width);
    void setColumnVisible(int col, bool visible);
    void setCheckColumn(int col, const QVariant& checkedValue = 1, const QVariant& uncheckedValue = 0);
    void setProgressColumn(int col, double maximum = 100);
    void setFooter(int col, FooterKind kind, const QString& text = QString());
    QString footerText(int col) const;

    bool isReadOnly() const { return m_filter->isReadOnly(); }
    void setReadOnly(bool readOnly);
    void setFrozenFirstColumn(bool frozen);
    void setFilterRowVisible(bool visible);
    void setSearchPanelVisible(bool visible);
    // A bar above the grid where the user picks a column to group the rows
    // by (group rows with the value and count, collapsed and expanded by a
    // click); groupByColumn does the same from code, -1 ending it.
    void setGroupingEnabled(bool enabled);
    bool isGroupingEnabled() const { return !m_groupPanel->isHidden(); }
    void groupByColumn(int col);
    QComboBox* groupChoice() const { return m_groupChoice; }
    QLineEdit* searchEdit() const { return m_search; }
    void setSearchText(const QString& text);
    void setColumnFilter(int col, const QString& filter);
    void sortByColumn(int col, Qt::SortOrder order);

    // Drop-downs of values in the filter row (see FilterHeader).
    void setFilterValueList(std::function<QStringList(int col)> list);

    // Reads the query again (opens it when closed) and keeps the user's
    // place: the current row (the row with the same keyField value, or the
    // same position without a key), sort, filters and scroll. Throws
    // DbError; the query is then closed.
    void refreshKeepingPlace(const QString& keyField = QString());
    // The same in the background: returns at once, the grid keeps its rows
    // and shows a strip with the seconds and "Batal" while the query is
    // busy; the place is kept as the new rows come in. The query's done()
    // tells the outcome (a failed refresh keeps the old rows).
    void startRefreshKeepingPlace(const QString& keyField = QString());
    // The strip shown while the query reads in the background.
    BusyStrip* busyStrip() const { return m_busyStrip; }

    // Rows shown after filtering (group rows not counted).
    int rowCount() const;
    // The source row of the current row, -1 when none.
    int currentSourceRow() const;
    void setCurrentSourceRow(int row);
    // Source row of a shown row (-1 for a group row).
    int sourceRow(int shownRow) const;
    // Widths from the titles and the first rows (not all rows: stays quick).
    void fitColumns(int sampleRows = 200);

signals:
    void currentSourceRowChanged(int row);
    void sourceRowActivated(int row);

private:
    void scheduleFooter();
    void updateFooter();
    void watchSelection();
    void followQuery();
    void fillGroupChoice();
    void queryBusyChanged(bool busy);

    GridFilterModel* m_filter;
    QWidget* m_searchPanel;
    QLineEdit* m_search;
    QWidget* m_groupPanel;
    QComboBox* m_groupChoice;
    GridTableView* m_view;
    GridFooter* m_footer;
    GridExportActions* m_exportActions = nullptr;
    QTimer m_footerTimer;
    QTimer m_searchTimer;
    QPointer<Query> m_query;
    QueryModel* m_queryModel = nullptr;
    BusyStrip* m_busyStrip = nullptr;
    bool m_syncing = false;
};

} // namespace tvx
