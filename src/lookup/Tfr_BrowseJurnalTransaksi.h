#pragma once

#include "shell/GridScreen.h"

#include "foundation/db/Connection.h"

#include <memory>

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tvx {

// Posted journals of the core banking system by office, cost centre, date
// range and voucher text (upper grid), with the debit and credit lines of
// the current journal and their totals (lower grid). Nothing is read
// until "Filter".
class Tfr_BrowseJurnalTransaksi : public GridScreen {
    Q_OBJECT
public:
    explicit Tfr_BrowseJurnalTransaksi(QWidget* parent = nullptr);
    ~Tfr_BrowseJurnalTransaksi() override;

    Query& MyQDataMaster;
    Query MyQDataDetail;
    DataGrid* DBGridEh2; // the journals (the screen's Grid)
    DataGrid* DBGridEh1; // the lines of the current journal

    QLineEdit* kode_kantor;
    QAction* kode_kantorRightButton;
    QLabel* nama_kantor;
    QLineEdit* kode_cost_center;
    QAction* kode_cost_centerRightButton;
    QLabel* nama_cost_center;
    QDateEdit* tgl1;
    QDateEdit* tgl2;
    QLineEdit* no_bukti;
    QCheckBox* flg_konsolidasi;
    QPushButton* bt_filter;
    QPushButton* btlb_Pilih; // "Info"

public slots:
    void FormShow() override;
    void kode_kantorExit();
    void kode_cost_centerExit();
    void kode_kantorRightButtonClick();
    void kode_cost_centerRightButtonClick();
    void bt_filterClick();
    void MyQDataMasterAfterOpen();
    void btlb_PilihClick();
    void bt_closeClick();

protected:
    void QueryOpened() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void codeCheck(QLineEdit* field, QLabel* name, bool costCenter);
    void pick(bool costCenter);
    void openDetail();
    void showSourceColumns();
    Connection& masterSession();

    // The journal list reads its rows as the grid scrolls, on a session of
    // its own to the core server, so that the detail and the code checks
    // never force the rest of a long list to be read.
    std::unique_ptr<Connection> m_masterSession;
    bool m_filtering = false;
    // A failed code check gives its field the focus back; the field that
    // loses it then is not checked (two wrong codes would hand the focus
    // to each other for ever).
    bool m_focusReturning = false;
    bool m_sourceShown = false;
    bool m_detailColumnsApplied = false;
};

} // namespace tvx
