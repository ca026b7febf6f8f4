/*
 * Tests the grid's copy, context menu and CSV and Excel export, mostly over a fixture model of
 * loans and at the end over a live query. The fixture's QStandardItemModel feeds a DataGrid that
 * sets titles, formats and a hidden column. The grid's filter model and
 * exportActions()->shownColumns() give GridExport its rows and columns. ModalGuard answers dialogs
 * through scripted actions and NotifierGuard records notices. Files go to a QTemporaryDir and are
 * read back as bytes or through XlsxContent.
 */
#include "widgets/GridExport.h"
#include "DemoSession.h"
#include "RecordingNotifier.h"
#include "ScriptedModalRunner.h"
#include "XlsxContent.h"
#include "foundation/db/Query.h"
#include "foundation/db/Tdm_bpr1.h"
#include "widgets/DataGrid.h"
#include "widgets/GridExportActions.h"
#include "widgets/GridTableView.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QMenu>
#include <QProgressDialog>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace tvx;
using namespace tvx::test;

namespace {

// Answers the export's file dialog with a path.
ScriptedModalRunner::Action SaveAs(const QString& path)
{
    // The action runs when the next dialog is shown. A failed ASSERT only returns from this
    // lambda, so a dialog that is not a file dialog fails the test and is left unaccepted.
    return [path](QDialog& dialog) {
        auto* files = qobject_cast<QFileDialog*>(&dialog);
        ASSERT_NE(files, nullptr) << "not a file dialog";
        // Stops QFileDialog from asking to confirm replacing a file that already exists, so accept
        // can finish straight away.
        files->setOption(QFileDialog::DontConfirmOverwrite);
        files->selectFile(path);
        dialog.accept(); // QFileDialog's own accept, which checks the name
    };
}

// Gives an empty array when the file cannot be opened, so a missing file compares as empty content
// and does not end the test.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Shared-string and inline-string cells are both text, while a cell with no type attribute or type
// "n" is a number, as SpreadsheetML stores them.
bool isString(const XlsxCell& cell) { return cell.type == u"s" || cell.type == u"inlineStr"; }
bool isNumber(const XlsxCell& cell) { return cell.type.isEmpty() || cell.type == u"n"; }

// Loans as a screen shows them: account numbers as text with leading zeros,
// amounts as decimal text, counts, dates, date-times and NULLs, titled and
// formatted by the screen, with a note column it hides.
class GridExportTest : public ::testing::Test {
protected:
    // Row two holds a comma, quotes, a non-ASCII letter and a line break to test quoting. Row
    // three has an empty name and nulls elsewhere. Only column 1 gets its own title, so the other
    // headers stay field names. The note column is hidden.
    void SetUp() override
    {
        model.setHorizontalHeaderLabels(
            {"no_rekening", "nama", "saldo", "angsuran_ke", "tgl_realisasi", "tgl_update", "catatan"});
        add({"001234", "Budi, S.E.", "1500000.50", qlonglong(3), QDate(2024, 1, 5),
             QDateTime(QDate(2024, 1, 5), QTime(14, 7, 33)), "a"});
        add({"000017", QString::fromUtf8("Ani \"Nona\" Śmigła\nBaris dua"), "-250.00", qlonglong(12),
             QDate(1999, 12, 31), QDateTime(QDate(2023, 12, 31), QTime(0, 0)), "b"});
        add({"009999", QString(""), QVariant(), QVariant(), QVariant(), QVariant(), "c"});
        grid.setModel(&model);
        grid.setColumnTitle(1, "Nama Nasabah");
        grid.setColumnFormat(2, "#,#0.00");
        grid.setColumnFormat(3, "#,#0");
        grid.setColumnFormat(4, "dd/MM/yyyy");
        grid.setColumnVisible(6, false);
        grid.resize(800, 300);
    }
    // Values are stored under EditRole as typed (text, qlonglong, QDate, QDateTime), so the grid
    // formats them itself. appendRow hands the items to the model.
    void add(const QVariantList& values)
    {
        QList<QStandardItem*> row;
        for (const QVariant& v : values) {
            auto* item = new QStandardItem;
            item->setData(v, Qt::EditRole);
            row << item;
        }
        model.appendRow(row);
    }
    QString path(const QString& name) const { return QDir(dir.path()).filePath(name); }
    // Hidden files are listed too, so a leftover temporary file from a stopped write shows up in
    // the comparisons.
    QStringList filesInDir() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); }

    QTemporaryDir dir;
    NotifierGuard notices;
    ModalGuard modal;
    QStandardItemModel model;
    DataGrid grid;
};

} // namespace

