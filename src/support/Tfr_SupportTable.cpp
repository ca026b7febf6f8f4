/*
 * Lets an officer, under an RFM ticket assigned to them, open rows of a chosen support table with
 * a typed WHERE condition, or send a typed SQL script, and have either change approved before it
 * runs. The query keeps grid edits in its cache, and its before-post and before-delete hooks hand
 * each row to Pending, which composes the statements and the audit text. Saving posts the row in
 * edit, checks the ticket again, builds a Change, sends it for authorisation and, once approved,
 * runs the script; only then are the cached edits dropped and the rows reread.
 * MyQSupportTableAfterOpen reads KeyList, or sets m_keyError, on every open or refresh, and every
 * post or delete depends on it, so Execute must open the rows before any change.
 */
#include "Tfr_SupportTable.h"

#include "MasterDataPick.h"
#include "QueryScriptCheck.h"
#include "SupportGridColumns.h"
#include "SupportSaveRun.h"
#include "WhereGuard.h"
#include "shell/ScreenRegistry.h"

#include "foundation/config/Session.h"
#include "foundation/db/ServerClock.h"
#include "foundation/db/SqlExec.h"
#include "foundation/db/SqlLookups.h"
#include "foundation/db/SqlText.h"
#include "foundation/db/Tdm_bpr1.h"
#include "foundation/util/Files.h"
#include "foundation/util/Notices.h"
#include "foundation/util/SqlQuote.h"
#include "foundation/util/Text.h"
#include "widgets/DataGrid.h"
#include "widgets/GridTableView.h"
#include "widgets/MessageBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

