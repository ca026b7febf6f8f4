#pragma once

#include <QHash>
#include <QWidget>

class QTableView;

namespace tvx {

// The footer row of a grid: one cell under each column, aligned with the
// column while the grid scrolls, showing the count or sum of the shown rows.
class GridFooter : public QWidget {
    Q_OBJECT
public:
    explicit GridFooter(QTableView* view, QWidget* parent = nullptr);

    void setTexts(const QHash<int, QString>& texts);
    QString text(int col) const { return m_texts.value(col); }
    void setFrozenFirstColumn(bool frozen);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QTableView* m_view;
    QHash<int, QString> m_texts;
    bool m_frozen = false;
};

} // namespace tvx
