/*
 * Shows the core server's sessions, refreshed by the grid's timer, and lets the user end a
 * session, stop its statement, call the idle-session procedures, or run the flush procedure after
 * approval. PrepareQuery remembers the current session id and picks either SHOW PROCESSLIST or the
 * filtered information_schema query, depending on "Hide Sleep". QueryOpened then clears the
 * current row if that session is gone, and ShowFullStatement reads the full statement of the
 * current row into mem_info. Both kill buttons go through pickSession, which asks first when the
 * row is the program's own connection.
 */
#include "Tfr_ProcessList.h"

#include "authorisation/AuthorisedExecution.h"
#include "foundation/config/Session.h"
#include "foundation/db/SqlExec.h"
#include "foundation/db/Tdm_bpr1.h"
#include "foundation/util/Notices.h"
#include "widgets/DataGrid.h"

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

namespace tvx {
namespace {

// SHOW PROCESSLIST without FULL cuts Info to 100 characters, and kActiveSessions applies LEFT(...,
// 100) to match. mem_info reads the uncut text.
const QString kShowProcessList = QStringLiteral("SHOW PROCESSLIST");
// The same eight columns without the idle sessions; SHOW PROCESSLIST has no
// WHERE, so the tick reads the server's process table instead.
const QString kActiveSessions =
    QStringLiteral("SELECT `ID` AS `Id`, `USER` AS `User`, `HOST` AS `Host`, `DB` AS `db`, `COMMAND` AS `Command`, "
                   "`TIME` AS `Time`, `STATE` AS `State`, LEFT(`INFO`, 100) AS `Info`\n"
                   "FROM `information_schema`.`PROCESSLIST`\nWHERE `COMMAND` <> 'Sleep'\nORDER BY `ID`");

GridScreenDefinition definition()
{
    GridScreenDefinition d;
    d.caption = QStringLiteral("Monitoring Status Process List");
    d.queryName = QStringLiteral("MyQProc");
    // The whole statement is a macro, so PrepareQuery can swap one source for the other.
    d.sql = QStringLiteral("&PROCESSLIST");
    d.macros = {{QStringLiteral("PROCESSLIST"), kShowProcessList}};
    d.fetchMode = Query::FetchMode::OnDemand;
    d.columns = {{.field = "Id", .title = "ID", .format = "#,#0", .width = 86, .footer = FooterKind::Count},
                 {.field = "User", .title = "User", .width = 113},
                 {.field = "Host", .title = "Host", .width = 203},
                 {.field = "db", .title = "Database", .width = 133},
                 {.field = "Command", .title = "Command", .width = 141},
                 {.field = "Time", .title = "Time", .format = "#,#0", .width = 91},
                 {.field = "State", .title = "State", .width = 95},
                 {.field = "Info", .title = "Info", .width = 192}};
    d.frozenFirstColumn = true;
    d.searchPanel = true;
    // A refresh keeps the current row on the same session: "Kill Process"
    // asks nothing, so the row must still be the session the user chose.
    d.keyField = QStringLiteral("Id");
    // Timer1 ticks every 60 seconds from the start; the spin box (showing
    // 30) takes over only from its first change.
    d.refreshSeconds = 60;
    return d;
}

} // namespace

// Timer1 refers to the base's RefreshTimer pointer, so the interval set here is the grid's own
// refresh timer.
Tfr_ProcessList::Tfr_ProcessList(QWidget* parent)
    : GridScreen(definition(), parent),
      MyQProc(Dataset()),
      Timer1(RefreshTimer)
{
    Timer1->setInterval(60000);
    Timer1->start();

    chk_hide_sleep = new QCheckBox(QStringLiteral("Hide Sleep"));
    chk_hide_sleep->setObjectName(QStringLiteral("chk_hide_sleep"));
    AddFilter(QString(), chk_hide_sleep);
    // Toggling reopens at once with the other statement.
    connect(chk_hide_sleep, &QCheckBox::toggled, this, &GridScreen::OpenOrRefresh);

    mem_info = new QPlainTextEdit(PanelContent);
    mem_info->setObjectName(QStringLiteral("mem_info"));
    mem_info->setReadOnly(true);
    mem_info->setMaximumHeight(90);
    mem_info->setPlaceholderText(QStringLiteral("Statement lengkap dari baris terpilih"));
    static_cast<QVBoxLayout*>(PanelContent->layout())->addWidget(mem_info);
    // Each change of the current row costs one query to the server.
    connect(Grid, &DataGrid::currentSourceRowChanged, this, &Tfr_ProcessList::ShowFullStatement);

    // The range is 0 to 86400 seconds and the start value is 30; the connect follows, so that
    // value does not retime Timer1.
    cxSpinEdit1 = AddFooterSpinBox(QStringLiteral("Refresh (Detik)"), QStringLiteral("cxSpinEdit1"), 0, 86400, 30);
    connect(cxSpinEdit1, &QSpinBox::valueChanged, this, &Tfr_ProcessList::cxSpinEdit1PropertiesChange);

    bt_kill1000 = AddFooterButton(QStringLiteral("bt_kill1000"), QStringLiteral("Kill 1000"),
                                  QStringLiteral("Kill User IDLE 1000"), false);
    bt_kill3000 = AddFooterButton(QStringLiteral("bt_kill3000"), QStringLiteral("Kill 3000"),
                                  QStringLiteral("Kill User IDLE 3000"), false);
    bt_flush_tables = AddFooterButton(QStringLiteral("bt_flush_tables"), QStringLiteral("Flush Table"),
                                      QStringLiteral("Flush Table"), false);
    bt_kill_query = AddFooterButton(QStringLiteral("bt_kill_query"), QStringLiteral("Kill Query"),
                                    QStringLiteral("Hentikan statement, sesi tetap"));
    btlb_tools1 =
        AddFooterButton(QStringLiteral("btlb_tools1"), QStringLiteral("Kill Process"), QStringLiteral("Kill Proses"));
    connect(bt_kill1000, &QPushButton::clicked, this, &Tfr_ProcessList::bt_kill1000Click);
    connect(bt_kill3000, &QPushButton::clicked, this, &Tfr_ProcessList::bt_kill3000Click);
    connect(bt_flush_tables, &QPushButton::clicked, this, &Tfr_ProcessList::bt_flush_tablesClick);
    connect(bt_kill_query, &QPushButton::clicked, this, &Tfr_ProcessList::bt_kill_queryClick);
    connect(btlb_tools1, &QPushButton::clicked, this, &Tfr_ProcessList::btlb_tools1Click);
}

void Tfr_ProcessList::PrepareQuery()
{
    // Taken before the reopen, while the current row still points at the user's session.
    m_chosenId = CurrentSessionId();
    MyQProc.setMacro(QStringLiteral("PROCESSLIST"), chk_hide_sleep->isChecked() ? kActiveSessions : kShowProcessList);
}

// A chosen session that is gone (ended, or hidden by "Hide Sleep") leaves
// no row current rather than the one that moved into its place.
void Tfr_ProcessList::QueryOpened()
{
    // For example, if the user chose Id 42 and 42 no longer appears, the row that replaced it is
    // not left current. Nothing happens when no session was chosen.
    if (!m_chosenId.isEmpty() && CurrentSessionId() != m_chosenId)
        Grid->setCurrentSourceRow(-1);
    ShowFullStatement();
}

QString Tfr_ProcessList::CurrentSessionId() const
{
    // Also empty while the query is not active, so callers never read a closed dataset.
    const int row = Grid->currentSourceRow();
    if (row < 0 || !MyQProc.isActive())
        return QString();
    return MyQProc.text(row, MyQProc.fieldIndex(QStringLiteral("Id")));
}

void Tfr_ProcessList::cxSpinEdit1PropertiesChange(int value)
{
    // A value of 0 leaves the timer stopped until a non-zero value comes.
    if (value > 0) {
        // For example, 15 gives 15000 ms and restarts the count.
        Timer1->setInterval(value * 1000);
        Timer1->start();
    } else {
        Timer1->stop();
    }
}

void Tfr_ProcessList::ShowFullStatement()
{
    const QString id = CurrentSessionId();
    if (id.isEmpty()) {
        mem_info->clear();
        return;
    }
    try {
        // The id is rebuilt from toULongLong, so only digits reach the SQL; a non-numeric id
        // becomes 0.
        mem_info->setPlainText(
            GetValueCore(QStringLiteral("SELECT `INFO` FROM `information_schema`.`PROCESSLIST` WHERE `ID`=") +
                         QString::number(id.toULongLong())));
    } catch (const DbError& e) {
        // The error is shown in the box instead of a notice, so moving through rows never opens a
        // dialog.
        mem_info->setPlainText(e.message());
    }
}

// Returns false only when the user declines the question about the program's own connection;
// otherwise id holds the normalised number, or is empty when no row is current.
bool Tfr_ProcessList::pickSession(QString& id)
{
    id = CurrentSessionId();
    if (id.isEmpty())
        return true; // no session chosen: the bare KILL is sent and rejected by the server
    id = QString::number(id.toULongLong());
    // Ending the program's own session would cut the screen off from the
    // server: say so before doing it.
    if (id.toULong() == CreateDataModule().MyCon2.threadId())
        return ShowNotice(NoticeQuestion, QStringLiteral("ID ") + id +
                                              QStringLiteral(" adalah koneksi program ini sendiri, "
                                                             "tetap dihentikan ?"));
    return true;
}

void Tfr_ProcessList::btlb_tools1Click()
{
    QString id;
    if (!pickSession(id))
        return;
    // The reopen removes the ended session from the grid, and focus goes back to it.
    ExecSQLCore(QStringLiteral("KILL ") + id);
    OpenOrRefresh();
    Grid->setFocus();
}

void Tfr_ProcessList::bt_kill_queryClick()
{
    QString id;
    if (!pickSession(id))
        return;
    // Only the running statement stops; the session stays in the list.
    ExecSQLCore(QStringLiteral("KILL QUERY ") + id);
    OpenOrRefresh();
    Grid->setFocus();
}

void Tfr_ProcessList::bt_kill1000Click()
{
    // Runs with no question and no approval; the procedure lives in the core database's schema.
    ExecSQLCore(QStringLiteral("CALL ") + Var().CoreDatabase + QStringLiteral(".sp_kill1000();"));
}

void Tfr_ProcessList::bt_kill3000Click()
{
    ExecSQLCore(QStringLiteral("CALL ") + Var().CoreDatabase + QStringLiteral(".sp_kill3000();"));
}

void Tfr_ProcessList::bt_flush_tablesClick()
{
    // Only the flush goes through a question and the authorised-execution path; its name is
    // "Execute Flush Table".
    cAksi = QStringLiteral("Execute");
    if (!ShowNotice(NoticeQuestion, QStringLiteral("Yakin akan menjalan proses ini ?")))
        return;
    const QString name = cAksi + u' ' + bt_flush_tables->text();
    const QString sql = QStringLiteral("CALL ") + Var().CoreDatabase + QStringLiteral(".sp_flush_lock();");
    RunAuthorisedExecution(MaintenanceRequest(cAksi, name, sql, objectName(), &MyQProc));
}

} // namespace tvx