TEST_F(GridExportTest, CopyPutsTheSelectedCellsOnTheClipboardAsShown)
{
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&grid));
    grid.sortByColumn(0, Qt::DescendingOrder); // 009999, 001234, 000017
    // With tgl_realisasi moved to the front, the copied columns must follow the header's visual
    // order, not the model's.
    grid.view()->horizontalHeader()->moveSection(4, 0);
    QItemSelectionModel* selection = grid.view()->selectionModel();
    const GridFilterModel* shown = grid.filterModel();
    // The rows are selected bottom-first, yet the clipboard lists 009999 before 000017, in shown
    // order.
    selection->select(shown->index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    selection->select(shown->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    grid.view()->setFocus();
    QTest::keyClick(grid.view(), Qt::Key_C, Qt::ControlModifier);
    // Rows in the shown order, columns in the shown order without the hidden
    // one, display texts; a cell with a line break quoted as Excel does.
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              QString::fromUtf8("\t009999\t\t\t\t\n"
                                "31/12/1999\t000017\t\"Ani \"\"Nona\"\" Śmigła\nBaris dua\"\t"
                                "-250.00\t12\t31/12/2023"));

    // Single cells: the columns that hold one, empty where a row has none.
    grid.view()->setSelectionBehavior(QAbstractItemView::SelectItems);
    // ClearAndSelect drops the row selection. The two cells lie in different rows and columns, so
    // the copy is a 2×2 block with blanks where no cell was picked.
    selection->select(shown->index(0, 0), QItemSelectionModel::ClearAndSelect);
    selection->select(shown->index(1, 2), QItemSelectionModel::Select);
    grid.exportActions()->copyAction()->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "009999\t\n\t1,500,000.50");
}

TEST_F(GridExportTest, ContextMenuOffersCopyAndTheExportsFromTheKeyboard)
{
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&grid));
    grid.view()->setFocus();
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool rowSelected;
    };
    // Shift+F10 with a current row and the Menu key with none both open the menu, and each case's
    // flag gives Copy's expected state.
    for (const Case& c : {Case{Qt::Key_F10, Qt::ShiftModifier, true}, Case{Qt::Key_Menu, Qt::NoModifier, false}}) {
        grid.view()->clearSelection();
        if (c.rowSelected)
            grid.setCurrentSourceRow(1);
        QTest::keyClick(grid.view(), c.key, c.modifiers);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr) << "no menu for key " << c.key;
        QStringList texts;
        QList<bool> enabled;
        for (QAction* action : menu->actions()) {
            if (!action->isSeparator()) {
                texts << action->text();
                enabled << action->isEnabled();
            }
        }
        EXPECT_EQ(texts, QStringList({"Copy", "Export to Excel", "Export to CSV"}));
        // Copy needs a selection; the exports always have the shown rows.
        EXPECT_EQ(enabled, QList<bool>({c.rowSelected, true, true}));
        // The menu is closed before the next case, so activePopupWidget finds the new one.
        menu->close();
    }

    // A right click on the cells, also on a frozen first column.
    grid.setFrozenFirstColumn(true);
    for (QAbstractItemView* cells :
         {static_cast<QAbstractItemView*>(grid.view()), static_cast<QAbstractItemView*>(grid.view()->frozenView())}) {
        const QPoint at(5, 5);
        // A QContextMenuEvent with the Mouse reason, sent to the viewport at (5,5) with its mapped
        // global position, takes the same path as a right click there.
        QContextMenuEvent click(QContextMenuEvent::Mouse, at, cells->viewport()->mapToGlobal(at));
        QApplication::sendEvent(cells->viewport(), &click);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr) << cells->objectName().toStdString();
        EXPECT_EQ(menu->objectName(), "mn_Grid");
        menu->close();
    }
}

