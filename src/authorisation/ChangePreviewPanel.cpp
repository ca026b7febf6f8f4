/*
 * Builds a panel with a caption, a wrapping line text and a read-only grid, starting hidden, and
 * SetPreview fills it from one PreviewReview. A preview that is absent or refused shows only the
 * text line. A matching preview is turned by PreviewTableOf into per-statement lines and grid
 * rows. Each call clears the previous rows first, so the panel is reused from one request to the
 * next.
 */
#include "ChangePreviewPanel.h"

#include "widgets/DataGrid.h"

#include <QLabel>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace tvx {

ChangePreviewPanel::ChangePreviewPanel(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("pnl_preview"));
    lbl_preview = new QLabel(QStringLiteral("Pratinjau baris (nilai lama >> nilai baru, dari uji coba script)"), this);
    lbl_preview->setObjectName(QStringLiteral("lbl_preview"));
    lbl_preview_lines = new QLabel(this);
    lbl_preview_lines->setObjectName(QStringLiteral("lbl_preview_lines"));
    lbl_preview_lines->setWordWrap(true);
    lbl_preview_lines->setTextInteractionFlags(Qt::TextSelectableByMouse);
    grid_preview = new DataGrid(this);
    grid_preview->setObjectName(QStringLiteral("grid_preview"));
    grid_preview->setReadOnly(true);
    grid_preview->setFilterRowVisible(false);
    m_rows = new QStandardItemModel(this);
    grid_preview->setModel(m_rows);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(lbl_preview);
    layout->addWidget(lbl_preview_lines);
    layout->addWidget(grid_preview, 1);
    hide();
}

void ChangePreviewPanel::SetPreview(const PreviewReview& review)
{
    // clear() also drops the columns and header labels, so a request with fewer columns leaves
    // none behind.
    m_rows->clear();
    const bool refused = !review.problem.isEmpty();
    // The panel shows when a preview is stated or there is a note; the grid shows only for an
    // accepted preview. For example, a stated but refused preview gives a visible panel, a hidden
    // grid and red bold text.
    setVisible(review.present || !review.note.isEmpty());
    grid_preview->setVisible(review.present && !refused);
    lbl_preview_lines->setStyleSheet(refused ? QStringLiteral("color: #b00020; font-weight: bold;") : QString());
    if (!review.present || refused) {
        lbl_preview_lines->setText(refused ? QStringLiteral("Pratinjau baris ditolak: ") + review.problem + u'.'
                                           : review.note);
        return;
    }
    const PreviewTable table = PreviewTableOf(review.preview);
    lbl_preview_lines->setText(table.lines.join(u'\n'));
    // The column count is set before the labels; each row's cells are appended in the order of
    // table.columns.
    m_rows->setColumnCount(int(table.columns.size()));
    m_rows->setHorizontalHeaderLabels(table.columns);
    for (const QStringList& cells : table.rows) {
        QList<QStandardItem*> items;
        for (const QString& text : cells)
            items << new QStandardItem(text);
        m_rows->appendRow(items);
    }
    grid_preview->fitColumns();
}

} // namespace tvx
