/*
 * Monitors the sys_jobtodo queue through two queries on dm.MyCon2. One counts open jobs per
 * module, with an extra 'ALL' row, for the "Rekap" page; the other lists the open jobs for
 * "Detail". gridOf, timerOf and keyOf pair each query with its grid, its own refresh timer and the
 * key that keeps the current row after a refresh. Direct reads go through openOrRefresh, and timer
 * reads finish in backgroundDone through Query::done. Both paths end in afterRead, which sets the
 * columns on the first open and updates the detail footer afterwards. Re-Proses and Hapus act on
 * the id of the current detail row.
 */
#include "Tfr_JobToDo.h"

#include "foundation/config/Session.h"
#include "foundation/db/SqlExec.h"
#include "foundation/db/Tdm_bpr1.h"
#include "foundation/util/Notices.h"
#include "foundation/util/SqlQuote.h"
#include "grid/DisplayFormat.h"
#include "shell/GridScreen.h"
#include "shell/ScreenKit.h"
#include "shell/TimerPause.h"
#include "widgets/DataGrid.h"
#include "widgets/GridTableView.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <climits>

namespace tvx {
namespace {

const QString kDateTime = QStringLiteral("dd/MM/yyyy HH:mm:ss");

const QList<GridScreenColumn> kRekapColumns = {{.field = "modul", .title = "Modul ID"},
                                               {.field = "jml", .title = "Jumlah Task"},
                                               {.field = "is_done", .title = "Is Done", .footer = FooterKind::Count}};
const QList<GridScreenColumn> kDetailColumns = {{.field = "id", .title = "ID"},
                                                {.field = "modul", .title = "Modul"},
                                                {.field = "job_todo", .title = "Job To Do"},
                                                {.field = "is_done", .title = "Is Done"},
                                                {.field = "created", .title = "Created", .format = kDateTime},
                                                {.field = "last_execute", .title = "Last Execute", .format = kDateTime},
                                                {.field = "no_rekening", .title = "No Rekening"},
                                                {.field = "key_proses", .title = "Key Proses"},
                                                {.field = "max_timeout", .title = "Max Timeout"},
                                                {.field = "connection_id", .title = "Connection ID"}};

// Places a grid panel with a search panel, frozen first column and row selection so that it fills
// the given page with 4-pixel margins.
DataGrid* makeGrid(QWidget* page, const QString& name, Query& query)
{
    DataGrid* grid =
        MakeGridPanel(name, query, {.searchPanel = true, .frozenFirstColumn = true, .selectRows = true}, page);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(grid);
    return grid;
}

} // namespace

Tfr_JobToDo::Tfr_JobToDo(QWidget* parent)
    : Tfr_new_template(parent)
{
    setWindowTitle(QStringLiteral("Monitoring Job Todo"));
    resize(1000, 600);
    Tdm_bpr1& dm = CreateDataModule();
    MyQProsesSystemGrp.setObjectName(QStringLiteral("MyQProsesSystemGrp"));
    MyQProsesSystemGrp.setConnection(&dm.MyCon2);
    MyQProsesSystemGrp.setSql(
        QStringLiteral("SELECT modul, is_done, count(*) as jml \nFROM sys_jobtodo\n&WHERE\n&WHERE2\n&GROUP\nUNION ALL\n"
                       "SELECT 'ALL' AS modul, 0 AS is_done, COUNT(*) AS jml\nFROM sys_jobtodo\nWHERE is_done <> 1\n"
                       "&ORDER\n&LIMIT"));
    // Both queries start limited to open jobs (is_done <> 1).
    MyQProsesSystemGrp.setMacro(QStringLiteral("WHERE"), QStringLiteral("WHERE is_done <> 1\n"));
    MyQProsesSystemGrp.setMacro(QStringLiteral("GROUP"), QStringLiteral("GROUP BY modul, is_done"));
    MyQProsesSystem.setObjectName(QStringLiteral("MyQProsesSystem"));
    MyQProsesSystem.setConnection(&dm.MyCon2);
    MyQProsesSystem.setSql(QStringLiteral("SELECT * FROM sys_jobtodo\n&WHERE\n&WHERE2\n&ORDER\n&LIMIT"));
    MyQProsesSystem.setMacro(QStringLiteral("WHERE"), QStringLiteral("WHERE is_done <> 1"));

    GroupDaftarProses = new QGroupBox(QStringLiteral("Daftar Proses"), PanelContent);
    cxPageControl1 = new QTabWidget(GroupDaftarProses);
    cxPageControl1->setObjectName(QStringLiteral("cxPageControl1"));
    // The pages are created without a parent; addTab gives them the tab widget as parent.
    ts_rekap = new QWidget;
    ts_detail = new QWidget;
    cxPageControl1->addTab(ts_rekap, QStringLiteral("Rekap"));
    cxPageControl1->addTab(ts_detail, QStringLiteral("Detail"));
    DBGridEhKredit = makeGrid(ts_rekap, QStringLiteral("DBGridEhKredit"), MyQProsesSystemGrp);
    DBGridEh1 = makeGrid(ts_detail, QStringLiteral("DBGridEh1"), MyQProsesSystem);
    auto* group = new QVBoxLayout(GroupDaftarProses);
    group->addWidget(cxPageControl1);
    auto* content = new QVBoxLayout(PanelContent);
    content->setContentsMargins(8, 8, 8, 8);
    content->addWidget(GroupDaftarProses);

    btlb_tools1 = AddFooterButton(QStringLiteral("btlb_tools1"), QStringLiteral("Re-Proses"), QString(), false);
    btlb_Delete = AddFooterButton(QStringLiteral("btlb_Delete"), QStringLiteral("Hapus"), QString(), false);
    btlb_Save = AddFooterButton(QStringLiteral("btlb_Save"), QStringLiteral("Simpan"), QString(), false);
    btlb_Save->hide();
    // Shown; the interval stays 5 s until the first change.
    cxSpinEdit1 =
        AddFooterSpinBox(QStringLiteral("Refresh (Detik)"), QStringLiteral("cxSpinEdit1"), 0, INT_MAX / 1000, 30);
    // Cancel and Close come from the base screen and are hidden here, as is Save.
    btlb_Cancel->hide();
    btlb_Close->hide();

    // One timer per query, so each page refreshes on its own schedule while the spin box sets both
    // intervals.
    m_timerGrp = new QTimer(this);
    m_timerDetail = new QTimer(this);
    connect(m_timerGrp, &QTimer::timeout, this, [this] { AutoRefreshTick(&MyQProsesSystemGrp); });
    connect(m_timerDetail, &QTimer::timeout, this, [this] { AutoRefreshTick(&MyQProsesSystem); });
    for (Query* q : {&MyQProsesSystemGrp, &MyQProsesSystem})
        connect(q, &Query::done, this, [this, q](bool ok, const QString& message) { backgroundDone(*q, ok, message); });

    connect(btlb_Refresh, &QPushButton::clicked, this, &Tfr_JobToDo::btlb_RefreshClick);
    connect(btlb_tools1, &QPushButton::clicked, this, &Tfr_JobToDo::btlb_tools1Click);
    connect(btlb_Delete, &QPushButton::clicked, this, &Tfr_JobToDo::btlb_DeleteClick);
    connect(cxSpinEdit1, &QSpinBox::valueChanged, this, &Tfr_JobToDo::cxSpinEdit1Change);
    connect(DBGridEhKredit->view(), &QAbstractItemView::doubleClicked, this, &Tfr_JobToDo::DBGridEhKreditDblClick);
    // The frozen first column is a separate view. Its double-clicks must also open the Detail
    // page, or clicks on the module column would do nothing.
    if (QTableView* frozen = DBGridEhKredit->view()->frozenView())
        connect(frozen, &QAbstractItemView::doubleClicked, this, &Tfr_JobToDo::DBGridEhKreditDblClick);
}

bool Tfr_JobToDo::RekapActive() const { return cxPageControl1->currentWidget() == ts_rekap; }
bool Tfr_JobToDo::DetailActive() const { return cxPageControl1->currentWidget() == ts_detail; }

DataGrid* Tfr_JobToDo::gridOf(const Query& dataset) const
{
    // Any query other than the Rekap query maps to the Detail grid; timerOf and keyOf follow the
    // same rule.
    return &dataset == &MyQProsesSystemGrp ? DBGridEhKredit : DBGridEh1;
}

QTimer* Tfr_JobToDo::timerOf(const Query& dataset) const
{
    return &dataset == &MyQProsesSystemGrp ? m_timerGrp : m_timerDetail;
}

// This follows the running timer, not the wish, so it is false while the seconds are 0 even on the
// page that wants automatic refreshes.
bool Tfr_JobToDo::AutoRefreshOn(const Query& dataset) const { return timerOf(dataset)->isActive(); }

void Tfr_JobToDo::FormShow()
{
    cxPageControl1->setCurrentWidget(ts_rekap);
    // The Rekap page was just made current, so this reads the Rekap query only; the timers are
    // then set for that page.
    per_tglChange();
    cxPageControl1Change();
}

void Tfr_JobToDo::per_tglChange()
{
    if (RekapActive())
        openOrRefresh(MyQProsesSystemGrp);
    if (DetailActive()) {
        // The Detail filter is rewritten to the same open-jobs condition before each read from
        // here. WHERE2, set by a double-click, is kept.
        MyQProsesSystem.setMacro(QStringLiteral("WHERE"), QStringLiteral("WHERE (is_done <> 1)"));
        openOrRefresh(MyQProsesSystem);
    }
}

// Switching pages by hand changes nothing: this runs at the first show only.
void Tfr_JobToDo::cxPageControl1Change()
{
    setAutoRefresh(MyQProsesSystemGrp, RekapActive());
    setAutoRefresh(MyQProsesSystem, DetailActive());
}

void Tfr_JobToDo::setAutoRefresh(Query& dataset, bool on)
{
    QTimer* timer = timerOf(dataset);
    // The interval is set even when stopping, so a later start uses the current seconds, e.g. 30
    // gives 30000 ms.
    timer->setInterval(m_autoSeconds * 1000);
    if (on && m_autoSeconds > 0)
        timer->start();
    else
        timer->stop();
    // The wish is stored apart from isActive, so seconds set to 0 and back restart only the timer
    // that was wanted. Example: on=true with 0 seconds stops the timer but keeps true; a later
    // change to 10 reads true and starts it at 10000 ms.
    timer->setProperty("autoRefresh", on);
}

void Tfr_JobToDo::cxSpinEdit1Change(int seconds)
{
    m_autoSeconds = seconds;
    for (Query* q : {&MyQProsesSystemGrp, &MyQProsesSystem})
        setAutoRefresh(*q, timerOf(*q)->property("autoRefresh").toBool());
}

// The automatic refresh reads in the background; a tick while the last
// read still runs is skipped.
void Tfr_JobToDo::AutoRefreshTick(Query* dataset)
{
    // A query that was never opened is not refreshed by its timer.
    if (dataset->isActive() && !dataset->isBusy())
        gridOf(*dataset)->startRefreshKeepingPlace(keyOf(*dataset));
}

QString Tfr_JobToDo::keyOf(const Query& dataset) const
{
    // The grid uses this column to find the current row again after a refresh: each job by id,
    // each Rekap row by modul.
    return &dataset == &MyQProsesSystem ? QStringLiteral("id") : QStringLiteral("modul");
}

void Tfr_JobToDo::backgroundDone(Query& dataset, bool ok, const QString& message)
{
    if (ok)
        afterRead(dataset, true);
    else if (dataset.lastOutcome().kind != DbErrorKind::Cancelled)
        ShowNotice(NoticeWarning, message);
}

void Tfr_JobToDo::openOrRefresh(Query& dataset)
{
    // Taken before the read, so afterRead can tell a first open from a refresh.
    const bool wasActive = dataset.isActive();
    DataGrid* grid = gridOf(dataset);
    try {
        grid->refreshKeepingPlace(keyOf(dataset));
    } catch (const DbError& e) {
        if (!e.isCancelled())
            ShowNotice(NoticeWarning, e.message());
        // On failure afterRead is skipped, and columns and footer stay as they were.
        return;
    }
    afterRead(dataset, wasActive);
}

void Tfr_JobToDo::afterRead(Query& dataset, bool wasActive)
{
    DataGrid* grid = gridOf(dataset);
    if (&dataset == &MyQProsesSystemGrp) {
        // Rekap columns are applied only when the query was closed before this read.
        if (!wasActive)
            ApplyGridColumns(*grid, dataset, kRekapColumns);
        return;
    }
    // For Detail, the flag decides instead of wasActive, so the columns are applied once for the
    // screen's life and each later read only updates the footer.
    if (!m_detailOpened) {
        m_detailOpened = true;
        ApplyGridColumns(*grid, dataset, kDetailColumns);
    } else {
        MyQProsesSystemAfterRefresh();
    }
}

void Tfr_JobToDo::MyQProsesSystemAfterRefresh()
{
    const int done = MyQProsesSystem.fieldIndex(QStringLiteral("is_done"));
    if (done >= 0)
        DBGridEh1->setFooter(done, FooterKind::Text,
                             FormatDisplayValue(MyQProsesSystem.rowCount(), QStringLiteral("#,#0")));
}

void Tfr_JobToDo::DBGridEhKreditDblClick()
{
    cxPageControl1->setCurrentWidget(ts_detail);
    // Opening Detail moves the automatic refresh from the Rekap timer to the Detail timer.
    setAutoRefresh(MyQProsesSystem, true);
    setAutoRefresh(MyQProsesSystemGrp, false);
    // The module of the current Rekap row. 'ALL' clears WHERE2 so every open job is listed; any
    // other value adds a quoted module condition after the WHERE.
    const QString modul = MyQProsesSystemGrp.fieldText(QStringLiteral("modul"));
    MyQProsesSystem.setMacro(QStringLiteral("WHERE2"),
                             modul != u"ALL" ? QStringLiteral(" AND modul = ") + QuotedStr(modul) : QString());
    openOrRefresh(MyQProsesSystem);
}

// Refresh reads the query of the visible page.
void Tfr_JobToDo::btlb_RefreshClick() { openOrRefresh(RekapActive() ? MyQProsesSystemGrp : MyQProsesSystem); }

void Tfr_JobToDo::btlb_tools1Click()
{
    // Only on Detail, because the id is read from the current row of the Detail query.
    if (!DetailActive())
        return;
    // The pause object lives until the method returns, covering the question, the update and the
    // notice.
    TimerPause pause(m_timerDetail);
    const QString id = MyQProsesSystem.fieldText(QStringLiteral("id"));
    if (!ShowNotice(NoticeQuestion, QStringLiteral("Yakin ingin menjalankan ulang proses ini ?")))
        return;
    ExecSQLCore(QStringLiteral("UPDATE ") + Var().CoreDatabase +
                QStringLiteral(".sys_jobtodo SET is_done=0 WHERE id=") + id);
    ShowNotice(NoticeInformation, QStringLiteral("Harap tunggu sampai proses selesai..."));
}

void Tfr_JobToDo::btlb_DeleteClick()
{
    if (!DetailActive())
        return;
    TimerPause pause(m_timerDetail);
    const QString id = MyQProsesSystem.fieldText(QStringLiteral("id"));
    if (!ShowNotice(NoticeQuestion, QStringLiteral("Yakin ingin menghapus proses ini ?")))
        return;
    // Deletes the job row by the id read before the question.
    ExecSQLCore(QStringLiteral("DELETE FROM ") + Var().CoreDatabase + QStringLiteral(".sys_jobtodo WHERE id=") + id);
    ShowNotice(NoticeInformation, QStringLiteral("proses telah dihapus..."));
}

} // namespace tvx
