/*
 * Builds a picker screen that lists loan accounts from vbpr_browse_kredit and exposes its dataset
 * and pick button as public members. The local definition supplies the query text, with the
 * &WHERE, &WHERE2, &ORDER and &LIMIT macros, and the column layout. The constructor fills &WHERE
 * with a neutral condition only when the connection is open, so a caller's &WHERE2 text can begin
 * with "and".
 */
#include "Tfr_DaftarKredit.h"

#include "foundation/db/Connection.h"
#include "foundation/util/Notices.h"

namespace tvx {
namespace {

GridScreenDefinition definition()
{
    GridScreenDefinition d;
    d.caption = QStringLiteral("Daftar Rekening Kredit");
    d.queryName = QStringLiteral("MyQKredit");
    // &WHERE and &WHERE2 sit on their own lines, so "WHERE 0=0 " and a caller's " and ..." join
    // into one condition.
    d.sql = QStringLiteral("SELECT * \nFROM vbpr_browse_kredit\n&WHERE\n&WHERE2\n&ORDER\n&LIMIT");
    const QString amount = QStringLiteral("#,#0.00");
    const QString date = QStringLiteral("dd/MM/yyyy");
    d.columns = {{.field = "no_rekening", .title = "No Rekening"},
                 {.field = "nama_nasabah", .title = "Nama Nasabah"},
                 {.field = "alamat", .title = "Alamat"},
                 {.field = "jml_pinjaman", .title = "Jml Pinjaman", .format = amount},
                 {.field = "tgl_realisasi", .title = "Tgl Realisasi", .format = date},
                 {.field = "tgl_jatuh_tempo", .title = "Tgl Jt. Tempo", .format = date},
                 {.field = "pokok_saldo_akhir", .title = "Saldo Akhir", .format = amount},
                 // The one-character verification flag shows as a check box.
                 {.field = "verifikasi",
                  .title = "Verifikasi",
                  .checkBox = true,
                  .checkedValue = QStringLiteral("1"),
                  .uncheckedValue = QStringLiteral("0")}};
    d.filterRow = false;
    d.searchPanel = true;
    d.cancelAndCloseButtons = true;
    d.picker = true;
    return d;
}

} // namespace

// The base class is built first, so MyQKredit and btlb_Pilih can bind to the dataset and pick
// button it has already created.
Tfr_DaftarKredit::Tfr_DaftarKredit(QWidget* parent)
    : GridScreen(definition(), parent),
      MyQKredit(Dataset()),
      btlb_Pilih(PickButton)
{
    setObjectName(QStringLiteral("fr_DaftarKredit"));

    // Without an open connection &WHERE stays unset and only a notice is shown, but the screen is
    // still built.
    if (DatasetConnection().isOpen())
        MyQKredit.setMacro(QStringLiteral("WHERE"), QStringLiteral("WHERE 0=0 "));
    else
        ShowNotice(NoticeInformation, QStringLiteral("Koneksi dengan Database Server Gagal, Hubungi Bagian IT !"));
}

} // namespace tvx
