#pragma once

#include "shell/Tfr_new_template.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace tvx {

class Connection;

// The replication server list "MaslaveMonitor.ini": pick a slot, edit its
// name, host, port, credentials (never shown; stored enciphered, a blank
// field keeps the stored value) and the three monitor flags; "Test" tries
// the connection, "Save" writes the slot (after a successful test when
// "Test Connection" is ticked).
class Tfr_SettingKoneksiReplikasi : public Tfr_new_template {
    Q_OBJECT
public:
    explicit Tfr_SettingKoneksiReplikasi(QWidget* parent = nullptr);
    ~Tfr_SettingKoneksiReplikasi() override;

    QString Local_FileIni;
    QString cLokalNamaKoneksi;
    int EditMark = 0; // 0 unchanged, 1 edited, 2 saved

    QComboBox* con_name;
    QLineEdit* connection_name;
    QLineEdit* db_host;
    QLineEdit* db_port;
    QLineEdit* db_username;
    QLineEdit* db_password;
    QCheckBox* chk_test_koneksi;
    QCheckBox* chk_flag_master;
    QCheckBox* chk_flag_slave;
    QCheckBox* chk_flag_aktif;
    QPushButton* bt_add;
    QPushButton* btlb_Print; // "Test"
    QPushButton* btlb_Save;

    // Fills the list from the file (the monitor sets Local_FileIni first).
    void FormCreate();
    // Selects entry index and loads its slot as con_nameClick does.
    void SelectEntry(int index);

public slots:
    void con_nameClick();
    void con_nameChange();
    void bt_addClick();
    void bt_testClick();
    void bt_saveClick();

protected:
    bool FormCloseQuery() override;

private:
    // Connects the test connection with the typed values (stored
    // credentials for blank fields); the host it used.
    bool connectTest(QString& host);

    std::unique_ptr<Connection> MyConTest;
    bool m_loading = false;
};

} // namespace tvx
