/*
 * Reads grid cells either from the bytes the server sent, where the source keeps them, or through
 * the source's values. The constructor decides once whether the source is wired and whether a
 * plain row store can be read directly. number, matches and shown try the wire text first and fall
 * back to the value path when it is missing or cannot answer.
 */
#include "CellReader.h"

#include "CellText.h"
#include "foundation/db/RowSource.h"

namespace tvx {

// A source counts as wired only if it has columns and its first field is described. m_plain is
// computed from m_wired, which works because m_wired is declared before it.
CellReader::CellReader(const RowSource& source, const QHash<int, GridColumn>& columns)
    : m_source(source),
      m_columns(columns),
      m_wired(source.sourceColumnCount() > 0 && source.sourceField(0) != nullptr),
      m_plain(m_wired ? source.plainRows() : nullptr)
{
}

int CellReader::rowCount() const { return m_source.sourceRowCount(); }

int CellReader::columnCount() const { return m_source.sourceColumnCount(); }

const FieldInfo* CellReader::field(int col) const
{
    // Columns outside the source give null without reaching the source.
    return col >= 0 && col < m_source.sourceColumnCount() ? m_source.sourceField(col) : nullptr;
}

const GridColumn* CellReader::settings(int col) const
{
    const auto it = m_columns.constFind(col);
    return it == m_columns.cend() ? nullptr : &*it;
}

// value() gives a default GridColumn for a column without settings, whereas settings() gives null.
ColumnPlan CellReader::plan(int col) const { return PlanColumn(field(col), m_columns.value(col)); }

bool CellReader::storedCell(int row, int col, const char** data, unsigned long* length) const
{
    return m_source.storedCell(row, col, data, length);
}

QVariant CellReader::value(int row, int col) const { return m_source.cellValue(row, col); }

QString CellReader::displayText(int row, int col) const
{
    const GridColumn* column = settings(col);
    // Check-box columns show no text, so the value is never read for them.
    if (column && column->check)
        return QString();
    const QVariant raw = value(row, col);
    // The source's own text is built only when ShownText needs it, and it reuses the value already
    // read.
    return ShownText(column, raw, [&] { return m_source.cellText(row, col, raw); });
}

double CellReader::number(int row, int col, CellType type) const
{
    const char* data = nullptr;
    unsigned long length = 0;
    double d = 0;
    // When the wire text is absent or NumberOfWire rejects it, the value is converted instead.
    if (wire(row, col, &data, &length) && NumberOfWire(type, data, length, d))
        return d;
    return NumberOfValue(value(row, col));
}

bool CellReader::matches(int row, int col, const ColumnPlan& plan, const TextMatcher& matcher, std::string& buf) const
{
    const char* data = nullptr;
    unsigned long length = 0;
    // Slow plans skip the wire text. An Undecided wire match also falls through to the full shown
    // text.
    if (plan.form != ShownForm::Slow && wire(row, col, &data, &length)) {
        const TextMatcher::Result r = MatchWireCell(plan, matcher, data, length, buf);
        if (r != TextMatcher::Undecided)
            return r == TextMatcher::Yes;
    }
    return matcher.matchText(displayText(row, col));
}

QString CellReader::shown(int row, int col, const ColumnPlan& plan, std::string& buf) const
{
    const char* data = nullptr;
    unsigned long length = 0;
    // On success buf holds the shown text as UTF-8, decoded once here.
    if (plan.form != ShownForm::Slow && wire(row, col, &data, &length) && ShownFromWire(plan, data, length, buf))
        return QString::fromUtf8(buf.data(), qsizetype(buf.size()));
    return displayText(row, col);
}

} // namespace tvx
