#pragma once

#include <QHeaderView>
#include <QList>
#include <QTimer>

#include <functional>

class QLineEdit;

namespace tvx {

class GridFilterModel;

// Column titles with a filter row beneath them: one edit per column whose
// text filters the grid's loaded rows. Clicking a title sorts by it. With a
// value list, each edit has a drop-down of values; picking one filters the
// column to exactly that value. The edits outlive a reset of the rows, so a
// self-refreshing grid does not take the filter field from the user.
class FilterHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit FilterHeader(QWidget* parent = nullptr);

    void setFilterModel(GridFilterModel* model);
    bool isFilterRowVisible() const { return m_filterRowVisible; }
    void setFilterRowVisible(bool visible);
    // The filter edit of a column (nullptr when there is none).
    QLineEdit* filterEdit(int col) const;

    // The values offered in a column's drop-down (asked each time it opens).
    using ValueList = std::function<QStringList(int col)>;
    void setValueList(ValueList list);
    QStringList filterValues(int col) const;
    // What picking a value in the drop-down does: the column shows exactly
    // that value.
    void chooseFilterValue(int col, const QString& value);

    QSize sizeHint() const override;

public slots:
    // Puts the edits under their titles (after a resize or a scroll).
    void placeEditors();

protected:
    void updateGeometries() override;

private:
    void rebuildEditors();
    void applyPending();
    void addValueButton(QLineEdit* edit, int col);
    void showValues(int col);

    GridFilterModel* m_model = nullptr;
    QList<QLineEdit*> m_editors;
    QTimer m_debounce;
    QList<int> m_pending;
    bool m_filterRowVisible = true;
    ValueList m_valueList;
};

} // namespace tvx
