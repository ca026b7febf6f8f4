#pragma once

#include "Tfr_new_template.h"

#include "GridFilterModel.h"
#include "db/Query.h"

#include <QList>
#include <QPair>
#include <QString>

class QLabel;
class QSpinBox;
class QTimer;

namespace tvx {

class Connection;
class DataGrid;

// The server a grid screen reads from. Screens on another installation
// own a BprLink and point their query at it themselves.
enum class ConnectionRole { Core, Surrounding, Testing };

// One column of a grid screen, by the query's field name.
struct GridScreenColumn {
    QString field{};
    QString title{};  // empty: the field's own name
    QString format{}; // "#,#0.00", "#,#0", "dd/MM/yyyy", "dd/MM/yyyy HH:mm:ss"
    int width = 0;    // 0: fitted to the title and the first rows
    FooterKind footer = FooterKind::None;
    QString footerText{};   // for FooterKind::Text
    bool progress = false;  // a progress bar from 0 to progressMax
    double progressMax = 100;
};

// What a grid screen is: most monitors and look-ups are this definition
// plus their own handlers.
struct GridScreenDefinition {
    QString caption;   // the screen's own caption (the menu may give another)
    QString queryName; // the dataset's component name, e.g. "MyQMasterEvent"
    ConnectionRole connection = ConnectionRole::Core;
    QString sql; // template with &MACRO references
    QList<QPair<QString, QString>> macros; // values set once at creation
    Query::FetchMode fetchMode = Query::FetchMode::All;
    // Columns in grid order. Listed: only these are shown, in this order;
    // empty: every field under its own name.
    QList<GridScreenColumn> columns;
    bool frozenFirstColumn = false;
    bool filterRow = true;
    bool searchPanel = false;
    // Self-refresh every refreshSeconds (0: none); with refreshSpinBox the
    // footer offers "Refresh (detik)" to change the interval, 0 stopping it.
    int refreshSeconds = 0;
    bool refreshSpinBox = false;
    // Monitors hide the base form's "Batal" and "Keluar".
    bool cancelAndCloseButtons = false;
};

// A screen that shows one query in the program's data grid: the query on
// the chosen connection, the columns with their titles, formats and
// footers, "Refresh", an optional refresh timer (paused while its query
// runs) and a row of inputs above the grid for the screen's own filters.
// A refresh keeps the user's place: current row, sort, filters and scroll.
// A failing query shows the server's message as a warning.
class GridScreen : public Tfr_new_template {
    Q_OBJECT
public:
    explicit GridScreen(GridScreenDefinition definition, QWidget* parent = nullptr);
    ~GridScreen() override;

    const GridScreenDefinition& Definition() const { return m_definition; }
    Query& Dataset() { return m_query; }
    Connection& DatasetConnection() const;

    // A row above the grid for the screen's own inputs (hidden while empty).
    QWidget* PanelFilter;
    DataGrid* Grid;
    QTimer* RefreshTimer;
    QSpinBox* RefreshSeconds = nullptr; // with refreshSpinBox only

    // Adds a labelled input to the filter row.
    void AddFilter(const QString& label, QWidget* input);

public slots:
    void FormShow() override;
    virtual void btlb_RefreshClick();
    virtual void RefreshTimerTimer();
    // Opens the query, or refreshes it where it is open. False on failure
    // (after the warning).
    bool OpenOrRefresh();

protected:
    // Sets the macros that depend on the screen's inputs; runs before
    // every open and refresh.
    virtual void PrepareQuery() {}
    // After every successful open or refresh.
    virtual void QueryOpened() {}

private:
    void applyColumns();
    void setRefreshSeconds(int seconds);

    GridScreenDefinition m_definition;
    Query m_query;
    bool m_columnsApplied = false;
};

} // namespace tvx
