/*
 * Journal browser: a filter group sits above the master journal grid, which shares a vertical
 * splitter with the grid of the current journal's lines. "Filter" turns the inputs into a
 * JournalMasterWhere condition, moves the master query onto a session of its own, opens it and
 * then reads the detail once. After that, each open, refresh or scroll of the master re-reads the
 * detail. The office and cost-centre fields are checked against the active offices when they are
 * left, and their trailing buttons pick a code from a Tfr_MasterReff list.
 */
#include "Tfr_BrowseJurnalTransaksi.h"

#include "JournalFilter.h"
#include "Tfr_MasterReff.h"

#include "foundation/config/Session.h"
#include "foundation/db/SqlExec.h"
#include "foundation/db/SqlLookups.h"
#include "foundation/db/Tdm_bpr1.h"
#include "foundation/util/Notices.h"
#include "foundation/util/SqlQuote.h"
#include "foundation/util/Text.h"
#include "shell/ScreenKit.h"
#include "widgets/DataGrid.h"
#include "widgets/ModalRunner.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSplitter>
#include <QStyle>
#include <QVBoxLayout>

namespace tvx {
namespace {

// This screen sets only the &WHERE macro. waktu and userid are renamed to create_date and
// create_by.
const QString kMasterSql = QStringLiteral(
    "SELECT trans_id, kode_jurnal, no_bukti, tgl_trans, uraian AS keterangan, modul_id_source, trans_id_source, \n"
    "  kode_kantor, cost_center, waktu AS `create_date`, userid AS `create_by`\nFROM transaksi_master\n"
    "&WHERE &ORDER &LIMIT");

// The two source columns listed here are hidden by showSourceColumns each time the master opens,
// until "Info" is pressed.
GridScreenDefinition definition()
{
    GridScreenDefinition d;
    d.caption = QStringLiteral("Browse Jurnal Transaksi");
    d.queryName = QStringLiteral("MyQDataMaster");
    d.sql = kMasterSql;
    d.fetchMode = Query::FetchMode::OnDemand;
    d.columns = {{.field = "trans_id", .title = "Trans ID"},
                 {.field = "tgl_trans", .title = "Tanggal", .format = "dd/MM/yyyy"},
                 {.field = "kode_jurnal", .title = "Kode Jurnal"},
                 {.field = "no_bukti", .title = "No Bukti"},
                 {.field = "keterangan", .title = "Keterangan", .width = 360},
                 {.field = "modul_id_source", .title = "Modul Source"},
                 {.field = "trans_id_source", .title = "ID Source"},
                 {.field = "kode_kantor", .title = "Kode Kantor"},
                 {.field = "cost_center", .title = "Cost Center"},
                 {.field = "create_by", .title = "User ID"}};
    d.cancelAndCloseButtons = true;
    return d;
}

// Applied to the lower grid once, after the detail first opens. The debit and credit columns are
// summed in the footer.
const QList<GridScreenColumn> kDetailColumns = {
    {.field = "trans_id", .title = "Trans ID"},
    {.field = "kode_perk", .title = "Kode Perkiraan"},
    {.field = "nama_perk", .title = "Nama Perkiraan", .width = 280},
    {.field = "debet", .title = "Debet", .format = "#,#0.00", .footer = FooterKind::Sum},
    {.field = "kredit", .title = "Kredit", .format = "#,#0.00", .footer = FooterKind::Sum},
    {.field = "keterangan", .title = "Keterangan", .width = 300}};

// Returns the code field, and through button the trailing look-up action, named after the field
// plus "RightButton", for the caller to connect.
QLineEdit* codeEdit(QWidget* parent, const QString& name, const QString& hint, QAction** button)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setToolTip(hint);
    edit->setMaximumWidth(120);
    *button =
        edit->addAction(parent->style()->standardIcon(QStyle::SP_FileDialogContentsView), QLineEdit::TrailingPosition);
    (*button)->setObjectName(name + QStringLiteral("RightButton"));
    return edit;
}

QDateEdit* dateEdit(QWidget* parent, const QString& name)
{
    auto* d = new QDateEdit(parent);
    d->setObjectName(name);
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    d->setCalendarPopup(true);
    return d;
}

} // namespace

