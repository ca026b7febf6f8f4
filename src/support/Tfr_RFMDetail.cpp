/*
 * A screen that lists RFM tickets from ticket_support for a chosen month, year and PIC, with five
 * count tiles above the list. FormShow sets the period and calls btlb_RefreshClick. That loads the
 * PICs the current user may view, then calls cb_userPICPropertiesChange, which gathers the filters
 * into m_view and reopens both the ticket list and the summary counts. Clicking a tile narrows
 * only the list. Change PIC opens Tfr_RFMChangePIC on the ticket under the cursor and refreshes
 * both queries when it reports a change.
 */
#include "Tfr_RFMDetail.h"

#include "RfmTile.h"
#include "Tfr_RFMChangePIC.h"

#include "foundation/config/InstallSettings.h"
#include "foundation/config/Session.h"
#include "foundation/db/SqlExec.h"
#include "foundation/db/SqlLookups.h"
#include "foundation/db/Tdm_bpr1.h"
#include "foundation/util/Notices.h"
#include "foundation/util/PcFacts.h"
#include "foundation/util/SqlQuote.h"
#include "foundation/util/Text.h"
#include "shell/GridScreen.h"
#include "shell/ScreenKit.h"
#include "widgets/DataGrid.h"
#include "widgets/GridTableView.h"
#include "widgets/ModalRunner.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <memory>