TEST_F(GridExportTest, CsvHoldsTheShownColumnsWithUnformattedValues)
{
    const QString target = path("pinjaman.csv");
    modal->onNext(SaveAs(target));
    grid.exportActions()->csvAction()->trigger();
    // The list holds only the save dialog's name, so the export raised no other modal.
    EXPECT_EQ(modal->shown, QStringList({"dlg_SaveExport"}));
    // Expected bytes are a UTF-8 BOM, CRLF line ends, grid titles and no hidden column. Values are
    // raw, not display formats (1500000.50, ISO dates). Fields with a comma, quote or line break
    // are quoted with quotes doubled. An empty string is written as "" while nulls are empty
    // fields.
    EXPECT_EQ(fileBytes(target), QByteArray("\xEF\xBB\xBF"
                                            "no_rekening,Nama Nasabah,saldo,angsuran_ke,tgl_realisasi,tgl_update\r\n"
                                            "001234,\"Budi, S.E.\",1500000.50,3,2024-01-05,2024-01-05 14:07:33\r\n") +
                                     QString::fromUtf8("000017,\"Ani \"\"Nona\"\" Śmigła\nBaris dua\",-250.00,12,"
                                                       "1999-12-31,2023-12-31 00:00:00\r\n")
                                         .toUtf8() +
                                     QByteArray("009999,\"\",,,,\r\n"));
    ASSERT_EQ(notices->notices.size(), 1);
    EXPECT_EQ(notices->notices[0].kind, NoticeInformation);
    EXPECT_EQ(notices->notices[0].text, "Data berhasil diekspor ke " + QDir::toNativeSeparators(target));
    // Only the target remains in the folder, so no temporary file is left beside it.
    EXPECT_EQ(filesInDir(), QStringList({"pinjaman.csv"}));
}

TEST_F(GridExportTest, ExcelHoldsTheShownRowsAsTypedCellsInTheGridsFormats)
{
    grid.setColumnFilter(1, "i"); // leaves out 009999, whose name is empty
    grid.sortByColumn(0, Qt::AscendingOrder);
    const QString target = path("pinjaman.xlsx");
    modal->onNext(SaveAs(target));
    grid.exportActions()->excelAction()->trigger();

    const XlsxContent book(target);
    ASSERT_TRUE(book.isOpen());
    const QMap<QString, XlsxCell> cells = book.cells(1);
    // The header row is read over seven columns, and the seventh is empty because the hidden note
    // column is never written.
    EXPECT_EQ(book.row(1, 1, 7),
              QStringList({"no_rekening", "Nama Nasabah", "saldo", "angsuran_ke", "tgl_realisasi", "tgl_update", ""}));
    for (const QString ref : {"A1", "B1", "F1"})
        EXPECT_TRUE(cells[ref].bold && isString(cells[ref])) << ref.toStdString();
    EXPECT_EQ(book.row(1, 2, 2), QStringList({"000017", QString::fromUtf8("Ani \"Nona\" Śmigła\nBaris dua")}));
    EXPECT_EQ(book.row(1, 3, 2), QStringList({"001234", "Budi, S.E."}));
    // The filter leaves two data rows, so sheet row 4 does not exist.
    EXPECT_FALSE(cells.contains("A4"));
    for (const QString& ref : cells.keys())
        EXPECT_FALSE(ref.startsWith(u'G')) << "hidden column written at " << ref.toStdString();

    struct Case {
        const char* ref;
        bool number;
        double value; // numbers only
        QString format;
    };
    // Numbers and dates become numeric cells. Grid formats are turned into Excel ones: "#,#0.00"
    // becomes "#,##0.00" and "dd/MM/yyyy" becomes "dd/mm/yyyy". Column F has no grid format, so a
    // midnight date-time (F2) takes the date-only format and F3 at 14:07:33 takes the full one.
    // Values are Excel day serials.
    const Case cases[] = {
        {"A2", false, 0, "General"}, // account number stays text
        {"C2", true, -250, "#,##0.00"},
        {"C3", true, 1500000.5, "#,##0.00"},
        {"D2", true, 12, "#,##0"},
        {"E2", true, ExcelSerial(1999, 12, 31), "dd/mm/yyyy"},
        {"E3", true, ExcelSerial(2024, 1, 5), "dd/mm/yyyy"},
        {"F2", true, ExcelSerial(2023, 12, 31), "dd/mm/yyyy"},
        {"F3", true, ExcelSerial(2024, 1, 5, 14, 7, 33), "dd/mm/yyyy hh:mm:ss"},
    };
    for (const Case& c : cases) {
        const XlsxCell cell = cells.value(c.ref);
        EXPECT_EQ(isNumber(cell), c.number) << c.ref << " type " << cell.type.toStdString();
        if (c.number) {
            // The tolerance allows for date-time serials, whose time is a fraction of a day.
            EXPECT_NEAR(cell.value.toDouble(), c.value, 1e-9) << c.ref;
        }
        EXPECT_EQ(cell.numFormat, c.format) << c.ref;
    }
    EXPECT_EQ(filesInDir(), QStringList({"pinjaman.xlsx"}));
}