// Builds the form, detail query, splitter and buttons, and wires the signals before filling and
// checking the user's office, so the check finds its name label already built.
Tfr_BrowseJurnalTransaksi::Tfr_BrowseJurnalTransaksi(QWidget* parent)
    : GridScreen(definition(), parent),
      MyQDataMaster(Dataset())
{
    resize(1200, 760);
    DBGridEh2 = Grid;
    DBGridEh2->setObjectName(QStringLiteral("DBGridEh2"));

    auto* group = new QGroupBox(QStringLiteral("Filter Transaksi"), PanelContent);
    group->setObjectName(QStringLiteral("GroupFilter"));
    auto* form = new QGridLayout(group);
    kode_kantor =
        codeEdit(group, QStringLiteral("kode_kantor"), QStringLiteral("Kode Kantor"), &kode_kantorRightButton);
    nama_kantor = new QLabel(group);
    nama_kantor->setObjectName(QStringLiteral("nama_kantor"));
    kode_cost_center = codeEdit(group, QStringLiteral("kode_cost_center"), QStringLiteral("Kode Cost Center"),
                                &kode_cost_centerRightButton);
    nama_cost_center = new QLabel(group);
    nama_cost_center->setObjectName(QStringLiteral("nama_cost_center"));
    tgl1 = dateEdit(group, QStringLiteral("tgl1"));
    tgl2 = dateEdit(group, QStringLiteral("tgl2"));
    no_bukti = new QLineEdit(group);
    no_bukti->setObjectName(QStringLiteral("no_bukti"));
    flg_konsolidasi = new QCheckBox(QStringLiteral("Konsolidasi"), group);
    flg_konsolidasi->setObjectName(QStringLiteral("flg_konsolidasi"));
    flg_konsolidasi->setToolTip(
        QStringLiteral("Jika Pusat Konsolidasi dengan Cabang, Jika Cabang Konsolidasi dengan Kas"));
    bt_filter = new QPushButton(QStringLiteral("Filter"), group);
    bt_filter->setObjectName(QStringLiteral("bt_filter"));
    bt_filter->setAutoDefault(false);

    auto label = [group](const QString& text, QWidget* buddy) {
        auto* l = new QLabel(text, group);
        l->setBuddy(buddy);
        return l;
    };
    form->addWidget(label(QStringLiteral("Kode Kantor"), kode_kantor), 0, 0);
    form->addWidget(kode_kantor, 0, 1);
    form->addWidget(nama_kantor, 0, 2);
    form->addWidget(label(QStringLiteral("Tanggal"), tgl1), 0, 3);
    form->addWidget(tgl1, 0, 4);
    form->addWidget(label(QStringLiteral("s/d Tanggal"), tgl2), 0, 5);
    form->addWidget(tgl2, 0, 6);
    form->addWidget(flg_konsolidasi, 0, 7);
    form->addWidget(label(QStringLiteral("Cost Center"), kode_cost_center), 1, 0);
    form->addWidget(kode_cost_center, 1, 1);
    form->addWidget(nama_cost_center, 1, 2);
    form->addWidget(label(QStringLiteral("No. Bukti"), no_bukti), 1, 3);
    form->addWidget(no_bukti, 1, 4, 1, 3);
    form->addWidget(bt_filter, 1, 7);
    form->setColumnStretch(2, 1);

    MyQDataDetail.setObjectName(QStringLiteral("MyQDataDetail"));
    // The detail reads on the shared core connection MyCon2, while the master later moves to its
    // own session.
    MyQDataDetail.setConnection(&CreateDataModule().MyCon2);
    MyQDataDetail.setSql(QStringLiteral(
        "select td.trans_id, pk.nama_perk, td.kode_perk, td.debet, td.kredit, td.keterangan \n"
        "from transaksi_detail td\n  left join perkiraan pk on pk.kode_perk=td.kode_perk\n&WHERE &ORDER &LIMIT"));
    DBGridEh1 = MakeGridPanel(QStringLiteral("DBGridEh1"), MyQDataDetail, {.filterRow = false}, PanelContent);

    // Journals above, their lines below.
    auto* content = static_cast<QVBoxLayout*>(PanelContent->layout());
    content->insertWidget(0, group);
    auto* split = new QSplitter(Qt::Vertical, PanelContent);
    // The base grid is taken out of the content layout before it goes into the splitter. The
    // splitter gives it three parts of the height against the detail's two.
    content->removeWidget(Grid);
    split->addWidget(Grid);
    split->addWidget(DBGridEh1);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    content->addWidget(split, 1);

    // Nothing is read before "Filter"; "Batal" closes, "Info" shows the
    // source columns.
    btlb_Refresh->hide();
    btlb_Close->hide();
    btlb_Pilih = new QPushButton(QStringLiteral("Info"));
    btlb_Pilih->setObjectName(QStringLiteral("btlb_Pilih"));
    btlb_Pilih->setAutoDefault(false);
    AddFooterButton(btlb_Pilih, false);
    // Every connection from btlb_Cancel to this screen is dropped first, so "Batal" runs only
    // bt_closeClick.
    disconnect(btlb_Cancel, nullptr, this, nullptr);
    connect(btlb_Cancel, &QPushButton::clicked, this, &Tfr_BrowseJurnalTransaksi::bt_closeClick);
    connect(btlb_Pilih, &QPushButton::clicked, this, &Tfr_BrowseJurnalTransaksi::btlb_PilihClick);
    connect(bt_filter, &QPushButton::clicked, this, &Tfr_BrowseJurnalTransaksi::bt_filterClick);
    // Ticking or unticking Konsolidasi filters at once. clicked is not sent when the box is set
    // from code.
    connect(flg_konsolidasi, &QCheckBox::clicked, this, &Tfr_BrowseJurnalTransaksi::bt_filterClick);
    connect(kode_kantorRightButton, &QAction::triggered, this, &Tfr_BrowseJurnalTransaksi::kode_kantorRightButtonClick);
    connect(kode_cost_centerRightButton, &QAction::triggered, this,
            &Tfr_BrowseJurnalTransaksi::kode_cost_centerRightButtonClick);
    // An open, refresh or scroll of the master leads to MyQDataMasterAfterOpen, which re-reads the
    // lines unless a filter is running.
    for (Query* q : {&MyQDataMaster})
        for (auto signal : {&Query::afterOpen, &Query::afterRefresh, &Query::afterScroll})
            connect(q, signal, this, &Tfr_BrowseJurnalTransaksi::MyQDataMasterAfterOpen);
    kode_kantor->installEventFilter(this);
    kode_cost_center->installEventFilter(this);

    // With the core connection open, the user's office is filled in and checked at once, so its
    // name shows before the first filter. Otherwise both fields stay empty after the notice.
    if (CreateDataModule().MyCon2.isOpen()) {
        kode_kantor->setText(Var().UserOffice);
        kode_kantorExit();
    } else {
        ShowNotice(NoticeInformation, QStringLiteral("Koneksi dengan Database terputus !"));
    }
}

