#include "Tfr_DaftarKredit.h"

#include "foundation/db/Connection.h"
#include "foundation/util/Notices.h"
#include "widgets/DataGrid.h"

#include <QPushButton>

namespace tvx {
namespace {

GridScreenDefinition definition()
{
    GridScreenDefinition d;
    d.caption = QStringLiteral("Daftar Rekening Kredit");
    d.queryName = QStringLiteral("MyQKredit");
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
                 {.field = "verifikasi", .title = "Verifikasi"}};
    d.filterRow = false;
    d.searchPanel = true;
    d.cancelAndCloseButtons = true;
    return d;
}

} // namespace

Tfr_DaftarKredit::Tfr_DaftarKredit(QWidget* parent)
    : GridScreen(definition(), parent),
      MyQKredit(Dataset())
{
    setObjectName(QStringLiteral("fr_DaftarKredit"));
    setTag(0); // closing never asks
    btlb_Cancel->hide();
    btlb_Close->setText(QStringLiteral("Keluar"));
    btlb_Pilih = new QPushButton(QStringLiteral("Pilih"));
    btlb_Pilih->setObjectName(QStringLiteral("btlb_Pilih"));
    btlb_Pilih->setAutoDefault(false);
    AddFooterButton(btlb_Pilih);
    connect(btlb_Pilih, &QPushButton::clicked, this, &Tfr_DaftarKredit::bt_PilihClick);
    disconnect(btlb_Close, nullptr, this, nullptr);
    connect(btlb_Close, &QPushButton::clicked, this, &Tfr_DaftarKredit::bt_keluarClick);
    connect(Grid, &DataGrid::sourceRowActivated, this, &Tfr_DaftarKredit::bt_PilihClick);

    if (DatasetConnection().isOpen())
        MyQKredit.setMacro(QStringLiteral("WHERE"), QStringLiteral("WHERE 0=0 "));
    else
        ShowNotice(NoticeInformation, QStringLiteral("Koneksi dengan Database Server Gagal, Hubungi Bagian IT !"));
}

void Tfr_DaftarKredit::QueryOpened()
{
    // The one-character verification flag shows as a check box.
    const int c = MyQKredit.fieldIndex(QStringLiteral("verifikasi"));
    if (c >= 0)
        Grid->setCheckColumn(c, QStringLiteral("1"), QStringLiteral("0"));
}

void Tfr_DaftarKredit::bt_PilihClick()
{
    if (btlb_Pilih->isHidden() || MyQKredit.currentRow() < 0)
        return;
    setTag(2);
    close();
}

void Tfr_DaftarKredit::bt_keluarClick()
{
    setTag(0);
    close();
}

} // namespace tvx
