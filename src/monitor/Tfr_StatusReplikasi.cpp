/*
 * Shows the replication state of the servers listed in the monitor's ini file, one coloured panel
 * per active slot, and refreshes it on demand or every ten seconds after "Start". A pass
 * (bt_monitorClick) reads the list again and hands each active slot to monitorSlot, which makes
 * the slot's panel and connection on first sight (createSlot) and otherwise asks again through
 * ask. ask posts the statements to the slot's connection worker and queues the reading back to
 * answered, which shows it with fill or showOffline. m_slots holds each slot's panel, list,
 * connection, height and the asked and connected flags. nTinggiMax keeps the sum of panel heights
 * for the scroll range.
 */
#include "Tfr_StatusReplikasi.h"

#include "Tfr_SettingKoneksiReplikasi.h"
#include "foundation/db/Connection.h"
#include "foundation/db/JobWait.h"
#include "foundation/util/Notices.h"
#include "foundation/util/PcFacts.h"
#include "widgets/KeyValueList.h"
#include "widgets/ModalRunner.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QMap>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace tvx {
namespace {

// The status line showOffline gives a server that is offline or failed to answer.
const QString kOffline = QStringLiteral("Offline, Please cek...!");
// Panel background colours: fill chooses green, amber or red from the replica judgement and keeps
// grey where nothing is judged; paint looks up a stronger frame shade for each.
const QString kGreen = QStringLiteral("#c8ecc8");
const QString kAmber = QStringLiteral("#ffe2a0");
const QString kRed = QStringLiteral("#f6b8b8");
const QString kGrey = QStringLiteral("#e4e4e4");

// Reads the named column of the first row; it gives an empty string when the result has no rows or
// no such column, so a missing status row shows blank values.
QString cellOf(const ResultSet& rs, const char* column)
{
    const int at = rs.columnIndex(QString::fromLatin1(column));
    return rs.rows.isEmpty() || at < 0 ? QString() : rs.rows.first().at(at).toString();
}

// A server variable, empty where the server has none.
QString variable(Connection& c, const QString& name)
{
    // The query returns name and value columns, so the value is column 1 of the first row.
    const ResultSet rs = c.select(QStringLiteral("SHOW GLOBAL VARIABLES LIKE '") + name + u'\'');
    return rs.rows.isEmpty() ? QString() : rs.rows.first().value(1).toString();
}

} // namespace

// Hides the template's Refresh, Cancel and Close buttons and puts the panels into a scroll area
// that fills PanelContent.
Tfr_StatusReplikasi::Tfr_StatusReplikasi(QWidget* parent)
    : Tfr_new_template(parent),
      Local_FileIni(MaslaveMonitorIni::DefaultFile())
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
    // The stretch stays last: createSlot inserts each panel before it, so panels stack from the
    // top in the order they were first shown.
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

    // Timer1 is created stopped; only the "Start" button and Timer1Timer start it.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(10000);
    connect(Timer1, &QTimer::timeout, this, &Tfr_StatusReplikasi::Timer1Timer);
}

Tfr_StatusReplikasi::~Tfr_StatusReplikasi()
{
    // Stopping the timer first keeps a pass from starting while the screen is torn down; each
    // slot's connection is handed to RetireConnection instead of being destroyed here.
    Timer1->stop();
    // A server still being asked does not hold the closing screen up.
    for (auto& [number, view] : m_slots)
        RetireConnection(std::move(view.connection));
}

bool Tfr_StatusReplikasi::IsAsked(int slot) const
{
    // An unknown slot counts as not asked.
    const auto it = m_slots.find(slot);
    return it != m_slots.end() && it->second.asked;
}

int Tfr_StatusReplikasi::SlotsAsked() const
{
    // Counts the slots whose answer is still awaited.
    int n = 0;
    for (const auto& [number, view] : m_slots)
        n += view.asked ? 1 : 0;
    return n;
}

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
    // The height sum is reset before the first pass, which adds each new panel's height back
    // through setHeight; nDelay counts timer passes from this show.
    nTinggiMax = 0;
    bt_monitorClick();
    nDelay = 0;
}

void Tfr_StatusReplikasi::bt_monitorClick()
{
    // Without a network nothing is asked and every panel keeps what it shows.
    if (!IsOnline())
        return;
    // The list is read again on each pass, so changes saved in the settings dialog apply from the
    // next pass.
    const MaslaveMonitorIni list(Local_FileIni);
    for (int i = 1; i <= MaslaveMonitorIni::kSlots; ++i) {
        const ReplicationSlot slot = list.read(i);
        if (!slot.used() || !slot.monitorAktif)
            continue; // an existing panel keeps what it shows
        monitorSlot(slot);
    }
    // Panels answer later, so answered sets this range again as each answer arrives.
    m_scroll->verticalScrollBar()->setRange(0, nTinggiMax);
}

