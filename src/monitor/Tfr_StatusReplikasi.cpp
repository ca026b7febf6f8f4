#include "Tfr_StatusReplikasi.h"

#include "widgets/KeyValueList.h"
#include "widgets/ModalRunner.h"
#include "Tfr_SettingKoneksiReplikasi.h"
#include "foundation/db/Connection.h"
#include "foundation/util/Notices.h"
#include "foundation/util/PcFacts.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QMap>
#include <QHeaderView>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace tvx {
namespace {

const QString kOffline = QStringLiteral("Offline, Please cek...!");
const QString kGreen = QStringLiteral("#c8ecc8");
const QString kAmber = QStringLiteral("#ffe2a0");
const QString kRed = QStringLiteral("#f6b8b8");
const QString kGrey = QStringLiteral("#e4e4e4");

QString cellOf(const ResultSet& rs, const char* column)
{
    const int at = rs.columnIndex(QString::fromLatin1(column));
    return rs.rows.isEmpty() || at < 0 ? QString() : rs.rows.first().at(at).toString();
}

// A server variable, empty where the server has none.
QString variable(Connection& c, const QString& name)
{
    const ResultSet rs = c.select(QStringLiteral("SHOW GLOBAL VARIABLES LIKE '") + name + u'\'');
    return rs.rows.isEmpty() ? QString() : rs.rows.first().value(1).toString();
}

} // namespace

