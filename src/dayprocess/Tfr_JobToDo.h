#pragma once

#include "shell/Tfr_new_template.h"

#include "foundation/db/Query.h"

class QGroupBox;
class QSpinBox;
class QTabWidget;
class QTimer;

namespace tvx {

class DataGrid;

// The core database's job queue (sys_jobtodo): open jobs counted per module
// ("Rekap") and listed ("Detail"). "Re-Proses" sets a job back to open,
// "Hapus" deletes it; both only on the "Detail" page.
class Tfr_JobToDo : public Tfr_new_template {
    Q_OBJECT
public:
    explicit Tfr_JobToDo(QWidget* parent = nullptr);

    Query MyQProsesSystemGrp;
    Query MyQProsesSystem;
    QGroupBox* GroupDaftarProses;
    QTabWidget* cxPageControl1;
    QWidget* ts_rekap;
    QWidget* ts_detail;
    DataGrid* DBGridEhKredit; // "Rekap"
    DataGrid* DBGridEh1;      // "Detail"
    QPushButton* btlb_tools1; // "Re-Proses"
    QPushButton* btlb_Delete; // "Hapus"
    QPushButton* btlb_Save;   // hidden
    QSpinBox* cxSpinEdit1;

    bool RekapActive() const;
    bool DetailActive() const;
    // Seconds between the automatic refreshes of the datasets (0 = none)
    // and whether each one refreshes itself now.
    int AutoRefreshSeconds() const { return m_autoSeconds; }
    bool AutoRefreshOn(const Query& dataset) const;

public slots:
    void FormShow() override;
    void per_tglChange();
    void cxPageControl1Change();
    void DBGridEhKreditDblClick();
    void btlb_RefreshClick();
    void cxSpinEdit1Change(int seconds);
    void btlb_tools1Click();
    void btlb_DeleteClick();
    // The automatic refresh of a dataset (its timer's tick; tests call it).
    void AutoRefreshTick(Query* dataset);

private:
    void MyQProsesSystemAfterRefresh();
    void setAutoRefresh(Query& dataset, bool on);
    void openOrRefresh(Query& dataset);
    void afterRead(Query& dataset, bool wasActive);
    void backgroundDone(Query& dataset, bool ok, const QString& message);
    QString keyOf(const Query& dataset) const;
    DataGrid* gridOf(const Query& dataset) const;
    QTimer* timerOf(const Query& dataset) const;

    QTimer* m_timerGrp;
    QTimer* m_timerDetail;
    int m_autoSeconds = 5;
    bool m_detailOpened = false;
};

} // namespace tvx
