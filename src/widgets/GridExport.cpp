#include "GridExport.h"

#include "ExportSink.h"
#include "GridFilterModel.h"
#include "foundation/db/QueryModel.h"

#include <QAbstractProxyModel>
#include <QFileInfo>
#include <QMap>
#include <QSet>
#include <QTemporaryFile>

#include <filesystem>
#include <system_error>

namespace tvx {
namespace {

constexpr int kProgressStep = 256;

// A grid's group row (a caption over a group of rows) is no data row.
bool isGroupRow(const QAbstractItemModel& model, int row)
{
    return model.data(model.index(row, 0), GridFilterModel::GroupRowRole).toBool();
}
constexpr int kExcelMaxDataRows = 1048576 - 1; // the header takes one row

// Notices when the model's rows or values change while they are written
// (a self-refreshing query may refresh while the progress dialog lets the
// event loop run); the half-written file is then dropped.
class ModelWatch {
public:
    explicit ModelWatch(const QAbstractItemModel& model)
    {
        const auto mark = [this] { changed = true; };
        m_links = {
            QObject::connect(&model, &QAbstractItemModel::modelAboutToBeReset, mark),
            QObject::connect(&model, &QAbstractItemModel::layoutAboutToBeChanged, mark),
            QObject::connect(&model, &QAbstractItemModel::rowsAboutToBeInserted, mark),
            QObject::connect(&model, &QAbstractItemModel::rowsAboutToBeRemoved, mark),
            QObject::connect(&model, &QAbstractItemModel::rowsAboutToBeMoved, mark),
            QObject::connect(&model, &QAbstractItemModel::columnsAboutToBeInserted, mark),
            QObject::connect(&model, &QAbstractItemModel::columnsAboutToBeRemoved, mark),
            QObject::connect(&model, &QAbstractItemModel::columnsAboutToBeMoved, mark),
            QObject::connect(&model, &QAbstractItemModel::dataChanged, mark),
        };
    }
    ~ModelWatch()
    {
        for (const QMetaObject::Connection& link : m_links)
            QObject::disconnect(link);
    }
    ModelWatch(const ModelWatch&) = delete;
    ModelWatch& operator=(const ModelWatch&) = delete;

    bool changed = false;

private:
    QList<QMetaObject::Connection> m_links;
};

// Whether the model (under any proxies) is a query's, whose cells tell
// their field kind.
bool tellsFieldKinds(const QAbstractItemModel& model)
{
    const QAbstractItemModel* m = &model;
    while (const auto* proxy = qobject_cast<const QAbstractProxyModel*>(m))
        m = proxy->sourceModel();
    return qobject_cast<const QueryModel*>(m) != nullptr;
}

// Replaces the target by the finished file in one step (an existing file
// stays complete until then).
QString moveInPlace(const QString& from, const QString& to)
{
    std::error_code error;
    std::filesystem::rename(std::filesystem::path(from.toStdU16String()), std::filesystem::path(to.toStdU16String()),
                            error);
    return error ? QString::fromStdString(error.message()) : QString();
}

// A clipboard cell: quoted as Excel quotes on copy when it holds a tab or
// a line break (or starts with a quote), so a paste gives the cell back.
QString tsvField(const QString& text)
{
    if (!text.contains(u'\t') && !text.contains(u'\n') && !text.contains(u'\r') && !text.startsWith(u'"'))
        return text;
    QString quoted = text;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

} // namespace

GridExport::GridExport(const QAbstractItemModel& model, QList<ExportColumn> columns)
    : m_model(model),
      m_columns(std::move(columns)),
      m_maxSheetRows(kExcelMaxDataRows)
{
}

ExportResult GridExport::writeCsv(const QString& path) const
{
    const std::unique_ptr<ExportSink> sink = MakeCsvSink();
    return writeRows(path, *sink);
}

ExportResult GridExport::writeXlsx(const QString& path) const
{
    const std::unique_ptr<ExportSink> sink = MakeXlsxSink(m_maxSheetRows);
    return writeRows(path, *sink);
}

ExportResult GridExport::writeRows(const QString& path, ExportSink& sink) const
{
    ExportResult result;
    const auto stop = [&result](ExportResult::Status status, const QString& error = QString()) {
        result.status = status;
        result.error = error;
        return result;
    };

    // The file is written beside the target, so the last step is a rename
    // on the same disk.
    const QFileInfo target(path);
    QTemporaryFile temp(target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".XXXXXX"));
    if (!temp.open())
        return stop(ExportResult::Failed, temp.errorString());
    temp.close();
    // A temporary file is private to its owner; the export gets the target's
    // permissions or those of an ordinary new file.
    temp.setPermissions(target.exists() ? target.permissions()
                                        : QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                              QFileDevice::ReadOther);
    // Declared after the temporary file: the sink lets go of it before it is removed.
    struct Abandon {
        ExportSink& sink;
        bool finished = false;
        ~Abandon()
        {
            if (!finished)
                sink.abandon();
        }
    } abandon{sink};

