/*
 * A table widget that wraps any item model in a GridFilterModel and shows it in a GridTableView,
 * together with a search box, a grouping drop-down and a footer. setModel() or setQuery() feeds
 * it. With a Query, a QueryModel is built, and followQuery() keeps the query's current row and the
 * view's current row in step; m_syncing stops each side's change from echoing back. Column
 * settings live in the filter model's GridColumn entries. Changes that affect totals call
 * scheduleFooter(), a zero-interval single-shot timer, so a burst of model signals gives one
 * updateFooter(). While the query is busy, a BusyStrip shows the wait and offers cancelling.
 */
#include "DataGrid.h"

#include "BusyStrip.h"
#include "FilterHeader.h"
#include "GridExportActions.h"
#include "GridFooter.h"
#include "GridItemDelegate.h"
#include "GridTableView.h"
#include "foundation/db/Connection.h"
#include "foundation/db/Query.h"
#include "foundation/db/QueryModel.h"
#include "grid/DisplayFormat.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QVBoxLayout>

namespace tvx {
namespace {

// Each keystroke restarts this delay, so the filter is applied once typing pauses.
constexpr int kSearchDebounceMs = 250;

// The user's place in a grid: the current row's key, the scroll position.
struct GridPlace {
    // Scroll bar values, restored as they were.
    int top = 0;
    int left = 0;
    // The key field's value in the current row. It is invalid when there is no key field, the
    // query is closed or no row is current.
    QVariant key;
};

GridPlace takePlace(const QTableView* view, const Query& query, const QString& keyField)
{
    GridPlace place;
    place.top = view->verticalScrollBar()->value();
    place.left = view->horizontalScrollBar()->value();
    // -1 when no key field is given or the query is closed. A missing field also fails the >= 0
    // test below.
    const int keyColumn = keyField.isEmpty() || !query.isActive() ? -1 : query.fieldIndex(keyField);
    if (keyColumn >= 0 && query.currentRow() >= 0)
        place.key = query.value(query.currentRow(), keyColumn);
    return place;
}

// Finds the first row whose key equals the saved one; with no match, the current row stays where
// it is. The scroll values are set after the row has moved, so the saved position wins over any
// scrolling the row change causes.
void givePlaceBack(QTableView* view, Query& query, const QString& keyField, const GridPlace& place)
{
    if (place.key.isValid()) {
        const int column = query.fieldIndex(keyField);
        for (int row = 0; column >= 0 && row < query.rowCount(); ++row) {
            if (query.value(row, column) == place.key) {
                query.setCurrentRow(row);
                break;
            }
        }
    }
    view->verticalScrollBar()->setValue(place.top);
    view->horizontalScrollBar()->setValue(place.left);
}

} // namespace

DataGrid::DataGrid(QWidget* parent)
    : QWidget(parent),
      m_filter(new GridFilterModel(this)),
      m_searchPanel(new QWidget(this)),
      m_search(new QLineEdit(m_searchPanel)),
      m_groupPanel(new QWidget(this)),
      m_groupChoice(new QComboBox(m_groupPanel)),
      m_view(new GridTableView(this)),
      m_footer(new GridFooter(m_view, this))
{
    m_view->setObjectName(QStringLiteral("grid"));
    m_view->setItemDelegate(new GridItemDelegate(m_filter, m_view));
    m_search->setObjectName(QStringLiteral("search"));
    m_search->setClearButtonEnabled(true);
    m_search->setPlaceholderText(QStringLiteral("Cari..."));

    auto* searchLayout = new QHBoxLayout(m_searchPanel);
    searchLayout->setContentsMargins(0, 0, 0, 2);
    searchLayout->addWidget(new QLabel(QStringLiteral("Cari :"), m_searchPanel));
    searchLayout->addWidget(m_search, 1);
    m_searchPanel->hide();

    m_groupChoice->setObjectName(QStringLiteral("groupColumn"));
    m_groupChoice->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    auto* groupLayout = new QHBoxLayout(m_groupPanel);
    groupLayout->setContentsMargins(0, 0, 0, 2);
    auto* groupLabel = new QLabel(QStringLiteral("Kelompokkan menurut :"), m_groupPanel);
    groupLabel->setBuddy(m_groupChoice);
    groupLayout->addWidget(groupLabel);
    groupLayout->addWidget(m_groupChoice);
    groupLayout->addStretch(1);
    m_groupPanel->hide();
    // activated fires only on user choice, and fillGroupChoice() blocks signals as well, so
    // refilling never regroups. The item data is the logical column, or -1 for none.
    connect(m_groupChoice, &QComboBox::activated, this,
            [this](int item) { groupByColumn(m_groupChoice->itemData(item).toInt()); });
    // The list depends on the titles, the model, the grouping and the column order, so it is
    // rebuilt on each of these.
    connect(m_filter, &QAbstractItemModel::headerDataChanged, this, &DataGrid::fillGroupChoice);
    connect(m_filter, &QAbstractItemModel::modelReset, this, &DataGrid::fillGroupChoice);
    connect(m_filter, &GridFilterModel::groupingChanged, this, &DataGrid::fillGroupChoice);
    connect(m_view->horizontalHeader(), &QHeaderView::sectionMoved, this, &DataGrid::fillGroupChoice);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_searchPanel);
    layout->addWidget(m_groupPanel);
    layout->addWidget(m_view, 1);
    layout->addWidget(m_footer);
    m_footer->hide();