bool Tfr_StatusReplikasi::FormCloseQuery()
{
    // The screen closes only when the question is answered yes.
    return ShowNotice(NoticeQuestion, QStringLiteral("Keluar dari aplikasi ?"));
}

void Tfr_StatusReplikasi::Timer1Timer()
{
    // Periodic passes run once "Start" was pressed; servers switched off
    // stay off until the officer switches them on in the list.
    Timer1->stop();
    bt_monitorClick();
    // Stopping before the pass and starting after it makes the ten seconds count from the end of
    // each pass.
    ++nDelay;
    Timer1->start();
}

void Tfr_StatusReplikasi::bt_settingClick()
{
    // The dialog needs Local_FileIni set before FormCreate fills its list; it then shows the first
    // entry and runs modally.
    Tfr_SettingKoneksiReplikasi dialog(this);
    dialog.Local_FileIni = Local_FileIni;
    dialog.FormCreate();
    dialog.SelectEntry(0);
    ExecModal(dialog);
}

void Tfr_StatusReplikasi::monitorSlot(const ReplicationSlot& slot)
{
    const int i = slot.number;
    // The first pass for a slot builds its panel and asks at once, connecting first.
    if (m_slots.find(i) == m_slots.end()) {
        createSlot(slot);
        return;
    }
    SlotView& view = m_slots[i];
    if (view.asked || !view.connection)
        return; // still waiting for its last answer
    if (!view.connected) {
        // Its first connection failed: it is not made again.
        showOffline(view, slot.host);
        ShowNotice(NoticeWarning, QStringLiteral("Error Connection, Host : ") + slot.host + QStringLiteral(" Db : ") +
                                      view.connection->currentDatabase() +
                                      QStringLiteral(", Silahkan dicoba beberapa saat lagi...!"));
        return;
    }
    // A link dropped after a timeout is made again for this question.
    ask(view, slot, false);
}

void Tfr_StatusReplikasi::createSlot(const ReplicationSlot& slot)
{
    const int i = slot.number;
    // Creates the slot's entry; the panel and list are parented to the layout's body, not to the
    // entry.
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
    // With height at 0, setHeight adds the whole panel height to nTinggiMax; a row height of 24
    // and no rows give max(260, 80) = 260.
    view.height = 0;
    setHeight(view, 0, 260);
    paint(view, kGrey);

    // Each slot keeps this one connection for the screen's life; later passes reuse it.
    view.connection = std::make_unique<Connection>(QStringLiteral("Connection") + QString::number(i));
    view.panel->setTitle(view.panel->title() + QStringLiteral(" (") + slot.user + u')');
    ask(view, slot, true);
}

// Asks the server on its connection's worker; the answer comes back to
// this screen's thread. The first question connects first.
void Tfr_StatusReplikasi::ask(SlotView& view, const ReplicationSlot& slot, bool first)
{
    // Set before posting, so a pass that comes before the answer skips this slot in monitorSlot.
    view.asked = true;
    // Paired with BackgroundWorkDone in the queued reply, which runs even when the screen is gone.
    BackgroundWorkStarted();
    Connection* c = view.connection.get();
    const unsigned port = SlotPort(slot.port);
    // The worker may answer after the screen is deleted; the guarded pointer is then null and the
    // answer is dropped.
    const QPointer<Tfr_StatusReplikasi> screen(this);
    auto reply = [screen, slot, first](const SlotReading& reading) {
        // The reply runs on the worker; queueing to qApp brings it to the GUI thread before any
        // widget is touched.
        QMetaObject::invokeMethod(
            qApp,
            [screen, slot, first, reading] {
                BackgroundWorkDone();
                if (screen)
                    screen->answered(slot.number, slot, first, reading);
            },
            Qt::QueuedConnection);
    };
    c->post(
        [c, slot, port, first, reply] {
            SlotReading r;
            try {
                if (first) {
                    // A reading stays "not connected" until open succeeds, so a failing open
                    // reports a failed first connection rather than a failed statement.
                    r.connected = false;
                    if (port == 0) // a hand-edited port that is no number: the server cannot be reached
                        throw DbError(0, QStringLiteral("Port ") + slot.port);
                    c->open(SlotSettings(slot.host, port, slot.user, slot.password));
                    r.connected = true;
                }
                r.serverVersion = c->serverVersion();
                if (slot.monitorMaster) {
                    r.master = c->select(QStringLiteral("SHOW MASTER STATUS"));
                    r.gtidBinlogPos = variable(*c, QStringLiteral("gtid_binlog_pos"));
                }
                if (slot.monitorSlave) {
                    r.slave = c->select(QStringLiteral("SHOW SLAVE STATUS"));
                    // The slave position is read only when the server reports a replica row.
                    if (!r.slave.rows.isEmpty())
                        r.gtidSlavePos = variable(*c, QStringLiteral("gtid_slave_pos"));
                }
            } catch (const DbError& e) {
                // Only DbError is caught; its message and whether the server stopped answering go
                // back in the reading.
                r.error = e.message();
                r.notAnswering = e.isNotAnswering();
            }
            reply(r);
        },
        [reply] {
            // The second callback still answers, with kQueryCancelled as the error, so the slot's
            // asked flag is cleared.
            SlotReading r;
            r.error = kQueryCancelled;
            reply(r);
        });
}

