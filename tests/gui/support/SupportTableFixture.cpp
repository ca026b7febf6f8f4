/*
 * Sets up the support table screen and provides the helpers the GUI tests use to act as the
 * officer. The helpers choose items in the picker dialogs, type into grid cells key by key, select
 * rows and connection entries, and run Execute. SetUp logs in, connects the surrounding databases,
 * registers the request, log and activity tables of both databases with cleanUpNewRows, and opens
 * the screen from its registered menu entry; TearDown frees the screen before the base teardown.
 * Picker and approver answers are queued on the modal handler before the click that opens the
 * dialog. storedScript and hashOn let tests compare what a save stored with what it was asked to
 * run.
 */
#include "SupportTableFixture.h"
#include "ApproverDecides.h"

#include "authorisation/RequestStore.h"
#include "authorisation/Tfr_OtorisasiCetak.h"
#include "foundation/config/Session.h"
#include "foundation/db/ApprovedScript.h"
#include "foundation/db/Tdm_bpr1.h"
#include "foundation/util/ChangeHash.h"
#include "support/SupportScreens.h"
#include "support/Tfr_TemplateMasterData.h"
#include "widgets/DataGrid.h"
#include "widgets/GridTableView.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>

namespace tvx::test {
namespace {

// In SetUp, every table of kLoggedTables in each of these databases is handed to cleanUpNewRows.
const QStringList kDatabases = {"rwn_online", "rwn_cabang2"};
const QStringList kLoggedTables = {"flg_otorisasi", "log_support", "user_log", "vasko_logbin"};

// Key presses carrying the text, as a keyboard or an input method sends them
// (non-Latin-1 characters included).
void typeText(QWidget* widget, const QString& text)
{
    // Each character goes as its own press and release with Key_unknown and the character as the
    // event text, so the editor inserts it from the text rather than from a key code.
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }
}

// Chooses the row whose name column reads name in the picker's grid.
void chooseInPicker(QDialog& dialog, const QString& name)
{
    // The cast assumes the dialog is the master-data picker; column 1 of its query holds the name
    // compared here.
    auto& picker = static_cast<Tfr_TemplateMasterData&>(dialog);
    const Query& q = picker.MyQMasterData;
    for (int r = 0; r < q.rowCount(); ++r) {
        if (q.text(r, 1) == name) {
            // The row is set by source index, so filtering or sorting in the view does not change
            // which row Pilih takes.
            picker.DBGridEhKredit->setCurrentSourceRow(r);
            picker.btlb_Pilih->click();
            return;
        }
    }
    // When nothing matches, the test fails but the dialog is still closed, so the modal call
    // returns.
    ADD_FAILURE() << "not offered: " << name.toStdString();
    picker.btlb_Close->click();
}

} // namespace

void SupportTableFixture::SetUp()
{
    ScreenFixture::SetUp();
    loginAs("officer");
    Var().LocalIP = "10.1.1.5";
    CreateDataModule().ConnectSurrounding();
    for (const QString& db : kDatabases) {
        for (const QString& table : kLoggedTables)
            cleanUpNewRows(db, table);
    }
    // Screens are registered before openScreen looks up the menu entry by its caption.
    RegisterSupportScreens();
    m_form = openScreen<Tfr_SupportTable>("RFM Support Table");
}

void SupportTableFixture::TearDown()
{
    m_form.reset();
    ScreenFixture::TearDown();
}

void SupportTableFixture::pickTable(const QString& tableName)
{
    // The handler is queued before the click, because the click opens the picker modally; the
    // lambda holds its own copy of the name, as it runs later.
    m_modal->onNext([tableName](QDialog& d) { chooseInPicker(d, tableName); });
    m_form->nama_table_button->click();
}

void SupportTableFixture::pickRfm(const QString& subject)
{
    m_modal->onNext([subject](QDialog& d) { chooseInPicker(d, subject); });
    m_form->no_rfm_button->click();
}

void SupportTableFixture::typeQueryChange(const QString& script)
{
    m_form->cb_jenis_support->setCurrentIndex(1);
    // Same subject as the save tests' kRfmSubject.
    pickRfm("Penambahan hari libur cuti bersama");
    m_form->script_where->setPlainText(script);
    // Only the answer is queued; the caller still clicks Execute.
    m_notifier->answerNext(true); // "Yakin menyimpan perubahan pada data ini ?"
}

