#include "SupportGridColumns.h"

#include "foundation/db/Query.h"
#include "widgets/DataGrid.h"
#include "widgets/GridTableView.h"

#include <QHeaderView>

#include <algorithm>

namespace tvx {
namespace {

constexpr int kMaxColumnWidth = 250;
constexpr int kCaptionPadding = 10;
constexpr int kCellPadding = 16;
constexpr int kSampleRows = 100;

QString formatOf(FieldKind kind)
{
    switch (kind) {
    case FieldKind::Date:
        return QStringLiteral("yyyy-MM-dd");
    case FieldKind::DateTime:
        return QStringLiteral("yyyy-MM-dd HH:mm:ss");
    default:
        return QString();
    }
}

// Without rows to measure, a column is as wide as a typical value of its
// type, so an empty result keeps readable columns to type into.
QString typicalValue(const FieldInfo& field)
{
    switch (field.kind) {
    case FieldKind::Date:
        return QStringLiteral("0000-00-00");
    case FieldKind::DateTime:
        return QStringLiteral("0000-00-00 00:00:00");
    default:
        break;
    }
    // Text lengths are declared in bytes of utf8mb4, numbers in digits.
    const qint64 chars = field.isNumeric() ? field.length : field.length / 4;
    return QString(int(std::clamp<qint64>(chars, 6, 24)), u'0');
}

} // namespace

QString SupportColumnCaption(const QString& fieldName, const QString& keyList)
{
    const QString name = fieldName.toLower();
    return keyList.contains(name) ? name + QStringLiteral(" (Key)") : name;
}

// Widths follow the caption and the first rows, not every row, so that a
// large table opens quickly; a caption wider than the limit keeps its width.
void SetupSupportColumns(DataGrid& grid, const QString& keyList)
{
    const Query* query = grid.query();
    if (!query)
        return;
    GridTableView* view = grid.view();
    view->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    const QFontMetrics header = view->horizontalHeader()->fontMetrics();
    const QFontMetrics cells = view->fontMetrics();
    const int rows = std::min(grid.rowCount(), kSampleRows);
    for (int col = 0; col < query->fieldCount(); ++col) {
        const FieldInfo& field = query->field(col);
        const QString caption = SupportColumnCaption(field.name, keyList);
        grid.setColumnTitle(col, caption);
        grid.setColumnFormat(col, formatOf(field.kind));
        const QAbstractItemModel* shown = view->model();
        int content = 0;
        for (int r = 0; r < rows; ++r)
            content = std::max(content, cells.horizontalAdvance(shown->index(r, col).data().toString()) + kCellPadding);
        if (rows == 0)
            content = cells.horizontalAdvance(typicalValue(field)) + kCellPadding;
        const int least = header.horizontalAdvance(caption) + kCaptionPadding;
        grid.setColumnWidth(col, std::max(least, std::min(content, kMaxColumnWidth)));
    }
}

} // namespace tvx
