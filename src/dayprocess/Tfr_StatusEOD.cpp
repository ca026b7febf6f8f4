/*
 * Builds a read-only grid screen listing each office's end-of-day status from vbpr_status_eod and
 * opens it as a window of its own. definition() fills the GridScreenDefinition that the GridScreen
 * constructor consumes. The constructor then binds MyQStatusEOD to the screen's dataset and
 * adjusts the grid.
 */
#include "Tfr_StatusEOD.h"

#include "widgets/DataGrid.h"
#include "widgets/GridTableView.h"

namespace tvx {
namespace {

GridScreenDefinition definition()
{
    GridScreenDefinition d;
    d.caption = QStringLiteral("Monitoring EOD");
    d.queryName = QStringLiteral("MyQStatusEOD");
    // The status text is worked out in SQL from flg_eod: 1 gives 'Sudah EOD' and any other value
    // gives 'Belum EOD'. Sorting by last_eod first puts the oldest closes at the top.
    d.sql = QStringLiteral("SELECT kode_cabang, kode_kantor, nama_kantor, \n"
                           "  last_eod, tgl_mulai, flg_eod, tipe, last_proses, user_id,\n"
                           "  IF(flg_eod=1,'Sudah EOD', 'Belum EOD') AS status_eod\n"
                           "FROM `vbpr_status_eod`\nORDER BY last_eod, kode_cabang, kode_kantor");
    d.fetchMode = Query::FetchMode::OnDemand;
    // tgl_mulai ("Tgl Buka") is read but not shown.
    d.columns = {{.field = "kode_cabang", .title = "Kode Cabang"},
                 {.field = "kode_kantor", .title = "Kode Kantor", .footer = FooterKind::Count},
                 {.field = "nama_kantor", .title = "Nama Kantor"},
                 {.field = "last_eod", .title = "Last EOD", .format = "dd/MM/yyyy"},
                 {.field = "tipe", .title = "Tipe"},
                 {.field = "last_proses", .title = "Last Proses", .format = "dd/MM/yyyy HH:mm:ss"},
                 {.field = "flg_eod", .title = "Flag EOD", .checkBox = true},
                 {.field = "user_id", .title = "User"},
                 {.field = "status_eod", .title = "Status EOD"}};
    d.keyField = QStringLiteral("kode_kantor");
    d.frozenFirstColumn = true;
    d.searchPanel = true;
    return d;
}

} // namespace

// GridScreen is built before any member, so Dataset() already exists when the MyQStatusEOD
// reference is bound to it.
Tfr_StatusEOD::Tfr_StatusEOD(QWidget* parent)
    : GridScreen(definition(), parent),
      MyQStatusEOD(Dataset())
{
    Grid->setObjectName(QStringLiteral("DBGridEhKredit"));
    Grid->view()->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setGroupingEnabled(true); // the user groups the offices by any column
}

void OpenStatusEod(QWidget* parent)
{
    // Through Qt's object tree, parent owns the screen. Qt::Window makes it a top-level window
    // instead of a widget drawn inside parent.
    auto* screen = new Tfr_StatusEOD(parent);
    screen->setObjectName(QStringLiteral("fr_StatusEOD"));
    screen->setWindowTitle(QStringLiteral("Status EOD Cabang"));
    screen->setWindowFlag(Qt::Window);
    screen->setTag(0);
    screen->show();
}

} // namespace tvx