QString SupportTableFixture::ownRfm()
{
    // Lowest-numbered ticket matching these conditions; the RFM lookup test uses the same filter
    // without the approve_by condition.
    return scalar("SELECT no_rfm FROM ticket_support.rfm_new_detail WHERE assign_to='3' AND request_type=2 "
                  "AND request_status='ASSIGNED' AND approve_by > 0 ORDER BY no_rfm LIMIT 1");
}

void SupportTableFixture::chooseConnection(int entry)
{
    m_form->cb_ConnectTo->setCurrentIndex(entry);
    // setCurrentIndex does not emit activated, which Qt sends only on user interaction, so the
    // signal is emitted here to run the screen's connection switch.
    emit m_form->cb_ConnectTo->activated(entry);
}

void SupportTableFixture::selectRow(int row) { m_form->cxGridDBTableView1->setCurrentSourceRow(row); }

int SupportTableFixture::rowWith(const QString& field, const QString& value)
{
    const Query& q = m_form->MyQSupportTable;
    // Cells are compared as text, and -1 comes back when no row matches.
    const int col = q.fieldIndex(field);
    for (int r = 0; r < q.rowCount(); ++r) {
        if (q.text(r, col) == value)
            return r;
    }
    return -1;
}

void SupportTableFixture::typeIntoCell(int row, const QString& field, const QString& text)
{
    DataGrid* grid = m_form->cxGridDBTableView1;
    const int col = m_form->MyQSupportTable.fieldIndex(field);
    ASSERT_GE(col, 0) << field.toStdString();
    QTableView* view = grid->view();
    // The view shows the filter model, so the query's source index is mapped through it before the
    // editor is opened.
    const QModelIndex shown = grid->filterModel()->mapFromSource(grid->sourceModel()->index(row, col));
    view->setCurrentIndex(shown);
    view->edit(shown);
    // Only a QLineEdit editor is handled; an ASSERT failing inside this helper returns from the
    // helper only, and the caller carries on.
    auto* editor = qobject_cast<QLineEdit*>(view->indexWidget(shown));
    ASSERT_NE(editor, nullptr) << "no text editor in " << field.toStdString();
    // Selecting all makes the typed keys replace the old text; for an empty text del() clears the
    // selection, since no key follows.
    editor->selectAll();
    if (text.isEmpty())
        editor->del(); // clearing the cell
    typeText(editor, text);
    // Commit, then close, as the delegate does when the editor loses focus, so the value reaches
    // the model and the editor goes away.
    emit view->itemDelegate()->commitData(editor);
    emit view->itemDelegate()->closeEditor(editor, QAbstractItemDelegate::NoHint);
}

void SupportTableFixture::executeTable(const QString& tableName, const QString& condition, const QString& rfmSubject)
{
    // Each picker answer is queued inside pickTable and pickRfm, so the condition is set and
    // Execute pressed only after both dialogs have closed.
    pickTable(tableName);
    pickRfm(rfmSubject);
    m_form->script_where->setPlainText(condition);
    m_form->bt_execute->click();
}

QString SupportTableFixture::storedScript(const QString& sqlExcute)
{
    // Built once: a 36-character reference of hex digits and dashes, a numeric Otorisasi, a
    // 64-hex-digit Hash, an optional Peringatan up to the line end, then CR LF.
    static const QRegularExpression header(
        "^/\\* Ref=[0-9a-f-]{36} Otorisasi=\\d+ Hash=[0-9a-f]{64}( Peringatan=[^\r\n]*)? \\*/\r\n");
    const QRegularExpressionMatch m = header.match(sqlExcute);
    EXPECT_TRUE(m.hasMatch()) << sqlExcute.left(200).toStdString();
    // Without the header the whole text comes back, so the caller's comparison fails too and shows
    // the full text.
    return m.hasMatch() ? sqlExcute.mid(m.capturedLength()) : sqlExcute;
}

QString SupportTableFixture::hashOn(const QString& db, const QString& script, const QList<qint64>& rows)
{
    // The server is named as hostname:port read from the test server itself, which is the form the
    // save's stored hash must match.
    return ChangeHash(ApprovedChangeOfScript(scalar("SELECT CONCAT(@@hostname, ':', @@port)"), db, script, rows));
}

// Queues the decision for the next modal dialog; no separate process is involved, unlike the
// round-trip test's approver copy.
void SupportTableFixture::approverDecides(bool approve) { m_modal->onNext(ApproverDecides(approve)); }

} // namespace tvx::test
