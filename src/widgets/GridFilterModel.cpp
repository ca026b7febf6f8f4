#include "GridFilterModel.h"

#include "DisplayFormat.h"
#include "GridCells.h"
#include "GridWireRows.h"
#include "foundation/db/Field.h"
#include "foundation/db/Query.h"
#include "foundation/db/QueryModel.h"
#include "foundation/db/RowStore.h"

#include <QBrush>
#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QPalette>

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <numeric>

namespace tvx {
namespace {

const QString kDefaultDateFormat = QStringLiteral("dd/MM/yyyy");

// A text sort key: the bytes (lower-cased on the fly when they are the
// cell's own ASCII bytes) and eight of them after the prefix all keys
// share, packed so that most comparisons are one integer comparison.
struct TextRef {
    const char* data;
    unsigned length;
    bool lower;
};

char keyByte(const TextRef& t, size_t i)
{
    const char c = t.data[i];
    return t.lower && c >= 'A' && c <= 'Z' ? char(c + 32) : c;
}

int compareText(const TextRef& a, const TextRef& b, size_t from)
{
    const size_t n = std::min(a.length, b.length);
    for (size_t i = from; i < n; ++i) {
        const auto x = static_cast<unsigned char>(keyByte(a, i));
        const auto y = static_cast<unsigned char>(keyByte(b, i));
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.length == b.length ? 0 : (a.length < b.length ? -1 : 1);
}

} // namespace

// Reads cells of the source for keys, filters and sums: the wire text of a
// query's cells where it can, the values otherwise.
class GridFilterModel::Cells {
public:
    explicit Cells(const GridFilterModel& model)
        : m_model(model), m_src(model.sourceModel()),
          m_query(model.m_fromQuery ? static_cast<QueryModel*>(m_src)->query() : nullptr)
    {
    }

    const Query* query() const { return m_query; }

    ColumnPlan plan(int col) const
    {
        if (!m_query || col >= m_query->fieldCount())
            return ColumnPlan{};
        return PlanColumn(m_query->field(col), m_model.m_columns.value(col));
    }

    bool wire(int row, int col, const char** data, unsigned long* length) const
    {
        return m_query && m_query->storedCell(row, col, data, length);
    }

    QVariant value(int row, int col) const { return m_src->data(m_src->index(row, col), Qt::EditRole); }

    // A cell as a number for a footer sum: its wire text read as a number,
    // or its value's text (0 when that is no number).
    double number(int row, int col, FieldKind kind, bool bits) const
    {
        const char* data = nullptr;
        unsigned long length = 0;
        double d = 0;
        if (!bits && wire(row, col, &data, &length) && NumberOfWire(kind, data, length, d))
            return d;
        bool ok = false;
        d = value(row, col).toString().toDouble(&ok);
        return ok ? d : 0.0;
    }

    bool matches(int row, int col, const ColumnPlan& plan, const TextMatcher& matcher,
                 std::string& buf) const
    {
        const char* data = nullptr;
        unsigned long length = 0;
        const bool wired = plan.form != ShownForm::Slow && wire(row, col, &data, &length);
        return matchesCell(row, col, plan, matcher, wired, data, length, buf);
    }

    // A cell against a filter: its wire text where that gives the shown
    // text, its value otherwise.
    bool matchesCell(int row, int col, const ColumnPlan& plan, const TextMatcher& matcher,
                     bool wired, const char* data, unsigned long length, std::string& buf) const
    {
        if (wired) {
            const TextMatcher::Result r = MatchWireCell(plan, matcher, data, length, buf);
            if (r != TextMatcher::Undecided)
                return r == TextMatcher::Yes;
        }
        return matcher.matchText(m_model.displayText(m_src->index(row, col)));
    }

