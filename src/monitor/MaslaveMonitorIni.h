#pragma once

#include <QString>
#include <QStringList>

namespace tvx {

// One server of the replication list: a section "KONEKSI_nn" of
// "MaslaveMonitor.ini", credentials already deciphered.
struct ReplicationSlot {
    int number = 0;
    QString name;
    QString host;
    QString port; // as stored; empty when missing
    QString user;
    QString password;
    bool monitorMaster = true;
    bool monitorSlave = true;
    bool monitorAktif = true;
    bool used() const { return !name.trimmed().isEmpty(); }
};

// The replication server list beside the program: ten slots "KONEKSI_01"
// to "KONEKSI_10", credentials stored only enciphered. A flag is on only
// when its value is exactly "1" (missing: on).
class MaslaveMonitorIni {
public:
    static constexpr int kSlots = 10;
    explicit MaslaveMonitorIni(QString file);
    // "MaslaveMonitor.ini" in the program's folder.
    static QString DefaultFile();
    static QString Section(int slot);

    QString file() const { return m_file; }
    ReplicationSlot read(int slot) const;
    // Names of the used slots, in slot order.
    QStringList names() const;
    // Writes a slot as the list dialog saves it: name, host and port
    // always; user name and password enciphered and only when given; the
    // three flags as "1"/"0".
    void save(const ReplicationSlot& slot) const;
    void switchOff(int slot) const;
    // Seconds of replica lag from which a panel turns amber.
    int lagWarningSeconds() const;

private:
    QString m_file;
};

// The slot's port as a number: 3306 when missing; 0 when the text is not
// a port number.
unsigned SlotPort(const QString& port);

} // namespace tvx