TEST_F(GridExportTest, NullAndEmptyCellsAreLeftEmptyInExcel)
{
    const QString target = path("kosong.xlsx");
    // GridExport is called directly with the filter model and shown columns, so no dialog or
    // notice is involved.
    EXPECT_TRUE(GridExport(*grid.filterModel(), grid.exportActions()->shownColumns()).writeXlsx(target).ok());
    const QMap<QString, XlsxCell> cells = XlsxContent(target).cells(1);
    // Row 4 is 009999, whose account is written as text. Unlike CSV, the empty name and the null
    // cells are left out of the sheet.
    EXPECT_TRUE(isString(cells.value("A4")));
    for (const QString ref : {"B4", "C4", "D4", "E4", "F4"})
        EXPECT_FALSE(cells.contains(ref)) << ref.toStdString();
}

TEST_F(GridExportTest, RowsBeyondASheetContinueOnTheNextWithTheTitles)
{
    // Two more rows (100 and 101) make five, which at two data rows per sheet need three sheets.
    for (int i = 0; i < 2; ++i)
        add({QString("10%1").arg(i), "x", "1.00", qlonglong(1), QDate(2024, 2, 1), QVariant(), ""});
    GridExport exporter(*grid.filterModel(), grid.exportActions()->shownColumns());
    // The limit counts data rows, and each sheet repeats the title row as its row 1.
    exporter.setMaxSheetRows(2);
    const QString target = path("lembar.xlsx");
    ASSERT_TRUE(exporter.writeXlsx(target).ok());
    const XlsxContent book(target);
    QStringList accounts;
    for (int sheet = 1; sheet <= 3; ++sheet) {
        EXPECT_EQ(book.row(sheet, 1, 1), QStringList({"no_rekening"})) << "sheet " << sheet;
        accounts << book.row(sheet, 2, 1) << book.row(sheet, 3, 1);
    }
    // Rows keep source order across sheets. The last sheet holds only 101, so its third row reads
    // empty and there is no fourth sheet.
    EXPECT_EQ(accounts, QStringList({"001234", "000017", "009999", "100", "101", ""}));
    EXPECT_TRUE(book.part("xl/worksheets/sheet4.xml").isEmpty());
}

TEST_F(GridExportTest, CancelOrChangedRowsLeaveTheTargetAsItWas)
{
    enum Stop { Cancel, ChangeRows };
    struct Case {
        const char* name;
        bool excel;
        Stop stop;
    };
    const Case cases[] = {{"old.csv", false, Cancel},
                          {"old.xlsx", true, Cancel},
                          {"old.csv", false, ChangeRows},
                          {"old.xlsx", true, ChangeRows}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.stop == Cancel ? " cancelled" : " changed"));
        const QString target = path(c.name);
        {
            QFile old(target);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly | QIODevice::Truncate));
            old.write("earlier export");
        }
        GridExport exporter(*grid.filterModel(), grid.exportActions()->shownColumns());
        int calls = 0;
        // Returning false cancels the write. Otherwise the first call inserts a row into the
        // model, and the exporter must notice the changed rows and fail.
        exporter.setProgress([&](int, int) {
            ++calls;
            if (c.stop == Cancel)
                return false;
            if (calls == 1)
                model.insertRow(0); // a refresh that comes while the rows are written
            return true;
        });
        const ExportResult result = c.excel ? exporter.writeXlsx(target) : exporter.writeCsv(target);
        EXPECT_EQ(result.status, c.stop == Cancel ? ExportResult::Cancelled : ExportResult::Failed);
        if (c.stop == ChangeRows) {
            EXPECT_EQ(result.error, "Data grid berubah selama ekspor");
        }
        // The earlier bytes survive and no other file remains, so a stopped export neither
        // truncates the target nor leaves its partial output.
        EXPECT_EQ(fileBytes(target), "earlier export");
        EXPECT_EQ(filesInDir(), QStringList({c.name})) << "a partial file is left";
        QFile::remove(target);
        // The inserted row is removed so the next case starts from the same three rows.
        if (c.stop == ChangeRows)
            model.removeRow(0);
    }
}

TEST_F(GridExportTest, ManyRowsShowProgressThatCancelsWithoutAFile)
{
    // One row more than kProgressRows, which is enough for the export actions to show their
    // progress dialog.
    QStandardItemModel many(GridExportActions::kProgressRows + 1, 2);
    for (int r = 0; r < many.rowCount(); ++r) {
        many.setData(many.index(r, 0), QString::number(r));
        many.setData(many.index(r, 1), r * 1.5);
    }
    grid.setModel(&many);
    grid.show();
    bool progressShown = false;
    QTimer cancelOnShow;
    // A zero-interval timer polls while the export runs until dlg_ExportProgress is visible, then
    // cancels it and stops.
    QObject::connect(&cancelOnShow, &QTimer::timeout, [&] {
        auto* progress = grid.findChild<QProgressDialog*>("dlg_ExportProgress");
        if (progress && progress->isVisible()) {
            progressShown = true;
            progress->cancel();
            cancelOnShow.stop();
        }
    });
    cancelOnShow.start(0);
    const QString target = path("banyak.xlsx");
    modal->onNext(SaveAs(target));
    grid.exportActions()->excelAction()->trigger();
    EXPECT_TRUE(progressShown);
    // After the cancel there is no file and no notice, and the progress dialog is gone from the
    // grid's children.
    EXPECT_TRUE(filesInDir().isEmpty()) << filesInDir().join(", ").toStdString();
    EXPECT_TRUE(notices->notices.isEmpty());
    EXPECT_EQ(grid.findChild<QProgressDialog*>(), nullptr);
    // The grid is pointed back at the fixture model before the local model many is destroyed at
    // the end of the test.
    grid.setModel(&model);
}