    QString shown(int row, int col, const ColumnPlan& plan, std::string& buf) const
    {
        const char* data = nullptr;
        unsigned long length = 0;
        if (plan.form != ShownForm::Slow && wire(row, col, &data, &length) &&
            ShownFromWire(plan, data, length, buf))
            return QString::fromUtf8(buf.data(), qsizetype(buf.size()));
        return m_model.displayText(m_src->index(row, col));
    }

private:
    const GridFilterModel& m_model;
    QAbstractItemModel* m_src;
    const Query* m_query;
};

GridFilterModel::GridFilterModel(QObject* parent) : QAbstractProxyModel(parent) {}

int GridFilterModel::sourceRows() const { return sourceModel() ? sourceModel()->rowCount() : 0; }

void GridFilterModel::columnChanged(int col)
{
    const int rows = rowCount();
    if (rows > 0 && col < columnCount())
        emit dataChanged(index(0, col), index(rows - 1, col));
    emit headerDataChanged(Qt::Horizontal, col, col);
}

void GridFilterModel::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

// --- the permutation ------------------------------------------------------

void GridFilterModel::rebuildAll()
{
    m_sums.clear();
    // Columns gone (a query closed or replaced): their sort and grouping go too.
    if (m_sortColumn >= columnCount())
        m_sortColumn = -1;
    if (m_groupColumn >= columnCount()) {
        m_groupColumn = -1;
        m_collapsed.clear();
    }
    m_order.resize(size_t(sourceRows()));
    std::iota(m_order.begin(), m_order.end(), 0);
    if (m_sortColumn >= 0 && m_sortColumn < columnCount())
        sortPermutation();
    computePass();
    buildRows();
}

// Orders m_order by the sort column, stable against the order it had: keys
// are made once (NULL, numbers and times, texts apart), then sorted.
void GridFilterModel::sortPermutation()
{
    const Cells cells(*this);
    const int col = m_sortColumn;
    const FieldKind kind = cells.query() && col < cells.query()->fieldCount()
                               ? cells.query()->field(col).kind
                               : FieldKind::Bytes;
    // One rank byte and one 8-byte key per source row, read in source order
    // (the order the rows lie in memory): numbers as order-keeping bits of
    // the double, texts as eight bytes after the prefix they all share. A
    // stable sort of the permutation then compares keys and, only when two
    // texts tie on them, the texts.
    const int n = int(m_order.size());
    std::vector<unsigned char> ranks(size_t(n), 0);
    std::vector<quint64> keys(size_t(n), 0);
    std::unordered_map<int, std::string> folded; // texts that needed their value
    SortKey key;
    bool anyText = false;
    for (int row = 0; row < n; ++row) {
        const char* data = nullptr;
        unsigned long length = 0;
        const bool fromWire = cells.wire(row, col, &data, &length) &&
                              SortKeyOfWire(kind, data, length, key, false);
        if (!fromWire)
            key = SortKeyOfValue(cells.value(row, col));
        ranks[size_t(row)] = static_cast<unsigned char>(key.rank);
        if (key.rank == 1) {
            const double d = key.number == 0 ? 0.0 : key.number;
            quint64 bits;
            std::memcpy(&bits, &d, sizeof bits);
            keys[size_t(row)] = (bits >> 63) ? ~bits : bits | (quint64(1) << 63);
        } else if (key.rank == 2) {
            anyText = true;
            if (!fromWire)
                folded.emplace(row, std::move(key.text));
        }
    }
    auto textOf = [&](int row) {
        const auto it = folded.find(row);
        if (it != folded.end())
            return TextRef{it->second.data(), unsigned(it->second.size()), false};
        const char* data = nullptr;
        unsigned long length = 0;
        cells.wire(row, col, &data, &length);
        return TextRef{data, unsigned(length), true};
    };
    size_t common = 0;
    if (anyText) {
        // The prefix all texts share tells nothing; the key starts after it.
        bool first = true;
        TextRef firstText{nullptr, 0, false};
        for (int row = 0; row < n; ++row) {
            if (ranks[size_t(row)] != 2)
                continue;
            const TextRef t = textOf(row);
            if (first) {
                firstText = t;
                common = t.length;
                first = false;
                continue;
            }
            size_t k = 0;
            const size_t limit = std::min<size_t>(common, t.length);
            while (k < limit && keyByte(firstText, k) == keyByte(t, k))
                ++k;
            common = k;
            if (common == 0)
                break;
        }
        for (int row = 0; row < n; ++row) {
            if (ranks[size_t(row)] != 2)
                continue;
            const TextRef t = textOf(row);
            quint64 p = 0;
            for (size_t k = 0; k < 8; ++k) {
                const size_t at = common + k;
                p = (p << 8) | (at < t.length ? static_cast<unsigned char>(keyByte(t, at)) : 0u);
            }
            keys[size_t(row)] = p;
        }
    }
    auto less = [&](int a, int b) {
        const unsigned char ra = ranks[size_t(a)];
        const unsigned char rb = ranks[size_t(b)];
        if (ra != rb)
            return ra < rb;
        const quint64 ka = keys[size_t(a)];
        const quint64 kb = keys[size_t(b)];
        if (ka != kb)
            return ka < kb;
        return ra == 2 && compareText(textOf(a), textOf(b), common) < 0;
    };
    if (m_sortOrder == Qt::AscendingOrder)
        std::stable_sort(m_order.begin(), m_order.end(), less);
    else
        std::stable_sort(m_order.begin(), m_order.end(), [&](int a, int b) { return less(b, a); });
}

void GridFilterModel::computePass()
{
    m_sums.clear();
    const Cells cells(*this);
    const int cols = columnCount();
    std::vector<ColumnTest> filters;
    for (auto it = m_filters.cbegin(); it != m_filters.cend(); ++it) {
        if (it.key() >= cols)
            continue;
        const bool whole = it.value().startsWith(u'=');
        filters.push_back({it.key(), cells.plan(it.key()),
                           TextMatcher(whole ? it.value().mid(1) : it.value(), whole)});
    }
    if (filters.empty() && m_search.isEmpty()) {
        m_filtered = false;
        m_pass.clear();
        return;
    }
    std::vector<ColumnPlan> plans;
    for (int col = 0; col < cols; ++col)
        plans.push_back(cells.plan(col));
    const TextMatcher search(m_search, false);
    const int n = sourceRows();
    m_pass.assign(size_t(n), 0);
    std::vector<SumColumn> sums;
    if (cells.query()) {
        for (auto it = m_columns.cbegin(); it != m_columns.cend(); ++it) {
            if (it->footer == FooterKind::Sum && it.key() < cols) {
                const FieldInfo& f = cells.query()->field(it.key());
                sums.push_back({it.key(), f.kind, f.mysqlType == 16});
            }
        }
    }
    std::vector<long double> total(sums.size(), 0);
    // The wire text decides most rows, on every core; the rows it leaves
    // open are decided here from their values.
    if (cells.query()) {
        std::vector<SumPart> parts;
        DecideRowsByWire(cells.query(), filters, plans, m_search.isEmpty() ? nullptr : &search, sums,
                         m_pass, parts);
        for (const SumPart& part : parts) {
            for (size_t k = 0; k < sums.size(); ++k)
                total[k] += part.sums[k];
            for (const auto& [row, k] : part.byValue)
                total[size_t(k)] += cells.number(row, sums[size_t(k)].col, sums[size_t(k)].kind, true);
        }
    } else {
        std::fill(m_pass.begin(), m_pass.end(), char(TextMatcher::Undecided));
    }
    std::string buf;
    for (int row = 0; row < n; ++row) {
        if (m_pass[size_t(row)] != TextMatcher::Undecided)
            continue;
        bool pass = true;
        for (const ColumnTest& f : filters) {
            if (!cells.matches(row, f.col, f.plan, f.matcher, buf)) {
                pass = false;
                break;
            }
        }
        if (pass && !m_search.isEmpty()) {
            pass = false;
            for (int col = 0; col < cols && !pass; ++col)
                pass = plans[size_t(col)].form != ShownForm::Empty &&
                       cells.matches(row, col, plans[size_t(col)], search, buf);
        }
        m_pass[size_t(row)] = pass;
        for (size_t k = 0; pass && k < sums.size(); ++k)
            total[k] += cells.number(row, sums[k].col, sums[k].kind, sums[k].bits);
    }
    m_filtered = true;
    for (size_t k = 0; k < sums.size(); ++k)
        m_sums.insert(sums[k].col, total[k]);
}

void GridFilterModel::buildRows()
{
    m_inverseValid = false;
    m_groups.clear();
    m_groupRowAt.clear();
    if (!m_filtered && m_groupColumn < 0) {
        m_useRows = false;
        m_rows.clear();
        m_rows.shrink_to_fit();
        return;
    }
    m_useRows = true;
    if (m_groupColumn >= 0 && m_groupColumn < columnCount()) {
        buildGroups();
        return;
    }
    std::vector<int> rows;
    rows.reserve(m_filtered ? m_order.size() / 4 : m_order.size());
    for (int row : m_order) {
        if (!m_filtered || m_pass[size_t(row)])
            rows.push_back(row);
    }
    m_rows = std::move(rows);
}

// Groups by the shown value of the group column (a check-box column by its
// value), groups ordered by their values, rows within a group in the order
// they are shown. Each row's group is noted first; the shown rows are then
// laid out group by group, every row straight into its place.
void GridFilterModel::buildGroups()
{
    const Cells cells(*this);
    const int col = m_groupColumn;
    const ColumnPlan plan = cells.plan(col);
    const bool check = m_columns.value(col).check;
    QHash<QString, int> byValue;
    std::vector<SortKey> keys;
    std::string buf;
    std::vector<int> groupOf; // per shown row, in shown order
    groupOf.reserve(m_filtered ? m_order.size() / 4 : m_order.size());
    for (int row : m_order) {
        if (m_filtered && !m_pass[size_t(row)])
            continue;
        const QString value = check ? FieldText(cells.value(row, col)) : cells.shown(row, col, plan, buf);
        auto it = byValue.find(value);
        if (it == byValue.end()) {
            it = byValue.insert(value, int(m_groups.size()));
            Group g;
            g.value = value;
            g.expanded = !m_collapsed.contains(value);
            m_groups.push_back(std::move(g));
            keys.push_back(SortKeyOfValue(cells.value(row, col)));
        }
        ++m_groups[size_t(*it)].count;
        groupOf.push_back(*it);
    }
    std::vector<int> order(m_groups.size());
    std::iota(order.begin(), order.end(), 0);
    const bool descending = m_sortColumn == col && m_sortOrder == Qt::DescendingOrder;
    auto less = [&](int a, int b) {
        const SortKey& x = keys[size_t(a)];
        const SortKey& y = keys[size_t(b)];
        if (x.rank != y.rank)
            return x.rank < y.rank;
        if (x.rank == 1)
            return x.number < y.number;
        return x.text < y.text;
    };
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return descending ? less(b, a) : less(a, b); });
    // Where the next row of each group (by its first-seen number) goes;
    // rows of a collapsed group have no place.
    std::vector<size_t> next(m_groups.size(), 0);
    std::vector<char> expanded(m_groups.size(), 0);
    std::vector<Group> sorted;
    sorted.reserve(m_groups.size());
    size_t at = 0;
    for (int g : order) {
        const Group& group = m_groups[size_t(g)];
        m_groupRowAt.push_back(int(at));
        next[size_t(g)] = at + 1;
        expanded[size_t(g)] = group.expanded;
        at += 1 + (group.expanded ? size_t(group.count) : 0);
        sorted.push_back(std::move(m_groups[size_t(g)]));
    }
    m_groups = std::move(sorted);
    m_rows.clear();
    m_rows.resize(at);
    const QString title = headerData(col, Qt::Horizontal).toString();
    for (size_t g = 0; g < m_groups.size(); ++g) {
        Group& group = m_groups[g];
        group.caption = QStringLiteral("%1: %2 (%3)")
                            .arg(title, group.value.isEmpty() ? QStringLiteral("(kosong)") : group.value)
                            .arg(group.count);
        m_rows[size_t(m_groupRowAt[g])] = -int(g) - 1;
    }
    size_t k = 0;
    for (int row : m_order) {
        if (m_filtered && !m_pass[size_t(row)])
            continue;
        const size_t g = size_t(groupOf[k++]);
        if (expanded[g])
            m_rows[next[g]++] = row;
    }
}

