/*
 * Builds the controls of the support table screen onto a Tfr_new_template form. setupWidgets is
 * the only entry point: it fills the form's PanelContent with the "Filter Data" group on top and a
 * read-only grid below, then puts the screen's own buttons into the form's footer. Only layout and
 * static properties are set here, and no signal is connected, so the screen that owns these
 * members wires its handlers after setupWidgets returns. Until then every member pointer is null.
 */
#include "SupportTableWidgets.h"

#include "shell/Tfr_new_template.h"
#include "widgets/DataGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace tvx {
namespace {

// The "..." picker beside a field takes no focus, so Tab moves from field to field without
// stopping on the button.
QToolButton* pickerButton(QWidget* parent, const QString& name, const QString& hint)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(QStringLiteral("..."));
    b->setToolTip(hint);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// The edit gets stretch 1 and the button none, so a wider column widens only the edit. Zero
// margins keep the pair aligned with plain widgets in the same grid column.
QWidget* withButton(QWidget* parent, QLineEdit* edit, QToolButton* button)
{
    auto* box = new QWidget(parent);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    row->addWidget(edit, 1);
    row->addWidget(button);
    return box;
}

// Right-aligned and vertically centred, so each caption sits against its field in the next grid
// column.
QLabel* fieldLabel(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

} // namespace

// The filter panel must exist before it is added to the layout below. The grid gets stretch 1 so
// it takes all the height the fixed-height panel leaves.
void SupportTableWidgets::setupWidgets(Tfr_new_template& form)
{
    QWidget* content = form.PanelContent;
    setupFilterPanel(content);
    cxGridDBTableView1 = new DataGrid(content);
    cxGridDBTableView1->setObjectName(QStringLiteral("cxGridDBTableView1"));
    cxGridDBTableView1->setReadOnly(true);
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(8);
    layout->addWidget(cxGroupPanel);
    layout->addWidget(cxGridDBTableView1, 1);
    // Runs last, after the content is laid out; it only touches the form's footer.
    setupFooter(form);
}

void SupportTableWidgets::setupFilterPanel(QWidget* content)
{
    cxGroupPanel = new QGroupBox(QStringLiteral("Filter Data"), content);
    cxGroupPanel->setObjectName(QStringLiteral("cxGroupPanel"));

    cb_jenis_support = new QComboBox(cxGroupPanel);
    cb_jenis_support->setObjectName(QStringLiteral("cb_jenis_support"));
    cb_jenis_support->addItems({QStringLiteral("Support Table"), QStringLiteral("Support Query")});
    cb_jenis_support->setToolTip(QStringLiteral("Jenis Support"));
    cb_ConnectTo = new QComboBox(cxGroupPanel);
    cb_ConnectTo->setObjectName(QStringLiteral("cb_ConnectTo"));
    cb_ConnectTo->setToolTip(QStringLiteral("Connection"));

    nama_table = new QLineEdit(cxGroupPanel);
    nama_table->setObjectName(QStringLiteral("nama_table"));
    // Read-only: the table name is filled by the picker button next to it, not typed.
    nama_table->setReadOnly(true);
    nama_table->setToolTip(QStringLiteral("Nama Table"));
    nama_table_button = pickerButton(cxGroupPanel, QStringLiteral("nama_table_button"), QStringLiteral("Nama Table"));

    LabelScript = fieldLabel(QStringLiteral("Script WHERE"), cxGroupPanel);
    LabelScript->setObjectName(QStringLiteral("LabelScript"));
    // Top alignment replaces the vertical centring fieldLabel set, so the caption lines up with
    // the first line of the multi-line editor.
    LabelScript->setAlignment(Qt::AlignRight | Qt::AlignTop);
    script_where = new QPlainTextEdit(cxGroupPanel);
    script_where->setObjectName(QStringLiteral("script_where"));
    script_where->setToolTip(QStringLiteral("Script WHERE (Kondisi)"));
    // With this, Tab leaves the editor instead of inserting a tab character into the WHERE text.
    script_where->setTabChangesFocus(true);
    // The height fits four text lines plus 12 pixels for frame and margins. For example, a line
    // spacing of 16 gives 16 * 4 + 12 = 76 pixels.
    script_where->setFixedHeight(script_where->fontMetrics().lineSpacing() * 4 + 12);

    no_rfm = new QLineEdit(cxGroupPanel);
    no_rfm->setObjectName(QStringLiteral("no_rfm"));
    // The edit accepts at most 50 characters, typed or pasted.
    no_rfm->setMaxLength(50);
    no_rfm->setToolTip(QStringLiteral("No RFM"));
    no_rfm_button = pickerButton(cxGroupPanel, QStringLiteral("no_rfm_button"), QStringLiteral("No RFM"));
    // Empty until an RFM is picked (a "..." there read as a stray mark).
    cnama_rfm = new QLabel(cxGroupPanel);
    cnama_rfm->setObjectName(QStringLiteral("cnama_rfm"));
    cnama_rfm->setWordWrap(true);

    chk_show_log = new QCheckBox(QStringLiteral("Show Log"), cxGroupPanel);
    chk_show_log->setObjectName(QStringLiteral("chk_show_log"));
    chk_cell_auto_height = new QCheckBox(QStringLiteral("Cell Auto Height"), cxGroupPanel);
    chk_cell_auto_height->setObjectName(QStringLiteral("chk_cell_auto_height"));
    bt_execute = new QPushButton(QStringLiteral("Execute"), cxGroupPanel);
    bt_execute->setObjectName(QStringLiteral("bt_execute"));
    // Turning off auto-default keeps Execute from becoming the default button when it gets focus,
    // so Enter in a field does not run it.
    bt_execute->setAutoDefault(false);
    bt_execute->setMinimumWidth(110);

    auto* ticks = new QHBoxLayout;
    ticks->setSpacing(16);
    ticks->addWidget(chk_show_log);
    ticks->addWidget(chk_cell_auto_height);
    ticks->addStretch(1);
    ticks->addWidget(bt_execute);

    // Columns: 0 and 3 hold captions, 1 and 4 hold fields, and 2 is an empty gap of at least 24
    // pixels. Columns 1 and 4 share the extra width because both have stretch 1.
    auto* grid = new QGridLayout(cxGroupPanel);
    grid->setContentsMargins(10, 8, 10, 8);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(6);
    grid->addWidget(fieldLabel(QStringLiteral("Jenis Support"), cxGroupPanel), 0, 0);
    grid->addWidget(cb_jenis_support, 0, 1);
    grid->addWidget(fieldLabel(QStringLiteral("Connection"), cxGroupPanel), 0, 3);
    grid->addWidget(cb_ConnectTo, 0, 4);
    grid->addWidget(fieldLabel(QStringLiteral("Nama Table"), cxGroupPanel), 1, 0);
    grid->addWidget(withButton(cxGroupPanel, nama_table, nama_table_button), 1, 1);
    grid->addWidget(fieldLabel(QStringLiteral("No. RFM"), cxGroupPanel), 1, 3);
    grid->addWidget(withButton(cxGroupPanel, no_rfm, no_rfm_button), 1, 4);
    // Row 2 has only the RFM name, placed in column 4 directly under the No. RFM field it
    // describes.
    grid->addWidget(cnama_rfm, 2, 4);
    grid->addWidget(LabelScript, 3, 0);
    // The WHERE editor and the row of ticks and Execute span columns 1 to 4, the full width to the
    // right of the captions.
    grid->addWidget(script_where, 3, 1, 1, 4);
    grid->addLayout(ticks, 4, 1, 1, 4);
    grid->setColumnMinimumWidth(2, 24);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(4, 1);
}

void SupportTableWidgets::setupFooter(Tfr_new_template& form)
{
    // Each footer button uses its own caption as its tooltip.
    auto button = [](const QString& name, const QString& text) {
        auto* b = new QPushButton(text);
        b->setObjectName(name);
        b->setToolTip(text);
        return b;
    };
    bt_reset = button(QStringLiteral("bt_reset"), QStringLiteral("Reset"));
    bt_delete = button(QStringLiteral("bt_delete"), QStringLiteral("Hapus"));
    bt_edit = button(QStringLiteral("bt_edit"), QStringLiteral("Koreksi"));
    bt_insert = button(QStringLiteral("bt_insert"), QStringLiteral("Tambah"));
    bt_rollback = button(QStringLiteral("bt_rollback"), QStringLiteral("Rollback"));
    bt_save = button(QStringLiteral("bt_save"), QStringLiteral("Simpan"));
    // Reset, Hapus, Koreksi and Tambah are added with false as the second argument. Rollback and
    // Simpan use the default.
    for (QPushButton* b : {bt_reset, bt_delete, bt_edit, bt_insert})
        form.AddFooterButton(b, false);
    form.AddFooterButton(bt_rollback);
    form.AddFooterButton(bt_save);
    // The base form's Refresh, Cancel and Close buttons are hidden, so only this screen's buttons
    // remain in the footer.
    for (QWidget* b : {static_cast<QWidget*>(form.btlb_Refresh), static_cast<QWidget*>(form.btlb_Cancel),
                       static_cast<QWidget*>(form.btlb_Close)})
        b->hide();
}

} // namespace tvx
