/*
 * Exercises DataGrid over a QStandardItemModel of four loans, with no database. It covers display
 * formats, sorting by value, the filter row and search panel, edit and check-box write-through,
 * progress bars, the frozen first column, row numbers, and grouping. Raw values go in under
 * EditRole and are read back through filterModel(), which formats, sorts, filters and groups them.
 * Footers and grid.rowCount() count data rows only, never group rows. Tests that click, type or
 * grab pixels call show() first, because geometry and visibility exist only for a shown widget.
 */
#include "widgets/DataGrid.h"
#include "widgets/FilterHeader.h"
#include "widgets/GridExport.h"
#include "widgets/GridExportActions.h"
#include "widgets/GridTableView.h"

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTest>

#include <gtest/gtest.h>

using namespace tvx;

namespace {

// A small loan list: rekening, nama, saldo (decimal as text, as the server
// sends it), tgl, lunas flag, persen.
class LoanGrid : public ::testing::Test {
protected:
    // Column 2 gets a thousands-grouped two-decimal format and column 3 a day/month/year format;
    // the rest show their raw values.
    void SetUp() override
    {
        model.setHorizontalHeaderLabels({"no_rekening", "nama", "saldo", "tgl", "lunas", "persen"});
        add("001", "Budi", "1500000.00", QDate(2024, 1, 5), "1", 100);
        add("002", "Ani", "250000.50", QDate(2023, 12, 31), "0", 40);
        add("003", "Citra", "12000000.00", QDate(2024, 3, 1), "0", 75);
        add("004", "Anto", "99.99", QDate(2022, 6, 30), "1", 10);
        grid.setModel(&model);
        grid.setColumnFormat(2, "#,#0.00");
        grid.setColumnFormat(3, "dd/MM/yyyy");
        grid.resize(700, 300);
    }
    // Each value is stored under EditRole only, so the grid must derive the display text itself.
    void add(const QString& rek, const QString& nama, const QString& saldo, const QDate& tgl, const QString& lunas,
             int persen)
    {
        QList<QStandardItem*> row;
        for (const QVariant& v :
             {QVariant(rek), QVariant(nama), QVariant(saldo), QVariant(tgl), QVariant(lunas), QVariant(persen)}) {
            auto* item = new QStandardItem;
            item->setData(v, Qt::EditRole);
            row << item;
        }
        model.appendRow(row);
    }
    QString shown(int row, int col) const { return grid.filterModel()->index(row, col).data().toString(); }
    // Names in the order the grid shows them, read from column 1.
    QStringList namesShown() const
    {
        QStringList out;
        for (int r = 0; r < grid.rowCount(); ++r)
            out << shown(r, 1);
        return out;
    }

    QStandardItemModel model;
    DataGrid grid;
};

} // namespace

TEST_F(LoanGrid, ShowsValuesInTheirDisplayFormats)
{
    EXPECT_EQ(shown(0, 2), "1,500,000.00");
    EXPECT_EQ(shown(3, 2), "99.99");
    EXPECT_EQ(shown(1, 3), "31/12/2023");
    // A formatted amount is right-aligned and vertically centred.
    EXPECT_EQ(grid.filterModel()->index(0, 2).data(Qt::TextAlignmentRole).toInt(),
              int(Qt::AlignRight | Qt::AlignVCenter));
}

TEST_F(LoanGrid, TitleClicksSortByValueNotByText)
{
    grid.show();
    // "99.99" < "250000.50" < "1500000.00" < "12000000.00" as numbers.
    QTest::mouseClick(grid.view()->horizontalHeader()->viewport(), Qt::LeftButton, {},
                      QPoint(grid.view()->horizontalHeader()->sectionViewportPosition(2) + 10, 8));
    EXPECT_EQ(namesShown(), QStringList({"Anto", "Ani", "Budi", "Citra"}));
    grid.sortByColumn(3, Qt::DescendingOrder);
    EXPECT_EQ(namesShown(), QStringList({"Citra", "Budi", "Ani", "Anto"}));
    grid.sortByColumn(1, Qt::AscendingOrder);
    EXPECT_EQ(namesShown(), QStringList({"Ani", "Anto", "Budi", "Citra"}));
}

