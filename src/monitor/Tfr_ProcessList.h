#pragma once

#include "shell/GridScreen.h"

class QCheckBox;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

namespace tvx {

// The core server's sessions as SHOW PROCESSLIST gives them, refreshed by
// Timer1; "Kill Process" ends the current row's session, "Kill Query" only
// its running statement; "Kill 1000"/"Kill 3000" call the core's idle-session
// procedures; "Flush Table" runs the table-flush procedure after approval.
class Tfr_ProcessList : public GridScreen {
    Q_OBJECT
public:
    explicit Tfr_ProcessList(QWidget* parent = nullptr);

    Query& MyQProc;
    QTimer*& Timer1;
    QString cAksi;

    QSpinBox* cxSpinEdit1;
    QPushButton* bt_kill1000;
    QPushButton* bt_kill3000;
    QPushButton* bt_flush_tables;
    QPushButton* btlb_tools1;   // "Kill Process"
    QPushButton* bt_kill_query; // "Kill Query"
    QCheckBox* chk_hide_sleep;
    QPlainTextEdit* mem_info; // the current row's whole statement

    // The session id of the grid's current row; empty when no row is current.
    QString CurrentSessionId() const;

public slots:
    void cxSpinEdit1PropertiesChange(int value);
    void btlb_tools1Click();
    void bt_kill_queryClick();
    void bt_kill1000Click();
    void bt_kill3000Click();
    void bt_flush_tablesClick();
    // Reads the current row's whole statement into mem_info.
    void ShowFullStatement();

protected:
    void PrepareQuery() override;
    void QueryOpened() override;

private:
    // The current row's session id, after a question when it is the
    // program's own connection; empty when the user declines.
    bool pickSession(QString& id);

    QString m_chosenId; // the current row's session before a refresh
};

} // namespace tvx
