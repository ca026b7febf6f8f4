#pragma once

#include "shell/GridScreen.h"

class QGroupBox;
class QLineEdit;
class QPushButton;

namespace tvx {

// The core database's global parameters (id, value, description). Every
// insert, correction (which may rename the id) and delete goes through an
// official's approval and is run and logged by the authorised execution.
class Tfr_SettingParameterGlobal : public GridScreen {
    Q_OBJECT
public:
    explicit Tfr_SettingParameterGlobal(QWidget* parent = nullptr);

    Query& MyQParameter;
    DataGrid* DBGridEhKredit;
    QPushButton* btlb_Insert;
    QPushButton* btlb_Edit;
    QPushButton* btlb_Delete;
    QGroupBox* cxGroupEdit;
    QLineEdit* keyid;
    QLineEdit* keyvalue;
    QLineEdit* keterangan;
    QPushButton* bt_save;
    QPushButton* bt_cancel;
    QString cAksi; // "Insert", "Update" or "Delete"

public slots:
    void FormShow() override;
    void bt_insertClick();
    void bt_editClick();
    void bt_cancelClick();
    void bt_saveClick();
    void bt_deleteClick();

private:
    void openPanel();
    void closePanel();
    bool authorise(const QString& sql, const QString& processName);
};

} // namespace tvx
