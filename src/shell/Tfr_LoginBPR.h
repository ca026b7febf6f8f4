#pragma once

#include "Tfr_template.h"

#include <QPointer>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tvx {

class Tfr_TVXSupport;

// The login form, the program's first window: closing it ends the program.
// It gathers the connection, user and password, lets LoginFlow check them
// and fill the session, and shows the main window modally after a
// successful login.
class Tfr_LoginBPR : public Tfr_template {
    Q_OBJECT
public:
    explicit Tfr_LoginBPR(QWidget* parent = nullptr);

    QWidget* PanelLogin;
    QComboBox* cb_db;
    QLineEdit* log_user;
    QLineEdit* log_password;
    QLineEdit* log_server;
    QLineEdit* log_port;
    QPushButton* bt_ok;
    QPushButton* bt_cancel;
    QPushButton* bt_config;
    QPushButton* bt_cek_update;
    QLabel* Version;
    QLabel* ProductName;
    QLabel* Notice;
    QLabel* ProgramIcon;

    // The main window while it exists.
    Tfr_TVXSupport* MainWindow() const;
    // The login ended the program (refusal, cancel or after the main window).
    bool ProgramEnded() const { return m_programEnded; }

    bool FormKeyPress(QKeyEvent* event) override;

public slots:
    void FormActivate() override;
    void cb_dbChange();
    void log_passwordChange();
    void bt_okClick();
    void bt_configClick();
    void bt_cek_updateClick();
    void bt_cancelClick();

signals:
    // Emitted once when the form closes: the program ends.
    void programEnded();

protected:
    void FormClose() override;

private:
    void FormCreate();
    // Creates the controls and lays them out (its own source file).
    void BuildLayout();
    void fillConnections(const QStringList& names);
    void showMainWindow();
    void endProgram();
    Tfr_TVXSupport& mainWindow();

    QPointer<Tfr_TVXSupport> m_main;
    bool m_programEnded = false;
};

} // namespace tvx
