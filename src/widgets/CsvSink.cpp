#include "ExportSink.h"

#include <QFile>

namespace tvx {
namespace {

// The CSV the program writes, for other programs to read back exactly:
// - UTF-8 with a byte-order mark, which Excel on Windows needs to read the
//   file as UTF-8 rather than the ANSI code page;
// - RFC 4180: comma separated, CR LF line ends, a header row with the
//   column titles; a field is quoted (inner quotes doubled) only when it
//   holds a comma, a quote or a line break;
// - values unformatted: numbers as plain digits with "." for decimals and
//   no thousands separators, dates as yyyy-MM-dd, date-times as
//   yyyy-MM-dd HH:mm:ss, times as HH:mm:ss;
// - NULL as an empty field and empty text as "", so the two stay apart.
QString csvField(const QString& text)
{
    if (!text.isEmpty() && !text.contains(u',') && !text.contains(u'"') && !text.contains(u'\n') &&
        !text.contains(u'\r'))
        return text;
    QString quoted = text;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

QString csvText(const ExportCell& cell)
{
    switch (cell.kind) {
    case ExportCell::Empty:
        return QString();
    case ExportCell::Number:
        return cell.text;
    case ExportCell::Date:
        return cell.date.toString(QStringLiteral("yyyy-MM-dd"));
    case ExportCell::DateTime:
        return cell.date.toString(QStringLiteral("yyyy-MM-dd ")) + cell.time.toString(QStringLiteral("HH:mm:ss"));
    case ExportCell::Time:
        return cell.time.toString(QStringLiteral("HH:mm:ss"));
    case ExportCell::Text:
        return csvField(cell.text);
    }
    return QString();
}

class CsvSink final : public ExportSink {
public:
    QString open(const QString& path, const QList<ExportColumn>& columns) override
    {
        m_file.setFileName(path);
        if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return m_file.errorString();
        QString header;
        for (const ExportColumn& c : columns) {
            if (!header.isEmpty())
                header += u',';
            header += csvField(c.title);
        }
        return write(QByteArray("\xEF\xBB\xBF") + (header + QStringLiteral("\r\n")).toUtf8());
    }

    QString writeRow(const std::vector<ExportCell>& cells) override
    {
        QString line;
        for (size_t i = 0; i < cells.size(); ++i) {
            if (i > 0)
                line += u',';
            line += csvText(cells[i]);
        }
        line += QStringLiteral("\r\n");
        return write(line.toUtf8());
    }

    QString finish() override
    {
        const bool flushed = m_file.flush();
        m_file.close();
        return flushed && m_file.error() == QFileDevice::NoError ? QString() : m_file.errorString();
    }

    void abandon() override { m_file.close(); }

private:
    QString write(const QByteArray& bytes)
    {
        return m_file.write(bytes) == bytes.size() ? QString() : m_file.errorString();
    }

    QFile m_file;
};

} // namespace

std::unique_ptr<ExportSink> MakeCsvSink() { return std::make_unique<CsvSink>(); }

} // namespace tvx
