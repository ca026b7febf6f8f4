/*
 * Wires a data grid's copy and export commands to its cell view. The constructor makes three
 * actions, gives Copy a Ctrl+C shortcut on the view, and makes right click, the menu key and
 * Shift+F10 pop up a menu holding all three. Copy turns the view's selection into tab-separated
 * text through GridExport::selectionText. An export asks for a path, builds a GridExport over the
 * grid's filter model and shown columns, and reports the result as a notice. The folder of the
 * last accepted save is shared by every grid through a function-local static.
 */
#include "GridExportActions.h"

#include "DataGrid.h"
#include "GridTableView.h"
#include "ModalRunner.h"
#include "foundation/util/Notices.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMenu>
#include <QProgressDialog>
#include <QStandardPaths>

#include <memory>

namespace tvx {
namespace {

// The folder of the last export, offered again by the next one.
QString& lastFolder()
{
    // A function-local static, so one folder is shared by every grid in the process; it stays
    // empty until the first accepted save.
    static QString folder;
    return folder;
}

// The file name offered: the screen's name ("fr_JobToDo" gives "JobToDo").
QString suggestedName(const QWidget* grid)
{
    // Walks up from the grid through its parents, and the nearest widget whose object name starts
    // with "fr_" wins: a grid inside "fr_JobToDo" inside a main window gives "JobToDo".
    for (const QWidget* w = grid; w; w = w->parentWidget()) {
        if (w->objectName().startsWith(QStringLiteral("fr_")))
            return w->objectName().mid(3);
    }
    // When no ancestor carries such a name, the file is offered as "data" plus the suffix.
    return QStringLiteral("data");
}

} // namespace

// Parented to the grid, so this object and its actions are destroyed with it; the grid's view must
// already exist, since it is used at once.
GridExportActions::GridExportActions(DataGrid* grid)
    : QObject(grid),
      m_grid(grid),
      m_copy(new QAction(QStringLiteral("Copy"), this)),
      m_excel(new QAction(QStringLiteral("Export to Excel"), this)),
      m_csv(new QAction(QStringLiteral("Export to CSV"), this))
{
    GridTableView* view = grid->view();
    // Several rows can be selected for a copy (Shift and Ctrl with a click or the arrows).
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);

    m_copy->setObjectName(QStringLiteral("act_Copy"));
    m_excel->setObjectName(QStringLiteral("act_ExportExcel"));
    m_csv->setObjectName(QStringLiteral("act_ExportCsv"));
    // The keys work while the cells have the focus; a cell editor or a
    // filter field keeps its own Ctrl+C and menu key.
    m_copy->setShortcut(QKeySequence::Copy);
    // WidgetShortcut fires only while the view itself has the focus, and the action has to be
    // added to the view for that context to find it.
    m_copy->setShortcutContext(Qt::WidgetShortcut);
    view->addAction(m_copy);
    connect(m_copy, &QAction::triggered, this, &GridExportActions::copySelection);
    connect(m_excel, &QAction::triggered, this, &GridExportActions::exportToExcel);
    connect(m_csv, &QAction::triggered, this, &GridExportActions::exportToCsv);

    // The main cell view gets the same menu that attachMenu gives any extra view.
    attachMenu(view);
    // The menu key and Shift+F10 open the menu at the current cell.
    auto* menuKey = new QAction(this);
    menuKey->setShortcuts({QKeySequence(Qt::Key_Menu), QKeySequence(Qt::SHIFT | Qt::Key_F10)});
    menuKey->setShortcutContext(Qt::WidgetShortcut);
    view->addAction(menuKey);
    connect(menuKey, &QAction::triggered, this, [this] {
        GridTableView* v = m_grid->view();
        const QRect cell = v->visualRect(v->currentIndex());
        // With no current cell the rect is invalid, and the menu opens at the viewport's top-left
        // corner.
        showMenu(v->viewport()->mapToGlobal(cell.isValid() ? cell.center() : QPoint(0, 0)));
    });
    // Sets the first enabled state; showMenu refreshes it each time the menu opens.
    updateActions();
}

void GridExportActions::attachMenu(QAbstractItemView* cells)
{
    if (!cells)
        return;
    // CustomContextMenu makes the view emit a viewport-relative point instead of building its own
    // menu; the lambda maps that point to the screen.
    cells->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(cells, &QWidget::customContextMenuRequested, this,
            [this, cells](const QPoint& pos) { showMenu(cells->viewport()->mapToGlobal(pos)); });
}

QList<ExportColumn> GridExportActions::shownColumns() const
{
    QList<ExportColumn> columns;
    const GridFilterModel* model = m_grid->filterModel();
    const QHeaderView* header = m_grid->view()->horizontalHeader();
    // Runs over the header's sections in visual order, so the export follows columns as the user
    // has dragged them; logicalIndex turns each back into a model column, so a column 3 moved to
    // the front comes first as col 3.
    for (int visual = 0; visual < header->count(); ++visual) {
        const int col = header->logicalIndex(visual);
        if (header->isSectionHidden(col))
            continue;
        const GridColumn settings = model->settings(col);
        // The title is the filter model's header text, which prefers the title from the column
        // settings over the source's header.
        columns.append({col, model->headerData(col, Qt::Horizontal).toString(), settings.format, settings.check});
    }
    return columns;
}