    // A zero interval runs updateFooter() once control returns to the event loop, however many
    // signals restarted the timer.
    m_footerTimer.setSingleShot(true);
    m_footerTimer.setInterval(0);
    connect(&m_footerTimer, &QTimer::timeout, this, &DataGrid::updateFooter);
    m_searchTimer.setSingleShot(true);
    m_searchTimer.setInterval(kSearchDebounceMs);
    // The delayed path; Enter below applies the text at once and cancels the pending delay.
    connect(&m_searchTimer, &QTimer::timeout, this, [this] { m_filter->setSearchText(m_search->text()); });
    connect(m_search, &QLineEdit::textChanged, &m_searchTimer, qOverload<>(&QTimer::start));
    connect(m_search, &QLineEdit::returnPressed, this, [this] {
        m_searchTimer.stop();
        m_filter->setSearchText(m_search->text());
    });

    connect(m_filter, &QAbstractItemModel::modelReset, this, &DataGrid::scheduleFooter);
    connect(m_filter, &QAbstractItemModel::layoutChanged, this, &DataGrid::scheduleFooter);
    connect(m_filter, &QAbstractItemModel::rowsInserted, this, &DataGrid::scheduleFooter);
    connect(m_filter, &QAbstractItemModel::rowsRemoved, this, &DataGrid::scheduleFooter);
    connect(m_filter, &QAbstractItemModel::dataChanged, this, &DataGrid::scheduleFooter);
    connect(m_filter, &GridFilterModel::filtersApplied, this, &DataGrid::scheduleFooter);
    connect(m_view, &QAbstractItemView::activated, this,
            [this](const QModelIndex& index) { emit sourceRowActivated(sourceRow(index.row())); });
    m_exportActions = new GridExportActions(this);
    // The grid starts read-only. setQuery() later copies this state into each new QueryModel
    // through isReadOnly().
    setReadOnly(true);
}

void DataGrid::setModel(QAbstractItemModel* model)
{
    m_filter->setSourceModel(model);
    m_view->setGridModel(m_filter);
    // The view's selection model is fetched again after the model is set, so selection signals
    // reach this grid.
    watchSelection();
    scheduleFooter();
}

QAbstractItemModel* DataGrid::sourceModel() const { return m_filter->sourceModel(); }

void DataGrid::setQuery(Query* query)
{
    // The old model is deleted only after setModel() has moved the filter to the new one, so the
    // filter never points at a deleted source.
    QueryModel* old = m_queryModel;
    if (m_query) {
        // Both directions are cut: the query's row signals to this grid, and the row lambda that
        // runs in the query's context.
        disconnect(m_query, nullptr, this, nullptr);
        disconnect(this, nullptr, m_query, nullptr);
    }
    m_query = query;
    m_queryModel = query ? new QueryModel(query, this) : nullptr;
    if (m_queryModel)
        m_queryModel->setEditing(!isReadOnly());
    setModel(m_queryModel);
    delete old;
    // The old query's busy state no longer applies.
    if (m_busyStrip)
        m_busyStrip->stop();
    if (query) {
        followQuery();
        // The holder is set only when the query has none yet.
        if (!query->holder())
            query->setHolder(this);
        connect(query, &Query::busyChanged, this, &DataGrid::queryBusyChanged);
        // A query that is already running shows the strip at once instead of waiting for the next
        // busyChanged.
        if (query->isBusy())
            queryBusyChanged(true);
    }
}