void Tfr_StatusReplikasi::answered(int slotNumber, const ReplicationSlot& slot, bool first, const SlotReading& reading)
{
    // An answer for a slot the screen no longer holds is ignored.
    const auto it = m_slots.find(slotNumber);
    if (it == m_slots.end())
        return;
    SlotView& view = it->second;
    view.asked = false;
    // Once a first connection has succeeded, the slot stays connected for every later pass.
    view.connected = view.connected || (first && reading.connected);
    if (!reading.connected) {
        showOffline(view, slot.host, reading.notAnswering ? reading.error : QString());
        ShowNotice(NoticeWarning, QStringLiteral("Error Connection, Host : ") + slot.host + QStringLiteral(" Db : ") +
                                      view.connection->currentDatabase() +
                                      QStringLiteral(", koneksi dinonaktifkan...!"));
        // Switching the slot off in the file makes later passes skip it, since bt_monitorClick
        // asks only active slots.
        MaslaveMonitorIni(Local_FileIni).switchOff(slotNumber);
    } else if (!reading.error.isEmpty()) {
        // A status statement failing on the first pass shows this server
        // offline with the server's message; on later passes it is the
        // lost connection's warning.
        showOffline(view, slot.host, reading.notAnswering ? reading.error : QString());
        if (first && !reading.notAnswering)
            ShowNotice(NoticeWarning, reading.error);
        else
            ShowNotice(NoticeWarning, QStringLiteral("Error Connection, Host : ") + slot.host +
                                          QStringLiteral(" Db : ") + view.connection->currentDatabase() +
                                          QStringLiteral(", Silahkan dicoba beberapa saat lagi...!"));
    } else {
        fill(view, slot, reading);
    }
    m_scroll->verticalScrollBar()->setRange(0, nTinggiMax);
}

