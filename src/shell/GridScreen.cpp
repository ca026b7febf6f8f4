/*
 * Builds a grid screen from a GridScreenDefinition: the constructor sets up the Query on the
 * chosen connection, the grid panel, the filter row, the footer buttons and the refresh timer.
 * Every read first calls PrepareQuery. It then either waits in refreshKeepingPlace (OpenOrRefresh)
 * or starts startRefreshKeepingPlace, whose end arrives through Query::done in backgroundDone.
 * Both paths end in queryReady, which applies the listed columns once, on the first active result,
 * and then calls QueryOpened. The timer and the spin box only decide when StartRefresh runs.
 */
#include "GridScreen.h"

#include "ScreenKit.h"

#include "foundation/db/Tdm_bpr1.h"
#include "foundation/util/Notices.h"
#include "widgets/DataGrid.h"
#include "widgets/GridTableView.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

namespace tvx {

GridScreen::GridScreen(GridScreenDefinition definition, QWidget* parent)
    : Tfr_new_template(parent),
      m_definition(std::move(definition))
{
    setWindowTitle(m_definition.caption);
    resize(1000, 600);

    m_query.setObjectName(m_definition.queryName);
    m_query.setConnection(&DatasetConnection());
    m_query.setSql(m_definition.sql);
    m_query.setFetchMode(m_definition.fetchMode);
    // Macros set here keep their values for the screen's life; values that depend on inputs belong
    // in PrepareQuery, which runs before each read.
    for (const auto& [name, value] : m_definition.macros)
        m_query.setMacro(name, value);

    PanelFilter = new QWidget(PanelContent);
    PanelFilter->setObjectName(QStringLiteral("PanelFilter"));
    auto* filters = new QHBoxLayout(PanelFilter);
    filters->setContentsMargins(0, 0, 0, 0);
    // The stretch stays last in the row, so AddFilter can always insert just before it and the
    // inputs stay packed to the left.
    filters->addStretch(1);
    PanelFilter->hide();

    Grid = MakeGridPanel(QStringLiteral("Grid"), m_query,
                         {.filterRow = m_definition.filterRow,
                          .searchPanel = m_definition.searchPanel,
                          .frozenFirstColumn = m_definition.frozenFirstColumn},
                         PanelContent);
    // Query::done reports the end of a background read started by StartRefresh, successful or not.
    connect(&m_query, &Query::done, this, &GridScreen::backgroundDone);

    auto* content = new QVBoxLayout(PanelContent);
    content->setContentsMargins(8, 8, 8, 8);
    content->addWidget(PanelFilter);
    content->addWidget(Grid, 1);

    btlb_Cancel->setVisible(m_definition.cancelAndCloseButtons);
    btlb_Close->setVisible(m_definition.cancelAndCloseButtons);
    connect(btlb_Refresh, &QPushButton::clicked, this, &GridScreen::btlb_RefreshClick);

    RefreshTimer = new QTimer(this);
    RefreshTimer->setObjectName(QStringLiteral("RefreshTimer"));
    connect(RefreshTimer, &QTimer::timeout, this, &GridScreen::RefreshTimerTimer);
    if (m_definition.refreshSpinBox) {
        // The spin box allows 0 to 3600 seconds; each change goes straight to setRefreshSeconds,
        // where 0 stops the timer.
        RefreshSeconds = AddFooterSpinBox(QStringLiteral("Refresh (detik)"), QStringLiteral("RefreshSeconds"), 0, 3600,
                                          m_definition.refreshSeconds);
        connect(RefreshSeconds, &QSpinBox::valueChanged, this, &GridScreen::setRefreshSeconds);
    }
    if (m_definition.picker) {
        setTag(0); // closing never asks
        btlb_Cancel->hide();
        PickButton = AddFooterButton(QStringLiteral("btlb_Pilih"), QStringLiteral("Pilih"));
        connect(PickButton, &QPushButton::clicked, this, &GridScreen::PickClick);
        // Activating a row takes the same path as "Pilih", with the same checks in PickClick.
        connect(Grid, &DataGrid::sourceRowActivated, this, &GridScreen::PickClick);
    }
}

// The timer is stopped before the members go, so no tick can call StartRefresh on a screen being
// destroyed.
GridScreen::~GridScreen() { RefreshTimer->stop(); }

Connection& GridScreen::DatasetConnection() const
{
    Tdm_bpr1& dm = CreateDataModule();
    switch (m_definition.connection) {
    case ConnectionRole::Surrounding:
        return dm.MyConSurrounding;
    case ConnectionRole::Testing:
        return dm.MyConTesting;
    case ConnectionRole::Core:
        break;
    }
    // Core, and any value not named in the switch, reads from MyCon2.
    return dm.MyCon2;
}

void GridScreen::AddFilter(const QString& label, QWidget* input)
{
    auto* row = static_cast<QHBoxLayout*>(PanelFilter->layout());
    // The last item is the stretch: the first call sees count 1 and inserts the label and input at
    // 0 and 1; the next call sees count 3 and inserts at 2.
    const int at = row->count() - 1; // before the stretch
    if (!label.isEmpty()) {
        auto* caption = new QLabel(label, PanelFilter);
        caption->setBuddy(input);
        row->insertWidget(at, caption);
        row->insertWidget(at + 1, input);
    } else {
        row->insertWidget(at, input);
    }
    input->setParent(PanelFilter);
    // The row stays hidden until its first input arrives.
    PanelFilter->show();
}

void GridScreen::FormShow()
{
    // The first read starts at once; the timer only adds later ticks, refreshSeconds × 1000 ms
    // apart.
    StartRefresh();
    setRefreshSeconds(m_definition.refreshSeconds);
}

void GridScreen::btlb_RefreshClick() { StartRefresh(); }

void GridScreen::PickClick()
{
    // A hidden button, a null one (no picker mode) or no current row leaves the screen open.
    if (!PickButton || PickButton->isHidden() || m_query.currentRow() < 0)
        return;
    // Tag 2 tells the modal caller that a row was picked; it then reads the dataset's current row.
    setTag(2);
    close();
}

void GridScreen::btlb_CloseClick()
{
    // In picker mode Tag 0 marks the close as "nothing picked" before the base class closes.
    if (m_definition.picker)
        setTag(0);
    Tfr_new_template::btlb_CloseClick();
}

// The pass never overlaps itself: a tick while the last read still runs is
// skipped.
void GridScreen::RefreshTimerTimer()
{
    if (!m_query.isBusy())
        StartRefresh();
}

bool GridScreen::OpenOrRefresh()
{
    // PrepareQuery sits inside the try, so its own DbError is reported like a failed read.
    try {
        PrepareQuery();
        Grid->refreshKeepingPlace(m_definition.keyField); // current row, sort, filters, scroll
    } catch (const DbError& e) {
        // A cancelled read shows no warning but still returns false.
        if (!e.isCancelled())
            ShowNotice(NoticeWarning, e.message());
        return false;
    }
    queryReady();
    return true;
}

void GridScreen::StartRefresh()
{
    try {
        PrepareQuery();
    } catch (const DbError& e) {
        if (!e.isCancelled())
            ShowNotice(NoticeWarning, e.message());
        return;
    }
    // Returns at once; the outcome arrives later in backgroundDone.
    Grid->startRefreshKeepingPlace(m_definition.keyField); // current row, sort, filters, scroll
}

void GridScreen::backgroundDone(bool ok, const QString& message)
{
    // Success goes on to queryReady; a failure shows its message unless the last outcome was a
    // cancel.
    if (ok)
        queryReady();
    else if (m_query.lastOutcome().kind != DbErrorKind::Cancelled)
        ShowNotice(NoticeWarning, message);
}

void GridScreen::queryReady()
{
    // A read that left the query inactive neither applies columns nor calls QueryOpened.
    if (!m_query.isActive())
        return;
    // The flag makes the columns apply only on the first active result, so later refreshes do not
    // apply them again.
    if (!m_columnsApplied) {
        m_columnsApplied = true;
        ApplyGridColumns(*Grid, m_query, m_definition.columns);
    }
    QueryOpened();
}

void ApplyGridColumns(DataGrid& grid, const Query& query, const QList<GridScreenColumn>& columns)
{
    // With a column list every field is hidden first and only listed ones come back; an empty list
    // leaves all fields visible.
    if (!columns.isEmpty()) {
        for (int c = 0; c < query.fieldCount(); ++c)
            grid.setColumnVisible(c, false);
    }
    QHeaderView* header = grid.view()->horizontalHeader();
    for (int i = 0; i < columns.size(); ++i) {
        const GridScreenColumn& column = columns.at(i);
        const int c = query.fieldIndex(column.field);
        if (c < 0)
            continue; // a server without that column: the rest still shows
        grid.setColumnVisible(c, true);
        // The visual place follows the list index: with fields a(0) and b(1) listed as [b, a], b
        // moves to place 0, then a to place 1.
        header->moveSection(header->visualIndex(c), i);
        if (!column.title.isEmpty())
            grid.setColumnTitle(c, column.title);
        if (!column.format.isEmpty())
            grid.setColumnFormat(c, column.format);
        if (column.progress)
            grid.setProgressColumn(c, column.progressMax);
        if (column.footer != FooterKind::None)
            grid.setFooter(c, column.footer, column.footerText);
    }
    // Fitting runs after titles and formats are set, and the explicit widths come after it so the
    // fitting cannot overwrite them.
    grid.fitColumns();
    for (const GridScreenColumn& column : columns) {
        const int c = query.fieldIndex(column.field);
        if (c >= 0 && column.width > 0)
            grid.setColumnWidth(c, column.width);
        if (c >= 0 && column.checkBox) // after the fitting, which measures the values
            grid.setCheckColumn(c, column.checkedValue, column.uncheckedValue);
    }
}

void GridScreen::setRefreshSeconds(int seconds)
{
    if (seconds > 0) {
        // Seconds become milliseconds: 30 gives an interval of 30000.
        RefreshTimer->setInterval(seconds * 1000);
        RefreshTimer->start();
    } else {
        RefreshTimer->stop();
    }
}

} // namespace tvx