Tfr_StatusReplikasi::Tfr_StatusReplikasi(QWidget* parent)
    : Tfr_new_template(parent), Local_FileIni(MaslaveMonitorIni::DefaultFile())
{
    setWindowTitle(QStringLiteral("Monitor Status Replikasi Slave"));
    resize(1000, 700);
    btlb_Refresh->hide();
    btlb_Cancel->hide();
    btlb_Close->hide();

    m_scroll = new QScrollArea(PanelContent);
    m_scroll->setObjectName(QStringLiteral("ScrollBody"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* body = new QWidget;
    m_panels = new QVBoxLayout(body);
    m_panels->setContentsMargins(6, 6, 6, 6);
    m_panels->addStretch(1);
    m_scroll->setWidget(body);
    auto* content = new QVBoxLayout(PanelContent);
    content->setContentsMargins(0, 0, 0, 0);
    content->addWidget(m_scroll);

    bt_setting = new QPushButton(QStringLiteral("Setting Koneksi"));
    bt_setting->setObjectName(QStringLiteral("bt_setting"));
    bt_monitor = new QPushButton(QStringLiteral("Start"));
    bt_monitor->setObjectName(QStringLiteral("bt_monitor"));
    AddFooterButton(bt_setting, false);
    AddFooterButton(bt_monitor, true);
    connect(bt_setting, &QPushButton::clicked, this, &Tfr_StatusReplikasi::bt_settingClick);
    // "Start" runs a pass and from then on one every 10 seconds (Timer1),
    // so the officer watches a live state; the first show runs one pass.
    connect(bt_monitor, &QPushButton::clicked, this, [this] {
        bt_monitorClick();
        Timer1->start();
    });

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(10000);
    connect(Timer1, &QTimer::timeout, this, &Tfr_StatusReplikasi::Timer1Timer);
}

Tfr_StatusReplikasi::~Tfr_StatusReplikasi() { Timer1->stop(); }

QGroupBox* Tfr_StatusReplikasi::Panel(int slot) const
{
    const auto it = m_slots.find(slot);
    return it == m_slots.end() ? nullptr : it->second.panel;
}

KeyValueList* Tfr_StatusReplikasi::VarList(int slot) const
{
    const auto it = m_slots.find(slot);
    return it == m_slots.end() ? nullptr : it->second.list;
}

void Tfr_StatusReplikasi::FormShow()
{
    nTinggiMax = 0;
    bt_monitorClick();
    nDelay = 0;
}

void Tfr_StatusReplikasi::bt_monitorClick()
{
    // A pass lets events run between servers; a press during a pass does
    // not start a second one over the same connections.
    if (m_inPass || !IsOnline())
        return;
    m_inPass = true;
    const MaslaveMonitorIni list(Local_FileIni);
    for (int i = 1; i <= MaslaveMonitorIni::kSlots; ++i) {
        const ReplicationSlot slot = list.read(i);
        if (!slot.used() || !slot.monitorAktif)
            continue; // an existing panel keeps what it shows
        monitorSlot(slot);
        QCoreApplication::processEvents();
    }
    m_scroll->verticalScrollBar()->setRange(0, nTinggiMax);
    m_inPass = false;
}

bool Tfr_StatusReplikasi::FormCloseQuery()
{
    return ShowNotice(NoticeQuestion, QStringLiteral("Keluar dari aplikasi ?"));
}

void Tfr_StatusReplikasi::Timer1Timer()
{
    // Periodic passes run once "Start" was pressed; servers switched off
    // stay off until the officer switches them on in the list.
    Timer1->stop();
    bt_monitorClick();
    ++nDelay;
    Timer1->start();
}

void Tfr_StatusReplikasi::bt_settingClick()
{
    Tfr_SettingKoneksiReplikasi dialog(this);
    dialog.Local_FileIni = Local_FileIni;
    dialog.FormCreate();
    dialog.SelectEntry(0);
    ExecModal(dialog);
}

void Tfr_StatusReplikasi::monitorSlot(const ReplicationSlot& slot)
{
    const int i = slot.number;
    if (m_slots.find(i) == m_slots.end()) {
        createSlot(slot);
        return;
    }
    SlotView& view = m_slots[i];
    try {
        if (!view.connection->isOpen())
            throw DbError(0, QString());
        fill(view, slot);
    } catch (const DbError&) {
        showOffline(view, slot.host);
        ShowNotice(NoticeWarning, QStringLiteral("Error Connection, Host : ") + slot.host +
                                      QStringLiteral(" Db : ") + view.connection->currentDatabase() +
                                      QStringLiteral(", Silahkan dicoba beberapa saat lagi...!"));
    }
}

void Tfr_StatusReplikasi::createSlot(const ReplicationSlot& slot)
{
    const int i = slot.number;
    SlotView& view = m_slots[i];
    view.panel = new QGroupBox(QStringLiteral("Panel Server ") + slot.name);
    view.panel->setObjectName(QStringLiteral("GroupBox") + QString::number(i));
    view.list = new KeyValueList(view.panel);
    view.list->setObjectName(QStringLiteral("VarList") + QString::number(i));
    view.list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    view.list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    view.list->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
    view.list->setColumnWidth(0, 190);
    view.list->horizontalHeader()->setStretchLastSection(true);
    auto* inside = new QVBoxLayout(view.panel);
    inside->setContentsMargins(6, 6, 6, 6);
    inside->addWidget(view.list);
    m_panels->insertWidget(m_panels->count() - 1, view.panel);
    view.height = 0;
    setHeight(view, 0, 260);
    paint(view, kGrey);

    view.connection = std::make_unique<Connection>(QStringLiteral("Connection") + QString::number(i));
    view.panel->setTitle(view.panel->title() + QStringLiteral(" (") + slot.user + u')');
    const unsigned port = SlotPort(slot.port);
    try {
        if (port == 0) // a hand-edited port that is no number: the server cannot be reached
            throw DbError(0, QStringLiteral("Port ") + slot.port);
        view.connection->open(SlotSettings(slot.host, port, slot.user, slot.password));
    } catch (const DbError&) {
        showOffline(view, slot.host);
        ShowNotice(NoticeWarning, QStringLiteral("Error Connection, Host : ") + slot.host +
                                      QStringLiteral(" Db : ") + view.connection->currentDatabase() +
                                      QStringLiteral(", koneksi dinonaktifkan...!"));
        MaslaveMonitorIni(Local_FileIni).switchOff(i);
        return;
    }
    // A status statement failing on the first pass shows this server
    // offline and lets the pass go on with the other servers.
    try {
        fill(view, slot);
    } catch (const DbError& e) {
        showOffline(view, slot.host);
        ShowNotice(NoticeWarning, e.message());
    }
}

void Tfr_StatusReplikasi::fill(SlotView& view, const ReplicationSlot& slot)
{
    Connection& c = *view.connection;
    const QString server = QStringLiteral("Panel Server ") + slot.host;
    QStringList rows;
    QStringList extra; // beyond the two blocks: GTID positions, thread states, SQL error
    QString colour = kGrey;
    if (slot.monitorMaster) {
        const ResultSet rs = c.select(QStringLiteral("SHOW MASTER STATUS"));
        rows << QStringLiteral("Server Name =") + server
             << QStringLiteral("Server Version=") + c.serverVersion()
             << QStringLiteral("Master Log File=") + cellOf(rs, "File")
             << QStringLiteral("Master Log Position=") + cellOf(rs, "Position");
        const QString gtid = variable(c, QStringLiteral("gtid_binlog_pos"));
        if (!gtid.isEmpty())
            extra << QStringLiteral("Gtid Binlog Pos=") + gtid;
    }
    if (slot.monitorSlave) {
        const ResultSet rs = c.select(QStringLiteral("SHOW SLAVE STATUS"));
        auto v = [&](const char* column) { return cellOf(rs, column); };
        rows << QStringLiteral("Server Name =") + server
             << QStringLiteral("Server Version=") + c.serverVersion()
             << QStringLiteral("Slave IO State=") + v("Slave_IO_State")
             << QStringLiteral("Master Host=") + v("Master_Host") + QStringLiteral(" | Master Log File = ") +
                    v("Master_Log_File") + QStringLiteral(" | Read Master Log Pos = ") + v("Read_Master_Log_Pos")
             << QStringLiteral("Relay Log File=") + v("Relay_Log_File") + QStringLiteral(" | Relay Log Pos = ") +
                    v("Relay_Log_Pos")
             << QStringLiteral("Last Error=") + v("Last_Error")
             << QStringLiteral("Last IO Error=") + v("Last_IO_Error")
             << QStringLiteral("Seconds Behind Master=") + v("Seconds_Behind_Master");
        if (!rs.rows.isEmpty()) {
            extra << QStringLiteral("Slave IO Running=") + v("Slave_IO_Running")
                  << QStringLiteral("Slave SQL Running=") + v("Slave_SQL_Running")
                  << QStringLiteral("Last SQL Error=") + v("Last_SQL_Error");
            if (!v("Gtid_IO_Pos").isEmpty())
                extra << QStringLiteral("Gtid IO Pos=") + v("Gtid_IO_Pos");
            const QString applied = variable(c, QStringLiteral("gtid_slave_pos"));
            if (!applied.isEmpty())
                extra << QStringLiteral("Gtid Slave Pos=") + applied;
            const int at = rs.columnIndex(QStringLiteral("Seconds_Behind_Master"));
            switch (JudgeReplica(v("Slave_IO_Running"), v("Slave_SQL_Running"), rs.rows.first().at(at),
                                 MaslaveMonitorIni(Local_FileIni).lagWarningSeconds())) {
            case ReplicaHealth::Healthy:
                colour = kGreen;
                break;
            case ReplicaHealth::Lagging:
                colour = kAmber;
                break;
            case ReplicaHealth::Broken:
                colour = kRed;
                break;
            }
        }
    }
    if (!slot.monitorMaster && !slot.monitorSlave)
        return; // the list keeps its content
    view.list->setLines(rows + extra);
    setHeight(view, int(rows.size() + extra.size()), slot.monitorSlave ? 260 : 160);
    paint(view, colour);
    // The judged value itself carries the colour too.
    for (int r = 0; r < view.list->count(); ++r) {
        if (view.list->key(r) == u"Seconds Behind Master" && view.list->item(r, 1))
            view.list->item(r, 1)->setBackground(QColor(colour));
    }
}

void Tfr_StatusReplikasi::showOffline(SlotView& view, const QString& host)
{
    view.list->setLines({QStringLiteral("Server Name=") + host, QStringLiteral("Server Status=") + kOffline});
    setHeight(view, 2, 160);
    paint(view, kRed);
}

void Tfr_StatusReplikasi::setHeight(SlotView& view, int rows, int definedHeight)
{
    // The defined heights (260 with the slave block, 160 otherwise) grow
    // to show every row without scrolling inside the panel.
    const int row = view.list->count() > 0 ? view.list->rowHeight(0) : view.list->verticalHeader()->defaultSectionSize();
    const int fitted = 80 + rows * row;
    const int height = std::max(definedHeight, fitted);
    nTinggiMax += height - view.height;
    view.height = height;
    view.panel->setFixedHeight(height);
}

void Tfr_StatusReplikasi::paint(SlotView& view, const QString& colour)
{
    // The frame and the title carry a strong shade of the panel's colour.
    static const QMap<QString, QString> strong = {
        {kGreen, QStringLiteral("#2e9e44")}, {kAmber, QStringLiteral("#d89000")},
        {kRed, QStringLiteral("#c62828")}, {kGrey, QStringLiteral("#888888")}};
    const QString frame = strong.value(colour, QStringLiteral("#888888"));
    view.panel->setProperty("health", colour);
    view.panel->setStyleSheet(QStringLiteral("QGroupBox#") + view.panel->objectName() +
                              QStringLiteral(" { background-color: ") + colour + QStringLiteral("; border: 3px solid ") +
                              frame + QStringLiteral("; margin-top: 20px; }") + QStringLiteral(" QGroupBox#") +
                              view.panel->objectName() +
                              QStringLiteral("::title { subcontrol-origin: margin; left: 8px; padding: 1px 8px;"
                                             " color: white; font-weight: bold; background-color: ") +
                              frame + QStringLiteral("; }"));
}

} // namespace tvx
