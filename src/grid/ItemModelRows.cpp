/*
 * Forwards the row and column counts to the wrapped model. A cell's value is its edit-role data,
 * and its text is its display-role data as a string, whatever value is passed in.
 */
#include "ItemModelRows.h"

#include <QAbstractItemModel>

namespace tvx {

int ItemModelRows::sourceRowCount() const { return m_model.rowCount(); }

int ItemModelRows::sourceColumnCount() const { return m_model.columnCount(); }

QVariant ItemModelRows::cellValue(int row, int column) const
{
    return m_model.data(m_model.index(row, column), Qt::EditRole);
}

QString ItemModelRows::cellText(int row, int column, const QVariant&) const
{
    return m_model.data(m_model.index(row, column), Qt::DisplayRole).toString();
}

} // namespace tvx
