#pragma once

#include <QString>

namespace tvx {

class Connection;

// What a caller asks of the master-data picker.
struct MasterDataRequest {
    QString caption;                  // "Data Master " + what is picked
    Connection* connection = nullptr; // nullptr: the core connection
    QString table;
    QString kodeField;
    QString namaField;
    QString flagField;
    QString namaCaption;
    QString filter;
};

struct MasterDataChoice {
    bool chosen = false;
    QString kode;
    QString nama;
};

// The callers' protocol of the picker: a fresh picker with its editing
// buttons hidden and "Pilih" shown, the settings, Tag 0, shown modally;
// the current row's code and name when a row was chosen (Tag 2).
MasterDataChoice PickMasterData(const MasterDataRequest& request);

} // namespace tvx
