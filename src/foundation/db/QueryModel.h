#pragma once

#include "RowSource.h"

#include <QAbstractTableModel>

namespace tvx {

class Query;

// The one grid adapter over a Query. Columns are the query's fields (header
// text = field name), rows its visible rows. Rows read on demand are pulled
// through canFetchMore/fetchMore. Cells are editable only while editing is
// switched on and the query can be modified (cached updates, not
// read-only, field not read-only); an edit goes into the query's cache,
// a new current row posts the previous one.
//
// The model may outlive its query (a screen closing, a query replaced):
// when the query is destroyed the model resets to empty and never calls
// into it again; query() is then null.
//
// Roles: DisplayRole the value's text (FieldText), EditRole and ValueRole
// the typed value (null QVariant for NULL), OldValueRole the value as the
// server read it, RowStateRole the Query::RowState as int, FieldKindRole
// the FieldKind as int, TextAlignmentRole right for numbers.
//
// The grid reads the rows through RowSource: the query's values and, for
// rows without a cached change, the cells as the server sent them. Its
// changes are the model's own signals.
class QueryModel : public QAbstractTableModel, public RowSource {
    Q_OBJECT

public:
    enum Role {
        ValueRole = Qt::UserRole + 1,
        OldValueRole,
        RowStateRole,
        FieldKindRole,
    };

    explicit QueryModel(Query* query, QObject* parent = nullptr);

    Query* query() const { return m_query; }
    // Grid editing on or off (the screens switch it with their buttons).
    void setEditing(bool on);
    bool editing() const { return m_editing; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    int sourceRowCount() const override { return rowCount(); }
    int sourceColumnCount() const override { return columnCount(); }
    const FieldInfo* sourceField(int column) const override;
    QVariant cellValue(int row, int column) const override;
    // FieldText of the value, as the display role gives it.
    QString cellText(int row, int column, const QVariant& value) const override;
    bool cellChanged(int row, int column) const override;
    bool storedCell(int row, int column, const char** data, unsigned long* length) const override;
    bool storedRow(int row, const char** data, unsigned long* lengths, const char** bytes = nullptr,
                   size_t* size = nullptr) const override;
    const RowStore* plainRows() const override;

private:
    void releaseQuery();

    Query* m_query;
    bool m_editing = false;
};

} // namespace tvx