void GridFilterModel::ensureInverse() const
{
    if (m_inverseValid)
        return;
    m_inverse.assign(size_t(sourceRows()), -1);
    const int n = rowCount();
    for (int p = 0; p < n; ++p) {
        const int row = rowAt(p);
        if (row >= 0 && size_t(row) < m_inverse.size())
            m_inverse[size_t(row)] = p;
    }
    m_inverseValid = true;
}

// Runs a change of the shown rows as one layout change: indexes held by
// the views (current row, selection) follow their source rows, or their
// group, and are dropped when their row is no longer shown.
void GridFilterModel::relayout(const std::function<void()>& change)
{
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList from = persistentIndexList();
    std::vector<std::pair<int, QString>> keys;
    keys.reserve(size_t(from.size()));
    for (const QModelIndex& i : from) {
        const int row = i.row() < rowCount() ? rowAt(i.row()) : -1;
        keys.push_back({row, row < 0 && i.row() < rowCount() && -row - 1 < int(m_groups.size())
                                 ? m_groups[size_t(-row - 1)].value
                                 : QString()});
    }
    // The change maps every row anew: the old inverse goes first, so that
    // it and the change's working memory are never held together.
    m_inverse.clear();
    m_inverse.shrink_to_fit();
    m_inverseValid = false;
    change();
    // A few rows held (the current row, a selection) are looked for among
    // the shown rows; the inverse map is made only for many, or when asked.
    std::vector<int> wanted;
    for (const auto& [row, group] : keys) {
        if (row >= 0 && std::find(wanted.begin(), wanted.end(), row) == wanted.end())
            wanted.push_back(row);
    }
    constexpr size_t kFewRows = 4;
    std::vector<int> found(wanted.size(), -1);
    if (wanted.size() > kFewRows) {
        ensureInverse();
    } else if (!wanted.empty()) {
        const int n = rowCount();
        size_t left = wanted.size();
        for (int p = 0; p < n && left > 0; ++p) {
            const int row = rowAt(p);
            for (size_t w = 0; w < wanted.size(); ++w) {
                if (wanted[w] == row && found[w] < 0) {
                    found[w] = p;
                    --left;
                }
            }
        }
    }
    QModelIndexList to;
    to.reserve(from.size());
    for (qsizetype k = 0; k < from.size(); ++k) {
        const auto& [row, group] = keys[size_t(k)];
        int shown = -1;
        if (row >= 0 && m_inverseValid) {
            shown = size_t(row) < m_inverse.size() ? m_inverse[size_t(row)] : -1;
        } else if (row >= 0) {
            shown = found[size_t(std::find(wanted.begin(), wanted.end(), row) - wanted.begin())];
        } else {
            for (size_t g = 0; g < m_groups.size() && shown < 0; ++g) {
                if (m_groups[g].value == group)
                    shown = m_groupRowAt[g];
            }
        }
        to << (shown >= 0 ? index(shown, from[k].column()) : QModelIndex());
    }
    changePersistentIndexList(from, to);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void GridFilterModel::sort(int column, Qt::SortOrder order)
{
    if (!sourceModel())
        return;
    relayout([&] {
        m_sortColumn = column;
        m_sortOrder = order;
        if (column < 0) {
            std::iota(m_order.begin(), m_order.end(), 0);
        } else {
            sortPermutation();
        }
        buildRows();
    });
}

// The rows are mapped anew in one layout change; the sorted permutation
// stays, so clearing a filter needs no sort.
void GridFilterModel::refilter()
{
    if (!sourceModel())
        return;
    relayout([this] {
        computePass();
        buildRows();
    });
}

void GridFilterModel::setColumnFilter(int col, const QString& text)
{
    if (m_filters.value(col) == text)
        return;
    if (text.isEmpty())
        m_filters.remove(col);
    else
        m_filters.insert(col, text);
    refilter();
    emit columnFilterChanged(col, text);
    emit filtersApplied();
}

void GridFilterModel::setSearchText(const QString& text)
{
    if (m_search == text)
        return;
    m_search = text;
    refilter();
    emit filtersApplied();
}

void GridFilterModel::clearFilters()
{
    const QList<int> cols = m_filters.keys();
    m_filters.clear();
    m_search.clear();
    refilter();
    for (int col : cols)
        emit columnFilterChanged(col, QString());
    emit filtersApplied();
}

// --- grouping -------------------------------------------------------------

void GridFilterModel::setGroupColumn(int col)
{
    if (col == m_groupColumn)
        return;
    m_groupColumn = col;
    m_collapsed.clear();
    if (sourceModel())
        relayout([this] { buildRows(); });
    emit groupingChanged();
    emit filtersApplied();
}

bool GridFilterModel::isGroupRow(int row) const
{
    return m_useRows && row >= 0 && row < rowCount() && m_rows[size_t(row)] < 0;
}

bool GridFilterModel::isGroupExpanded(int row) const
{
    return isGroupRow(row) && m_groups[size_t(-m_rows[size_t(row)] - 1)].expanded;
}

void GridFilterModel::setGroupExpanded(int row, bool expanded)
{
    if (!isGroupRow(row) || isGroupExpanded(row) == expanded)
        return;
    const QString value = m_groups[size_t(-m_rows[size_t(row)] - 1)].value;
    if (expanded)
        m_collapsed.remove(value);
    else
        m_collapsed.insert(value);
    relayout([this] { buildRows(); });
}

void GridFilterModel::expandAllGroups(bool expanded)
{
    if (m_groupColumn < 0)
        return;
    m_collapsed.clear();
    if (!expanded) {
        for (const Group& g : m_groups)
            m_collapsed.insert(g.value);
    }
    relayout([this] { buildRows(); });
}

// --- counts and sums --------------------------------------------------------

int GridFilterModel::dataRowCount() const
{
    if (!m_useRows)
        return int(m_order.size());
    if (m_groupColumn < 0)
        return int(m_rows.size());
    size_t n = 0;
    for (const Group& g : m_groups)
        n += size_t(g.count);
    return int(n);
}

// In long double, so that amounts of a million rows keep their cents. The
// rows are read in source order (the order they lie in memory, whatever
// the sort), in chunks over the cores; cells that need their value are
// added here after.
long double GridFilterModel::columnSum(int col) const
{
    if (!sourceModel() || col < 0 || col >= columnCount())
        return 0;
    if (m_filtered) {
        const auto it = m_sums.constFind(col);
        if (it != m_sums.cend())
            return *it; // summed while the filters were applied
    }
    const Cells cells(*this);
    const int n = sourceRows();
    auto shown = [this](int row) { return !m_filtered || m_pass[size_t(row)]; };
    auto valueOf = [&](int row) { return cells.number(row, col, FieldKind::Bytes, true); };
    long double sum = 0;
    if (!cells.query()) {
        for (int row = 0; row < n; ++row) {
            if (shown(row))
                sum += valueOf(row);
        }
        return sum;
    }
    const FieldKind kind = cells.query()->field(col).kind;
    const bool bits = cells.query()->field(col).mysqlType == 16;
    constexpr int kChunk = 65536;
    const int chunks = (n + kChunk - 1) / kChunk;
    std::vector<long double> partial(size_t(chunks), 0);
    std::vector<std::vector<int>> byValue(static_cast<size_t>(chunks));
    const RowStore* store = cells.query()->plainRows();
    RunOnCores(chunks, [] { return 0; }, [&](int chunk, int&) {
        long double part = 0;
        const int end = std::min(n, (chunk + 1) * kChunk);
        // The bytes of the next shown rows are asked for ahead: the rows
        // wanted may lie far apart.
        int ahead = chunk * kChunk;
        int asked = 0;
        for (int row = chunk * kChunk; row < end; ++row) {
            if (!shown(row))
                continue;
            if (store) {
                if (ahead <= row) {
                    ahead = row + 1;
                    asked = 0;
                } else {
                    --asked;
                }
                for (; asked < 8 && ahead < end; ++ahead) {
                    if (shown(ahead)) {
                        __builtin_prefetch(store->rowBytes(ahead));
                        ++asked;
                    }
                }
            }
            const char* data = nullptr;
            unsigned long length = 0;
            double d = 0;
            if (!bits && cells.wire(row, col, &data, &length) && NumberOfWire(kind, data, length, d))
                part += d;
            else
                byValue[size_t(chunk)].push_back(row);
        }
        partial[size_t(chunk)] = part;
    });
    for (int chunk = 0; chunk < chunks; ++chunk) {
        sum += partial[size_t(chunk)];
        for (int row : byValue[size_t(chunk)])
            sum += valueOf(row);
    }
    return sum;
}

// --- the model ------------------------------------------------------------

QString GridFilterModel::displayText(const QModelIndex& sourceIndex) const
{
    const auto it = m_columns.constFind(sourceIndex.column());
    if (it != m_columns.cend() && it->check)
        return QString();
    const QVariant raw = sourceModel()->data(sourceIndex, Qt::EditRole);
    if (it != m_columns.cend() && !it->format.isEmpty())
        return FormatDisplayValue(raw, it->format);
    // Dates show in the program's display format unless the screen says
    // otherwise; a date-time shows its time when it has one.
    if (raw.typeId() == QMetaType::QDate)
        return FormatDisplayValue(raw, kDefaultDateFormat);
    if (raw.typeId() == QMetaType::QDateTime)
        return FormatDisplayValue(raw, raw.toDateTime().time() == QTime(0, 0)
                                           ? kDefaultDateFormat
                                           : kDefaultDateFormat + QStringLiteral(" HH:mm:ss"));
    // A query model shows its value's text: no second read of the cell.
    if (m_fromQuery)
        return FieldText(raw);
    return sourceModel()->data(sourceIndex, Qt::DisplayRole).toString();
}

bool GridFilterModel::isChecked(int col, const QVariant& value) const
{
    const GridColumn c = m_columns.value(col);
    if (value.isNull() || !value.isValid())
        return false;
    if (value.toString() == c.checkedValue.toString())
        return true;
    const QString t = value.toString().trimmed().toUpper();
    return t == u"1" || t == u"Y" || t == u"T" || t == u"TRUE" || t == u"YA";
}

QModelIndex GridFilterModel::index(int row, int column, const QModelIndex& parent) const
{
    if (parent.isValid() || row < 0 || column < 0 || row >= rowCount() || column >= columnCount())
        return QModelIndex();
    return createIndex(row, column);
}

QModelIndex GridFilterModel::parent(const QModelIndex&) const { return QModelIndex(); }

QModelIndex GridFilterModel::sibling(int row, int column, const QModelIndex& idx) const
{
    return idx.isValid() ? index(row, column) : QModelIndex();
}

int GridFilterModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid() || !sourceModel())
        return 0;
    return int(m_useRows ? m_rows.size() : m_order.size());
}

