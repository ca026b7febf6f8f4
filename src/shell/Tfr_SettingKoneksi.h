#pragma once

#include "Tfr_new_template.h"
#include "config/Connections.h"
#include "db/Connection.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;

namespace tvx {

// The section being edited ("KONEKSI_nn"): set by the openers before they
// show the connection editor, changed by the editor, read back afterwards.
QString& KoneksiSection();

// "Setting Koneksi Database": edits one connection section of the
// configuration file, adds a new one, tests a connection before saving.
// Tag: 0 nothing pending, 1 adding, 2 saved. The account fields are always
// shown empty and written (enciphered) only when something was typed.
class Tfr_SettingKoneksi : public Tfr_new_template {
    Q_OBJECT
public:
    explicit Tfr_SettingKoneksi(QWidget* parent = nullptr);

    QGroupBox* group;
    QComboBox* con_name;
    QLineEdit* db_con_name;
    QLineEdit* db_host;
    QLineEdit* db_port;
    QLineEdit* db_username;
    QLineEdit* db_password;
    QLineEdit* db_name1;
    QLineEdit* db_name3;
    QLineEdit* db_name4;
    QLineEdit* db_name5;
    QLineEdit* db_name_report;
    QLineEdit* db_host_id;
    QLineEdit* db_ip_vpn;
    QCheckBox* chk_online;
    QCheckBox* chk_test_koneksi;
    QPushButton* btlb_Insert;
    QPushButton* btlb_Print;
    QPushButton* btlb_Save;
    Connection MyConTest{QStringLiteral("MyConTest")};

    // Fills the fields from a section with the editor's defaults (empty,
    // "slik", "apolo", "obox"); the account fields are emptied.
    void FillFromSection(const QString& section);
    // The name written by the last save.
    QString SavedName() const { return m_savedName; }
    // The section of the list entry at a position (empty when none), and
    // the position of a section's entry (-1 when not listed).
    QString SectionAt(int position) const;
    int PositionOf(const QString& section) const;

public slots:
    void con_nameClick(int position);
    void btlb_InsertClick();
    void bt_testClick();
    void bt_saveClick();
    void bt_cancelClick();

protected:
    bool FormCloseQuery() override;

private:
    void FormCreate();
    bool adding() const;
    QString targetSection() const;
    // Opens MyConTest with the fields (stored account when left empty).
    bool openTestConnection(const QString& section);

    QString m_savedName;
    // The listed connections; list positions index this.
    QList<ConnectionEntry> m_entries;
    // The section a new connection goes to ("Tambah").
    QString m_newSection;
};

} // namespace tvx
