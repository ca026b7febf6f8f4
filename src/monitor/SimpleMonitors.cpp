/*
 * Defines three grid monitors over core tables: the active lock registry with an Unlock button,
 * the user activity log filtered by user and period, and the audit trail filtered by period. The
 * two logs fill their &WHERE and &ORDER macros in cb_userClick, which runs on show and then on
 * each filter change. The pickers and the period clause are shared helpers.
 */
#include "SimpleMonitors.h"

#include "foundation/config/Session.h"
#include "foundation/db/SqlExec.h"
#include "foundation/db/Tdm_bpr1.h"
#include "foundation/util/Dates.h"
#include "foundation/util/Notices.h"
#include "foundation/util/PcFacts.h"
#include "foundation/util/SqlQuote.h"
#include "widgets/DataGrid.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QPushButton>

namespace tvx {
namespace {

// Used both for the grid columns and for the period pickers, so both show the same day-first
// format.
const QString kTime = QStringLiteral("dd/MM/yyyy HH:mm:ss");

GridScreenDefinition lockDefinition()
{
    GridScreenDefinition d;
    d.caption = QStringLiteral("Status Lock ID / Table");
    d.queryName = QStringLiteral("MyQLockIDTable");
    // This query has no macros, so it always lists exactly the rows with status 'Y' in key-name
    // order.
    d.sql = QStringLiteral("select\n  `id`, `key_name`, `status`, `user_id`, `waktu`, `computer_name`, "
                           "`computer_ip`, `computer_user`, `connection_id`\nfrom\n  `daftar_dblock`\n"
                           "where `status`='Y'\norder by `key_name`");
    d.columns = {{.field = "id", .title = "ID"},
                 {.field = "key_name", .title = "Key Name"},
                 {.field = "status", .title = "Status"},
                 {.field = "user_id", .title = "User ID"},
                 {.field = "waktu", .title = "Waktu", .format = kTime},
                 {.field = "computer_name", .title = "Computer Name"},
                 {.field = "computer_ip", .title = "Computer IP"},
                 {.field = "computer_user", .title = "Computer User"},
                 {.field = "connection_id", .title = "Connection ID"}};
    return d;
}

GridScreenDefinition absensiDefinition()
{
    GridScreenDefinition d;
    d.caption = QStringLiteral("Log Absensi");
    d.queryName = QStringLiteral("MyQAbsensi");
    d.sql = QStringLiteral("SELECT\n  `id`, `kd_menu`, \n  `waktu`, `ket`, `AppVer`\nFROM\n `user_log`\n"
                           "&WHERE &ORDER &LIMIT");
    d.columns = {{.field = "id", .title = "ID"},
                 {.field = "waktu", .title = "Waktu", .format = kTime},
                 {.field = "kd_menu", .title = "Kode Menu"},
                 {.field = "ket", .title = "Keterangan", .width = 520},
                 {.field = "AppVer", .title = "Versi"}};
    return d;
}

GridScreenDefinition auditDefinition()
{
    GridScreenDefinition d;
    d.caption = QStringLiteral("Status Audit Trail");
    d.queryName = QStringLiteral("MyQAuditTrail");
    d.sql = QStringLiteral("SELECT\n  `id`, `user_id`, `nama_table`, `waktu`, `ket`, `AppVer`\nFROM\n"
                           "  `table_change_log`\n&WHERE\n&WHERE2\n&ORDER\n&LIMIT");
    d.columns = {{.field = "id", .title = "ID"},
                 {.field = "user_id", .title = "User ID"},
                 {.field = "nama_table", .title = "Table Name"},
                 {.field = "waktu", .title = "Waktu", .format = kTime},
                 {.field = "ket", .title = "Keterangan", .width = 520},
                 {.field = "AppVer", .title = "Versi"}};
    return d;
}

QDateTimeEdit* periodPicker(const QString& name)
{
    auto* e = new QDateTimeEdit;
    e->setObjectName(name);
    e->setDisplayFormat(kTime);
    e->setCalendarPopup(true);
    return e;
}

QString periodWhere(const QDateTimeEdit* from, const QDateTimeEdit* to)
{
    // BETWEEN includes both ends, so a start equal to the end still matches rows stamped at
    // exactly that second.
    return QStringLiteral("`waktu` BETWEEN ") + SqlDateTime(from->dateTime()) + QStringLiteral(" AND ") +
           SqlDateTime(to->dateTime());
}

} // namespace

// --- lock registry --------------------------------------------------------

Tfr_StatusLockIDTable::Tfr_StatusLockIDTable(QWidget* parent)
    : GridScreen(lockDefinition(), parent),
      MyQLockIDTable(Dataset())
{
    btlb_tools1 = new QPushButton(QStringLiteral("Unlock"));
    btlb_tools1->setObjectName(QStringLiteral("btlb_tools1"));
    AddFooterButton(btlb_tools1);
    connect(btlb_tools1, &QPushButton::clicked, this, &Tfr_StatusLockIDTable::btlb_tools1Click);
}

void Tfr_StatusLockIDTable::btlb_tools1Click()
{
    // With no open dataset, the id is empty and the question shows "()".
    const QString id = MyQLockIDTable.isActive() ? MyQLockIDTable.fieldText(QStringLiteral("id")) : QString();
    if (!ShowNotice(NoticeQuestion, QStringLiteral("Apakah Anda Yakin Unlock ID (") + id + QStringLiteral(")?")))
        return;
    // The id is read from the server; only its digits go into the statement.
    const QString digits = id.isEmpty() ? QString() : QString::number(id.toLongLong());
    ExecSQLCore(QStringLiteral("DELETE FROM ") + Var().CoreDatabase + QStringLiteral(".`daftar_dblock` WHERE id=") +
                digits);
    OpenOrRefresh();
    Grid->setFocus();
}

// --- user activity log ------------------------------------------------------

Tfr_Log_Absensi::Tfr_Log_Absensi(QWidget* parent)
    : GridScreen(absensiDefinition(), parent),
      MyQAbsensi(Dataset())
{
    MyQUser.setObjectName(QStringLiteral("MyQUser"));
    MyQUser.setConnection(&DatasetConnection());
    // The first SELECT adds a row with id 0, 'Semua User', once if the user with id 3 exists. The
    // IF in the ORDER BY sorts that row as empty text, which puts it first. The &WHERE macro
    // applies only to the second SELECT.
    MyQUser.setSql(QStringLiteral("SELECT 0 AS `user_id`, 'Semua User' AS `user_name`\nFROM `user`\n"
                                  "WHERE `user_id`=3\nUNION ALL\nSELECT `user_id`, `user` AS `user_name`\n"
                                  "FROM `user`\n&WHERE\nORDER BY IF(`user_name`='Semua User','',`user_name`)"));
    cb_user = new QComboBox;
    cb_user->setObjectName(QStringLiteral("cb_user"));
    cb_user->setMinimumWidth(180);
    tgl_mulai = periodPicker(QStringLiteral("tgl_mulai"));
    tgl_selesai = periodPicker(QStringLiteral("tgl_selesai"));
    AddFilter(QStringLiteral("User Name"), cb_user);
    AddFilter(QStringLiteral("Periode"), tgl_mulai);
    AddFilter(QStringLiteral("s/d"), tgl_selesai);
}

void Tfr_Log_Absensi::FormShow()
{
    MyQUser.setMacro(QStringLiteral("WHERE"), QStringLiteral("WHERE flg_block='N'   AND tgl_expired > get_tgl() "));
    try {
        MyQUser.open();
        MyQUser.fetchAll();
    } catch (const DbError& e) {
        ShowNotice(NoticeWarning, e.message());
    }
    // If the query failed, the combo stays empty, and the log is filtered by period only.
    for (int r = 0; r < MyQUser.rowCount(); ++r)
        cb_user->addItem(MyQUser.text(r, 1), MyQUser.text(r, 0));
    // Preselects the signed-in user; if that user is not listed, findData returns -1 and nothing
    // is selected.
    cb_user->setCurrentIndex(cb_user->findData(Var().UserId));
    // The default period runs from midnight of the system date to three hours (180 minutes) after
    // now.
    tgl_mulai->setDateTime(QDateTime(Var().SystemDate.date(), QTime(0, 0)));
    tgl_selesai->setDateTime(Now().addSecs(180 * 60));
    // Runs once before the signals are connected, so setting the pickers above does not trigger
    // extra loads.
    cb_userClick();
    connect(cb_user, &QComboBox::activated, this, &Tfr_Log_Absensi::cb_userClick);
    connect(tgl_mulai, &QDateTimeEdit::dateTimeChanged, this, &Tfr_Log_Absensi::cb_userClick);
    connect(tgl_selesai, &QDateTimeEdit::dateTimeChanged, this, &Tfr_Log_Absensi::cb_userClick);
}

void Tfr_Log_Absensi::cb_userClick()
{
    MyQAbsensi.setMacro(QStringLiteral("ORDER"), QStringLiteral("ORDER BY `user`, `waktu` DESC "));
    const QString key = cb_user->currentData().toString();
    // An empty key or key "0" ('Semua User') filters by period only. Otherwise the log's `user`
    // column is matched against the lowercased name shown in the combo.
    if (!key.isEmpty() && key != u"0")
        MyQAbsensi.setMacro(QStringLiteral("WHERE"), QStringLiteral("WHERE `user`=") +
                                                         QuotedStr(cb_user->currentText().toLower()) +
                                                         QStringLiteral(" AND ") + periodWhere(tgl_mulai, tgl_selesai));
    else
        MyQAbsensi.setMacro(QStringLiteral("WHERE"), QStringLiteral("WHERE ") + periodWhere(tgl_mulai, tgl_selesai));
    OpenOrRefresh();
}

// --- audit trail ----------------------------------------------------------

Tfr_MonitorAuditTrail::Tfr_MonitorAuditTrail(QWidget* parent)
    : GridScreen(auditDefinition(), parent),
      MyQAuditTrail(Dataset())
{
    tgl_mulai = periodPicker(QStringLiteral("tgl_mulai"));
    tgl_selesai = periodPicker(QStringLiteral("tgl_selesai"));
    AddFilter(QStringLiteral("Periode"), tgl_mulai);
    AddFilter(QStringLiteral("s/d"), tgl_selesai);
}

void Tfr_MonitorAuditTrail::FormShow()
{
    const QDateTime now = Now();
    // Start and end are both set to now, so the first load only shows entries from that second.
    tgl_mulai->setDateTime(now);
    tgl_selesai->setDateTime(now);
    cb_userClick();
    // A change of the start alone does not run the filter; the end does.
    connect(tgl_selesai, &QDateTimeEdit::dateTimeChanged, this, &Tfr_MonitorAuditTrail::cb_userClick);
}

// Rebuilds the WHERE from the pickers before loading, so a changed start takes effect here.
void Tfr_MonitorAuditTrail::btlb_RefreshClick() { cb_userClick(); }

void Tfr_MonitorAuditTrail::cb_userClick()
{
    MyQAuditTrail.setMacro(QStringLiteral("ORDER"), QStringLiteral("ORDER BY `id` DESC "));
    MyQAuditTrail.setMacro(QStringLiteral("WHERE"), QStringLiteral("WHERE ") + periodWhere(tgl_mulai, tgl_selesai));
    OpenOrRefresh();
}

} // namespace tvx