int GridFilterModel::columnCount(const QModelIndex& parent) const
{
    if (parent.isValid() || !sourceModel())
        return 0;
    return sourceModel()->columnCount();
}

bool GridFilterModel::hasChildren(const QModelIndex& parent) const
{
    return !parent.isValid() && rowCount() > 0 && columnCount() > 0;
}

QModelIndex GridFilterModel::mapToSource(const QModelIndex& proxyIndex) const
{
    if (!proxyIndex.isValid() || !sourceModel() || proxyIndex.model() != this ||
        proxyIndex.row() >= rowCount())
        return QModelIndex();
    const int row = rowAt(proxyIndex.row());
    return row < 0 ? QModelIndex() : sourceModel()->index(row, proxyIndex.column());
}

QModelIndex GridFilterModel::mapFromSource(const QModelIndex& sourceIndex) const
{
    if (!sourceIndex.isValid() || !sourceModel() || sourceIndex.model() != sourceModel())
        return QModelIndex();
    if (!m_useRows) {
        if (m_sortColumn < 0)
            return index(sourceIndex.row(), sourceIndex.column());
    }
    ensureInverse();
    const int row = sourceIndex.row();
    if (row < 0 || size_t(row) >= m_inverse.size() || m_inverse[size_t(row)] < 0)
        return QModelIndex();
    return index(m_inverse[size_t(row)], sourceIndex.column());
}

