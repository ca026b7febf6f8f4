#pragma once

#include "Tfr_new_template.h"

#include "foundation/db/Query.h"
#include "widgets/GridFilterModel.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

class QLabel;
class QPushButton;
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
    QString footerText{};  // for FooterKind::Text
    bool progress = false; // a progress bar from 0 to progressMax
    double progressMax = 100;
    // A check box ticked where the value is checkedValue.
    bool checkBox = false;
    QVariant checkedValue = 1;
    QVariant uncheckedValue = 0;
};

// What a grid screen is: most monitors and look-ups are this definition
// plus their own handlers.
struct GridScreenDefinition {
    QString caption;   // the screen's own caption (the menu may give another)
    QString queryName; // the dataset's component name, e.g. "MyQMasterEvent"
    ConnectionRole connection = ConnectionRole::Core;
    QString sql;                           // template with &MACRO references
    QList<QPair<QString, QString>> macros; // values set once at creation
    Query::FetchMode fetchMode = Query::FetchMode::All;
    // Columns in grid order. Listed: only these are shown, in this order;
    // empty: every field under its own name.
    QList<GridScreenColumn> columns;
    // The field naming a row: a refresh keeps the current row on the row
    // with the same key even when rows moved (empty: the same position).
    QString keyField{};
    bool frozenFirstColumn = false;
    bool filterRow = true;
    bool searchPanel = false;
    // Self-refresh every refreshSeconds (0: none); with refreshSpinBox the
    // footer offers "Refresh (detik)" to change the interval, 0 stopping it.
    int refreshSeconds = 0;
    bool refreshSpinBox = false;
    // Monitors hide the base form's "Batal" and "Keluar".
    bool cancelAndCloseButtons = false;
    // A list to pick a row from: "Pilih" in the footer and activating a row
    // (double-click, Enter) close the screen with Tag 2, "Keluar" with Tag
    // 0; closing never asks. The caller shows it modally and reads the
    // dataset's current row.
    bool picker = false;
};

// Shows only the listed columns of the query in the grid, in their order,
// with their titles, formats, footers and widths (what a grid screen does
// at its first open; screens with a second grid use it for that one).
void ApplyGridColumns(DataGrid& grid, const Query& query, const QList<GridScreenColumn>& columns);

// A screen that shows one query in the program's data grid: the query on
// the chosen connection, the columns with their titles, formats and
// footers, "Refresh", an optional refresh timer and a row of inputs above
// the grid for the screen's own filters. A refresh keeps the user's place:
// current row, sort, filters and scroll. A failing query shows the
// server's message as a warning.
//
// The first show, "Refresh" and the timer read in the background
// (StartRefresh): the grid keeps its rows and shows a strip with the
// seconds and "Batal" meanwhile, and a tick while the last read still runs
// is skipped. OpenOrRefresh waits for the rows, for handlers that go on
// with them.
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
    QPushButton* PickButton = nullptr;  // "Pilih", with picker only

    // Adds a labelled input to the filter row.
    void AddFilter(const QString& label, QWidget* input);

public slots:
    void FormShow() override;
    virtual void btlb_RefreshClick();
    virtual void RefreshTimerTimer();
    // Picker mode: takes the current row (Tag 2) unless "Pilih" is hidden
    // or no row is current.
    void PickClick();
    void btlb_CloseClick() override;
    // Opens the query, or refreshes it where it is open. False on failure
    // (after the warning).
    bool OpenOrRefresh();
    // The same in the background; QueryOpened follows once the rows are in.
    void StartRefresh();

protected:
    // Sets the macros that depend on the screen's inputs; runs before
    // every open and refresh.
    virtual void PrepareQuery() {}
    // After every successful open or refresh.
    virtual void QueryOpened() {}

private:
    void setRefreshSeconds(int seconds);
    void queryReady();
    void backgroundDone(bool ok, const QString& message);

    GridScreenDefinition m_definition;
    Query m_query;
    bool m_columnsApplied = false;
};

} // namespace tvx