Query* DataGrid::query() const { return m_query; }

// Keeps the grid's current row and the query's current row together.
void DataGrid::followQuery()
{
    // Grid to query. It is ignored while syncing, when no row is current (-1), or when the row
    // already matches. If the query refuses the move, the grid goes back to the query's row, and
    // m_syncing keeps toGrid from re-entering.
    connect(this, &DataGrid::currentSourceRowChanged, m_query, [this](int row) {
        if (m_syncing || row < 0 || row == m_query->currentRow())
            return;
        m_syncing = true;
        if (!m_query->setCurrentRow(row))
            setCurrentSourceRow(m_query->currentRow()); // the post of the old row was refused
        m_syncing = false;
    });
    // Query to grid, after scrolling, opening or refreshing. The grid moves only when it differs
    // from the query.
    auto toGrid = [this] {
        if (m_syncing)
            return;
        m_syncing = true;
        if (m_query->currentRow() != currentSourceRow())
            setCurrentSourceRow(m_query->currentRow());
        m_syncing = false;
    };
    connect(m_query, &Query::afterScroll, this, toGrid);
    connect(m_query, &Query::afterOpen, this, toGrid);
    connect(m_query, &Query::afterRefresh, this, toGrid);
}

// Returns the first source column whose header matches case-insensitively, or -1 when there is no
// model or no match.
int DataGrid::columnOf(const QString& title) const
{
    const QAbstractItemModel* src = sourceModel();
    if (!src)
        return -1;
    for (int col = 0; col < src->columnCount(); ++col) {
        if (src->headerData(col, Qt::Horizontal).toString().compare(title, Qt::CaseInsensitive) == 0)
            return col;
    }
    return -1;
}

void DataGrid::setColumnTitle(int col, const QString& title)
{
    // column() returns the filter's stored settings, and columnChanged() tells the views about
    // them.
    m_filter->column(col).title = title;
    m_filter->columnChanged(col);
}

void DataGrid::setColumnFormat(int col, const QString& format)
{
    m_filter->column(col).format = format;
    m_filter->columnChanged(col);
    // Sum footers are formatted with the column format, so they are redone.
    scheduleFooter();
}

void DataGrid::setColumnWidth(int col, int width) { m_view->setColumnWidth(col, width); }

void DataGrid::setColumnVisible(int col, bool visible)
{
    // Hidden columns leave the grouping list.
    m_view->setColumnHidden(col, !visible);
    fillGroupChoice();
}

void DataGrid::setGroupingEnabled(bool enabled)
{
    m_groupPanel->setVisible(enabled);
    fillGroupChoice();
}

void DataGrid::groupByColumn(int col)
{
    m_filter->setGroupColumn(col);
    fillGroupChoice();
}

// The drop-down lists the shown columns in their shown order.
void DataGrid::fillGroupChoice()
{
    // While the panel is hidden, the list is filled once and then left alone. setGroupingEnabled()
    // shows the panel first, so its call refills the list.
    if (m_groupPanel->isHidden() && m_groupChoice->count() > 0)
        return;
    const QSignalBlocker block(m_groupChoice);
    m_groupChoice->clear();
    m_groupChoice->addItem(QStringLiteral("(tidak dikelompokkan)"), -1);
    const QHeaderView* header = m_view->horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual) {
        const int col = header->logicalIndex(visual);
        // The grouped column stays listed even when hidden, so the current choice can still be
        // shown. For logical columns A, B, C with B moved first and C hidden, the items are the
        // no-grouping entry, B, then A.
        if (!header->isSectionHidden(col) || col == m_filter->groupColumn())
            m_groupChoice->addItem(m_filter->headerData(col, Qt::Horizontal).toString(), col);
    }
    // findData() returns -1 when the group column is missing, which falls back to the no-grouping
    // item.
    m_groupChoice->setCurrentIndex(std::max(0, m_groupChoice->findData(m_filter->groupColumn())));
}

void DataGrid::setCheckColumn(int col, const QVariant& checkedValue, const QVariant& uncheckedValue)
{
    GridColumn& c = m_filter->column(col);
    c.check = true;
    c.checkedValue = checkedValue;
    c.uncheckedValue = uncheckedValue;
    m_filter->columnChanged(col);
}