// The master query belongs to the GridScreen base, which is destroyed after this class's members,
// m_masterSession among them.
Tfr_BrowseJurnalTransaksi::~Tfr_BrowseJurnalTransaksi()
{
    // The list lets go of its own session before the session goes.
    MyQDataMaster.close();
}

// Creates the session on first use and reopens it whenever it is found closed. A failure to open
// reaches the caller, which bt_filterClick catches as DbError.
Connection& Tfr_BrowseJurnalTransaksi::masterSession()
{
    Connection& core = CreateDataModule().MyCon2;
    if (!m_masterSession) {
        m_masterSession = std::make_unique<Connection>(QStringLiteral("MyConJurnal"));
        // A lost session is handled by reconnecting it; the handler then returns true.
        m_masterSession->setLostHandler([](Connection& c) {
            c.reconnect();
            return true;
        });
    }
    if (!m_masterSession->isOpen()) {
        // Uses the core connection's settings but with the database the core is currently on, so
        // both sessions read the same schema.
        ConnectionSettings settings = core.settings();
        settings.database = core.currentDatabase();
        m_masterSession->open(settings);
    }
    return *m_masterSession;
}

void Tfr_BrowseJurnalTransaksi::FormShow()
{
    // Nothing is queried until "Filter".
    Tfr_new_template::FormShow();
    tgl1->setDate(Var().SystemDate.date());
    tgl2->setDate(Var().SystemDate.date());
}

bool Tfr_BrowseJurnalTransaksi::eventFilter(QObject* watched, QEvent* event)
{
    // While a failed check is handing the focus back, the exit of the other field is ignored. The
    // event always goes on to GridScreen::eventFilter.
    if (IsControlExit(event) && !m_focusReturning) {
        if (watched == kode_kantor)
            kode_kantorExit();
        else if (watched == kode_cost_center)
            kode_cost_centerExit();
    }
    return GridScreen::eventFilter(watched, event);
}

void Tfr_BrowseJurnalTransaksi::kode_kantorExit() { codeCheck(kode_kantor, nama_kantor, false); }

