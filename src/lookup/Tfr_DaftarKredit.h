#pragma once

#include "shell/GridScreen.h"

class QPushButton;

namespace tvx {

// The loan accounts of the core banking system, to pick one. The caller
// narrows the list through &WHERE2 (conditions beginning with "and"), shows
// it modally and reads the pick (Tag 2) and the current row of MyQKredit.
class Tfr_DaftarKredit : public GridScreen {
    Q_OBJECT
public:
    explicit Tfr_DaftarKredit(QWidget* parent = nullptr);

    Query& MyQKredit;
    QPushButton* const btlb_Pilih; // the kit's "Pilih"
};

} // namespace tvx
