/*
 * Shows the master-data picker modally with its editing buttons hidden and only Pilih shown. It
 * copies the caller's table, fields and filter into the picker and reads back the chosen code and
 * name.
 */
#include "MasterDataPick.h"

#include "Tfr_TemplateMasterData.h"

#include "widgets/ModalRunner.h"

#include <QPushButton>

#include <memory>

namespace tvx {

MasterDataChoice PickMasterData(const MasterDataRequest& request)
{
    auto picker = std::make_unique<Tfr_TemplateMasterData>();
    picker->setWindowTitle(request.caption);
    picker->btlb_Tambah->hide();
    picker->btlb_Koreksi->hide();
    picker->btlb_Hapus->hide();
    picker->btlb_Pilih->show();
    // With no connection given, the picker keeps its own.
    if (request.connection)
        picker->MyQMasterData.setConnection(request.connection);
    picker->MasterTable = request.table;
    picker->MasterKodeField = request.kodeField;
    picker->MasterNamaField = request.namaField;
    picker->MasterFlagField = request.flagField;
    picker->MasterNamaCaption = request.namaCaption;
    picker->MasterFilter = request.filter;
    // Tag is set to 0 before showing; only Tag 2 after the modal run counts as a choice.
    picker->setTag(0);
    ExecModal(*picker);

    MasterDataChoice choice;
    if (picker->Tag() == 2) {
        choice.chosen = true;
        choice.kode = picker->CurrentKode();
        choice.nama = picker->CurrentNama();
    }
    return choice;
}

} // namespace tvx
