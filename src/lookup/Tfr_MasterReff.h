#pragma once

#include "shell/GridScreen.h"

class QLineEdit;
class QPushButton;

namespace tvx {

// The key and name column names of the table the reference picker picks
// from; the picker reads the key in its pick check. Its creation sets
// "id" and "name"; callers set their own before showing it.
extern QString MasterReffKeyField;
extern QString MasterReffNameField;

// A small modal list of code/name rows over a reference table chosen by
// the caller (nm_table, an optional extra condition filter2, or a whole
// query text of its own keeping &NAMA_TABLE, &WHERE and &ORDER). A pick
// sets Tag 2; the caller reads id and name of MyQMasterReferensi's row.
class Tfr_MasterReff : public GridScreen {
    Q_OBJECT
public:
    explicit Tfr_MasterReff(QWidget* parent = nullptr);

    Query& MyQMasterReferensi;
    QLineEdit* nm_table;   // hidden
    QLineEdit* filter2;    // hidden; without "WHERE", empty = none
    QPushButton* bt_pilih; // hidden; a double click picks while it is enabled

public slots:
    void FormShow() override;
    void bt_pilihClick();
};

} // namespace tvx