namespace tvx {

namespace {

// executeTable sets only &TABLE and &WHERE; this file never sets the other macros.
const QString kSupportSql = QStringLiteral("SELECT *\nFROM &TABLE\n&WHERE\n&WHERE2\n&ORDER\n&LIMIT");
const QString kHintWhere = QStringLiteral("Script WHERE (Kondisi)");
const QString kHintQuery = QStringLiteral("Script Query");
// Ends at "assign_to=" so that callers append the quoted user id, which limits the match to
// ASSIGNED requests of type 2 assigned to the current user.
const QString kRfmCondition = QStringLiteral("request_type=2 AND request_status='ASSIGNED'  AND assign_to=");
// The picker offers only the rows whose flag is set: approved tickets.
const QString kRfmApproved = QStringLiteral("(approve_by > 0)");

} // namespace

// Cached updates keep every grid edit in the query until save; a before hook that returns false
// leaves the change in the editor and adds nothing to Pending.
Tfr_SupportTable::Tfr_SupportTable(QWidget* parent)
    : Tfr_new_template(parent)
{
    setWindowTitle(QStringLiteral("RFM Support Table"));
    resize(1100, 680);

    // The query starts on the core connection; cb_ConnectToPropertiesChange may point it at
    // MyBprLink later.
    Tdm_bpr1& dm = CreateDataModule();
    MyQSupportTable.setObjectName(QStringLiteral("MyQSupportTable"));
    MyQSupportTable.setConnection(&dm.MyCon2);
    MyQSupportTable.setSql(kSupportSql);
    MyQSupportTable.setCachedUpdates(true);
    MyQSupportTable.setBeforePost([this](const RowChange& c) { return MyQSupportTableBeforePost(c); });
    MyQSupportTable.setBeforeDelete([this](const RowChange& c) { return MyQSupportTableBeforeDelete(c); });
    connect(&MyQSupportTable, &Query::afterOpen, this, &Tfr_SupportTable::MyQSupportTableAfterOpen);
    // A refresh also rereads the key list, so KeyList and m_keyError always match the last read of
    // the table.
    connect(&MyQSupportTable, &Query::afterRefresh, this, &Tfr_SupportTable::MyQSupportTableAfterOpen);
    connect(&MyQSupportTable, &Query::afterScroll, this, &Tfr_SupportTable::MyQSupportTableAfterScroll);

    setupWidgets(*this);
    cxGridDBTableView1->setQuery(&MyQSupportTable);
    // Sized for the caption of an empty change set, the same width clearPending sets.
    bt_save->setFixedWidth(Pending.saveWidth());

    // Wired to activated, which fires only on a user's choice, so FormShow's setCurrentIndex(0)
    // connects nothing.
    connect(cb_ConnectTo, &QComboBox::activated, this, &Tfr_SupportTable::cb_ConnectToPropertiesChange);
    connect(cb_jenis_support, &QComboBox::currentIndexChanged, this, &Tfr_SupportTable::jenis_supportPropertiesChange);
    connect(nama_table_button, &QToolButton::clicked, this, &Tfr_SupportTable::nama_tableRightButtonClick);
    connect(no_rfm_button, &QToolButton::clicked, this, &Tfr_SupportTable::no_rfmRightButtonClick);
    connect(no_rfm, &QLineEdit::editingFinished, this, &Tfr_SupportTable::no_rfmExit);
    connect(chk_cell_auto_height, &QCheckBox::clicked, this, &Tfr_SupportTable::chk_cell_auto_heightClick);
    connect(bt_execute, &QPushButton::clicked, this, &Tfr_SupportTable::bt_executeClick);
    connect(bt_reset, &QPushButton::clicked, this, &Tfr_SupportTable::bt_resetClick);
    connect(bt_delete, &QPushButton::clicked, this, &Tfr_SupportTable::bt_deleteClick);
    connect(bt_edit, &QPushButton::clicked, this, &Tfr_SupportTable::bt_editClick);
    connect(bt_insert, &QPushButton::clicked, this, &Tfr_SupportTable::bt_insertClick);
    connect(bt_rollback, &QPushButton::clicked, this, &Tfr_SupportTable::bt_rollbackClick);
    connect(bt_save, &QPushButton::clicked, this, &Tfr_SupportTable::bt_saveClick);
}

// Index 1 of the support type combo is the script mode; any other index edits a table.
bool Tfr_SupportTable::IsQueryMode() const { return cb_jenis_support->currentIndex() == 1; }

// Entry 0 is the core server; every later entry is another installation reached through MyBprLink.
bool Tfr_SupportTable::IsBprConnection() const { return cb_ConnectTo->currentIndex() > 0; }

// Cached posts plus one for a row being inserted, or for an edited row with at least one cell
// unlike its old value. Example: nJmlCache 2 and an edited row with one changed cell gives 3; with
// no cell changed it gives 2.
int Tfr_SupportTable::PendingChanges() const
{
    int pending = Pending.nJmlCache;
    const int row = MyQSupportTable.currentRow();
    if (MyQSupportTable.editState() == Query::EditState::Insert)
        return pending + 1;
    if (MyQSupportTable.editState() == Query::EditState::Edit && row >= 0) {
        for (int col = 0; col < MyQSupportTable.fieldCount(); ++col) {
            if (MyQSupportTable.value(row, col) != MyQSupportTable.oldValue(row, col))
                return pending + 1;
        }
    }
    return pending;
}

// --- filtering -----------------------------------------------------------

void Tfr_SupportTable::FormShow()
{
    // The footer stays off until executeTable has opened rows.
    PanelFooter->setEnabled(false);
    clearPending();
    cb_ConnectTo->clear();
    cb_ConnectTo->addItems(m_connections.load());
    cb_ConnectTo->setCurrentIndex(0);
}

void Tfr_SupportTable::cb_ConnectToPropertiesChange()
{
    // With fewer than two entries there is no other installation to choose, and the connection is
    // left as it is.
    if (cb_ConnectTo->count() < 2)
        return;
    if (cb_ConnectTo->currentIndex() <= 0) {
        MyQSupportTable.setConnection(&CreateDataModule().MyCon2);
        return;
    }
    // The query is pointed at the link first; m_connections then connects that link to the chosen
    // installation.
    MyQSupportTable.setConnection(&MyBprLink.MyConBPR);
    m_connections.connectBpr(cb_ConnectTo->currentIndex(), MyBprLink);
}

void Tfr_SupportTable::jenis_supportPropertiesChange()
{
    // In script mode the table name and condition are cleared, since the script names its own
    // tables; going back to table mode keeps the typed text.
    if (IsQueryMode()) {
        nama_table->clear();
        nama_table->setEnabled(false);
        nama_table_button->setEnabled(false);
        script_where->clear();
        LabelScript->setText(QStringLiteral("Script Query"));
        script_where->setToolTip(kHintQuery);
    } else {
        nama_table->setEnabled(true);
        nama_table_button->setEnabled(true);
        LabelScript->setText(QStringLiteral("Script WHERE"));
        script_where->setToolTip(kHintWhere);
    }
}

void Tfr_SupportTable::nama_tableRightButtonClick()
{
    Tdm_bpr1& dm = CreateDataModule();
    VaskosoftVAR& v = Var();
    MasterDataRequest request;
    request.caption = QStringLiteral("Data Master Table Support");
    if (IsBprConnection()) {
        request.connection = &MyBprLink.MyConBPR;
        // The picker reads sys_tabel_support from the database of the chosen connection, the same
        // one executeTable later uses as the whitelist.
        request.table = MyBprLink.Database() + QStringLiteral(".sys_tabel_support");
    } else {
        request.connection = &dm.MyCon2;
        request.table = v.CoreDatabase + QStringLiteral(".sys_tabel_support");
    }
    request.kodeField = QStringLiteral("db");
    request.namaField = QStringLiteral("nama_tabel");
    request.flagField = QStringLiteral("flg_aktif");
    request.namaCaption = QStringLiteral("Nama Table Support");
    const MasterDataChoice choice = PickMasterData(request);
    if (!choice.chosen)
        return;
    // Stored as "db.table"; executeTable puts this text into &TABLE and MyQSupportTableAfterOpen
    // splits it at the first dot.
    nama_table->setText(choice.kode + u'.' + choice.nama);
    setTag(1);
}

void Tfr_SupportTable::no_rfmRightButtonClick()
{
    MasterDataRequest request;
    request.caption = QStringLiteral("Data Master RFM");
    request.connection = &CreateDataModule().MyConSurrounding;
    request.table = QStringLiteral("ticket_support.rfm_new_detail");
    request.kodeField = QStringLiteral("no_rfm");
    request.namaField = QStringLiteral("subject");
    // An expression stands where a flag column is expected, so the picker's active test becomes a
    // test on approve_by.
    request.flagField = kRfmApproved;
    request.namaCaption = QStringLiteral("Subject RFM");
    // Only tickets assigned to the signed-in user are offered; checkRfm applies the same condition
    // again.
    request.filter = kRfmCondition + QuotedStr(Var().UserId);
    const MasterDataChoice choice = PickMasterData(request);
    if (!choice.chosen)
        return;
    no_rfm->setText(choice.kode);
    cnama_rfm->setText(choice.nama);
    setTag(1);
}

void Tfr_SupportTable::no_rfmExit()
{
    // "-" clears the subject without asking the ticket server.
    if (no_rfm->text() == u"-") {
        cnama_rfm->clear();
        return;
    }
    QString subject;
    try {
        // This lookup does not require approval, so a subject can show for a ticket that checkRfm
        // will still refuse.
        subject = GetValueSurrounding(
            QStringLiteral("SELECT subject FROM ticket_support.rfm_new_detail WHERE no_rfm=") +
            QuotedStr(no_rfm->text()) + QStringLiteral("  AND ") + kRfmCondition + QuotedStr(Var().UserId));
    } catch (const DbError&) {
        // An unreachable ticket server shows no subject, like an unknown number.
    }
    cnama_rfm->setText(subject);
}

// --- execute -------------------------------------------------------------

void Tfr_SupportTable::bt_executeClick()
{
    if (IsQueryMode())
        executeQuery();
    else
        executeTable();
}

void Tfr_SupportTable::executeTable()
{
    const QString condition = script_where->toPlainText();
    MyQSupportTable.setMacro(QStringLiteral("TABLE"), nama_table->text());
    // The macros are set before the checks; the checks below only decide whether the query is
    // opened.
    MyQSupportTable.setMacro(QStringLiteral("WHERE"), QStringLiteral("WHERE ") + condition);
    // A blank condition is refused, so a table is never opened without a WHERE.
    if (IsBlank(condition)) {
        ShowNotice(NoticeWarning, kHintWhere + QStringLiteral(" masih kosong...!"));
        return;
    }
    if (IsBlank(no_rfm->text())) {
        ShowNotice(NoticeWarning, QStringLiteral("No RFM masih kosong...!"));
        return;
    }
    // The ticket is checked against the server before any row is read.
    if (!checkRfm())
        return;
    // Read once here: the row cap feeds the WHERE rules and the cap notice, and the seconds feed
    // the timeout text in reportOpenError.
    const WhereLimits limits = SupportWhereLimits();
    try {
        // The whitelist is the database name of the connection in use: the linked installation's
        // or the core one.
        const QString whitelist = IsBprConnection() ? MyBprLink.Database() : Var().CoreDatabase;
        // A non-empty refusal names why the condition was rejected, and nothing is opened.
        const QString refusal =
            RefusedWhereCondition(condition, SupportWhereRules(*MyQSupportTable.connection(), whitelist, limits.rows));
        if (!refusal.isEmpty()) {
            ShowNotice(NoticeWarning, refusal);
            return;
        }
        openSupportTable();
    } catch (const DbError& e) {
        reportOpenError(condition, e, limits);
        return;
    }
    if (MyQSupportTable.isEmpty())
        ShowNotice(NoticeWarning, QStringLiteral("Tidak ada data...!"));
    else if (MyQSupportTable.rowCount() >= limits.rows)
        ShowNotice(NoticeWarning, RowCapMessage(limits.rows));
    // Browsing begins: footer on, filter panel locked, and rollback and save off until a change is
    // made.
    PanelFooter->setEnabled(true);
    cxGroupPanel->setEnabled(false);
    bt_rollback->setEnabled(false);
    bt_save->setEnabled(false);
    clearPending();
}

void Tfr_SupportTable::executeQuery()
{
    const QString script = script_where->toPlainText();
    // The script is checked together with the ticket number; a passing check also returns the
    // actions recorded with the change.
    const ScriptCheckResult check = CheckQueryScript(script, no_rfm->text());
    if (!check.ok) {
        ShowNotice(NoticeWarning, check.message);
        return;
    }
    if (!checkRfm())
        return;
    // Script mode bypasses the grid: the script is the statement and the audit text, and the save
    // starts at once.
    Pending.cAksi = check.actions;
    if (chk_show_log->isChecked())
        ShowNotice(NoticeInformation, QStringLiteral("Task Add :: \r\n") + script);
    Pending.cScriptSQL = script;
    Pending.cAuditTrail = script;
    bt_saveClick();
}

// The failed open's own words stay on screen until the officer closes
// them, and go to the error file like every failed statement.
void Tfr_SupportTable::reportOpenError(const QString& condition, const DbError& error, const WhereLimits& limits)
{
    // The expanded SQL is the text the server received, used to mask the message before it is
    // written and shown.
    const QString sql = MyQSupportTable.expandedSql();
    const QString message = WithoutDataValues(MaskMessage(error.message(), sql), sql);
    AppendToFile(SqlErrorFile(), SqlErrorEntry(message, 0, sql));
    QString text = QStringLiteral("Error saat membuka table ") + nama_table->text() +
                   QStringLiteral(" dengan kondisi (") + MaskSecrets(condition) + QStringLiteral(") !");
    // A statement timeout also names the limit in seconds taken from the same WhereLimits.
    if (IsStatementTimeout(error.code()))
        text += QStringLiteral("\r\nPembacaan data dihentikan karena melebihi batas waktu ") +
                QString::number(limits.seconds) + QStringLiteral(" detik.");
    text += QStringLiteral("\r\n\r\n") + message;
    ShowMessageBox(QStringLiteral("Perhatian"), text);
}

// The number must be an open ticket assigned to the officer: the rows the
// RFM picker offers. Otherwise nothing is opened or sent.
bool Tfr_SupportTable::checkRfm()
{
    // Trimmed here, unlike the untrimmed lookup in no_rfmExit.
    const QString number = no_rfm->text().trimmed();
    QString found;
    try {
        found = GetValueSurrounding(QStringLiteral("SELECT COUNT(*) FROM ticket_support.rfm_new_detail WHERE no_rfm=") +
                                    QuotedStr(number) + QStringLiteral("  AND ") + kRfmCondition +
                                    QuotedStr(Var().UserId) + QStringLiteral(" AND ") + kRfmApproved);
    } catch (const DbError& e) {
        ShowNotice(NoticeWarning,
                   QStringLiteral("Maaf, No RFM tidak dapat diperiksa ke server ticket: ") + e.message());
        return false;
    }
    // An empty or non-numeric answer converts to 0 and counts as not found.
    if (found.toLongLong() > 0)
        return true;
    ShowNotice(NoticeWarning, QStringLiteral("Maaf, No RFM ") + number +
                                  QStringLiteral(" bukan RFM terbuka (ASSIGNED dan sudah di-approve) "
                                                 "yang di-assign ke Anda...!"));
    return false;
}

// The typed condition reads in a read-only transaction, within the
// installation's time and row limits; the connection takes one statement
// per text, so a ";" in it cannot start a second one.
void Tfr_SupportTable::openSupportTable()
{
    // The scope lives until the function returns, so both open and refresh run inside the
    // read-only transaction and its limits.
    ReadOnlyWhereScope readOnly(*MyQSupportTable.connection(), SupportWhereLimits());
    if (MyQSupportTable.isActive())
        MyQSupportTable.refresh();
    else
        MyQSupportTable.open();
}

// Only an open query is reread; failures become a notice and are not thrown, so callers continue.
void Tfr_SupportTable::refreshSupportTable()
{
    if (!MyQSupportTable.isActive())
        return;
    try {
        openSupportTable();
    } catch (const DbError& e) {
        // The grid keeps its rows; the change itself is done.
        ShowNotice(NoticeWarning, WithoutDataValues(e.message(), MyQSupportTable.expandedSql()));
    }
}

void Tfr_SupportTable::MyQSupportTableAfterOpen()
{
    // Example: "core.users" gives schema "core" and table "users"; with no dot, left(-1) yields
    // the whole text and the table part is empty.
    const QString table = nama_table->text();
    const int dot = int(table.indexOf(u'.'));
    // Cleared first, so a successful reread allows changes again after an earlier failure.
    m_keyError.clear();
    try {
        KeyList = GetPrimaryKeyColumns(*MyQSupportTable.connection(), table.left(dot),
                                       dot < 0 ? QString() : table.mid(dot + 1));
    } catch (const DbError& e) {
        // Without the key no change can name its rows: say why, and refuse
        // changes until the rows are opened again.
        KeyList.clear();
        m_keyError = QStringLiteral("Gagal membaca primary key table ") + table + QStringLiteral(": ") + e.message();
        ShowNotice(NoticeWarning, m_keyError);
    }
    // Columns are set even when the key list is empty.
    SetupSupportColumns(*cxGridDBTableView1, KeyList);
}

// Leaving a row posts it. After "Tambah" (or a delete) grid editing ends
// there; while "Koreksi" is on the grid stays editable, so that any row of
// the shown set can be corrected, each changed row joining the pending
// changes.
void Tfr_SupportTable::MyQSupportTableAfterScroll()
{
    // Runs only after something was cached or while a row is in edit: the change buttons return,
    // and the grid locks unless "Koreksi" is on.
    if (MyQSupportTable.updatesPending() || MyQSupportTable.editState() != Query::EditState::Browse) {
        for (QPushButton* b : {bt_insert, bt_edit, bt_delete})
            b->setEnabled(true);
        if (!m_correcting)
            setGridEditing(false);
    }
}

// --- changing ------------------------------------------------------------

void Tfr_SupportTable::bt_insertClick()
{
    if (!MyQSupportTable.isActive() || MyQSupportTable.editState() != Query::EditState::Browse)
        return;
    // KeyList is lower case, so field names are lowered before comparing; key columns become
    // writable so that a new row can be given its key.
    const QStringList keys = KeyList.split(u',', Qt::SkipEmptyParts);
    for (int col = 0; col < MyQSupportTable.fieldCount(); ++col) {
        if (keys.contains(MyQSupportTable.field(col).name.toLower()))
            MyQSupportTable.setFieldReadOnly(col, false);
    }
    for (QPushButton* b : {bt_insert, bt_rollback, bt_save})
        b->setEnabled(true);
    bt_edit->setEnabled(false);
    bt_delete->setEnabled(false);
    m_correcting = false;
    // The row is appended before editing is switched on, so the new row takes the first input.
    MyQSupportTable.append();
    setGridEditing(true);
    cxGridDBTableView1->view()->setFocus();
}

void Tfr_SupportTable::bt_editClick()
{
    if (!MyQSupportTable.isActive() || MyQSupportTable.editState() != Query::EditState::Browse)
        return;
    for (QPushButton* b : {bt_edit, bt_rollback, bt_save})
        b->setEnabled(true);
    bt_insert->setEnabled(false);
    bt_delete->setEnabled(false);
    // The flag is set before edit() so that MyQSupportTableAfterScroll leaves the grid editable
    // while rows change.
    m_correcting = true;
    setGridEditing(true);
    MyQSupportTable.edit();
    cxGridDBTableView1->view()->setFocus();
}

void Tfr_SupportTable::bt_deleteClick()
{
    if (!MyQSupportTable.isActive() || MyQSupportTable.editState() != Query::EditState::Browse)
        return;
    for (QPushButton* b : {bt_delete, bt_edit, bt_insert, bt_rollback, bt_save})
        b->setEnabled(true);
    if (!ShowNotice(NoticeQuestion, QStringLiteral("Yakin menghapus data ini ?")))
        return;
    // Deleting calls MyQSupportTableBeforeDelete; when nothing is cached afterwards, the rows are
    // read again from the server.
    MyQSupportTable.deleteRow();
    if (!MyQSupportTable.updatesPending())
        refreshSupportTable();
}

// The key list is the one read when the rows were opened or refreshed: the
// same table on the same connection, without a server round trip per post.
bool Tfr_SupportTable::MyQSupportTableBeforePost(const RowChange& change)
{
    // Without a key no statement can name its row, so the post is refused and the values stay in
    // the editor.
    if (!m_keyError.isEmpty()) {
        ShowNotice(NoticeWarning, m_keyError);
        return false;
    }
    Pending.showLog = chk_show_log->isChecked();
    // The query's insert or edit kind picks the row state Pending composes for.
    const bool composed = Pending.postRow(nama_table->text(), KeyList,
                                          change.kind == RowChange::Insert ? RowState::Inserting : RowState::Editing,
                                          ChangeFieldsOf(change));
    // The caption and width follow the number of pending changes.
    bt_save->setText(Pending.saveCaption());
    bt_save->setFixedWidth(Pending.saveWidth());
    return composed; // a value that is not one of its column stays in the editor
}

bool Tfr_SupportTable::MyQSupportTableBeforeDelete(const RowChange& change)
{
    if (!m_keyError.isEmpty()) {
        ShowNotice(NoticeWarning, m_keyError);
        return false;
    }
    Pending.showLog = chk_show_log->isChecked();
    Pending.deleteRow(nama_table->text(), KeyList, ChangeFieldsOf(change));
    bt_save->setText(Pending.saveCaption());
    bt_save->setFixedWidth(Pending.saveWidth());
    return true;
}

void Tfr_SupportTable::bt_rollbackClick()
{
    if (!MyQSupportTable.updatesPending() && MyQSupportTable.editState() == Query::EditState::Browse)
        return;
    if (!ShowNotice(NoticeQuestion, QStringLiteral("Yakin membatalkan perubahan pada data ini ?")))
        return;
    // The row in edit is cancelled first, then every cached update.
    MyQSupportTable.cancel();
    MyQSupportTable.cancelUpdates();
    if (!MyQSupportTable.updatesPending())
        refreshSupportTable();
    backToBrowsing();
}

void Tfr_SupportTable::bt_resetClick()
{
    if (!ShowNotice(NoticeQuestion, QStringLiteral("Anda ingin Reset Query Support ?")))
        return;
    MyQSupportTable.cancel();
    MyQSupportTable.cancelUpdates();
    // Closing the query means the next Execute runs open() rather than refresh().
    MyQSupportTable.close();
    backToBrowsing();
    cxGroupPanel->setEnabled(true);
    PanelFooter->setEnabled(false);
}

// --- saving --------------------------------------------------------------

void Tfr_SupportTable::bt_saveClick()
{
    // Posting first sends the row in edit through MyQSupportTableBeforePost, so it joins Pending
    // before the check below.
    if (MyQSupportTable.editState() != Query::EditState::Browse)
        MyQSupportTable.post();
    // Script mode skips this check, since executeQuery has already set the script.
    if (!IsQueryMode() && !Pending.hasChanges()) {
        // Rows posted without a real change leave nothing to approve: the
        // officer is told, nothing is sent, and the untouched rows return
        // to browsing.
        ShowNotice(NoticeInformation, kNothingToSave);
        // Cached updates with no composed change are rows posted unchanged; dropping them returns
        // the grid to browsing.
        if (MyQSupportTable.updatesPending() && Pending.nJmlCache == 0) {
            MyQSupportTable.cancelUpdates();
            backToBrowsing();
        }
        return;
    }
    if (!checkRfm())
        return;
    if (!ShowNotice(NoticeQuestion, QStringLiteral("Yakin menyimpan perubahan pada data ini ?")))
        return;

    // A snapshot of the screen and of Pending; everything sent for approval comes from it.
    Change save;
    save.queryMode = IsQueryMode();
    save.bpr = IsBprConnection();
    save.table = nama_table->text();
    save.rfmNumber = no_rfm->text();
    save.rfmSubject = cnama_rfm->text();
    save.bprDatabase = MyBprLink.Database();
    save.actions = Pending.cAksi;
    save.auditTrail = Pending.cAuditTrail;
    save.script = Pending.cScriptSQL;
    if (!save.queryMode) {
        save.expected.statements = Pending.statements;
        // Each composed statement is expected to touch exactly one row. Example: three statements
        // give {1, 1, 1}.
        save.expected.rows = QList<qint64>(Pending.statements.size(), 1);
        save.images = Pending.images;
    }
    // The request time comes from the server's clock.
    save.requestedAt = ServerNow();
    // Preparation runs only when there is a script; a failure returns before anything is sent.
    if (!IsBlank(save.script) && !PrepareSupportChange(save, *MyQSupportTable.connection()))
        return; // nothing was sent; the change stays pending
    const AuthorisedRequest request = SupportApprovalRequest(save, &MyBprLink);
    Change approved = RunAuthorisedExecution(request);
    if (!approved.approved())
        return; // the change stays pending: save again or roll back

    // The approved change is applied by the script, not by the grid; the
    // grid's cached edits are dropped only once the script has committed, so
    // after a failure the officer can correct them and save again.
    if (!IsBlank(Pending.cScriptSQL)) {
        const ScriptResult run = RunApprovedSupportChange(approved, request.execution, &MyBprLink);
        if (!run)
            return; // nothing was committed; the edits and texts stay pending
        // The order matters: drop the cache, reread the committed rows, then zero the count shown
        // in the message.
        MyQSupportTable.cancelUpdates();
        refreshSupportTable();
        Pending.nJmlCache = 0;
        ShowNotice(NoticeInformation, QStringLiteral("Query Successful...\r\n\r\n") +
                                          QString::number(run.rowsAffected) + QStringLiteral(" row(s) affected"));
    } else {
        // An approved change without a script still drops the cached edits and rereads the rows.
        MyQSupportTable.cancelUpdates();
        refreshSupportTable();
    }
    backToBrowsing();
}

void Tfr_SupportTable::backToBrowsing()
{
    // Leaves "Koreksi", locks the grid and empties Pending, whichever path led here.
    m_correcting = false;
    setGridEditing(false);
    bt_rollback->setEnabled(false);
    bt_save->setEnabled(false);
    for (QPushButton* b : {bt_insert, bt_edit, bt_delete})
        b->setEnabled(true);
    clearPending();
}

void Tfr_SupportTable::clearPending()
{
    Pending.clear();
    bt_save->setText(Pending.saveCaption());
    bt_save->setFixedWidth(Pending.saveWidth());
}

// Editing on means the view is not read-only.
void Tfr_SupportTable::setGridEditing(bool on) { cxGridDBTableView1->setReadOnly(!on); }

// Automatic row height: rows grow to their wrapped text; off, they return
// to the grid's one-line height.
void Tfr_SupportTable::chk_cell_auto_heightClick()
{
    QTableView* view = cxGridDBTableView1->view();
    const bool on = chk_cell_auto_height->isChecked();
    view->setWordWrap(on);
    QHeaderView* rows = view->verticalHeader();
    // Interactive returns row sizing to the user and the header's default heights.
    rows->setSectionResizeMode(on ? QHeaderView::ResizeToContents : QHeaderView::Interactive);
    if (!on)
        rows->reset(); // back to the default height
}

} // namespace tvx
