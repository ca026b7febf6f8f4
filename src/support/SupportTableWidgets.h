#pragma once

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class QWidget;

namespace tvx {

class DataGrid;
class Tfr_new_template;

// The controls of the support table screen and their layout: the group
// "Filter Data" above the grid, the screen's buttons in the base form's
// footer (whose own buttons are hidden). The screen wires the handlers.
class SupportTableWidgets {
public:
    QGroupBox* cxGroupPanel = nullptr;
    QComboBox* cb_jenis_support = nullptr;
    QComboBox* cb_ConnectTo = nullptr;
    QLineEdit* nama_table = nullptr;
    QToolButton* nama_table_button = nullptr;
    QLabel* LabelScript = nullptr;
    QPlainTextEdit* script_where = nullptr;
    QLineEdit* no_rfm = nullptr;
    QToolButton* no_rfm_button = nullptr;
    QLabel* cnama_rfm = nullptr;
    QCheckBox* chk_show_log = nullptr;
    QCheckBox* chk_cell_auto_height = nullptr;
    QPushButton* bt_execute = nullptr;
    DataGrid* cxGridDBTableView1 = nullptr;
    QPushButton* bt_reset = nullptr;
    QPushButton* bt_delete = nullptr;
    QPushButton* bt_edit = nullptr;
    QPushButton* bt_insert = nullptr;
    QPushButton* bt_rollback = nullptr;
    QPushButton* bt_save = nullptr;

protected:
    void setupWidgets(Tfr_new_template& form);

private:
    void setupFilterPanel(QWidget* content);
    void setupFooter(Tfr_new_template& form);
};

} // namespace tvx