QVariant GridFilterModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    if (isGroupRow(index.row())) {
        const Group& g = m_groups[size_t(-m_rows[size_t(index.row())] - 1)];
        switch (role) {
        case GroupRowRole:
            return true;
        case GroupCaptionRole:
            return g.caption;
        case Qt::DisplayRole:
            return QString();
        case Qt::FontRole: {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        case Qt::BackgroundRole:
            return QBrush(QPalette().color(QPalette::Midlight));
        default:
            return {};
        }
    }
    if (role == GroupRowRole)
        return false;
    const QModelIndex source = mapToSource(index);
    if (!source.isValid())
        return {};
    if (role == Qt::DisplayRole)
        return displayText(source);
    if (role == Qt::BackgroundRole) {
        // A cell changed and not yet saved or rolled back is marked: its
        // value differs from the one the server gave (a new row's from NULL).
        const QVariant now = sourceModel()->data(source, QueryModel::ValueRole);
        if (now != sourceModel()->data(source, QueryModel::OldValueRole))
            return QColor(255, 236, 150);
    }
    const auto it = m_columns.constFind(index.column());
    if (it != m_columns.cend()) {
        const QModelIndex src = mapToSource(index);
        switch (role) {
        case Qt::CheckStateRole:
            if (it->check)
                return isChecked(index.column(), sourceModel()->data(src, Qt::EditRole))
                           ? Qt::Checked
                           : Qt::Unchecked;
            break;
        case Qt::TextAlignmentRole:
            if (it->check)
                return int(Qt::AlignCenter);
            if (IsNumericFormat(it->format))
                return int(Qt::AlignRight | Qt::AlignVCenter);
            break;
        default:
            break;
        }
    }
    return QAbstractProxyModel::data(index, role);
}

