#pragma once

#include <QTableView>

namespace tvx {

class FilterHeader;
class GridFilterModel;

// The table of a grid: titles with the filter row, sorting on title clicks,
// row numbers as wide as the row count needs, group rows drawn across the
// row (a click, Enter or +/- collapses and expands them), and optionally a
// frozen first column that stays in place while the other columns scroll
// sideways (a second view laid over the first column).
class GridTableView : public QTableView {
    Q_OBJECT
public:
    explicit GridTableView(QWidget* parent = nullptr);

    void setGridModel(GridFilterModel* model);
    FilterHeader* filterHeader() const { return m_header; }

    bool isFirstColumnFrozen() const { return m_frozen != nullptr; }
    void setFrozenFirstColumn(bool frozen);
    QTableView* frozenView() const { return m_frozen; }
    void setFilterRowVisible(bool visible);

    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

    // Collapses or expands the group of a group row; false for other rows.
    bool toggleGroup(int row);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;

private:
    void attachFrozen();
    void updateFrozenGeometry();
    void fitRowNumbers();

    FilterHeader* m_header;
    GridFilterModel* m_model = nullptr;
    QTableView* m_frozen = nullptr;
    QMetaObject::Connection m_frozenReset;
};

} // namespace tvx
