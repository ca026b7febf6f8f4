#pragma once

#include "shell/GridScreen.h"

class QComboBox;
class QDateTimeEdit;
class QPushButton;

namespace tvx {

// The active rows of the lock registry; "Unlock" removes the current row
// after a question, releasing that lock.
class Tfr_StatusLockIDTable : public GridScreen {
    Q_OBJECT
public:
    explicit Tfr_StatusLockIDTable(QWidget* parent = nullptr);
    Query& MyQLockIDTable;
    QPushButton* btlb_tools1; // "Unlock"

public slots:
    void btlb_tools1Click();
};

// The user activity log of one user (or all) over a period.
class Tfr_Log_Absensi : public GridScreen {
    Q_OBJECT
public:
    explicit Tfr_Log_Absensi(QWidget* parent = nullptr);
    Query& MyQAbsensi;
    Query MyQUser;
    QComboBox* cb_user;
    QDateTimeEdit* tgl_mulai;
    QDateTimeEdit* tgl_selesai;

public slots:
    void FormShow() override;
    void cb_userClick();
};

// The core system's table-change audit log over a period.
class Tfr_MonitorAuditTrail : public GridScreen {
    Q_OBJECT
public:
    explicit Tfr_MonitorAuditTrail(QWidget* parent = nullptr);
    Query& MyQAuditTrail;
    QDateTimeEdit* tgl_mulai;
    QDateTimeEdit* tgl_selesai;

public slots:
    void FormShow() override;
    void btlb_RefreshClick() override;
    void cb_userClick();
};

} // namespace tvx
