#include "Tfr_TemplateMasterData.h"

#include "foundation/db/Connection.h"
#include "foundation/db/SqlLookups.h"
#include "foundation/db/Tdm_bpr1.h"
#include "foundation/util/Notices.h"
#include "foundation/util/Text.h"
#include "widgets/DataGrid.h"
#include "widgets/GridTableView.h"

#include <QApplication>
#include <QBoxLayout>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace tvx {
namespace {

const QString kMasterDataSql =
    QStringLiteral("SELECT &NAMA_FIELD1 as `kode`, &NAMA_FIELD2 as `nama`, &NAMA_FIELD3 as `flg_aktif`\n"
                   "FROM &NAMA_TABLE\n&WHERE\n&WHERE2\n&ORDER\n&LIMIT");

} // namespace

Tfr_TemplateMasterData::Tfr_TemplateMasterData(QWidget* parent)
    : Tfr_new_template(parent)
{
    setObjectName(QStringLiteral("fr_TemplateMasterData"));
    setWindowTitle(QStringLiteral("Master Data"));
    resize(640, 460);

    Tdm_bpr1& dm = CreateDataModule();
    MyQMasterData.setObjectName(QStringLiteral("MyQMasterData"));
    MyQMasterData.setConnection(&dm.MyCon2);
    MyQMasterData.setSql(kMasterDataSql);

    DBGridEhKredit = new DataGrid(PanelContent);
    DBGridEhKredit->setObjectName(QStringLiteral("DBGridEhKredit"));
    DBGridEhKredit->setQuery(&MyQMasterData);
    DBGridEhKredit->setReadOnly(true);
    DBGridEhKredit->setFrozenFirstColumn(true);
    DBGridEhKredit->setFilterRowVisible(true);
    DBGridEhKredit->setSearchPanelVisible(true);
    auto* content = new QVBoxLayout(PanelContent);
    content->setContentsMargins(8, 8, 8, 8);
    content->addWidget(DBGridEhKredit);

    btlb_Tambah =
        AddFooterButton(QStringLiteral("btlb_Tambah"), QStringLiteral("Tambah"), QStringLiteral("Tambah"), false);
    btlb_Koreksi =
        AddFooterButton(QStringLiteral("btlb_Koreksi"), QStringLiteral("Koreksi"), QStringLiteral("Koreksi"), false);
    btlb_Hapus = AddFooterButton(QStringLiteral("btlb_Hapus"), QStringLiteral("Hapus"), QStringLiteral("Hapus"), false);
    btlb_Pilih = AddFooterButton(QStringLiteral("btlb_Pilih"), QStringLiteral("Pilih"), QStringLiteral("Pilih"));
    // Footer: "Refresh" on the left, "Keluar" and "Pilih" on the right.
    auto* footer = static_cast<QBoxLayout*>(PanelFooter->layout());
    footer->removeWidget(btlb_Pilih);
    footer->addWidget(btlb_Pilih);
    btlb_Cancel->hide();
    btlb_Pilih->hide();
    // Pilih is no default button: Enter is handled in FormKeyPress.

    connect(btlb_Refresh, &QPushButton::clicked, this, &Tfr_TemplateMasterData::btlb_RefreshClick);
    connect(btlb_Pilih, &QPushButton::clicked, this, &Tfr_TemplateMasterData::btlb_PilihClick);
    connect(DBGridEhKredit->view(), &QAbstractItemView::doubleClicked, this,
            &Tfr_TemplateMasterData::DBGridEhKreditDblClick);
    FormCreate();
}

void Tfr_TemplateMasterData::FormCreate()
{
    MasterTable = QStringLiteral("tab_kode_group1");
    MasterKodeField = QStringLiteral("kode_group1");
    MasterNamaField = QStringLiteral("deskripsi_group1");
    MasterFlagField = QStringLiteral("flg_aktif");
    MasterNamaCaption = QStringLiteral("Nama Group1");
    MasterFilter.clear();
    try {
        GetParam(QStringLiteral("TEMPLATE_AUTO_NUMBER"), QStringLiteral("YA"));
    } catch (const DbError&) {
        // The setting is not used for choosing; a picker opens without it.
    }
}

bool Tfr_TemplateMasterData::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate) {
        if (m_activatedSinceShow)
            m_activatedSinceShow = false; // the show already read the list
        else
            FormActivate();
    }
    return Tfr_new_template::event(event);
}

void Tfr_TemplateMasterData::FormShow()
{
    DBGridEhKredit->view()->setFocus();
    DBGridEhKredit->setSearchPanelVisible(true);
    DBGridEhKredit->searchEdit()->setFocus();
    // The list is read on the first activation after the caller's settings;
    // offscreen and under some window managers no activation event follows
    // a modal show, so the show itself counts as the first one.
    m_activatedSinceShow = true;
    FormActivate();
}

