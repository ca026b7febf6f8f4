/*
 * Edits the core database's global parameter table through a grid and an edit box below it. Insert
 * and Edit fill the box, note the action in cAksi and lock the grid and footer. Save then builds
 * one INSERT or UPDATE statement, and Delete builds a DELETE. Each statement is run only through
 * the authorised-execution request in authorise(). The grid's current row supplies the original id
 * that UPDATE and DELETE use, so that row must not move while the box is open.
 */
#include "Tfr_SettingParameterGlobal.h"

#include "MasterDataEditing.h"

#include "authorisation/AuthorisedExecution.h"
#include "foundation/config/Session.h"
#include "foundation/db/SqlExec.h"
#include "foundation/util/Notices.h"
#include "foundation/util/SqlQuote.h"
#include "foundation/util/Text.h"
#include "shell/ScreenKit.h"
#include "widgets/DataGrid.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

namespace tvx {
namespace {

constexpr int kIdLength = 60;
constexpr int kValueLength = 255;
constexpr int kKeteranganLength = 255;

// The &WHERE, &ORDER and &LIMIT macros are left in the query text for the grid screen to fill;
// FormShow sets only ORDER.
GridScreenDefinition definition()
{
    GridScreenDefinition d;
    d.caption = QStringLiteral("Setting Parameter");
    d.queryName = QStringLiteral("MyQParameter");
    d.sql = QStringLiteral("SELECT `id`, `value`, `keterangan` \nFROM bpr_parameter\n&WHERE &ORDER &LIMIT");
    d.columns = {{.field = "id", .title = "ID", .width = 260},
                 {.field = "value", .title = "Value", .width = 260},
                 {.field = "keterangan", .title = "Keterangan", .width = 360}};
    return d;
}

// Name and tooltip only; the maximum lengths are set each time the panel opens.
QLineEdit* edit(const QString& name, const QString& hint)
{
    auto* e = new QLineEdit;
    e->setObjectName(name);
    e->setToolTip(hint);
    return e;
}

} // namespace

// DBGridEhKredit is the base screen's Grid under a second name, and MyQParameter is its dataset.
Tfr_SettingParameterGlobal::Tfr_SettingParameterGlobal(QWidget* parent)
    : GridScreen(definition(), parent),
      MyQParameter(Dataset()),
      DBGridEhKredit(Grid)
{
    btlb_Insert = MakeButton(QStringLiteral("btlb_Insert"), QStringLiteral("Tambah"));
    btlb_Edit = MakeButton(QStringLiteral("btlb_Edit"), QStringLiteral("Koreksi"));
    btlb_Delete = MakeButton(QStringLiteral("btlb_Delete"), QStringLiteral("Hapus"));
    for (QPushButton* b : {btlb_Insert, btlb_Edit, btlb_Delete})
        AddFooterButton(b, false);

    auto* form = new QFormLayout;
    keyid = edit(QStringLiteral("keyid"), QStringLiteral("Key ID"));
    keyvalue = edit(QStringLiteral("keyvalue"), QStringLiteral("Key Value"));
    keterangan = edit(QStringLiteral("keterangan"), QStringLiteral("Keterangan"));
    form->addRow(QStringLiteral("Key ID"), keyid);
    form->addRow(QStringLiteral("Key Value"), keyvalue);
    form->addRow(QStringLiteral("Keterangan"), keterangan);
    bt_save = MakeButton(QStringLiteral("bt_save"), QStringLiteral("Simpan"));
    bt_cancel = MakeButton(QStringLiteral("bt_cancel"), QStringLiteral("Batal"));
    cxGroupEdit = AddEditBox(PanelContent, form, bt_save, bt_cancel);

    connect(btlb_Insert, &QPushButton::clicked, this, &Tfr_SettingParameterGlobal::bt_insertClick);
    connect(btlb_Edit, &QPushButton::clicked, this, &Tfr_SettingParameterGlobal::bt_editClick);
    connect(btlb_Delete, &QPushButton::clicked, this, &Tfr_SettingParameterGlobal::bt_deleteClick);
    connect(bt_save, &QPushButton::clicked, this, &Tfr_SettingParameterGlobal::bt_saveClick);
    connect(bt_cancel, &QPushButton::clicked, this, &Tfr_SettingParameterGlobal::bt_cancelClick);
    // A double click on a row edits it, but only while the Edit button is enabled.
    connect(Grid, &DataGrid::sourceRowActivated, this, [this] {
        if (btlb_Edit->isEnabled())
            bt_editClick();
    });
}

void Tfr_SettingParameterGlobal::FormShow()
{
    // Set before the base FormShow runs, so the first load is already sorted by id and then value.
    MyQParameter.setMacro(QStringLiteral("ORDER"), QStringLiteral("ORDER BY `id`, `value` "));
    GridScreen::FormShow();
}

// Disabling the grid keeps the current row fixed while editing, because bt_saveClick reads that
// row's id for the UPDATE's WHERE. Disabling the footer keeps Insert, Edit and Delete from
// changing cAksi in the middle of an edit.
void Tfr_SettingParameterGlobal::openPanel()
{
    cxGroupEdit->show();
    Grid->setEnabled(false);
    PanelFooter->setEnabled(false);
    keyid->setMaxLength(kIdLength);
    keyvalue->setMaxLength(kValueLength);
    keterangan->setMaxLength(kKeteranganLength);
}

void Tfr_SettingParameterGlobal::closePanel()
{
    cxGroupEdit->hide();
    Grid->setEnabled(true);
    PanelFooter->setEnabled(true);
}

void Tfr_SettingParameterGlobal::bt_insertClick()
{
    openPanel();
    keyid->clear();
    keyvalue->clear();
    keterangan->clear();
    keyid->setFocus();
    cAksi = QStringLiteral("Insert");
}

void Tfr_SettingParameterGlobal::bt_editClick()
{
    openPanel();
    keyid->setText(MyQParameter.fieldText(QStringLiteral("id")));
    keyvalue->setText(MyQParameter.fieldText(QStringLiteral("value")));
    keterangan->setText(MyQParameter.fieldText(QStringLiteral("keterangan")));
    keyvalue->setFocus();
    cAksi = QStringLiteral("Update");
}

void Tfr_SettingParameterGlobal::bt_cancelClick() { closePanel(); }

// The transaction text comes from cAksi; for example "Update" gives "Setting Update Parameter
// Global". The same SQL is both logged and run. Returns true only when the request is approved and
// its execution succeeds.
bool Tfr_SettingParameterGlobal::authorise(const QString& sql, const QString& processName)
{
    const QString transaction = QStringLiteral("Setting ") + cAksi + QStringLiteral(" Parameter Global");
    AuthorisedRequest r;
    SupportExecution& e = r.execution;
    e.actionWord = cAksi;
    e.transaction = transaction;
    e.description = transaction;
    e.auditSql = sql;
    e.executeSql = sql;
    e.caption = QStringLiteral("Permintaan Otorisasi ") + transaction;
    // Every "=" in the memo becomes "::", so "`id`='x'" appears there as "`id`::'x'".
    e.memo = ReplaceAll(transaction + QStringLiteral(" >> ") + sql, QStringLiteral("="), QStringLiteral("::"));
    e.processName = processName;
    e.menuCode = objectName();
    r.title = transaction;
    r.dataset = &MyQParameter;
    const Change out = RunAuthorisedExecution(r);
    return out.approved() && out.executed;
}

void Tfr_SettingParameterGlobal::bt_saveClick()
{
    const QString db = Var().CoreDatabase;
    const QString id = QuotedStr(keyid->text());
    try {
        // Counts rows with the new id. On an update that keeps its id, the row itself is counted,
        // so the question is asked then too.
        const QString count = GetValueCore(QStringLiteral("select count(*) as hasil from ") + db +
                                           QStringLiteral(".bpr_parameter WHERE id=") + id);
        if (count != u"0" && !ShowNotice(NoticeQuestion, QStringLiteral("ID tersebut sudah ada..., Lanjutkan ?")))
            return;
    } catch (const DbError&) {
        // A failed count aborts the save silently, and the panel stays open.
        return;
    }
    const QString values = QStringLiteral("`id`=") + id + QStringLiteral(", `value`=") + QuotedStr(keyvalue->text()) +
                           QStringLiteral(", `keterangan`=") + QuotedStr(keterangan->text());
    QString sql;
    if (cAksi == u"Insert") {
        sql = QStringLiteral("INSERT INTO ") + db + QStringLiteral(".bpr_parameter SET ") + values + u';';
    } else {
        // The SET may rename the id; the WHERE uses the id of the grid's current row, not the text
        // typed into keyid.
        sql = QStringLiteral("UPDATE ") + db + QStringLiteral(".bpr_parameter SET ") + values +
              QStringLiteral("WHERE `id`=") + QuotedStr(MyQParameter.fieldText(QStringLiteral("id"))) + u';';
    }
    // Answering no discards the edit and closes the panel, unlike a refused authorisation.
    if (!ShowNotice(NoticeQuestion, QStringLiteral("Yakin menyimpan perubahan pada data ini ?"))) {
        closePanel();
        return;
    }
    if (!authorise(sql, QStringLiteral("Proses Simpan")))
        return; // refused, or the script failed: the panel stays open
    closePanel();
}

void Tfr_SettingParameterGlobal::bt_deleteClick()
{
    // Set so that authorise names the transaction "Setting Delete Parameter Global".
    cAksi = QStringLiteral("Delete");
    const QString sql = QStringLiteral("DELETE FROM ") + Var().CoreDatabase +
                        QStringLiteral(".bpr_parameter WHERE `id`=") +
                        QuotedStr(MyQParameter.fieldText(QStringLiteral("id"))) + u';';
    if (!ShowNotice(NoticeQuestion, QStringLiteral("Yakin akan menghapus data ini ?")))
        return;
    // The result is ignored: no panel is open, so there is nothing to keep open or close.
    authorise(sql, QStringLiteral("Proses Hapus"));
}

} // namespace tvx
