#pragma once

#include "ChangePreviewStore.h"

#include <QWidget>

class QLabel;
class QStandardItemModel;

namespace tvx {

class DataGrid;

// The approver's view of a request's row preview: a caption, one line per
// statement (its rows, the rows shown when capped, why none are shown) and
// the rows in the program's grid, a changed cell as "old >> new", copied
// and exported like every grid. Hidden when the request states no preview
// and there is nothing to say.
class ChangePreviewPanel : public QWidget {
public:
    explicit ChangePreviewPanel(QWidget* parent = nullptr);

    void SetPreview(const PreviewReview& review);

    QLabel* lbl_preview = nullptr;
    QLabel* lbl_preview_lines = nullptr;
    DataGrid* grid_preview = nullptr;

private:
    QStandardItemModel* m_rows = nullptr;
};

} // namespace tvx