void Tfr_TemplateMasterData::FormActivate()
{
    MyQMasterData.setMacro(QStringLiteral("NAMA_FIELD1"), MasterKodeField);
    MyQMasterData.setMacro(QStringLiteral("NAMA_FIELD2"), MasterNamaField);
    MyQMasterData.setMacro(QStringLiteral("NAMA_FIELD3"), MasterFlagField);
    MyQMasterData.setMacro(QStringLiteral("NAMA_TABLE"), MasterTable);
    MyQMasterData.setMacro(QStringLiteral("ORDER"), QStringLiteral("ORDER BY ") + MasterKodeField);
    QString where = QStringLiteral("WHERE ") + MasterFlagField + QStringLiteral(" = 1 ");
    if (!IsBlank(MasterFilter))
        where += QStringLiteral(" AND ") + MasterFilter;
    MyQMasterData.setMacro(QStringLiteral("WHERE"), where);
    openOrRefresh();
}

void Tfr_TemplateMasterData::openOrRefresh()
{
    try {
        if (MyQMasterData.isActive())
            MyQMasterData.refresh();
        else
            MyQMasterData.open();
    } catch (const DbError& e) {
        // The list stays empty; "Pilih" then says there is nothing to choose.
        ShowNotice(NoticeWarning, e.message());
    }
    setColumns();
}

void Tfr_TemplateMasterData::setColumns()
{
    if (MyQMasterData.fieldCount() < 3)
        return;
    DBGridEhKredit->setColumnTitle(0, QStringLiteral("Kode"));
    DBGridEhKredit->setColumnTitle(1, MasterNamaCaption);
    DBGridEhKredit->setColumnTitle(2, QStringLiteral("Flag Aktif"));
    DBGridEhKredit->setCheckColumn(2);
    DBGridEhKredit->setColumnWidth(0, 140);
    DBGridEhKredit->setColumnWidth(1, 360);
    DBGridEhKredit->setColumnWidth(2, 80);
}

void Tfr_TemplateMasterData::btlb_RefreshClick() { openOrRefresh(); }

// Enter chooses: in the search box or a filter field it first applies what
// was typed (without waiting for the pause in typing); with one row left it
// takes that row, with several the list takes the focus on its first row.
// In the list it takes the current row.
bool Tfr_TemplateMasterData::FormKeyPress(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (!enter)
        return Tfr_new_template::FormKeyPress(event);
    QWidget* focus = QApplication::focusWidget();
    if (focus == DBGridEhKredit->searchEdit()) {
        DBGridEhKredit->setSearchText(DBGridEhKredit->searchEdit()->text());
        chooseOrGoToList();
        return true;
    }
    if (inFilterRow(focus)) {
        // The filter field applies its filter on Enter itself; then the same.
        QTimer::singleShot(0, this, &Tfr_TemplateMasterData::chooseOrGoToList);
        return false;
    }
    if (focus == DBGridEhKredit->view()) {
        btlb_PilihClick();
        return true;
    }
    return Tfr_new_template::FormKeyPress(event);
}

bool Tfr_TemplateMasterData::inFilterRow(const QWidget* focus) const
{
    if (!qobject_cast<const QLineEdit*>(focus) || !DBGridEhKredit->isAncestorOf(focus))
        return false;
    for (const QWidget* w = focus->parentWidget(); w && w != DBGridEhKredit; w = w->parentWidget()) {
        if (qobject_cast<const QHeaderView*>(w))
            return true;
    }
    return false;
}

void Tfr_TemplateMasterData::chooseOrGoToList()
{
    if (DBGridEhKredit->rowCount() == 1) {
        btlb_PilihClick();
        return;
    }
    QAbstractItemView* view = DBGridEhKredit->view();
    view->setFocus();
    if (!view->currentIndex().isValid() && DBGridEhKredit->rowCount() > 0)
        view->setCurrentIndex(DBGridEhKredit->filterModel()->index(0, 0));
}

// The row under the list's cursor among the rows the filters show; the only
// row shown when none is under the cursor (filtering may have taken the
// cursor's row away); -1 otherwise.
int Tfr_TemplateMasterData::chosenRow() const
{
    const QModelIndex current = DBGridEhKredit->view()->currentIndex();
    if (DBGridEhKredit->rowCount() == 0)
        return -1;
    if (current.isValid())
        return DBGridEhKredit->sourceRow(current.row());
    return DBGridEhKredit->rowCount() == 1 ? DBGridEhKredit->sourceRow(0) : -1;
}

void Tfr_TemplateMasterData::btlb_PilihClick()
{
    const int row = MyQMasterData.isActive() ? chosenRow() : -1;
    if (row < 0 || !MyQMasterData.setCurrentRow(row)) {
        ShowNotice(NoticeWarning, QStringLiteral("Maaf, tidak ada data...!"));
        return;
    }
    bool number = false;
    const double flag = MyQMasterData.fieldValue(QStringLiteral("flg_aktif")).toDouble(&number);
    if (!number || qint64(flag) == 0) {
        ShowNotice(NoticeWarning, QStringLiteral("Maaf, data tersebut tidak ditemukan/tidak aktif...!"));
        return;
    }
    setTag(2);
    close();
}

void Tfr_TemplateMasterData::DBGridEhKreditDblClick() { btlb_PilihClick(); }

void Tfr_TemplateMasterData::btlb_CloseClick() { close(); }

bool Tfr_TemplateMasterData::FormCloseQuery() { return true; }

QString Tfr_TemplateMasterData::CurrentKode() const { return MyQMasterData.fieldText(QStringLiteral("kode")); }

QString Tfr_TemplateMasterData::CurrentNama() const { return MyQMasterData.fieldText(QStringLiteral("nama")); }

} // namespace tvx