void Tfr_StatusReplikasi::fill(SlotView& view, const ReplicationSlot& slot, const SlotReading& reading)
{
    // The panel's server line shows the host; the slot's name is in the group box title.
    const QString server = QStringLiteral("Panel Server ") + slot.host;
    QStringList rows;
    QStringList extra; // beyond the two blocks: GTID positions, thread states, SQL error
    QString colour = kGrey;
    if (slot.monitorMaster) {
        const ResultSet& rs = reading.master;
        // The master block is four rows: name, version, log file and position.
        rows << QStringLiteral("Server Name =") + server << QStringLiteral("Server Version=") + reading.serverVersion
             << QStringLiteral("Master Log File=") + cellOf(rs, "File")
             << QStringLiteral("Master Log Position=") + cellOf(rs, "Position");
        if (!reading.gtidBinlogPos.isEmpty())
            extra << QStringLiteral("Gtid Binlog Pos=") + reading.gtidBinlogPos;
    }
    if (slot.monitorSlave) {
        const ResultSet& rs = reading.slave;
        auto v = [&](const char* column) { return cellOf(rs, column); };
        // The slave block is eight rows whether or not the server returned a status row; without
        // one the values are blank.
        rows << QStringLiteral("Server Name =") + server << QStringLiteral("Server Version=") + reading.serverVersion
             << QStringLiteral("Slave IO State=") + v("Slave_IO_State")
             << QStringLiteral("Master Host=") + v("Master_Host") + QStringLiteral(" | Master Log File = ") +
                    v("Master_Log_File") + QStringLiteral(" | Read Master Log Pos = ") + v("Read_Master_Log_Pos")
             << QStringLiteral("Relay Log File=") + v("Relay_Log_File") + QStringLiteral(" | Relay Log Pos = ") +
                    v("Relay_Log_Pos")
             << QStringLiteral("Last Error=") + v("Last_Error") << QStringLiteral("Last IO Error=") + v("Last_IO_Error")
             << QStringLiteral("Seconds Behind Master=") + v("Seconds_Behind_Master");
        // The extra rows and the colour come only from an actual status row; otherwise the panel
        // stays grey.
        if (!rs.rows.isEmpty()) {
            extra << QStringLiteral("Slave IO Running=") + v("Slave_IO_Running")
                  << QStringLiteral("Slave SQL Running=") + v("Slave_SQL_Running")
                  << QStringLiteral("Last SQL Error=") + v("Last_SQL_Error");
            if (!v("Gtid_IO_Pos").isEmpty())
                extra << QStringLiteral("Gtid IO Pos=") + v("Gtid_IO_Pos");
            if (!reading.gtidSlavePos.isEmpty())
                extra << QStringLiteral("Gtid Slave Pos=") + reading.gtidSlavePos;
            const int at = rs.columnIndex(QStringLiteral("Seconds_Behind_Master"));
            // The lag threshold is read from the list file on each fill, so a changed threshold
            // applies on the next answer.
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
    // A slot with neither block still gets its asked flag cleared but changes nothing on screen.
    if (!slot.monitorMaster && !slot.monitorSlave)
        return; // the list keeps its content
    view.list->setLines(rows + extra);
    // For example both blocks, three extra rows and 24-pixel rows give 15 rows and 80 + 15 × 24 =
    // 440, above the 260 defined height.
    setHeight(view, int(rows.size() + extra.size()), slot.monitorSlave ? 260 : 160);
    paint(view, colour);
    // The judged value itself carries the colour too.
    for (int r = 0; r < view.list->count(); ++r) {
        if (view.list->key(r) == u"Seconds Behind Master" && view.list->item(r, 1))
            view.list->item(r, 1)->setBackground(QColor(colour));
    }
}

void Tfr_StatusReplikasi::showOffline(SlotView& view, const QString& host, const QString& why)
{
    // Two lines, three when the server gave a message.
    QStringList lines{QStringLiteral("Server Name=") + host, QStringLiteral("Server Status=") + kOffline};
    // A server that took the connection but did not answer in time says so.
    if (!why.isEmpty())
        lines << QStringLiteral("Server Message=") + why;
    view.list->setLines(lines);
    setHeight(view, int(lines.size()), 160);
    paint(view, kRed);
}

void Tfr_StatusReplikasi::setHeight(SlotView& view, int rows, int definedHeight)
{
    // The defined heights (260 with the slave block, 160 otherwise) grow
    // to show every row without scrolling inside the panel.
    const int row =
        view.list->count() > 0 ? view.list->rowHeight(0) : view.list->verticalHeader()->defaultSectionSize();
    const int fitted = 80 + rows * row;
    const int height = std::max(definedHeight, fitted);
    // Only the change in this panel's height enters the sum, so refilling a panel at the same size
    // leaves nTinggiMax unchanged.
    nTinggiMax += height - view.height;
    view.height = height;
    view.panel->setFixedHeight(height);
}

void Tfr_StatusReplikasi::paint(SlotView& view, const QString& colour)
{
    // The frame and the title carry a strong shade of the panel's colour.
    static const QMap<QString, QString> strong = {{kGreen, QStringLiteral("#2e9e44")},
                                                  {kAmber, QStringLiteral("#d89000")},
                                                  {kRed, QStringLiteral("#c62828")},
                                                  {kGrey, QStringLiteral("#888888")}};
    // A colour outside the map gets the grey frame.
    const QString frame = strong.value(colour, QStringLiteral("#888888"));
    // The "health" property holds the panel's background colour string.
    view.panel->setProperty("health", colour);
    // The selector names this panel's object name, so the list inside does not take the background
    // and other panels keep their own colours.
    view.panel->setStyleSheet(QStringLiteral("QGroupBox#") + view.panel->objectName() +
                              QStringLiteral(" { background-color: ") + colour +
                              QStringLiteral("; border: 3px solid ") + frame + QStringLiteral("; margin-top: 20px; }") +
                              QStringLiteral(" QGroupBox#") + view.panel->objectName() +
                              QStringLiteral("::title { subcontrol-origin: margin; left: 8px; padding: 1px 8px;"
                                             " color: white; font-weight: bold; background-color: ") +
                              frame + QStringLiteral("; }"));
}

} // namespace tvx