bool GridFilterModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (m_readOnly || !index.isValid() || isGroupRow(index.row()))
        return false;
    const GridColumn c = m_columns.value(index.column());
    if (role == Qt::CheckStateRole && c.check) {
        const bool on = value.toInt() == Qt::Checked;
        return QAbstractProxyModel::setData(index, on ? c.checkedValue : c.uncheckedValue,
                                            Qt::EditRole);
    }
    return QAbstractProxyModel::setData(index, value, role);
}

Qt::ItemFlags GridFilterModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    if (isGroupRow(index.row()))
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    Qt::ItemFlags f = QAbstractProxyModel::flags(index);
    const GridColumn c = m_columns.value(index.column());
    if (m_readOnly) {
        f &= ~Qt::ItemIsEditable;
    } else if (c.check) {
        f |= Qt::ItemIsUserCheckable;
        f &= ~Qt::ItemIsEditable;
    }
    return f;
}

QVariant GridFilterModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (!sourceModel())
        return {};
    if (orientation == Qt::Horizontal) {
        if (role == Qt::DisplayRole) {
            const QString title = m_columns.value(section).title;
            if (!title.isEmpty())
                return title;
        }
        return sourceModel()->headerData(section, orientation, role);
    }
    // Row numbers count the shown rows; group rows have none.
    if (role != Qt::DisplayRole || section < 0 || section >= rowCount())
        return {};
    if (m_groupRowAt.empty())
        return section + 1;
    if (isGroupRow(section))
        return QString();
    const auto before = std::upper_bound(m_groupRowAt.begin(), m_groupRowAt.end(), section);
    return section - int(before - m_groupRowAt.begin()) + 1;
}