void Tfr_BrowseJurnalTransaksi::kode_cost_centerExit() { codeCheck(kode_cost_center, nama_cost_center, true); }

// Tag 1 is set for "HO", for a blank code and for an active code that is found. A code not found,
// or a database error, leaves the tag and the name label as they were.
void Tfr_BrowseJurnalTransaksi::codeCheck(QLineEdit* field, QLabel* name, bool costCenter)
{
    const QString code = field->text();
    // For the cost centre only, the exact text "HO" is accepted without a query. Other cost-centre
    // codes are checked against the same active offices.
    if (costCenter && code == u"HO") {
        name->setText(QStringLiteral("Head Office"));
        setTag(1);
        return;
    }
    try {
        if (!IsBlank(code)) {
            const QString count =
                GetValueCore(QStringLiteral("SELECT COUNT(*) AS hasil FROM ") + Var().CoreDatabase +
                             QStringLiteral(".app_kode_kantor WHERE flg_aktif=1  AND kode_kantor=") + QuotedStr(code));
            // The count comes back as text, so only an exact "0" fails. The warning reuses the
            // field's tooltip, e.g. "Kode Kantor tersebut tidak ada".
            if (count == u"0") {
                ShowNotice(NoticeWarning, field->toolTip() + QStringLiteral(" tersebut tidak ada"));
                // Focus returns only to a visible, enabled field. m_focusReturning is true just
                // while setFocus runs and is restored when the block ends.
                if (isVisible() && field->isEnabled()) {
                    const QScopedValueRollback returning(m_focusReturning, true);
                    field->setFocus();
                }
                return;
            }
            // LookupValue matches on kode_kantor alone, while the count above also required
            // flg_aktif=1.
            name->setText(LookupValue(QStringLiteral("app_kode_kantor"), QStringLiteral("kode_kantor"), code,
                                      QStringLiteral("nama_kantor")));
        }
    } catch (const DbError&) {
        return;
    }
    setTag(1);
}

void Tfr_BrowseJurnalTransaksi::kode_kantorRightButtonClick() { pick(false); }

void Tfr_BrowseJurnalTransaksi::kode_cost_centerRightButtonClick() { pick(true); }

void Tfr_BrowseJurnalTransaksi::pick(bool costCenter)
{
    // A new picker is built for each press and deleted when this method returns.
    auto picker = std::make_unique<Tfr_MasterReff>(this);
    MasterReffKeyField = QStringLiteral("kode_kantor");
    MasterReffNameField = QStringLiteral("nama_kantor");
    const QString office = QStringLiteral(
        "SELECT `kode_kantor` AS id, `nama_kantor` AS `name`,    NOW() AS create_date, user_id_trans AS create_by, "
        "NOW() AS last_update, user_id_trans AS update_by, flg_aktif FROM &NAMA_TABLE ");
    // The cost-centre list puts a Head Office row with id "HO" ahead of the offices. That row
    // comes from the offices whose kode_kantor equals kode_cabang and whose sandi_cabang is "001".
    if (costCenter) {
        picker->MyQMasterReferensi.setSql(
            QStringLiteral("SELECT \"HO\" AS id, \"Head Office\" AS `name`,    NOW() AS create_date, user_id_trans AS "
                           "create_by, NOW() AS last_update, user_id_trans AS update_by, flg_aktif FROM &NAMA_TABLE "
                           "WHERE kode_kantor=kode_cabang AND sandi_cabang=\"001\" UNION ALL ") +
            office + QStringLiteral("&WHERE WHERE flg_aktif=1 &ORDER"));
    } else {
        picker->MyQMasterReferensi.setSql(office + QStringLiteral("&WHERE &ORDER"));
    }
    picker->nm_table->setText(Var().CoreDatabase + QStringLiteral(".app_kode_kantor"));
    try {
        // Only the office picker is narrowed. Users in the IT, ACCOUNTING or PUSAT menu groups see
        // every active office; others see only their own branch's. A database error ends the pick.
        if (!costCenter) {
            picker->filter2->setText(UserInGroupMenu(Var().UserLogin, QStringLiteral("IT;ACCOUNTING;PUSAT"))
                                         ? QStringLiteral("flg_aktif=1")
                                         : QStringLiteral("flg_aktif=1 AND kode_cabang=") +
                                               QuotedStr(Var().UserBranch));
        }
    } catch (const DbError&) {
        return;
    }
    picker->MyQMasterReferensi.setMacro(QStringLiteral("NAMA_TABLE"), picker->nm_table->text());
    if (!picker->OpenOrRefresh())
        return;
    ExecModal(*picker);
    // Only a picker that ends with Tag 2 hands back its current row. Its id and name then fill the
    // field and label, and Tag 1 is set as after a passed check.
    if (picker->Tag() != 2)
        return;
    QLineEdit* field = costCenter ? kode_cost_center : kode_kantor;
    QLabel* name = costCenter ? nama_cost_center : nama_kantor;
    field->setText(picker->MyQMasterReferensi.fieldText(QStringLiteral("id")));
    name->setText(picker->MyQMasterReferensi.fieldText(QStringLiteral("name")));
    setTag(1);
}