TEST_F(LoanGrid, FilterRowAndSearchPanelFilterTheLoadedRowsAndTheFooterFollows)
{
    grid.setFooter(0, FooterKind::Count);
    grid.setFooter(2, FooterKind::Sum);
    grid.setFooter(1, FooterKind::Text, "Total");
    EXPECT_EQ(grid.footerText(0), "4");
    EXPECT_EQ(grid.footerText(1), "Total");
    // 1,500,000.00 + 250,000.50 + 12,000,000.00 + 99.99 = 13,750,100.49.
    EXPECT_EQ(grid.footerText(2), "13,750,100.49");

    // Typing into the filter row under "nama".
    grid.show();
    QLineEdit* nameFilter = grid.view()->filterHeader()->filterEdit(1);
    ASSERT_NE(nameFilter, nullptr);
    EXPECT_TRUE(nameFilter->isVisible());
    // Lower-case "an" matches "Ani" and "Anto", so the match ignores case; the footer sum becomes
    // 250,000.50 + 99.99.
    QTest::keyClicks(nameFilter, "an");
    QTest::keyClick(nameFilter, Qt::Key_Return);
    EXPECT_EQ(namesShown(), QStringList({"Ani", "Anto"}));
    EXPECT_EQ(grid.footerText(0), "2");
    EXPECT_EQ(grid.footerText(2), "250,100.49");

    // The filter matches the shown text: formatted amounts and dates.
    grid.setColumnFilter(1, "");
    // The raw dates contain no slash, so "/2024" matches only because the shown dd/MM/yyyy text is
    // searched, which gives Budi and Citra.
    grid.setColumnFilter(3, "/2024");
    EXPECT_EQ(namesShown(), QStringList({"Budi", "Citra"}));
    grid.setColumnFilter(3, "");
    // "1,500" exists only in the formatted amount of Budi.
    grid.setColumnFilter(2, "1,500");
    EXPECT_EQ(namesShown(), QStringList({"Budi"}));
    grid.setColumnFilter(2, "");

    // The search panel looks in every column.
    grid.setSearchPanelVisible(true);
    grid.setSearchText("citra");
    EXPECT_EQ(namesShown(), QStringList({"Citra"}));
    // The search panel also matches formatted text, here Citra's 12,000,000.00.
    grid.setSearchText("12,000");
    EXPECT_EQ(namesShown(), QStringList({"Citra"}));
    grid.setSearchText("");
    EXPECT_EQ(grid.rowCount(), 4);
    EXPECT_EQ(grid.footerText(0), "4");
}

TEST_F(LoanGrid, ReadOnlyRefusesEditsEditableWritesThrough)
{
    const QModelIndex saldo = grid.filterModel()->index(0, 2);
    EXPECT_FALSE(grid.filterModel()->flags(saldo) & Qt::ItemIsEditable);
    EXPECT_FALSE(grid.filterModel()->setData(saldo, "1"));
    grid.setReadOnly(false);
    EXPECT_TRUE(grid.filterModel()->flags(saldo) & Qt::ItemIsEditable);
    // The write reaches the source item as given and is shown again in the column format.
    EXPECT_TRUE(grid.filterModel()->setData(saldo, "2000000"));
    EXPECT_EQ(model.item(0, 2)->data(Qt::EditRole).toString(), "2000000");
    EXPECT_EQ(shown(0, 2), "2,000,000.00");
}

