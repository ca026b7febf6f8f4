#pragma once

#include "shell/GridScreen.h"

class QDateEdit;
class QGroupBox;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace tvx {

// The holiday calendar of the core banking system, newest date first.
// Entries are added, corrected and deleted directly (no approval): the
// activity row first, then the statement as a one-statement script.
class Tfr_MasterHariLibur : public GridScreen {
    Q_OBJECT
public:
    explicit Tfr_MasterHariLibur(QWidget* parent = nullptr);

    Query& MyQHariLibur;
    QPushButton* btlb_Insert;
    QPushButton* btlb_Edit;
    QPushButton* btlb_Delete;
    QGroupBox* cxGroupEdit;
    QDateEdit* tgl_libur;
    QLineEdit* keterangan;
    QPushButton* bt_save;
    QPushButton* bt_close;
    QProgressBar* sGauge1;
    QString Mode;        // "1" adding, "2" correcting
    bool Edited = false; // the edit mark

public slots:
    void bt_insertClick();
    void bt_editClick();
    void keteranganChange();
    void bt_closeClick();
    void bt_saveClick();
    void bt_deleteClick();

protected:
    void PrepareQuery() override;

private:
    void setBrowsing(bool browsing);
    // The rows selected in the grid, or the current row when none is.
    QList<int> selectedRows() const;
};

} // namespace tvx
