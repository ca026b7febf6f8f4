#pragma once

#include "ChangeComposition.h"
#include "Tfr_new_template.h"

#include "db/Query.h"

#include <QList>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace tvx {

class Connection;
class DataGrid;

// The RFM support table: under an RFM ticket assigned to the officer,
// rows of a whitelisted table are changed in a grid whose updates stay in
// its cache (the grid never writes), or a typed SQL script is checked; the
// change goes to an authoriser and, once approved, runs as one script with
// its log_support row, on the core server or another installation.
//
// States: filtering ("Filter Data" open, footer off), browsing (after
// "Execute"), changing (after "Tambah", "Koreksi", "Hapus"), saving (the
// approval); "Rollback" returns to browsing, "Reset" to filtering.
class Tfr_SupportTable : public Tfr_new_template {
    Q_OBJECT
public:
    explicit Tfr_SupportTable(QWidget* parent = nullptr);

    // cAksi, cScriptSQL, cAuditTrail and nJmlCache of the pending change.
    SupportChangeSet Pending;
    // The chosen table's key columns, lower case, joined by ",".
    QString KeyList;

    Query MyQSupportTable;

    QGroupBox* cxGroupPanel;
    QComboBox* cb_jenis_support;
    QComboBox* cb_ConnectTo;
    QLineEdit* nama_table;
    QToolButton* nama_table_button;
    QLabel* LabelScript;
    QPlainTextEdit* script_where;
    QLineEdit* no_rfm;
    QToolButton* no_rfm_button;
    QLabel* cnama_rfm;
    QCheckBox* chk_show_log;
    QCheckBox* chk_cell_auto_height;
    QPushButton* bt_execute;
    DataGrid* cxGridDBTableView1;
    QPushButton* bt_reset;
    QPushButton* bt_delete;
    QPushButton* bt_edit;
    QPushButton* bt_insert;
    QPushButton* bt_rollback;
    QPushButton* bt_save;

    bool IsQueryMode() const;
    bool IsBprConnection() const;

public slots:
    void FormShow();
    void cb_ConnectToPropertiesChange();
    void jenis_supportPropertiesChange();
    void nama_tableRightButtonClick();
    void no_rfmRightButtonClick();
    void no_rfmExit();
    void bt_executeClick();
    void bt_insertClick();
    void bt_editClick();
    void bt_deleteClick();
    void bt_rollbackClick();
    void bt_resetClick();
    void bt_saveClick();
    void MyQSupportTableAfterOpen();
    void MyQSupportTableAfterScroll();
    void chk_cell_auto_heightClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool MyQSupportTableBeforePost(const RowChange& change);
    bool MyQSupportTableBeforeDelete(const RowChange& change);

    void buildFilterPanel();
    void buildFooter();
    void executeTable();
    void executeQuery();
    // Opens or refreshes the support query, one statement per text.
    void openSupportTable();
    void refreshSupportTable();
    void backToBrowsing();
    void clearPending();
    void setGridEditing(bool on);
    Connection& supportConnection() const;

    bool m_shown = false;
    // Position among the active app_support rows of each entry after the first.
    QList<int> m_bprPositions;
};

} // namespace tvx
