#pragma once

#include "shell/Tfr_new_template.h"

#include "RfmDetailSql.h"
#include "foundation/db/Query.h"

class QCheckBox;
class QComboBox;
class QSpinBox;

namespace tvx {

class DataGrid;
class RfmTile;

// The RFM tickets of one person in charge and one month: five tiles with
// the counts per status, the list, and "Change PIC" for the ticket under
// the cursor. The IT head sees the tickets received or rejected by the head
// besides those assigned to the head.
class Tfr_RFMDetail : public Tfr_new_template {
    Q_OBJECT
public:
    explicit Tfr_RFMDetail(QWidget* parent = nullptr);

    Query MyQRFM;
    Query MyQSummary;
    Query MyQUserPIC;
    QString cCekUserID;

    RfmTile* dxRFMAssign;
    RfmTile* dxRFMDone;
    RfmTile* dxRFMSolved;
    RfmTile* dxRFMReject;
    RfmTile* dxRFMTotal;
    QComboBox* cb_bulan;
    QSpinBox* cb_tahun;
    QComboBox* cb_userPIC;
    QCheckBox* chk_done;
    QCheckBox* chk_autoheight;
    DataGrid* DBGridEhKredit;
    QPushButton* bt_change_pic;

    // The view the last rebuild chose.
    const RfmView& View() const { return m_view; }

public slots:
    void FormShow() override;
    void btlb_RefreshClick();
    void cb_userPICPropertiesChange();
    void dxRFMAssignClick();
    void dxRFMDoneClick();
    void dxRFMSolvedClick();
    void dxRFMRejectClick();
    void dxRFMTotalClick();
    void bt_change_picClick();

private:
    void MyQSummaryAfterOpen();
    void tileClick(RfmTile* tile);
    bool openOrRefresh(Query& query);
    void fillPicList();
    void applyListColumns();

    RfmView m_view;
    bool m_listColumnsApplied = false;
};

} // namespace tvx
