#pragma once

#include <QHeaderView>
#include <QList>
#include <QTimer>

class QLineEdit;

namespace tvx {

class GridFilterModel;

// Column titles with a filter row beneath them: one edit per column whose
// text filters the grid's loaded rows. Clicking a title sorts by it.
class FilterHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit FilterHeader(QWidget* parent = nullptr);

    void setFilterModel(GridFilterModel* model);
    bool isFilterRowVisible() const { return m_filterRowVisible; }
    void setFilterRowVisible(bool visible);
    // The filter edit of a column (nullptr when there is none).
    QLineEdit* filterEdit(int col) const;

    QSize sizeHint() const override;

public slots:
    // Puts the edits under their titles (after a resize or a scroll).
    void placeEditors();

protected:
    void updateGeometries() override;

private:
    void rebuildEditors();
    void applyPending();

    GridFilterModel* m_model = nullptr;
    QList<QLineEdit*> m_editors;
    QTimer m_debounce;
    QList<int> m_pending;
    bool m_filterRowVisible = true;
};

} // namespace tvx