void GridExportActions::updateActions()
{
    const QItemSelectionModel* selection = m_grid->view()->selectionModel();
    // Rows are not counted, so a grid with columns but no rows can still be exported.
    const bool hasColumns = m_grid->sourceModel() && m_grid->filterModel()->columnCount() > 0;
    m_copy->setEnabled(selection && selection->hasSelection());
    m_excel->setEnabled(hasColumns);
    m_csv->setEnabled(hasColumns);
}

void GridExportActions::showMenu(const QPoint& globalPos)
{
    updateActions();
    // A new menu each time, parented to the grid and deleted when it closes; the actions belong to
    // this object and outlive the menu.
    auto* menu = new QMenu(m_grid);
    menu->setObjectName(QStringLiteral("mn_Grid"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addAction(m_copy);
    menu->addSeparator();
    menu->addAction(m_excel);
    menu->addAction(m_csv);
    menu->popup(globalPos);
}

void GridExportActions::copySelection()
{
    const QItemSelectionModel* selection = m_grid->view()->selectionModel();
    // With nothing selected, the clipboard is left untouched.
    if (!selection || !selection->hasSelection())
        return;
    // The indexes come from the filter model's view, so the text is read from the shown rows;
    // selectionText drops group rows and indexes of any other model.
    QGuiApplication::clipboard()->setText(
        GridExport::selectionText(*m_grid->filterModel(), selection->selectedIndexes(), shownColumns()));
}

void GridExportActions::exportToExcel() { exportAs(Format::Excel); }

void GridExportActions::exportToCsv() { exportAs(Format::Csv); }

QString GridExportActions::askFileName(Format format) const
{
    const bool excel = format == Format::Excel;
    // The last accepted folder is offered first; before any export, it is the user's documents
    // folder.
    QString folder = lastFolder();
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString suffix = excel ? QStringLiteral("xlsx") : QStringLiteral("csv");
    QFileDialog dialog(m_grid, excel ? m_excel->text() : m_csv->text(),
                       QDir(folder).filePath(suggestedName(m_grid) + u'.' + suffix),
                       excel ? QStringLiteral("Excel (*.xlsx)") : QStringLiteral("CSV (*.csv)"));
    dialog.setObjectName(QStringLiteral("dlg_SaveExport"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The default suffix is appended when the typed name has none.
    dialog.setDefaultSuffix(suffix);
    // A rejected dialog, or one with no file, yields an empty path, which exportAs takes as a
    // cancel.
    if (ExecModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    const QString path = dialog.selectedFiles().constFirst();
    // The folder is remembered as soon as the path is accepted, before the export runs, so a
    // failed export still remembers it.
    lastFolder() = QFileInfo(path).absolutePath();
    return path;
}

void GridExportActions::exportAs(Format format)
{
    // Without a source model there is nothing to write, and no dialog is shown.
    if (!m_grid->sourceModel())
        return;
    const QString path = askFileName(format);
    if (path.isEmpty())
        return;

    GridExport exporter(*m_grid->filterModel(), shownColumns());
    std::unique_ptr<QProgressDialog> progress;
    // The progress dialog appears only above kProgressRows: 20000 rows export without it, 20001
    // rows with it.
    const int rows = m_grid->rowCount();
    if (rows > kProgressRows) {
        progress = std::make_unique<QProgressDialog>(QStringLiteral("Mengekspor data..."), QStringLiteral("Batal"), 0,
                                                     rows, m_grid);
        progress->setObjectName(QStringLiteral("dlg_ExportProgress"));
        // Window modality blocks the grid's window while setValue lets events run; a minimum
        // duration of 0 shows the dialog at once instead of after Qt's delay.
        progress->setWindowModality(Qt::WindowModal);
        progress->setMinimumDuration(0);
        progress->setValue(0);
        // The callback holds the unique_ptr by reference and is called only inside writeXlsx or
        // writeCsv, before the dialog is reset; once Batal is pressed it returns false and the
        // export ends as Cancelled.
        exporter.setProgress([&progress](int done, int) {
            progress->setValue(done);
            return !progress->wasCanceled();
        });
    }
    const ExportResult result = format == Format::Excel ? exporter.writeXlsx(path) : exporter.writeCsv(path);
    // The progress dialog is closed before any notice is shown.
    progress.reset();

    const QString shownPath = QDir::toNativeSeparators(path);
    switch (result.status) {
    case ExportResult::Done:
        ShowNotice(NoticeInformation, QStringLiteral("Data berhasil diekspor ke ") + shownPath);
        if (result.truncatedTexts > 0)
            ShowNotice(NoticeWarning, QStringLiteral("%1 teks lebih dari 32.767 karakter terpotong di file Excel.")
                                          .arg(result.truncatedTexts));
        break;
    case ExportResult::Failed:
        ShowNotice(NoticeWarning,
                   QStringLiteral("Data gagal diekspor ke ") + shownPath + QStringLiteral(":\n") + result.error);
        break;
    // A cancel was the user's own choice, so no notice is shown; the target file keeps what it
    // held before.
    case ExportResult::Cancelled:
        break;
    }
}

} // namespace tvx