// --- following the source ---------------------------------------------------

void GridFilterModel::sourceReset()
{
    rebuildAll();
    endResetModel();
}

// Rows read later (a query fetching on demand, a new row) come at the end;
// rows put anywhere else map everything anew.
void GridFilterModel::sourceRowsInserted(int first, int last)
{
    const int before = int(m_order.size());
    if (first != before || m_groupColumn >= 0) {
        relayout([this] { rebuildAll(); });
        return;
    }
    std::vector<int> added;
    for (int row = first; row <= last; ++row)
        added.push_back(row);
    if (m_filtered) {
        // The new rows are tested like the others.
        const std::vector<char> kept = m_pass;
        computePass();
        std::copy(kept.begin(), kept.end(), m_pass.begin());
        m_sums.clear();
        std::vector<int> shown;
        for (int row : added) {
            if (m_pass[size_t(row)])
                shown.push_back(row);
        }
        added.swap(shown);
    }
    const int at = rowCount();
    if (added.empty()) {
        for (int row = first; row <= last; ++row)
            m_order.push_back(row);
        m_inverseValid = false;
        return;
    }
    beginInsertRows(QModelIndex(), at, at + int(added.size()) - 1);
    for (int row = first; row <= last; ++row)
        m_order.push_back(row);
    if (m_useRows)
        m_rows.insert(m_rows.end(), added.begin(), added.end());
    m_inverseValid = false;
    endInsertRows();
}

