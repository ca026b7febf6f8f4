#pragma once

#include <QHash>
#include <QSortFilterProxyModel>

#include <vector>

namespace tvx {

// What a grid's footer shows under a column.
enum class FooterKind { None, Count, Sum, Text };

// Per-column settings of a grid.
struct GridColumn {
    QString title;           // empty: the source model's title
    QString format;          // display format ("#,#0.00", "#,#0", "dd/MM/yyyy")
    bool check = false;      // shown as a check box
    QVariant checkedValue = 1;
    QVariant uncheckedValue = 0;
    bool progress = false;   // shown as a progress bar from 0 to progressMax
    double progressMax = 100;
    FooterKind footer = FooterKind::None;
    QString footerText;      // for FooterKind::Text
};

// Whether a shown text passes a column filter: "=text" matches the whole
// text, anything else a part of it (both without case).
bool MatchesColumnFilter(const QString& shown, const QString& filter);

// The grid's view of its source model: display formats, check-box columns,
// read-only state, sorting of the loaded rows by their values, and the local
// filters (one text per column from the filter row, one from the search
// panel over every column; both match the shown text without case).
class GridFilterModel : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit GridFilterModel(QObject* parent = nullptr);

    GridColumn& column(int col) { return m_columns[col]; }
    const GridColumn settings(int col) const { return m_columns.value(col); }
    void columnChanged(int col);

    bool isReadOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly);

    QString columnFilter(int col) const { return m_filters.value(col); }
    void setColumnFilter(int col, const QString& text);
    QString searchText() const { return m_search; }
    void setSearchText(const QString& text);
    void clearFilters();

    // The text a cell shows (formatted; empty for check-box cells).
    QString displayText(const QModelIndex& sourceIndex) const;
    // Whether a raw value counts as ticked in a check-box column.
    bool isChecked(int col, const QVariant& value) const;

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    void setSourceModel(QAbstractItemModel* model) override;

signals:
    void columnFilterChanged(int col, const QString& text);
    void filtersApplied();

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    // Sort keys of the sort column, one per source row, made once per sort
    // so that a sort of 100,000 rows reads every value once. Numbers (also
    // decimals held as text) order by value, dates and times by time, the
    // rest as text without case; NULL first.
    struct SortKey {
        int rank = 0; // 0 NULL, 1 number or time, 2 text
        double number = 0;
        QString text;
        bool operator<(const SortKey& other) const;
    };
    static SortKey sortKeyOf(const QVariant& value);
    void buildSortKeys(int column) const;
    void refilter();
    void dropSortKeys() { m_sortKeys.clear(); }

    mutable std::vector<SortKey> m_sortKeys;
    mutable int m_sortKeyColumn = -1;
    QHash<int, GridColumn> m_columns;
    QHash<int, QString> m_filters;
    QString m_search;
    bool m_readOnly = true;
    bool m_fromQuery = false;
};

} // namespace tvx
