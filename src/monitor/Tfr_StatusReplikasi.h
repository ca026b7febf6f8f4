#pragma once

#include "shell/Tfr_new_template.h"

#include "MaslaveMonitorIni.h"
#include "ReplicaState.h"

#include "foundation/db/Connection.h"

#include <map>
#include <memory>

class QGroupBox;
class QPushButton;
class QScrollArea;
class QTimer;
class QVBoxLayout;

namespace tvx {

class KeyValueList;

// What one server said, read on its connection's worker.
struct SlotReading {
    bool connected = true; // the first connection succeeded
    QString error;         // the statement or connection failed
    bool notAnswering = false;
    QString serverVersion;
    ResultSet master;
    QString gtidBinlogPos;
    ResultSet slave;
    QString gtidSlavePos;
};

// The replication state of up to ten servers of "MaslaveMonitor.ini": a
// panel per active slot with the master block (SHOW MASTER STATUS), the
// slave block (SHOW SLAVE STATUS) or both. A replica's panel is green,
// amber when it lags beyond the list's threshold and red when a thread
// stopped, the lag is unknown or the server is offline. A server whose
// first connection fails is switched off in the list.
//
// The servers are asked at the same time, each over its own connection on
// its own worker, with the monitors' timeout: each panel shows its answer
// as it comes, and a server that does not answer is shown offline within
// that timeout while the others go on. A server still being asked is not
// asked again by the next pass (no pass overlaps a slot's last one).
class Tfr_StatusReplikasi : public Tfr_new_template {
    Q_OBJECT
public:
    explicit Tfr_StatusReplikasi(QWidget* parent = nullptr);
    ~Tfr_StatusReplikasi() override;

    QPushButton* bt_setting;
    QPushButton* bt_monitor;
    QTimer* Timer1;
    int nTinggiMax = 0;
    int nDelay = 0;
    QString Local_FileIni;

    // Panel and list of a slot (nullptr before its first pass).
    QGroupBox* Panel(int slot) const;
    KeyValueList* VarList(int slot) const;
    // Servers still being asked; whether one is.
    int SlotsAsked() const;
    bool IsAsked(int slot) const;

public slots:
    void FormShow() override;
    void bt_monitorClick();
    void Timer1Timer();
    void bt_settingClick();

protected:
    bool FormCloseQuery() override;

private:
    struct SlotView {
        QGroupBox* panel = nullptr;
        KeyValueList* list = nullptr;
        std::unique_ptr<Connection> connection;
        int height = 0;
        bool asked = false;     // a question to the server is under way
        bool connected = false; // its first connection succeeded
    };
    void monitorSlot(const ReplicationSlot& slot);
    void createSlot(const ReplicationSlot& slot);
    void ask(SlotView& view, const ReplicationSlot& slot, bool first);
    void answered(int slotNumber, const ReplicationSlot& slot, bool first, const SlotReading& reading);
    void fill(SlotView& view, const ReplicationSlot& slot, const SlotReading& reading);
    void showOffline(SlotView& view, const QString& host, const QString& why = QString());
    void setHeight(SlotView& view, int rows, int definedHeight);
    void paint(SlotView& view, const QString& colour);

    QScrollArea* m_scroll;
    QVBoxLayout* m_panels;
    std::map<int, SlotView> m_slots;
};

} // namespace tvx
