/*
 * Paints cells of columns whose settings ask for progress as a style-drawn progress bar on top of
 * the normal item background, and delegates every other cell to QStyledItemDelegate unchanged.
 */
#include "GridItemDelegate.h"

#include "GridFilterModel.h"

#include <QApplication>
#include <QPainter>
#include <QStyleOptionProgressBar>

#include <cmath>

namespace tvx {

GridItemDelegate::GridItemDelegate(GridFilterModel* model, QObject* parent)
    : QStyledItemDelegate(parent),
      m_model(model)
{
}

void GridItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const GridColumn c = m_model->settings(index.column());
    if (!c.progress) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    const QWidget* w = option.widget;
    QStyle* style = w ? w->style() : QApplication::style();
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    // The text is cleared so the background and selection are drawn without it. The bar draws the
    // display text itself.
    cell.text.clear();
    style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, w);

    const double value = index.data(Qt::EditRole).toDouble();
    // A maximum of zero or less falls back to 100.
    const double max = c.progressMax > 0 ? c.progressMax : 100;
    QStyleOptionProgressBar bar;
    bar.rect = option.rect.adjusted(2, 2, -2, -2);
    bar.minimum = 0;
    bar.maximum = 1000;
    // The 0–1000 range gives tenth-of-a-percent steps. For example, value 37.5 with max 50 gives
    // 0.75, so progress is 750. Negative values and values above the maximum are clamped to the
    // ends of the bar.
    bar.progress = int(std::lround(std::clamp(value / max, 0.0, 1.0) * 1000));
    bar.text = index.data(Qt::DisplayRole).toString();
    bar.textVisible = true;
    bar.textAlignment = Qt::AlignCenter;
    bar.state = option.state | QStyle::State_Horizontal;
    bar.palette = option.palette;
    style->drawControl(QStyle::CE_ProgressBar, &bar, painter, w);
}

} // namespace tvx