void DataGrid::setProgressColumn(int col, double maximum)
{
    GridColumn& c = m_filter->column(col);
    c.progress = true;
    c.progressMax = maximum;
    m_filter->columnChanged(col);
}

void DataGrid::setFooter(int col, FooterKind kind, const QString& text)
{
    GridColumn& c = m_filter->column(col);
    c.footer = kind;
    c.footerText = text;
    scheduleFooter();
}

QString DataGrid::footerText(int col) const
{
    // A footer update still pending is run now, so the caller reads current totals.
    if (m_footerTimer.isActive())
        const_cast<DataGrid*>(this)->updateFooter();
    return m_footer->text(col);
}

void DataGrid::setReadOnly(bool readOnly)
{
    m_filter->setReadOnly(readOnly);
    if (m_queryModel)
        m_queryModel->setEditing(!readOnly);
    // Editing is on only when the grid is not read-only, and the query model's editing follows the
    // same flag.
    m_view->setEditTriggers(readOnly ? QAbstractItemView::NoEditTriggers
                                     : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                           QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
}

void DataGrid::setFrozenFirstColumn(bool frozen)
{
    m_view->setFrozenFirstColumn(frozen);
    m_footer->setFrozenFirstColumn(frozen);
    // The export menu is attached to the view that frozenView() returns after the change.
    m_exportActions->attachMenu(m_view->frozenView());
}

void DataGrid::setFilterRowVisible(bool visible) { m_view->setFilterRowVisible(visible); }

void DataGrid::setSearchPanelVisible(bool visible) { m_searchPanel->setVisible(visible); }

void DataGrid::setSearchText(const QString& text)
{
    {
        // Blocking signals keeps textChanged from starting the delay; the filter is set directly
        // below.
        const QSignalBlocker block(m_search);
        m_search->setText(text);
    }
    m_searchTimer.stop();
    m_filter->setSearchText(text);
}

void DataGrid::setColumnFilter(int col, const QString& filter) { m_filter->setColumnFilter(col, filter); }

void DataGrid::sortByColumn(int col, Qt::SortOrder order) { m_view->sortByColumn(col, order); }

void DataGrid::setFilterValueList(std::function<QStringList(int col)> list)
{
    m_view->filterHeader()->setValueList(list);
    // The frozen view has its own header, which gets the same list; its header is cast to
    // FilterHeader.
    if (QTableView* frozen = m_view->frozenView())
        static_cast<FilterHeader*>(frozen->horizontalHeader())->setValueList(list);
}

void DataGrid::refreshKeepingPlace(const QString& keyField)
{
    if (!m_query)
        return;
    // Runs synchronously. The place is restored only when the query was already open, since a
    // query that has just opened has no earlier place.
    const bool wasActive = m_query->isActive();
    const GridPlace place = takePlace(m_view, *m_query, keyField);
    m_query->refresh(); // a closed query opens; an open one keeps its position
    if (wasActive)
        givePlaceBack(m_view, *m_query, keyField, place);
}

void DataGrid::startRefreshKeepingPlace(const QString& keyField)
{
    if (!m_query)
        return;
    if (m_query->isActive()) {
        // The place is taken when the new rows come (the user may have moved
        // meanwhile) and given back right after them.
        auto place = std::make_shared<GridPlace>();
        // Both connections are kept so that the done handler can remove them and make the pair
        // one-shot. The QPointer guards against the query being deleted before done arrives. A
        // closed query is refreshed without any place handling.
        auto links = std::make_shared<QList<QMetaObject::Connection>>();
        const QPointer<Query> query = m_query.data();
        *links << connect(query, &Query::aboutToReset, this,
                          [this, query, place, keyField] { *place = takePlace(m_view, *query, keyField); });
        *links << connect(query, &Query::done, this, [this, query, place, keyField, links](bool ok) {
            for (const QMetaObject::Connection& link : *links)
                disconnect(link);
            if (ok && query)
                givePlaceBack(m_view, *query, keyField, *place);
        });
    }
    m_query->refreshInBackground();
}

void DataGrid::queryBusyChanged(bool busy)
{
    if (!busy) {
        if (m_busyStrip)
            m_busyStrip->stop();
        return;
    }
    // The strip is created once and reused. Cancelling reaches whichever query is current at that
    // moment.
    if (!m_busyStrip) {
        m_busyStrip = new BusyStrip(QString(), this);
        connect(m_busyStrip, &BusyStrip::cancelClicked, this, [this] {
            if (m_query)
                m_query->cancelRunning();
        });
    }
    m_busyStrip->setObjectName(QStringLiteral("BusyStrip"));
    // The text names the server when the query has a connection.
    m_busyStrip->setText(QStringLiteral("Membaca data dari server ") +
                         (m_query && m_query->connection() ? m_query->connection()->serverLabel() : QString()));
    m_busyStrip->start();
}

int DataGrid::rowCount() const { return m_filter->dataRowCount(); }

int DataGrid::sourceRow(int shownRow) const
{
    // Maps a shown row through the filter model; returns -1 when it has no source row.
    const QModelIndex src = m_filter->mapToSource(m_filter->index(shownRow, 0));
    return src.isValid() ? src.row() : -1;
}

int DataGrid::currentSourceRow() const
{
    const QModelIndex current = m_view->currentIndex();
    return current.isValid() ? sourceRow(current.row()) : -1;
}

void DataGrid::setCurrentSourceRow(int row)
{
    const QAbstractItemModel* src = sourceModel();
    // No model or a row out of range clears the current index.
    if (!src || row < 0 || row >= src->rowCount()) {
        m_view->setCurrentIndex(QModelIndex());
        return;
    }
    // Keeps the current column, falling back to 0 when none is current. A row the filter hides
    // maps to an invalid index and leaves the view unchanged.
    const int col = std::max(0, m_view->currentIndex().column());
    const QModelIndex shown = m_filter->mapFromSource(src->index(row, col));
    if (shown.isValid()) {
        m_view->setCurrentIndex(shown);
        m_view->scrollTo(shown);
    }
}

void DataGrid::fitColumns(int sampleRows)
{
    const int cols = m_filter->columnCount();
    const int rows = std::min(m_filter->rowCount(), sampleRows);
    const QFontMetrics fm = m_view->fontMetrics();
    const QFontMetrics header = m_view->horizontalHeader()->fontMetrics();
    for (int col = 0; col < cols; ++col) {
        int width = header.horizontalAdvance(m_filter->headerData(col, Qt::Horizontal).toString());
        for (int r = 0; r < rows; ++r)
            width = std::max(width, fm.horizontalAdvance(m_filter->data(m_filter->index(r, col)).toString()));
        // The wider of the header and the first sampleRows cells, plus 24 px, kept within 40 to
        // 400. A 150 px cell gives 174, and a 10 px header with short cells gives 40.
        m_view->setColumnWidth(col, std::clamp(width + 24, 40, 400));
    }
}

void DataGrid::scheduleFooter() { m_footerTimer.start(); }

void DataGrid::updateFooter()
{
    // Stopping the timer keeps a direct call, as from footerText(), from running again later.
    m_footerTimer.stop();
    QHash<int, QString> texts;
    const int cols = m_filter->columnCount();
    for (int col = 0; col < cols; ++col) {
        const GridColumn c = m_filter->settings(col);
        switch (c.footer) {
        case FooterKind::None:
            break;
        case FooterKind::Count:
            texts.insert(col, FormatDisplayValue(m_filter->dataRowCount(), QStringLiteral("#,#0")));
            break;
        case FooterKind::Sum: {
            const QString format = c.format.isEmpty() ? QStringLiteral("#,#0.00") : c.format;
            // The sum is passed as a fixed six-decimal string and formatted with the column
            // format, or "#,#0.00" when the column has none.
            const QString sum = QString::number(double(m_filter->columnSum(col)), 'f', 6);
            texts.insert(col, FormatDisplayValue(sum, format));
            break;
        }
        case FooterKind::Text:
            texts.insert(col, c.footerText);
            break;
        }
    }
    m_footer->setTexts(texts);
}

void DataGrid::watchSelection()
{
    connect(m_view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                emit currentSourceRowChanged(current.isValid() ? sourceRow(current.row()) : -1);
            });
    connect(m_view->selectionModel(), &QItemSelectionModel::selectionChanged, m_exportActions,
            &GridExportActions::updateActions);
    m_exportActions->updateActions();
}

} // namespace tvx
