#pragma once

#include "shell/GridScreen.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QPushButton;
class QSpinBox;
class QTimer;

namespace tvx {

// The core system's daily (or, with flg_eom, month-end) processes of one
// date and branch, with their progress, refreshed every 5 seconds and on
// Timer1. "Re-Proses" queues the process again through sys_jobtodo;
// "Hapus" removes its monitor row after an authoriser's approval.
class Tfr_ProsesSystemHarian : public GridScreen {
    Q_OBJECT
public:
    explicit Tfr_ProsesSystemHarian(QWidget* parent = nullptr);

    Query& MyQProsesSystem;
    Query MyQLapKodeKantor;
    QComboBox* cb_kantor;
    QDateEdit* per_tgl;
    QCheckBox* flg_eom;
    QSpinBox* cxSpinEdit1;
    QTimer* Timer1;
    QPushButton* btlb_reproses;
    QPushButton* bt_delete;

    // The key of cb_kantor ("*" or a branch code).
    QString KantorKey() const;
    // The values offered by the filter drop-down of a grid column.
    QStringList FilterValues(int column);

public slots:
    void FormShow() override;
    void per_tglChange();
    void cb_kantorClick();
    void Timer1Timer();
    void cxSpinEdit1PropertiesChange(int seconds);
    void btlb_reprosesClick();
    void bt_deleteClick();

protected:
    void PrepareQuery() override;

private:
    void FormCreate();
};

} // namespace tvx