// m_filtering stops the master's signals from reading the detail while the list opens, and the
// disabled button blocks a second press. Both are reset after success or a DbError, and the detail
// is then read once.
void Tfr_BrowseJurnalTransaksi::bt_filterClick()
{
    m_filtering = true;
    bt_filter->setEnabled(false);
    try {
        JournalFilterInput in;
        in.db = Var().CoreDatabase;
        in.office = kode_kantor->text();
        // The branch is looked up for the typed office even for "*", where JournalMasterWhere does
        // not use it.
        in.branch = GetValueCore(QStringLiteral("SELECT kode_cabang FROM ") + in.db +
                                 QStringLiteral(".app_kode_kantor WHERE kode_kantor=") + QuotedStr(in.office));
        in.costCenter = kode_cost_center->text();
        in.consolidated = flg_konsolidasi->isChecked();
        in.from = tgl1->date();
        in.to = tgl2->date();
        in.voucher = no_bukti->text();
        MyQDataMaster.setMacro(QStringLiteral("WHERE"), JournalMasterWhere(in));
        // The master moves onto its own session only on the first filter. masterSession() also
        // reopens that session if it was closed.
        if (MyQDataMaster.connection() != &masterSession())
            MyQDataMaster.setConnection(&masterSession());
        OpenOrRefresh();
    } catch (const DbError& e) {
        // The own session could not be opened: the server's message, as
        // for a failing list.
        ShowNotice(NoticeWarning, e.message());
    }
    m_filtering = false;
    bt_filter->setEnabled(true);
    openDetail();
}

void Tfr_BrowseJurnalTransaksi::MyQDataMasterAfterOpen()
{
    if (!m_filtering)
        openDetail();
}

void Tfr_BrowseJurnalTransaksi::openDetail()
{
    // With no active master or no current row, the detail is filtered on an empty trans id.
    const QString id = MyQDataMaster.isActive() && MyQDataMaster.currentRow() >= 0
                           ? MyQDataMaster.fieldText(QStringLiteral("trans_id"))
                           : QString();
    MyQDataDetail.setMacro(QStringLiteral("WHERE"), JournalDetailWhere(id));
    MyQDataDetail.setMacro(QStringLiteral("ORDER"), JournalDetailOrder());
    // A database error leaves the detail as it was and skips the column setup, which is tried
    // again on the next read.
    try {
        if (MyQDataDetail.isActive())
            MyQDataDetail.refresh();
        else
            MyQDataDetail.open();
    } catch (const DbError&) {
        return;
    }
    // The columns are applied after the first successful read and never again.
    if (!m_detailColumnsApplied) {
        m_detailColumnsApplied = true;
        ApplyGridColumns(*DBGridEh1, MyQDataDetail, kDetailColumns);
    }
}

// Each time the master opens, the two source columns are shown or hidden according to
// m_sourceShown, which starts false.
void Tfr_BrowseJurnalTransaksi::QueryOpened() { showSourceColumns(); }

void Tfr_BrowseJurnalTransaksi::showSourceColumns()
{
    for (const char* field : {"modul_id_source", "trans_id_source"}) {
        // The field's index in the master query is used as the grid column index. A field the
        // query lacks is skipped.
        const int c = MyQDataMaster.fieldIndex(QString::fromLatin1(field));
        if (c >= 0)
            DBGridEh2->setColumnVisible(c, m_sourceShown);
    }
}

void Tfr_BrowseJurnalTransaksi::btlb_PilihClick()
{
    // Each press of "Info" flips the source columns between hidden and shown.
    m_sourceShown = !m_sourceShown;
    showSourceColumns();
}

void Tfr_BrowseJurnalTransaksi::bt_closeClick() { close(); }

} // namespace tvx
