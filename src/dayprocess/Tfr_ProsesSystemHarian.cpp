/*
 * Lists the system processes of one date from vbpr_monitor_proses for a chosen office, and can
 * also re-run or delete a process. The office choice may be "*" for consolidation, and the list
 * shows either EOM processes or the rest. The constructor fills the office combo; FormShow then
 * sets the date range and date, and per_tglChange rebuilds the WHERE macro and reads. PrepareQuery
 * sets @pv_tgl before every read. Two timers refresh the list: the base RefreshTimer at the
 * definition's 5 seconds, and Timer1, whose seconds the spin box sets. Re-Proses sends the
 * statements built for the current row; Hapus deletes a monitor row after authorisation and change
 * guards.
 */
#include "Tfr_ProsesSystemHarian.h"

#include "DailyReprocess.h"

#include "authorisation/AuthorisedExecution.h"
#include "authorisation/ChangeGuards.h"
#include "foundation/config/Session.h"
#include "foundation/db/SqlExec.h"
#include "foundation/db/SqlLookups.h"
#include "foundation/db/SqlText.h"
#include "foundation/db/Tdm_bpr1.h"
#include "foundation/util/Dates.h"
#include "foundation/util/Notices.h"
#include "foundation/util/PcFacts.h"
#include "foundation/util/SqlQuote.h"
#include "grid/DisplayFormat.h"
#include "shell/TimerPause.h"
#include "widgets/DataGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

#include <climits>