namespace tvx {
namespace {

// The column list of the ticket query. kTicketFrom and the macros are appended to it in the
// constructor.
const QString kTicketSql = QStringLiteral(
    "SELECT\n  rfm.`id`, rfm.`no_rfm`, \n  rt.`request_type`, pt.`problem_type`, pr.`project_name`, \n"
    "  rfm.`maintenance_type`,\n  rfm.`request_by`, us.`nama`, us.`jabatan`, rfm.`request_date`,\n"
    "  rfm.`kode_kantor`, rfm.`subject`, rfm.`rfm_detail`, \n"
    "  rfm.`receive_date`, rfm.`receive_notes`, rfm.`assign_to`, rfm.`assign_date`, rfm.`target_date`, \n"
    "  rfm.`onprogress_date`, rfm.`done_notes`, rfm.`done_date`,\n"
    "  rfm.`approve_by`, rfm.`approve_date`, rfm.`approve_notes`, rfm.`receive_by`, \n"
    "  rfm.`confirm_by`, rfm.`confirm_date`, \n"
    "  rfm.`confirm_notes`, rfm.`rates`, rfm.`reject_by`, rfm.`reject_date`, rfm.`reject_notes`, \n"
    "  rfm.`request_status`, \n  rfm.`result_status`\n");
// Shared by the list and the summary query, so both count over the same joins. LEFT JOINs keep
// tickets whose requester or lookup rows are missing, with NULL in those columns.
const QString kTicketFrom =
    QStringLiteral("FROM ticket_support.rfm_new_detail rfm\n  LEFT JOIN `user` us ON us.`user_id`=rfm.`request_by`\n"
                   "  LEFT JOIN ticket_support.`rfm_new_request_type` rt ON rt.id=rfm.request_type\n"
                   "  LEFT JOIN ticket_support.`rfm_new_problem_type` pt ON pt.id=rfm.problem_type\n"
                   "  LEFT JOIN ticket_support.`project` pr ON pr.id=rfm.problem_type\n");

// Grid columns applied once the list first opens; only request_date has an explicit display
// format.
const QList<GridScreenColumn> kListColumns = {
    {.field = "id", .title = "ID"},
    {.field = "no_rfm", .title = "No RFM"},
    {.field = "subject", .title = "Subject"},
    {.field = "nama", .title = "Request By"},
    {.field = "jabatan", .title = "Jabatan"},
    {.field = "request_date", .title = "Request Date", .format = "dd/MM/yyyy HH:mm"},
    {.field = "kode_kantor", .title = "Kode Kantor"},
    {.field = "request_status", .title = "Request Status"},
    {.field = "result_status", .title = "Result Status"},
};

} // namespace

Tfr_RFMDetail::Tfr_RFMDetail(QWidget* parent)
    : Tfr_new_template(parent)
{
    setWindowTitle(QStringLiteral("RFM Detail"));
    resize(1100, 680);
    Tdm_bpr1& dm = CreateDataModule();
    MyQRFM.setObjectName(QStringLiteral("MyQRFM"));
    MyQRFM.setConnection(&dm.MyConSurrounding);
    // The macro order is WHERE, WHERE2, HAVING, ORDER. The filter macros are filled from
    // RfmListConditions, HAVING also from a tile click, and ORDER puts the newest id first.
    MyQRFM.setSql(kTicketSql + kTicketFrom + QStringLiteral("&WHERE\n&WHERE2\n&HAVING\n&ORDER\n\n"));
    MyQRFM.setMacro(QStringLiteral("ORDER"), QStringLiteral("ORDER BY id DESC"));
    MyQSummary.setObjectName(QStringLiteral("MyQSummary"));
    MyQSummary.setConnection(&dm.MyConSurrounding);
    // Each SUM(IF(...)) counts the tickets with one request_status, and COUNT(*) counts all of
    // them, under the same WHERE and WHERE2 as the list but with no HAVING.
    MyQSummary.setSql(QStringLiteral("SELECT SUM(IF(rfm.`request_status`='ASSIGNED',1,0)) AS jml_assign,\n"
                                     "    SUM(IF(rfm.`request_status`='CONFIRMED',1,0)) AS jml_confirm,\n"
                                     "    SUM(IF(rfm.`request_status`='REJECT',1,0)) AS jml_reject,\n"
                                     "    SUM(IF(rfm.`request_status`='DONE',1,0)) AS jml_done,\n"
                                     "    COUNT(*) AS jml_total\n") +
                      kTicketFrom + QStringLiteral("&WHERE\n&WHERE2\n&ORDER\n\n"));
    MyQUserPIC.setObjectName(QStringLiteral("MyQUserPIC"));
    MyQUserPIC.setConnection(&dm.MyCon2);
    // Same user query as the change-PIC dialog. btlb_RefreshClick sets its WHERE macro.
    MyQUserPIC.setSql(QStringLiteral("SELECT user_id, user_name, nama_lengkap\nFROM bpr_user\n&WHERE\n&ORDER"));
    MyQUserPIC.setMacro(QStringLiteral("ORDER"), QStringLiteral("ORDER BY user_name"));

    // Tiles: group 1 the open work, group 2 what is finished and the total.
    dxRFMAssign = new RfmTile(QStringLiteral("Assigned"), QStringLiteral("#2d7dd2"));
    dxRFMDone = new RfmTile(QStringLiteral("Done (Need Confirm)"), QStringLiteral("#f29e4c"));
    dxRFMSolved = new RfmTile(QStringLiteral("Solved (Confirm by user)"), QStringLiteral("#3aa76d"));
    dxRFMReject = new RfmTile(QStringLiteral("Reject"), QStringLiteral("#d1495b"));
    dxRFMTotal = new RfmTile(QStringLiteral("Total"), QStringLiteral("#5c6b73"));
    auto* tiles = new QHBoxLayout;
    tiles->setSpacing(8);
    // A 24-pixel gap separates the first two tiles from the last three.
    for (RfmTile* t : {dxRFMAssign, dxRFMDone})
        tiles->addWidget(t);
    tiles->addSpacing(24);
    for (RfmTile* t : {dxRFMSolved, dxRFMReject, dxRFMTotal})
        tiles->addWidget(t);
    dxRFMAssign->setObjectName(QStringLiteral("dxRFMAssign"));
    dxRFMDone->setObjectName(QStringLiteral("dxRFMDone"));
    dxRFMSolved->setObjectName(QStringLiteral("dxRFMSolved"));
    dxRFMReject->setObjectName(QStringLiteral("dxRFMReject"));
    dxRFMTotal->setObjectName(QStringLiteral("dxRFMTotal"));

    cb_bulan = new QComboBox;
    cb_bulan->setObjectName(QStringLiteral("cb_bulan"));
    cb_bulan->addItems({"Jan", "Feb", "Mar", "Apr", "Mei", "Jun", "Jul", "Ags", "Sep", "Okt", "Nov", "Des"});
    cb_tahun = new QSpinBox;
    cb_tahun->setObjectName(QStringLiteral("cb_tahun"));
    // The year range is limited to 2000–2999.
    cb_tahun->setRange(2000, 2999);
    cb_userPIC = new QComboBox;
    cb_userPIC->setObjectName(QStringLiteral("cb_userPIC"));
    cb_userPIC->setMinimumWidth(220);
    chk_done = new QCheckBox(QStringLiteral("Show Status = Done"));
    chk_done->setObjectName(QStringLiteral("chk_done"));
    chk_autoheight = new QCheckBox(QStringLiteral("Cell Auto Height"));
    chk_autoheight->setObjectName(QStringLiteral("chk_autoheight"));
    auto* filters = new QHBoxLayout;
    filters->addWidget(new QLabel(QStringLiteral("Periode")));
    filters->addWidget(cb_bulan);
    filters->addWidget(cb_tahun);
    filters->addSpacing(16);
    filters->addWidget(new QLabel(QStringLiteral("Nama PIC")));
    filters->addWidget(cb_userPIC);
    filters->addSpacing(16);
    filters->addWidget(chk_done);
    filters->addWidget(chk_autoheight);
    filters->addStretch(1);

    // The grid is bound to MyQRFM and has a search panel and whole-row selection.
    DBGridEhKredit = MakeGridPanel(QStringLiteral("DBGridEhKredit"), MyQRFM, {.searchPanel = true, .selectRows = true});

    auto* content = new QVBoxLayout(PanelContent);
    content->setContentsMargins(8, 8, 8, 8);
    content->addLayout(tiles);
    content->addLayout(filters);
    content->addWidget(DBGridEhKredit, 1);

    bt_change_pic = new QPushButton(QStringLiteral("Change PIC"));
    bt_change_pic->setObjectName(QStringLiteral("bt_change_pic"));
    AddFooterButton(bt_change_pic);
    btlb_Cancel->hide();
    btlb_Close->hide();

    connect(btlb_Refresh, &QPushButton::clicked, this, &Tfr_RFMDetail::btlb_RefreshClick);
    // Month and PIC use activated, which Qt emits only on user choice. Code that sets them
    // programmatically therefore does not trigger a reload. The year spin box uses valueChanged,
    // so FormShow blocks its signals.
    connect(cb_bulan, &QComboBox::activated, this, &Tfr_RFMDetail::cb_userPICPropertiesChange);
    connect(cb_tahun, &QSpinBox::valueChanged, this, &Tfr_RFMDetail::cb_userPICPropertiesChange);
    connect(cb_userPIC, &QComboBox::activated, this, &Tfr_RFMDetail::cb_userPICPropertiesChange);
    connect(chk_done, &QCheckBox::clicked, this, &Tfr_RFMDetail::cb_userPICPropertiesChange);
    // With wrapping on, rows grow to fit their text. With it off, rows go back to the header's
    // minimum height.
    connect(chk_autoheight, &QCheckBox::toggled, this, [this](bool on) {
        DBGridEhKredit->view()->setWordWrap(on);
        if (on)
            DBGridEhKredit->view()->resizeRowsToContents();
        else
            DBGridEhKredit->view()->verticalHeader()->setDefaultSectionSize(
                DBGridEhKredit->view()->verticalHeader()->minimumSectionSize());
    });
    connect(dxRFMAssign, &QPushButton::clicked, this, &Tfr_RFMDetail::dxRFMAssignClick);
    connect(dxRFMDone, &QPushButton::clicked, this, &Tfr_RFMDetail::dxRFMDoneClick);
    connect(dxRFMSolved, &QPushButton::clicked, this, &Tfr_RFMDetail::dxRFMSolvedClick);
    connect(dxRFMReject, &QPushButton::clicked, this, &Tfr_RFMDetail::dxRFMRejectClick);
    connect(dxRFMTotal, &QPushButton::clicked, this, &Tfr_RFMDetail::dxRFMTotalClick);
    connect(bt_change_pic, &QPushButton::clicked, this, &Tfr_RFMDetail::bt_change_picClick);
}

void Tfr_RFMDetail::FormShow()
{
    // FormShow sets the period to the current month and year, then loads everything once through
    // btlb_RefreshClick.
    const QDate today = Now().date();
    {
        // Blocks the spin box's valueChanged so setting the year does not reload the list before
        // the PIC list exists. The blocker ends at the closing brace.
        const QSignalBlocker blockYear(cb_tahun);
        cb_tahun->setValue(today.year());
        cb_bulan->setCurrentIndex(today.month() - 1);
    }
    btlb_RefreshClick();
}

void Tfr_RFMDetail::btlb_RefreshClick()
{
    // The PIC list holds the current user and the users whose user_id_induk is the current user,
    // limited to active, unblocked IT staff.
    const QString me = QuotedStr(Var().UserId);
    MyQUserPIC.setMacro(QStringLiteral("WHERE"),
                        QStringLiteral("WHERE divisi_id='IT'  AND tgl_expired > CURDATE()   AND flg_block=0   "
                                       "AND (user_id_induk=") +
                            me + QStringLiteral("    OR user_id=") + me + u')');
    // If the PIC list fails to load, the ticket list is not refreshed either.
    if (!openOrRefresh(MyQUserPIC))
        return;
    fillPicList();
    // Every refresh resets the viewed PIC to the current user. If that user is not in the list,
    // findData gives -1 and no entry is selected.
    cCekUserID = Var().UserId;
    cb_userPIC->setCurrentIndex(cb_userPIC->findData(cCekUserID));
    cb_userPICPropertiesChange();
}

void Tfr_RFMDetail::fillPicList()
{
    cb_userPIC->clear();
    const int id = MyQUserPIC.fieldIndex(QStringLiteral("user_id"));
    const int name = MyQUserPIC.fieldIndex(QStringLiteral("nama_lengkap"));
    for (int r = 0; r < MyQUserPIC.rowCount(); ++r)
        cb_userPIC->addItem(MyQUserPIC.text(r, name), MyQUserPIC.text(r, id));
}

void Tfr_RFMDetail::cb_userPICPropertiesChange()
{
    // A user outside the list (not active IT staff) sees the own tickets.
    if (cb_userPIC->currentIndex() >= 0)
        cCekUserID = cb_userPIC->currentData().toString();
    // With no entry selected, cCekUserID keeps its previous value. After a refresh that is the
    // current user's own id.
    m_view.pic = cCekUserID;
    m_view.year = cb_tahun->value();
    m_view.month = cb_bulan->currentIndex() + 1;
    m_view.showDone = chk_done->isChecked();
    // The RfmRequesterIds value from the installation's ini file is passed into the conditions.
    m_view.requesterIds = InstallValue(Var().IniFileName, QStringLiteral("RfmRequesterIds"));
    try {
        // The head flag is true only when the viewed PIC's jabatan in the core database's user
        // table is exactly "DEPARTMENT HEAD IT".
        m_view.head =
            GetValueCore(QStringLiteral("select jabatan from ") + Var().CoreDatabase +
                         QStringLiteral(".`user` where user_id=") + QuotedStr(cCekUserID)) == u"DEPARTMENT HEAD IT";
    } catch (const DbError& e) {
        // A failed lookup stops here, so neither query is refreshed with half-built conditions.
        ShowNotice(NoticeWarning, e.message());
        return;
    }
    const RfmConditions list = RfmListConditions(m_view);
    MyQRFM.setMacro(QStringLiteral("WHERE"), list.where);
    MyQRFM.setMacro(QStringLiteral("WHERE2"), list.where2);
    // Setting HAVING from the list conditions replaces any narrowing left by an earlier tile
    // click.
    MyQRFM.setMacro(QStringLiteral("HAVING"), list.having);
    // Grid columns are applied only after the list has opened successfully, because they map onto
    // its fields.
    if (openOrRefresh(MyQRFM))
        applyListColumns();
    const RfmConditions summary = RfmSummaryConditions(m_view);
    MyQSummary.setMacro(QStringLiteral("WHERE"), summary.where);
    MyQSummary.setMacro(QStringLiteral("WHERE2"), summary.where2);
    if (openOrRefresh(MyQSummary))
        MyQSummaryAfterOpen();
}

// Shows the error and returns false when a query fails, so callers can skip the steps that depend
// on it.
bool Tfr_RFMDetail::openOrRefresh(Query& query)
{
    try {
        // The ticket list is reloaded through its grid, which is given the id column. Other
        // queries are refreshed directly.
        if (&query == &MyQRFM)
            DBGridEhKredit->refreshKeepingPlace(QStringLiteral("id"));
        else
            query.refresh();
    } catch (const DbError& e) {
        ShowNotice(NoticeWarning, e.message());
        return false;
    }
    return true;
}

void Tfr_RFMDetail::applyListColumns()
{
    // Columns are applied only once, on the first successful open. Later refreshes keep the grid's
    // columns as they are.
    if (m_listColumnsApplied)
        return;
    m_listColumnsApplied = true;
    ApplyGridColumns(*DBGridEhKredit, MyQRFM, kListColumns);
}

void Tfr_RFMDetail::MyQSummaryAfterOpen()
{
    // An empty summary leaves the tiles showing their previous counts.
    if (MyQSummary.isEmpty())
        return;
    auto count = [this](const char* field) {
        const QString v = MyQSummary.text(0, MyQSummary.fieldIndex(QLatin1String(field)));
        // SUM over no rows yields NULL, so a blank value is shown as "0". For example, a month
        // without tickets shows Total 0 and every other tile 0.
        return v.trimmed().isEmpty() ? QStringLiteral("0") : v;
    };
    dxRFMAssign->setCount(count("jml_assign"));
    dxRFMDone->setCount(count("jml_confirm"));
    dxRFMSolved->setCount(count("jml_done"));
    dxRFMReject->setCount(count("jml_reject"));
    dxRFMTotal->setCount(count("jml_total"));
}

void Tfr_RFMDetail::tileClick(RfmTile* tile)
{
    // Narrows only the list through HAVING, based on the tile's title. The summary tiles keep
    // their counts.
    MyQRFM.setMacro(QStringLiteral("HAVING"), RfmTileHaving(tile->title()));
    openOrRefresh(MyQRFM);
}

void Tfr_RFMDetail::dxRFMAssignClick() { tileClick(dxRFMAssign); }
void Tfr_RFMDetail::dxRFMDoneClick() { tileClick(dxRFMDone); }
void Tfr_RFMDetail::dxRFMSolvedClick() { tileClick(dxRFMSolved); }
void Tfr_RFMDetail::dxRFMRejectClick() { tileClick(dxRFMReject); }
void Tfr_RFMDetail::dxRFMTotalClick() { tileClick(dxRFMTotal); }

void Tfr_RFMDetail::bt_change_picClick()
{
    // The Change PIC button does nothing when no ticket row is under the cursor.
    if (MyQRFM.currentRow() < 0)
        return; // no ticket under the cursor
    const QString assignTo = MyQRFM.fieldText(QStringLiteral("assign_to"));
    // A ticket without an assign_to gets the same warning the dialog would give, and the dialog is
    // not opened.
    if (IsBlank(assignTo)) {
        ShowNotice(NoticeWarning, Tfr_RFMChangePIC::NoPicText(MyQRFM.fieldText(QStringLiteral("no_rfm"))));
        return;
    }
    QString fullName;
    try {
        // The full name is looked up so pic_lama reads "id - name", the form the dialog splits on
        // its dash.
        fullName = GetUserFullName(assignTo);
    } catch (const DbError& e) {
        ShowNotice(NoticeWarning, e.message());
        return;
    }
    // The dialog is owned by this scope and destroyed when the handler returns, after its Tag has
    // been read.
    auto dialog = std::make_unique<Tfr_RFMChangePIC>(this);
    dialog->no_rfm->setText(MyQRFM.fieldText(QStringLiteral("no_rfm")));
    dialog->pic_lama->setText(assignTo + QStringLiteral(" - ") + fullName);
    // SelectPic is called before the dialog runs, so the wanted PIC is picked once its FormShow
    // fills the list.
    dialog->SelectPic(assignTo);
    ExecModal(*dialog);
    // Reassigned, or found reassigned by someone else: show the ticket as it stands.
    if (dialog->Tag() == 2 || dialog->Tag() == 3) {
        // Both queries are reloaded and the tiles are redrawn, whether the ticket was changed here
        // or found already changed.
        openOrRefresh(MyQRFM);
        openOrRefresh(MyQSummary);
        MyQSummaryAfterOpen();
    }
}

} // namespace tvx
