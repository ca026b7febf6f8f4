/*
 * Maintains the holiday calendar through a grid over bpr_hari_libur plus an edit panel, and writes
 * changes to db.hari_libur. Tambah and Koreksi open the panel through setBrowsing(false) and set
 * Mode to "1" or "2". Simpan checks the input, writes the activity log, builds a one-statement
 * script in the shared Var().ScriptList, runs it with ExecScriptCore and rereads the grid. Hapus
 * captures every chosen row first, then deletes them with one script per row while a progress bar
 * advances. Edited tracks unsaved input, so Batal can ask before discarding it.
 */
#include "Tfr_MasterHariLibur.h"

#include "MasterDataEditing.h"

#include "foundation/config/Session.h"
#include "foundation/db/SqlExec.h"
#include "foundation/db/SqlLookups.h"
#include "foundation/util/Dates.h"
#include "foundation/util/Notices.h"
#include "foundation/util/SqlQuote.h"
#include "foundation/util/Text.h"
#include "shell/ScreenKit.h"
#include "widgets/DataGrid.h"
#include "widgets/GridTableView.h"

#include <QCoreApplication>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>

namespace tvx {
namespace {

GridScreenDefinition definition()
{
    GridScreenDefinition d;
    d.caption = QStringLiteral("Master Hari Libur");
    d.queryName = QStringLiteral("MyQHariLibur");
    d.sql = QStringLiteral("SELECT `id`, `tgl`, `keterangan`\nFROM `bpr_hari_libur`\n&WHERE\n&ORDER");
    // Lists the newest date first. &WHERE is left unset.
    d.macros = {{QStringLiteral("ORDER"), QStringLiteral("ORDER BY tgl DESC")}};
    d.columns = {{.field = "tgl", .title = "Tanggal", .format = "dd/MM/yyyy", .width = 110},
                 {.field = "keterangan", .title = "Keterangan", .width = 380}};
    return d;
}

} // namespace

Tfr_MasterHariLibur::Tfr_MasterHariLibur(QWidget* parent)
    : GridScreen(definition(), parent),
      MyQHariLibur(Dataset())
{
    btlb_Insert = MakeButton(QStringLiteral("btlb_Insert"), QStringLiteral("Tambah"));
    btlb_Edit = MakeButton(QStringLiteral("btlb_Edit"), QStringLiteral("Koreksi"));
    btlb_Delete = MakeButton(QStringLiteral("btlb_Delete"), QStringLiteral("Hapus"));
    for (QPushButton* b : {btlb_Insert, btlb_Edit, btlb_Delete})
        AddFooterButton(b, false);
    sGauge1 = new QProgressBar;
    sGauge1->setObjectName(QStringLiteral("sGauge1"));
    sGauge1->setMinimumWidth(200);
    AddFooterWidget(sGauge1, false);
    // The gauge is shown only while a delete runs.
    sGauge1->hide();

    // Several rows may be chosen for "Hapus" (Ctrl/Shift click).
    Grid->view()->setSelectionMode(QAbstractItemView::ExtendedSelection);

    tgl_libur = new QDateEdit;
    tgl_libur->setObjectName(QStringLiteral("tgl_libur"));
    tgl_libur->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    tgl_libur->setCalendarPopup(true);
    keterangan = new QLineEdit;
    keterangan->setObjectName(QStringLiteral("keterangan"));
    keterangan->setToolTip(QStringLiteral("Keterangan"));
    // The description is limited to 50 characters.
    keterangan->setMaxLength(50);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Tanggal"), tgl_libur);
    form->addRow(QStringLiteral("Keterangan"), keterangan);
    bt_save = MakeButton(QStringLiteral("bt_save"), QStringLiteral("Simpan"));
    bt_close = MakeButton(QStringLiteral("bt_close"), QStringLiteral("Batal"));
    // AddEditBox returns the group that setBrowsing shows and hides, holding the form and the two
    // buttons.
    cxGroupEdit = AddEditBox(PanelContent, form, bt_save, bt_close);

    // The description is kept in upper case whichever way it comes: typed,
    // pasted, or read from a row for "Koreksi".
    connect(keterangan, &QLineEdit::textChanged, this, [this](const QString& text) {
        // The cursor position is saved because setText moves the cursor. The second textChanged
        // that setText raises finds the text already in upper case and stops there.
        const QString upper = text.toUpper();
        if (upper != text) {
            const int at = keterangan->cursorPosition();
            keterangan->setText(upper);
            keterangan->setCursorPosition(at);
        }
    });
    // Any text or date change marks the input as edited, including the setText and setDate calls
    // in the click handlers. bt_editClick resets the mark afterwards, while bt_insertClick does
    // not.
    connect(keterangan, &QLineEdit::textChanged, this, &Tfr_MasterHariLibur::keteranganChange);
    connect(tgl_libur, &QDateEdit::dateChanged, this, &Tfr_MasterHariLibur::keteranganChange);
    connect(btlb_Insert, &QPushButton::clicked, this, &Tfr_MasterHariLibur::bt_insertClick);
    connect(btlb_Edit, &QPushButton::clicked, this, &Tfr_MasterHariLibur::bt_editClick);
    connect(btlb_Delete, &QPushButton::clicked, this, &Tfr_MasterHariLibur::bt_deleteClick);
    connect(bt_save, &QPushButton::clicked, this, &Tfr_MasterHariLibur::bt_saveClick);
    connect(bt_close, &QPushButton::clicked, this, &Tfr_MasterHariLibur::bt_closeClick);
    // Activating a row opens Koreksi only while the buttons are enabled, which means not while the
    // panel is open.
    connect(Grid, &DataGrid::sourceRowActivated, this, [this] {
        if (btlb_Edit->isEnabled())
            bt_editClick();
    });
}

void Tfr_MasterHariLibur::PrepareQuery()
{
    // Only a parameter value of exactly "YA" fetches all rows at once. Any other value fetches
    // rows on demand.
    MyQHariLibur.setFetchMode(GetParam(QStringLiteral("SYS_HARI_LIBUR_FETCH_ALL"), QStringLiteral("YA")) == u"YA"
                                  ? Query::FetchMode::All
                                  : Query::FetchMode::OnDemand);
}

// Browsing and editing exclude each other: the grid and the three buttons are enabled exactly when
// the edit group is hidden.
void Tfr_MasterHariLibur::setBrowsing(bool browsing)
{
    Grid->setEnabled(browsing);
    for (QPushButton* b : {btlb_Insert, btlb_Edit, btlb_Delete})
        b->setEnabled(browsing);
    cxGroupEdit->setVisible(!browsing);
}

void Tfr_MasterHariLibur::bt_insertClick()
{
    setBrowsing(false);
    // A new entry starts at the system date with an empty description.
    tgl_libur->setDate(Var().SystemDate.date());
    keterangan->clear();
    Mode = QStringLiteral("1");
    keterangan->setFocus();
}

void Tfr_MasterHariLibur::bt_editClick()
{
    // An open query with at least one row is required. The fields are then filled from the current
    // row.
    if (!MyQHariLibur.isActive() || MyQHariLibur.isEmpty()) {
        ShowNotice(NoticeWarning, QStringLiteral("Tdak terdapat data untuk diedit!"));
        return;
    }
    setBrowsing(false);
    tgl_libur->setDate(MyQHariLibur.fieldValue(QStringLiteral("tgl")).toDate());
    keterangan->setText(MyQHariLibur.fieldText(QStringLiteral("keterangan")));
    Mode = QStringLiteral("2");
    // Edited is reset after the fields are filled, because the setDate and setText calls above
    // mark the input as edited.
    Edited = false;
    keterangan->setFocus();
    // end(false) puts the cursor after the text without selecting it.
    keterangan->end(false);
}

void Tfr_MasterHariLibur::keteranganChange() { Edited = true; }

void Tfr_MasterHariLibur::bt_closeClick()
{
    // The question appears only after a change, and declining it keeps the panel open with its
    // input.
    if (Edited && !ShowNotice(NoticeQuestion, QStringLiteral("Batalkan pengisian atau perubahan data?")))
        return;
    keterangan->clear();
    setBrowsing(true);
    Edited = false;
}

void Tfr_MasterHariLibur::bt_saveClick()
{
    // Only the description is checked before saving.
    if (IsBlank(keterangan->text())) {
        ShowNotice(NoticeWarning, QStringLiteral("Keterangan tidak boleh kosong !!"));
        return;
    }
    const QString caption = windowTitle();
    const QString db = Var().CoreDatabase;
    const QDate date = tgl_libur->date();
    const QString newket = keterangan->text();
    QStringList& script = Var().ScriptList;
    // Var().ScriptList is shared session state and is overwritten here. Its first entry is a
    // comment line with the login, and the statement follows.
    script = {QStringLiteral("#") + Var().UserLogin + QStringLiteral("\r\n ")};
    if (Mode == u"1") {
        // The new entry has no id before the insert: the activity names the
        // new date and description (not the row the grid stands on).
        WriteUserLog(objectName(), QStringLiteral("Tambah ") + caption + QStringLiteral(" ID=, Tanggal=") +
                                       LongDateId(date) + QStringLiteral(", keterangan=") + newket);
        // The date goes through SqlDate and the description through QuotedStr.
        script << QStringLiteral("insert into ") + db + QStringLiteral(".hari_libur (tgl,keterangan) value ( ") +
                      SqlDate(date) + QStringLiteral(", ") + QuotedStr(newket) + QStringLiteral(");");
    } else {
        // A correction targets the current row by its id. The log records each change as old>>new,
        // for example "Tanggal=<old>>><new>", with the old values read from that row.
        const QString rid = MyQHariLibur.fieldText(QStringLiteral("id"));
        WriteUserLog(objectName(), QStringLiteral("Koreksi ") + caption + QStringLiteral(" ID=") + rid +
                                       QStringLiteral(", Tanggal=") +
                                       LongDateId(MyQHariLibur.fieldValue(QStringLiteral("tgl")).toDate()) +
                                       QStringLiteral(">>") + LongDateId(date) + QStringLiteral(", keterangan=") +
                                       MyQHariLibur.fieldText(QStringLiteral("keterangan")) + QStringLiteral(">>") +
                                       newket);
        script << QStringLiteral("update ") + db + QStringLiteral(".hari_libur SET tgl=") + SqlDate(date) +
                      QStringLiteral(", keterangan=") + QuotedStr(newket) + QStringLiteral(" WHERE id=") +
                      QuotedStr(rid) + u';';
    }
    // The activity row has already been written at this point, so a failed script still leaves the
    // activity row in the log.
    if (!ExecScriptCore(script, QStringLiteral("Proses Simpan")))
        return; // the panel stays open with its input
    keterangan->clear();
    script.clear();
    // After a successful save the grid is reread, and only then does the panel close.
    OpenOrRefresh();
    setBrowsing(true);
    Edited = false;
}

QList<int> Tfr_MasterHariLibur::selectedRows() const
{
    QList<int> rows;
    // Selection indexes are view rows, and sourceRow maps them to dataset rows. Negative results
    // are dropped.
    for (const QModelIndex& index : Grid->view()->selectionModel()->selectedRows()) {
        const int row = Grid->sourceRow(index.row());
        if (row >= 0)
            rows << row;
    }
    // With nothing selected the current row is used. With no current row either, the list stays
    // empty.
    if (rows.isEmpty() && Grid->currentSourceRow() >= 0)
        rows << Grid->currentSourceRow();
    // Rows are sorted in ascending dataset order, which is the order of the deletes.
    std::sort(rows.begin(), rows.end());
    return rows;
}

void Tfr_MasterHariLibur::bt_deleteClick()
{
    if (!MyQHariLibur.isActive() || MyQHariLibur.isEmpty()) {
        ShowNotice(NoticeWarning, QStringLiteral("Maaf, Tdak ada data...!"));
        return;
    }
    const QList<int> rows = selectedRows();
    // With an empty row list the question reads "0 record", and confirming it only refreshes the
    // grid.
    if (!ShowNotice(NoticeQuestion, QStringLiteral("Yakin menghapus data ini (") + QString::number(rows.size()) +
                                        QStringLiteral(" record) ?")))
        return;
    struct Entry {
        QString id, date, ket;
    };
    // The rows are read before the first delete: the list changes only at
    // the refresh after the loop.
    QList<Entry> entries;
    // Column indexes are looked up once and reused for every row.
    const int cId = MyQHariLibur.fieldIndex(QStringLiteral("id"));
    const int cTgl = MyQHariLibur.fieldIndex(QStringLiteral("tgl"));
    const int cKet = MyQHariLibur.fieldIndex(QStringLiteral("keterangan"));
    for (int row : rows)
        entries << Entry{MyQHariLibur.text(row, cId), LongDateId(MyQHariLibur.value(row, cTgl).toDate()),
                         MyQHariLibur.text(row, cKet)};

    // The maximum is the number of rows to delete, and each successful delete advances the gauge
    // by one.
    sGauge1->setMaximum(int(entries.size()));
    sGauge1->setValue(0);
    sGauge1->show();
    const QString caption = windowTitle();
    QStringList& script = Var().ScriptList;
    for (const Entry& e : entries) {
        // Each row gets a fresh script made of the login comment line and one DELETE. Its log line
        // is written before the statement runs.
        script = {QStringLiteral("#") + Var().UserLogin + QStringLiteral("\r\n ")};
        WriteUserLog(objectName(), QStringLiteral("Hapus ") + caption + QStringLiteral(" ID=") + e.id +
                                       QStringLiteral(", Tanggal=") + e.date + QStringLiteral(", keterangan=") + e.ket);
        script << QStringLiteral("DELETE FROM ") + Var().CoreDatabase + QStringLiteral(".hari_libur WHERE id=") +
                      QuotedStr(e.id);
        // Each delete is confirmed or stopped row by row, and the first failure ends the loop.
        if (!ExecScriptCore(script, QStringLiteral("Proses Hapus")))
            break; // rows deleted before stay deleted
        script.clear();
        sGauge1->setValue(sGauge1->value() + 1);
        // processEvents lets the gauge repaint between deletes, and other input can be handled in
        // the meantime.
        QCoreApplication::processEvents();
    }
    sGauge1->hide();
    // The selection is cleared before the reread, so no old row stays selected.
    Grid->view()->clearSelection();
    OpenOrRefresh();
}

} // namespace tvx