namespace tvx {
namespace {

GridScreenDefinition definition()
{
    GridScreenDefinition d;
    d.caption = QStringLiteral("Proses System Harian");
    d.queryName = QStringLiteral("MyQProsesSystem");
    d.sql = QStringLiteral("SELECT id, tgl_trans, kode_kantor, proses,\n"
                           "  nama_proses, script_sp, persen_gauge, last_no_rek, last_update\n"
                           "FROM `vbpr_monitor_proses`\n&WHERE\n&WHERE2\n&ORDER");
    // WHERE is filled by per_tglChange and WHERE2 stays empty. The newest updates come first.
    d.macros = {{QStringLiteral("WHERE2"), QString()},
                {QStringLiteral("ORDER"), QStringLiteral("ORDER BY `last_update` DESC")}};
    d.columns = {{.field = "id", .title = "ID", .footer = FooterKind::Count},
                 {.field = "tgl_trans", .title = "Tgl Proses", .format = "dd/MM/yyyy"},
                 {.field = "proses", .title = "Kode Proses"},
                 {.field = "nama_proses", .title = "Nama Proses", .width = 260},
                 {.field = "last_no_rek", .title = "Last No Rekening"},
                 {.field = "last_update", .title = "Last Update", .format = "dd/MM/yyyy HH:mm:ss"},
                 {.field = "persen_gauge", .title = "Progress", .width = 160, .progress = true}};
    // Rows move as processes report progress (newest update first): the
    // current row follows its process, not its position.
    d.keyField = QStringLiteral("id");
    d.frozenFirstColumn = true;
    d.searchPanel = true;
    // FormShow uses this to start the base RefreshTimer at 5000 ms.
    d.refreshSeconds = 5;
    return d;
}

} // namespace

Tfr_ProsesSystemHarian::Tfr_ProsesSystemHarian(QWidget* parent)
    : GridScreen(definition(), parent),
      MyQProsesSystem(Dataset())
{
    Grid->setObjectName(QStringLiteral("DBGridEhKredit"));
    Grid->setToolTip(QStringLiteral("Daftar Proses"));
    MyQLapKodeKantor.setObjectName(QStringLiteral("MyQLapKodeKantor"));
    MyQLapKodeKantor.setConnection(&DatasetConnection());
    // The first row, '*', stands for consolidation and comes from the head-office row with
    // sandi_cabang '001'. The other rows are the branch head offices (kode_kantor = kode_cabang).
    MyQLapKodeKantor.setSql(QStringLiteral(
        "SELECT '*' as kode_kantor, '*' as kode_cabang, CONCAT('*',' - ','Konsolidasi') AS nama_kantor, "
        "nama_database\nFROM app_kode_kantor\nWHERE kode_kantor = kode_cabang\n  and sandi_cabang='001'\n"
        "UNION ALL\nSELECT kode_kantor, kode_cabang, CONCAT(kode_kantor,' - ',nama_kantor) AS nama_kantor, "
        "nama_database\nFROM app_kode_kantor\nWHERE kode_kantor = kode_cabang\nORDER BY kode_kantor"));

    cb_kantor = new QComboBox;
    cb_kantor->setObjectName(QStringLiteral("cb_kantor"));
    cb_kantor->setMinimumWidth(220);
    per_tgl = new QDateEdit;
    per_tgl->setObjectName(QStringLiteral("per_tgl"));
    per_tgl->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    per_tgl->setCalendarPopup(true);
    flg_eom = new QCheckBox(QStringLiteral("Flag EOM"));
    flg_eom->setObjectName(QStringLiteral("flg_eom"));
    flg_eom->setToolTip(QStringLiteral("Jika Pusat Konsolidasi dengan Cabang, Jika Cabang Konsolidasi dengan Kas"));
    AddFilter(QStringLiteral("Kode Kantor"), cb_kantor);
    AddFilter(QStringLiteral("Per Tanggal"), per_tgl);
    AddFilter(QString(), flg_eom);
    // The box is hidden but its state still steers FormShow and the WHERE macro.
    flg_eom->hide();
    // The filters under "Filter Data", the list under "Daftar Proses".
    auto* content = static_cast<QVBoxLayout*>(PanelContent->layout());
    auto* filterBox = new QGroupBox(QStringLiteral("Filter Data"), PanelContent);
    filterBox->setObjectName(QStringLiteral("GroupFilter"));
    auto* listBox = new QGroupBox(QStringLiteral("Daftar Proses"), PanelContent);
    listBox->setObjectName(QStringLiteral("GroupList"));
    // replaceWidget returns the layout item that held the old widget; deleting it frees the item,
    // and the widget is then moved into its group box.
    delete content->replaceWidget(PanelFilter, filterBox);
    delete content->replaceWidget(Grid, listBox);
    (new QVBoxLayout(filterBox))->addWidget(PanelFilter);
    (new QVBoxLayout(listBox))->addWidget(Grid);
    // The list box takes all the extra height.
    content->setStretchFactor(listBox, 1);

    btlb_reproses = AddFooterButton(QStringLiteral("btlb_reproses"), QStringLiteral("Re-Proses"), QString(), false);
    bt_delete = AddFooterButton(QStringLiteral("bt_delete"), QStringLiteral("Hapus"), QString(), false);

    // Refresh seconds of Timer1. No bounds of its own; the largest value is
    // what a timer can hold, and 0 stops the ticks.
    cxSpinEdit1 =
        AddFooterSpinBox(QStringLiteral("Refresh (Detik)"), QStringLiteral("cxSpinEdit1"), 0, INT_MAX / 1000, 0);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // Timer1 starts at 60 s. FormShow copies this into the spin box as 60.
    Timer1->setInterval(60000);
    Timer1->start();

    connect(per_tgl, &QDateEdit::dateChanged, this, &Tfr_ProsesSystemHarian::per_tglChange);
    connect(flg_eom, &QCheckBox::clicked, this, &Tfr_ProsesSystemHarian::per_tglChange);
    connect(cb_kantor, &QComboBox::activated, this, &Tfr_ProsesSystemHarian::cb_kantorClick);
    connect(Timer1, &QTimer::timeout, this, &Tfr_ProsesSystemHarian::Timer1Timer);
    connect(cxSpinEdit1, &QSpinBox::valueChanged, this, &Tfr_ProsesSystemHarian::cxSpinEdit1PropertiesChange);
    connect(btlb_reproses, &QPushButton::clicked, this, &Tfr_ProsesSystemHarian::btlb_reprosesClick);
    connect(bt_delete, &QPushButton::clicked, this, &Tfr_ProsesSystemHarian::bt_deleteClick);
    // The grid's filter drop-down gets its values from FilterValues.
    Grid->setFilterValueList([this](int column) { return FilterValues(column); });

    // Runs from the constructor, so the office combo is filled before the first show.
    FormCreate();
}

void Tfr_ProsesSystemHarian::FormCreate()
{
    try {
        MyQLapKodeKantor.refresh();
    } catch (const DbError& e) {
        ShowNotice(NoticeWarning, e.message());
        return;
    }
    // No signals while the combo is filled and its selection set.
    const QSignalBlocker block(cb_kantor);
    const int key = MyQLapKodeKantor.fieldIndex(QStringLiteral("kode_kantor"));
    const int name = MyQLapKodeKantor.fieldIndex(QStringLiteral("nama_kantor"));
    for (int r = 0; r < MyQLapKodeKantor.rowCount(); ++r)
        cb_kantor->addItem(MyQLapKodeKantor.text(r, name), MyQLapKodeKantor.text(r, key));
    // A cash office is not in the list of branch head offices: its branch
    // stands for it.
    int at = cb_kantor->findData(Var().UserOffice);
    if (at < 0)
        at = cb_kantor->findData(Var().UserBranch);
    // If neither office is found, at is -1 and the combo shows no selection.
    cb_kantor->setCurrentIndex(at);
}

QString Tfr_ProsesSystemHarian::KantorKey() const { return cb_kantor->currentData().toString(); }

void Tfr_ProsesSystemHarian::FormShow()
{
    const QDate today = Now().date();
    const QDate endOfMonth(today.year(), today.month(), today.daysInMonth());
    QDate shown = today;
    try {
        const QString key = KantorKey();
        // Applies only when Flag EOM is checked and one office is chosen. If the daily close date
        // is not after today, the list goes back to the previous month's end, e.g. today 14/05
        // minus 14 days gives 30/04.
        if (flg_eom->isChecked() && key != u"*" && GetDailyCloseDate(key).date() <= today)
            shown = today.addDays(-today.day()); // last day of the previous month
        // The earliest date allowed is the day before the monthly close date.
        const QDate earliest = GetMonthlyCloseDate(key).date().addDays(-1);
        // Blocked so that setting range and date does not read the list here; the single read
        // follows after the try.
        const QSignalBlocker block(per_tgl);
        per_tgl->setDateRange(earliest, endOfMonth);
        per_tgl->setDate(shown);
    } catch (const DbError& e) {
        ShowNotice(NoticeWarning, e.message());
        const QSignalBlocker block(per_tgl);
        // On a database error the date is still set, but without a range.
        per_tgl->setDate(shown);
    }
    per_tglChange();
    RefreshTimer->setInterval(Definition().refreshSeconds * 1000);
    RefreshTimer->start();
    // The spin box shows Timer1's interval rounded to seconds, e.g. (60000+500)/1000 = 60. A
    // changed value fires cxSpinEdit1PropertiesChange, which restarts Timer1 at that interval.
    cxSpinEdit1->setValue((Timer1->interval() + 500) / 1000);
}

void Tfr_ProsesSystemHarian::per_tglChange()
{
    const QString key = KantorKey();
    // "*" takes every branch head office; any other key takes every office whose branch is that
    // key.
    const QString office = key == u"*" ? QStringLiteral("WHERE kode_kantor IN (SELECT kode_kantor FROM app_kode_kantor "
                                                        "WHERE kode_kantor=kode_cabang)")
                                       : QStringLiteral("WHERE kode_kantor IN (SELECT kode_kantor FROM app_kode_kantor "
                                                        "WHERE kode_cabang=") +
                                             QuotedStr(key) + u')';
    // Checked lists only processes whose code starts with EOM; unchecked lists all others.
    const QString eom = flg_eom->isChecked() ? QStringLiteral(" AND proses LIKE \"EOM%\"")
                                             : QStringLiteral(" AND proses NOT LIKE \"EOM%\"");
    MyQProsesSystem.setMacro(QStringLiteral("WHERE"), office + eom);
    OpenOrRefresh();
}

// The view lists the date held in the session's @pv_tgl. The daily and the
// month-end screen share the core connection, and a reconnect starts a new
// session, so the date is set again before every read, in the same job of
// the connection as the read: each screen always lists its own date.
void Tfr_ProsesSystemHarian::PrepareQuery()
{
    // The SET runs as the query's prologue, so the date travels with each read, including the
    // timer's.
    MyQProsesSystem.setPrologue(TagSql(QStringLiteral("SET @pv_tgl=") + SqlDate(per_tgl->date()) + u';'));
}

void Tfr_ProsesSystemHarian::cb_kantorClick()
{
    // The combo re-reads only once the list has been opened; before that, choosing an office only
    // changes KantorKey.
    if (MyQProsesSystem.isActive())
        per_tglChange();
}

// A tick while the last read still runs is skipped.
void Tfr_ProsesSystemHarian::Timer1Timer()
{
    // StartRefresh reads in the background, so the list stays usable during the read.
    if (!MyQProsesSystem.isBusy())
        StartRefresh();
}

void Tfr_ProsesSystemHarian::cxSpinEdit1PropertiesChange(int seconds)
{
    // A zero interval would make a Qt timer tick without pause; with 0 the
    // timer rests and only the 5-second refresh remains.
    if (seconds == 0) {
        Timer1->stop();
        return;
    }
    // The spin box's top value, INT_MAX/1000, keeps seconds*1000 within int, e.g. 10 gives 10000
    // ms.
    Timer1->setInterval(seconds * 1000);
    Timer1->start();
}

QStringList Tfr_ProsesSystemHarian::FilterValues(int column)
{
    // The grid column's field name becomes the SQL column. The values are formatted with that
    // column's display format so they match the text shown in the grid.
    const QString field = MyQProsesSystem.field(column).name;
    const QString format = Grid->filterModel()->settings(column).format;
    QStringList values;
    // The values of the listed date (the view's rows are those of per_tgl).
    Query& q = CreateDataModule().MyQuery1;
    q.setSql(QStringLiteral("SELECT DISTINCT ") + field +
             QStringLiteral(" FROM vasko_monitor_proses WHERE tgl_trans=") + SqlDate(per_tgl->date()));
    try {
        q.open();
        for (int r = 0; r < q.rowCount(); ++r)
            values << FormatDisplayValue(q.value(r, 0), format);
        q.close();
    } catch (const DbError& e) {
        // On a failure the values read so far, possibly none, are returned.
        ShowNotice(NoticeWarning, e.message());
    }
    return values;
}

void Tfr_ProsesSystemHarian::btlb_reprosesClick()
{
    // Both refresh timers are paused until the method returns.
    TimerPause pauseRefresh(RefreshTimer);
    TimerPause pauseTimer1(Timer1);
    // The row as it is now: the list may refresh while the question is open.
    ProcessRow row;
    row.id = MyQProsesSystem.fieldText(QStringLiteral("id"));
    row.proses = MyQProsesSystem.fieldText(QStringLiteral("proses"));
    row.tglTrans = MyQProsesSystem.fieldValue(QStringLiteral("tgl_trans")).toDate();
    row.kodeKantor = MyQProsesSystem.fieldText(QStringLiteral("kode_kantor"));
    if (!ShowNotice(NoticeQuestion, QStringLiteral("Yakin ingin proses system harian per tanggal ") +
                                        LongDateId(row.tglTrans) + QStringLiteral(" ?")))
        return;
    // No value means this process code has no statements defined, and nothing is sent.
    const std::optional<QStringList> statements = ReprocessStatements(Var().CoreDatabase, row);
    if (!statements) {
        ShowNotice(NoticeWarning, QStringLiteral("Kode Belum didefinisikan..."));
        return;
    }
    for (const QString& sql : *statements)
        ExecSQLCore(sql); // each failure is logged; the next one is still sent
    ShowNotice(NoticeInformation, QStringLiteral("Harap tunggu sampai proses selesai..."));
}

void Tfr_ProsesSystemHarian::bt_deleteClick()
{
    TimerPause pauseRefresh(RefreshTimer);
    TimerPause pauseTimer1(Timer1);
    const QString id = MyQProsesSystem.fieldText(QStringLiteral("id"));
    const QString name = MyQProsesSystem.fieldText(QStringLiteral("nama_proses"));
    if (!ShowNotice(NoticeQuestion, QStringLiteral("Yakin ingin menghapus proses ini ?")))
        return;
    const QString db = Var().CoreDatabase;
    // Both the audit and the execute SQL are the same delete. With approvalOnly set, this method
    // sends the delete itself once the request is approved.
    AuthorisedRequest request;
    SupportExecution& e = request.execution;
    e.actionWord = QStringLiteral("Delete");
    e.transaction = QStringLiteral("Hapus Proses ") + name;
    e.description = e.transaction;
    e.auditSql = QStringLiteral("DELETE FROM ") + db + QStringLiteral(".vasko_monitor_proses WHERE `id`=") +
                 QuotedStr(id) + u';';
    e.executeSql = e.auditSql;
    e.caption = QStringLiteral("Permintaan Otorisasi Hapus Proses ") + name;
    e.memo = e.transaction;
    e.menuCode = objectName();
    request.approvalOnly = true;
    if (!RunAuthorisedExecution(request).approved())
        return;
    // The guards again, now that the approved delete would run.
    if (!ChangeGuardsAllow(AuthorisationTarget::Core(), true))
        return;
    // The notice appears only when ExecSQLCore reports success.
    if (ExecSQLCore(QStringLiteral("DELETE FROM ") + db + QStringLiteral(".`vasko_monitor_proses` WHERE `id` = ") +
                    QuotedStr(id) + u';'))
        ShowNotice(NoticeInformation, QStringLiteral("proses telah dihapus..."));
}

} // namespace tvx