void GridFilterModel::sourceRowsAboutToBeRemoved(int first, int last)
{
    m_removing = 2;
    if (first == last && m_groupColumn < 0) {
        ensureInverse();
        m_removedShownRow = size_t(first) < m_inverse.size() ? m_inverse[size_t(first)] : -1;
        m_removing = 1;
        if (m_removedShownRow >= 0)
            beginRemoveRows(QModelIndex(), m_removedShownRow, m_removedShownRow);
        return;
    }
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    m_layoutFrom = persistentIndexList();
    m_layoutSource.clear();
    for (const QModelIndex& i : m_layoutFrom)
        m_layoutSource.push_back({i.row() < rowCount() ? rowAt(i.row()) : -1, i.column()});
}

void GridFilterModel::sourceRowsRemoved(int first, int last)
{
    const int k = last - first + 1;
    auto shift = [&](std::vector<int>& rows) {
        std::vector<int> out;
        out.reserve(rows.size());
        for (int row : rows) {
            if (row < 0 || row < first)
                out.push_back(row);
            else if (row > last)
                out.push_back(row - k);
        }
        rows.swap(out);
    };
    shift(m_order);
    m_sums.clear();
    if (m_filtered)
        m_pass.erase(m_pass.begin() + first, m_pass.begin() + last + 1);
    m_inverseValid = false;
    if (m_removing == 1) {
        if (m_useRows)
            shift(m_rows);
        if (m_removedShownRow >= 0)
            endRemoveRows();
        m_removing = 0;
        return;
    }
    buildRows();
    ensureInverse();
    QModelIndexList to;
    for (const auto& [row, col] : m_layoutSource) {
        const int moved = row < first ? row : (row > last ? row - k : -1);
        const int shown = moved >= 0 && size_t(moved) < m_inverse.size() ? m_inverse[size_t(moved)] : -1;
        to << (shown >= 0 ? index(shown, col) : QModelIndex());
    }
    changePersistentIndexList(m_layoutFrom, to);
    m_layoutFrom.clear();
    m_layoutSource.clear();
    m_removing = 0;
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void GridFilterModel::sourceDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                                        const QList<int>& roles)
{
    m_sums.clear();
    if (rowCount() == 0)
        return;
    if (topLeft.row() == bottomRight.row()) {
        const QModelIndex left = mapFromSource(topLeft);
        if (left.isValid())
            emit dataChanged(left, index(left.row(), bottomRight.column()), roles);
        return;
    }
    emit dataChanged(index(0, topLeft.column()), index(rowCount() - 1, bottomRight.column()), roles);
}

void GridFilterModel::setSourceModel(QAbstractItemModel* model)
{
    beginResetModel();
    if (sourceModel())
        disconnect(sourceModel(), nullptr, this, nullptr);
    m_fromQuery = qobject_cast<QueryModel*>(model) != nullptr;
    QAbstractProxyModel::setSourceModel(model);
    if (model) {
        connect(model, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); });
        connect(model, &QAbstractItemModel::modelReset, this, &GridFilterModel::sourceReset);
        connect(model, &QAbstractItemModel::rowsInserted, this,
                [this](const QModelIndex&, int first, int last) { sourceRowsInserted(first, last); });
        connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this,
                [this](const QModelIndex&, int first, int last) {
                    sourceRowsAboutToBeRemoved(first, last);
                });
        connect(model, &QAbstractItemModel::rowsRemoved, this,
                [this](const QModelIndex&, int first, int last) { sourceRowsRemoved(first, last); });
        connect(model, &QAbstractItemModel::dataChanged, this, &GridFilterModel::sourceDataChanged);
        connect(model, &QAbstractItemModel::headerDataChanged, this, &QAbstractItemModel::headerDataChanged);
        connect(model, &QAbstractItemModel::layoutAboutToBeChanged, this, [this] { beginResetModel(); });
        connect(model, &QAbstractItemModel::layoutChanged, this, &GridFilterModel::sourceReset);
        connect(model, &QAbstractItemModel::columnsAboutToBeInserted, this, [this] { beginResetModel(); });
        connect(model, &QAbstractItemModel::columnsInserted, this, &GridFilterModel::sourceReset);
        connect(model, &QAbstractItemModel::columnsAboutToBeRemoved, this, [this] { beginResetModel(); });
        connect(model, &QAbstractItemModel::columnsRemoved, this, &GridFilterModel::sourceReset);
    }
    rebuildAll();
    endResetModel();
}

// A filter beginning with "=" (a value picked from a column's list) wants
// exactly that text; any other filter is a part of the shown text.
bool MatchesColumnFilter(const QString& shown, const QString& filter)
{
    if (filter.startsWith(u'='))
        return shown.compare(QStringView(filter).mid(1), Qt::CaseInsensitive) == 0;
    return shown.contains(filter, Qt::CaseInsensitive);
}

} // namespace tvx
