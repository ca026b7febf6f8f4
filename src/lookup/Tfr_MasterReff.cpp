/*
 * A picker grid over a reference table whose name is taken from the hidden nm_table field
 * (app_kode_provinsi) into &NAMA_TABLE in the constructor. It lists rows ordered by id. FormShow
 * turns the hidden filter2 text into &WHERE. bt_pilihClick checks the current id against filter2
 * once more and the row's flg_aktif, then closes with Tag 2. The global MasterReffKeyField names
 * the key column for that check.
 */
#include "Tfr_MasterReff.h"

#include "foundation/db/Connection.h"
#include "foundation/db/SqlExec.h"
#include "foundation/util/Notices.h"
#include "foundation/util/SqlQuote.h"
#include "foundation/util/Text.h"
#include "widgets/DataGrid.h"

#include <QLineEdit>
#include <QPushButton>

namespace tvx {

// These globals are reset to "id" and "name" by every constructor, and bt_pilihClick uses the key
// name in its check query.
QString MasterReffKeyField = QStringLiteral("id");
QString MasterReffNameField = QStringLiteral("name");

namespace {

GridScreenDefinition definition()
{
    GridScreenDefinition d;
    d.caption = QStringLiteral("Master Referensi");
    d.queryName = QStringLiteral("MyQMasterReferensi");
    d.sql = QStringLiteral("SELECT id, `name`, create_date, create_by, last_update, update_by, flg_aktif\n"
                           "FROM &NAMA_TABLE\n&WHERE\n&ORDER");
    d.macros = {{QStringLiteral("ORDER"), QStringLiteral("ORDER BY `id`")}};
    d.columns = {{.field = "id", .title = "ID"}, {.field = "name", .title = "KETERANGAN", .width = 320}};
    d.filterRow = false;
    d.searchPanel = true;
    d.cancelAndCloseButtons = true;
    return d;
}

} // namespace

Tfr_MasterReff::Tfr_MasterReff(QWidget* parent)
    : GridScreen(definition(), parent),
      MyQMasterReferensi(Dataset())
{
    setObjectName(QStringLiteral("fr_MasterReff"));
    setTag(0); // closing never asks
    resize(520, 480);
    nm_table = new QLineEdit(QStringLiteral("app_kode_provinsi"), this);
    nm_table->setObjectName(QStringLiteral("nm_table"));
    nm_table->hide();
    filter2 = new QLineEdit(this);
    filter2->setObjectName(QStringLiteral("filter2"));
    filter2->hide();
    // The Pilih button is hidden, but activating a row still picks while the button is enabled.
    bt_pilih = new QPushButton(QStringLiteral("Pilih"));
    bt_pilih->setObjectName(QStringLiteral("bt_pilih"));
    AddFooterButton(bt_pilih);
    bt_pilih->hide();
    btlb_Cancel->hide();
    btlb_Refresh->hide();
    connect(bt_pilih, &QPushButton::clicked, this, &Tfr_MasterReff::bt_pilihClick);
    connect(Grid, &DataGrid::sourceRowActivated, this, [this] {
        if (bt_pilih->isEnabled())
            bt_pilihClick();
    });

    MasterReffKeyField = QStringLiteral("id");
    MasterReffNameField = QStringLiteral("name");
    MyQMasterReferensi.setMacro(QStringLiteral("NAMA_TABLE"), nm_table->text());
}

void Tfr_MasterReff::FormShow()
{
    // A blank filter2 clears &WHERE, and any other text becomes "WHERE " plus that text. This is
    // set before the base FormShow runs.
    MyQMasterReferensi.setMacro(QStringLiteral("WHERE"),
                                IsBlank(filter2->text()) ? QString() : QStringLiteral("WHERE ") + filter2->text());
    GridScreen::FormShow();
}

void Tfr_MasterReff::bt_pilihClick()
{
    if (MyQMasterReferensi.currentRow() < 0)
        return;
    const QString id = MyQMasterReferensi.fieldText(QStringLiteral("id"));
    // The check runs only when a filter is set, and it skips the id "*".
    if (!IsBlank(filter2->text()) && id != u"*") {
        // nm_table, the key name and filter2 come from the program, never
        // from what the user typed; the row's id is quoted.
        QString count;
        try {
            count = GetValueCore(QStringLiteral("SELECT COUNT(*) AS jml FROM ") + nm_table->text() +
                                 QStringLiteral(" WHERE `") + MasterReffKeyField + QStringLiteral("`=") +
                                 QuotedStr(id) + QStringLiteral("   AND ") + filter2->text());
        } catch (const DbError&) {
            // A database error drops the pick without a message.
            return;
        }
        // Text that does not parse as a number also counts as 0.
        if (count.toLongLong() == 0) {
            ShowNotice(NoticeWarning, QStringLiteral("ID tersebut tidak masuk dalam kriteria...!"));
            return;
        }
    }
    // An inactive row is not taken, and nothing is said.
    if (MyQMasterReferensi.fieldText(QStringLiteral("flg_aktif")).trimmed() != u"0") {
        // Any trimmed flg_aktif other than "0", including empty, is taken. Tag 2 marks the pick
        // for the caller before the screen closes.
        setTag(2);
        close();
    }
}

} // namespace tvx