TEST_F(LoanGrid, CheckBoxCellsShowAndWriteTheFlag)
{
    // "1" shows as checked and "0" as unchecked; the cell shows no text, and it cannot be toggled
    // while the grid is read-only.
    grid.setCheckColumn(4, "1", "0");
    const QModelIndex first = grid.filterModel()->index(0, 4);
    const QModelIndex second = grid.filterModel()->index(1, 4);
    EXPECT_EQ(first.data(Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_EQ(second.data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
    EXPECT_EQ(first.data().toString(), "");
    EXPECT_FALSE(grid.filterModel()->flags(second) & Qt::ItemIsUserCheckable);

    grid.setReadOnly(false);
    EXPECT_TRUE(grid.filterModel()->flags(second) & Qt::ItemIsUserCheckable);
    EXPECT_TRUE(grid.filterModel()->setData(second, Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(model.item(1, 4)->data(Qt::EditRole).toString(), "1");
    EXPECT_TRUE(grid.filterModel()->setData(first, Qt::Unchecked, Qt::CheckStateRole));
    EXPECT_EQ(model.item(0, 4)->data(Qt::EditRole).toString(), "0");
}

TEST_F(LoanGrid, ProgressCellsPaintAsBars)
{
    // With a maximum of 100, Ani's 40 fills the left 40 % of the cell. Samples at 15 % and 25 %
    // fall inside the bar and the sample at 85 % falls outside it.
    grid.setProgressColumn(5, 100);
    grid.show();
    // The 40 % bar fills the left part of its cell and leaves the right part.
    const QRect cell = grid.view()->visualRect(grid.filterModel()->index(1, 5));
    const QImage image = grid.view()->viewport()->grab(cell).toImage();
    const int y = image.height() / 2;
    const QColor filled = image.pixelColor(image.width() * 15 / 100, y);
    const QColor empty = image.pixelColor(image.width() * 85 / 100, y);
    EXPECT_NE(filled, empty);
    EXPECT_EQ(filled, image.pixelColor(image.width() * 25 / 100, y));
}

TEST_F(LoanGrid, FrozenFirstColumnStaysWhileTheOthersScroll)
{
    grid.setFrozenFirstColumn(true);
    // Six columns at 250 px in a 400 px grid force horizontal scrolling.
    for (int col = 0; col < model.columnCount(); ++col)
        grid.setColumnWidth(col, 250);
    grid.resize(400, 250);
    grid.show();
    // The frozen view shows only column 0 and keeps its place and width while the main view
    // scrolls.
    QTableView* frozen = grid.view()->frozenView();
    ASSERT_NE(frozen, nullptr);
    EXPECT_TRUE(frozen->isVisible());
    EXPECT_FALSE(frozen->isColumnHidden(0));
    EXPECT_TRUE(frozen->isColumnHidden(1));
    const QPoint before = frozen->pos();
    grid.view()->horizontalScrollBar()->setValue(grid.view()->horizontalScrollBar()->maximum());
    EXPECT_EQ(frozen->pos(), before);
    EXPECT_EQ(frozen->columnWidth(0), grid.view()->columnWidth(0));
    // Both views share the current row.
    grid.setCurrentSourceRow(2);
    EXPECT_EQ(frozen->currentIndex().row(), grid.view()->currentIndex().row());
    EXPECT_EQ(grid.currentSourceRow(), 2);
}

TEST_F(LoanGrid, CurrentRowIsReportedAsSourceRowThroughSortAndFilter)
{
    int reported = -2;
    QObject::connect(&grid, &DataGrid::currentSourceRowChanged, [&](int row) { reported = row; });
    grid.sortByColumn(1, Qt::AscendingOrder); // Ani, Anto, Budi, Citra
    grid.view()->setCurrentIndex(grid.filterModel()->index(0, 1));
    // The signal reports source rows: Ani was added second, so the first sorted row reports 1.
    EXPECT_EQ(reported, 1); // Ani is source row 1
    // Source row 3 is Anto, found at its sorted position.
    grid.setCurrentSourceRow(3);
    EXPECT_EQ(shown(grid.view()->currentIndex().row(), 1), "Anto");
}

TEST_F(LoanGrid, RowNumbersAreWideEnoughForTheRowCountBesideTheFrozenColumn)
{
    // Rows 5 to 120 are added, giving 120 rows; the numbers header must fit "120" plus 6 px.
    for (int i = 5; i <= 120; ++i)
        add(QString::number(i).rightJustified(3, u'0'), "Nasabah", "1.00", QDate(2024, 1, 1), "0", 1);
    grid.setFrozenFirstColumn(true);
    grid.show();
    QHeaderView* numbers = grid.view()->verticalHeader();
    // Row numbers start at 1: row index 9 shows "10".
    EXPECT_EQ(grid.filterModel()->headerData(9, Qt::Vertical).toString(), "10");
    EXPECT_EQ(grid.filterModel()->headerData(119, Qt::Vertical).toString(), "120");
    EXPECT_GE(numbers->width(), numbers->fontMetrics().horizontalAdvance("120") + 6);
    // The frozen column starts right of the numbers instead of covering them.
    EXPECT_GE(grid.view()->frozenView()->geometry().left(), numbers->width());

    // Fewer rows, narrower numbers.
    grid.setColumnFilter(1, "Budi");
    // With only Budi left, the header fits a single digit and becomes narrower than "120".
    EXPECT_LT(numbers->width(), numbers->fontMetrics().horizontalAdvance("120"));
    EXPECT_EQ(grid.filterModel()->headerData(0, Qt::Vertical).toString(), "1");
}

TEST_F(LoanGrid, GroupsRowsByAColumnUnderGroupRowsThatCollapse)
{
    grid.setFooter(0, FooterKind::Count);
    grid.setFooter(2, FooterKind::Sum);
    grid.setGroupingEnabled(true);
    grid.show();
    GridFilterModel* m = grid.filterModel();
    QAbstractItemModelTester check(m, QAbstractItemModelTester::FailureReportingMode::Fatal);
    auto rows = [&] {
        QStringList out;
        for (int r = 0; r < m->rowCount(); ++r)
            out << (m->isGroupRow(r) ? m->index(r, 0).data(GridFilterModel::GroupCaptionRole).toString() : shown(r, 1));
        return out;
    };

    // The user picks the column in the bar above the grid.
    QComboBox* choice = grid.groupChoice();
    ASSERT_TRUE(choice->isVisible());
    EXPECT_EQ(choice->currentText(), "(tidak dikelompokkan)");
    const int lunas = choice->findText("lunas");
    ASSERT_GT(lunas, 0);
    choice->setCurrentIndex(lunas);
    // setCurrentIndex does not emit activated, so the signal the grid reacts to is emitted by
    // hand.
    emit choice->activated(lunas);
    // A caption reads column, value and row count. Group rows have no source row (-1) and no
    // number, so Budi is numbered 3 after Ani and Citra, and rowCount stays 4.
    EXPECT_EQ(rows(), QStringList({"lunas: 0 (2)", "Ani", "Citra", "lunas: 1 (2)", "Budi", "Anto"}));
    EXPECT_EQ(grid.sourceRow(0), -1);
    EXPECT_EQ(grid.sourceRow(1), 1);
    EXPECT_EQ(m->headerData(0, Qt::Vertical).toString(), "");
    EXPECT_EQ(m->headerData(4, Qt::Vertical).toString(), "3");
    EXPECT_EQ(grid.rowCount(), 4);
    EXPECT_EQ(grid.footerText(0), "4");

    // A click on a group row collapses it and another expands it; the
    // footer still counts the rows of a collapsed group.
    const QRect first = grid.view()->visualRect(m->index(0, 1));
    // Clicking the group row toggles it: the first click hides Ani and Citra, and the second shows
    // them again.
    QTest::mouseClick(grid.view()->viewport(), Qt::LeftButton, {}, first.center());
    EXPECT_EQ(rows(), QStringList({"lunas: 0 (2)", "lunas: 1 (2)", "Budi", "Anto"}));
    EXPECT_EQ(grid.footerText(0), "4");
    EXPECT_EQ(grid.footerText(2), "13,750,100.49");
    QTest::mouseClick(grid.view()->viewport(), Qt::LeftButton, {}, first.center());
    EXPECT_EQ(rows().size(), 6);

    // Sorting orders the rows within their groups; the search panel leaves
    // the groups that still have rows, with their new counts.
    grid.sortByColumn(1, Qt::DescendingOrder);
    EXPECT_EQ(rows(), QStringList({"lunas: 0 (2)", "Citra", "Ani", "lunas: 1 (2)", "Budi", "Anto"}));
    // Only Anto matches "ant", so the lunas 0 group disappears and the footer counts 1.
    grid.setSearchText("ant");
    EXPECT_EQ(rows(), QStringList({"lunas: 1 (1)", "Anto"}));
    EXPECT_EQ(grid.footerText(0), "1");
    grid.setSearchText("");

    // The current row stays on its row while groups open and close.
    grid.setCurrentSourceRow(3); // Anto
    QTest::keyClick(grid.view(), Qt::Key_Up);
    // Anto sits at view row 5; two moves up reach the lunas 1 group row at 3, and Minus collapses
    // it with the cursor kept there.
    QTest::keyClick(grid.view(), Qt::Key_Up); // the group row of lunas 1
    ASSERT_TRUE(m->isGroupRow(grid.view()->currentIndex().row()));
    QTest::keyClick(grid.view(), Qt::Key_Minus);
    EXPECT_EQ(rows(), QStringList({"lunas: 0 (2)", "Citra", "Ani", "lunas: 1 (2)"}));
    EXPECT_EQ(grid.view()->currentIndex().row(), 3);

    // Copy and export leave group rows out.
    QModelIndexList selected;
    for (int col = 0; col < m->columnCount(); ++col)
        selected << m->index(0, col) << m->index(1, col);
    const QString copied = GridExport::selectionText(*m, selected, grid.exportActions()->shownColumns());
    EXPECT_TRUE(copied.startsWith("003\tCitra")) << copied.toStdString();
    EXPECT_FALSE(copied.contains(u'\n'));

    // Ending the grouping gives the plain rows back.
    grid.groupByColumn(-1);
    EXPECT_EQ(choice->currentText(), "(tidak dikelompokkan)");
    EXPECT_EQ(rows(), QStringList({"Citra", "Budi", "Anto", "Ani"}));
}
