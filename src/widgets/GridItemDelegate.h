#pragma once

#include <QStyledItemDelegate>

namespace tvx {

class GridFilterModel;

// Paints progress-bar cells (value from 0 to the column's maximum, with the
// value as text); every other cell as usual.
class GridItemDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    GridItemDelegate(GridFilterModel* model, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    GridFilterModel* m_model;
};

} // namespace tvx
