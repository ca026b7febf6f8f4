#pragma once

#include "shell/Tfr_new_template.h"

#include "MaslaveMonitorIni.h"
#include "ReplicaState.h"

#include <map>
#include <memory>

class QGroupBox;
class QPushButton;
class QScrollArea;
class QTimer;
class QVBoxLayout;

namespace tvx {

class Connection;
class KeyValueList;

// The replication state of up to ten servers of "MaslaveMonitor.ini": a
// panel per active slot with the master block (SHOW MASTER STATUS), the
// slave block (SHOW SLAVE STATUS) or both. A replica's panel is green,
// amber when it lags beyond the list's threshold and red when a thread
// stopped, the lag is unknown or the server is offline. A server whose
// first connection fails is switched off in the list.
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
    };
    void monitorSlot(const ReplicationSlot& slot);
    void createSlot(const ReplicationSlot& slot);
    void fill(SlotView& view, const ReplicationSlot& slot);
    void showOffline(SlotView& view, const QString& host);
    void setHeight(SlotView& view, int rows, int definedHeight);
    void paint(SlotView& view, const QString& colour);

    QScrollArea* m_scroll;
    QVBoxLayout* m_panels;
    std::map<int, SlotView> m_slots;
    bool m_inPass = false;
};

} // namespace tvx