TEST_F(GridExportTest, AFileThatCannotBeWrittenIsReported)
{
    // The folder tidak-ada is never created, so the file cannot be opened for writing. The warning
    // starts with the path and a colon, and the error follows on a new line.
    const QString target = path("tidak-ada/pinjaman.csv");
    modal->onNext(SaveAs(target));
    grid.exportActions()->csvAction()->trigger();
    ASSERT_EQ(notices->notices.size(), 1);
    EXPECT_EQ(notices->notices[0].kind, NoticeWarning);
    EXPECT_TRUE(
        notices->notices[0].text.startsWith("Data gagal diekspor ke " + QDir::toNativeSeparators(target) + ":\n"))
        << notices->notices[0].text.toStdString();
    EXPECT_FALSE(QFile::exists(target));
    // A failed write leaves the model's three rows untouched.
    EXPECT_EQ(model.rowCount(), 3);
}

namespace {

// Only a temporary folder and a grid are needed here, and DemoSession gives the connection used
// through dm_bpr1()->MyCon2.
class QueryGridExport : public DemoSession {
protected:
    QTemporaryDir dir;
    DataGrid grid;
};

} // namespace

TEST_F(QueryGridExport, QueryFieldsKeepTheirTypes)
{
    // Decimals come as exact text, big integers beyond Excel's 15 digits.
    Query q(&dm_bpr1()->MyCon2, "SELECT '00123' AS no_rekening, CAST(1234567.5 AS DECIMAL(18,2)) AS saldo, "
                                "CAST(12345678901234567 AS SIGNED) AS id_besar, DATE('2024-02-29') AS tgl, "
                                "CAST(NULL AS DECIMAL(10,2)) AS kosong");
    q.open();
    grid.setQuery(&q);
    // All five query fields are shown, and the same columns serve both the Excel and the CSV
    // write.
    const QList<ExportColumn> columns = grid.exportActions()->shownColumns();

    const QString xlsx = QDir(dir.path()).filePath("query.xlsx");
    ASSERT_TRUE(GridExport(*grid.filterModel(), columns).writeXlsx(xlsx).ok());
    const QMap<QString, XlsxCell> cells = XlsxContent(xlsx).cells(1);
    EXPECT_TRUE(isString(cells.value("A2")));
    EXPECT_EQ(cells.value("A2").value, "00123");
    EXPECT_TRUE(isNumber(cells.value("B2")));
    EXPECT_DOUBLE_EQ(cells.value("B2").value.toDouble(), 1234567.5);
    // With no grid format, the decimal's cell format follows its two decimal places.
    EXPECT_EQ(cells.value("B2").numFormat, "0.00");
    EXPECT_TRUE(isString(cells.value("C2")));
    // Seventeen digits are past the 15 that Excel keeps exactly, so the value is written as text.
    EXPECT_EQ(cells.value("C2").value, "12345678901234567");
    EXPECT_DOUBLE_EQ(cells.value("D2").value.toDouble(), ExcelSerial(2024, 2, 29));
    EXPECT_EQ(cells.value("D2").numFormat, "dd/mm/yyyy");
    // A null decimal leaves its cell out of the sheet.
    EXPECT_FALSE(cells.contains("E2"));

    const QString csv = QDir(dir.path()).filePath("query.csv");
    ASSERT_TRUE(GridExport(*grid.filterModel(), columns).writeCsv(csv).ok());
    // The CSV keeps the decimal's scale (1234567.50), the big integer's exact digits and an empty
    // field for the null.
    EXPECT_EQ(fileBytes(csv), "\xEF\xBB\xBFno_rekening,saldo,id_besar,tgl,kosong\r\n"
                              "00123,1234567.50,12345678901234567,2024-02-29,\r\n");
    // The grid is detached before the local query q is destroyed, because the fixture's grid
    // outlives it.
    grid.setQuery(nullptr);
}