    const ModelWatch watch(m_model);
    const QString changed = QStringLiteral("Data grid berubah selama ekspor");
    QString error = sink.open(temp.fileName(), m_columns);
    if (!error.isEmpty())
        return stop(ExportResult::Failed, error);

    const int rows = m_model.rowCount();
    const bool kinds = tellsFieldKinds(m_model);
    int sample = 0;
    while (sample < rows && isGroupRow(m_model, sample))
        ++sample;
    std::vector<int> fieldKinds;
    for (const ExportColumn& c : m_columns)
        fieldKinds.push_back(kinds && sample < rows
                                 ? m_model.data(m_model.index(sample, c.column), QueryModel::FieldKindRole).toInt()
                                 : -1);

    std::vector<ExportCell> cells(size_t(m_columns.size()));
    for (int r = 0; r < rows; ++r) {
        if (r % kProgressStep == 0 && m_progress && !m_progress(r, rows))
            return stop(ExportResult::Cancelled);
        if (watch.changed)
            return stop(ExportResult::Failed, changed);
        if (isGroupRow(m_model, r))
            continue;
        for (qsizetype i = 0; i < m_columns.size(); ++i) {
            const QModelIndex index = m_model.index(r, m_columns[i].column);
            cells[size_t(i)] =
                ExportCellOf(m_model.data(index, Qt::EditRole), fieldKinds[size_t(i)], m_columns[i].format);
        }
        error = sink.writeRow(cells);
        if (!error.isEmpty())
            return stop(ExportResult::Failed, error);
    }
    if (m_progress && !m_progress(rows, rows))
        return stop(ExportResult::Cancelled);
    if (watch.changed)
        return stop(ExportResult::Failed, changed);

    abandon.finished = true;
    error = sink.finish();
    if (error.isEmpty())
        error = moveInPlace(temp.fileName(), target.absoluteFilePath());
    if (!error.isEmpty())
        return stop(ExportResult::Failed, error);
    temp.setAutoRemove(false);
    result.truncatedTexts = sink.truncatedTexts;
    return result;
}

QString GridExport::selectionText(const QAbstractItemModel& model, const QModelIndexList& selected,
                                  const QList<ExportColumn>& columns)
{
    QMap<int, QSet<int>> rows; // row -> its selected columns
    QSet<int> used;
    for (const QModelIndex& index : selected) {
        if (index.model() != &model || isGroupRow(model, index.row()))
            continue;
        rows[index.row()].insert(index.column());
        used.insert(index.column());
    }
    QStringList lines;
    for (auto row = rows.cbegin(); row != rows.cend(); ++row) {
        QStringList fields;
        for (const ExportColumn& c : columns) {
            if (!used.contains(c.column))
                continue;
            if (!row->contains(c.column)) {
                fields << QString();
                continue;
            }
            const QModelIndex index = model.index(row.key(), c.column);
            fields << tsvField(model.data(index, c.check ? Qt::EditRole : Qt::DisplayRole).toString());
        }
        lines << fields.join(u'\t');
    }
    return lines.join(u'\n');
}

} // namespace tvx
