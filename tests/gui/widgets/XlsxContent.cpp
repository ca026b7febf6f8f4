/*
 * Reads back .xlsx files for tests. The constructor checks that the archive opens, then loads the
 * shared-string table and, from styles.xml, one number format and one bold flag per cell style.
 * cells() uses these lists to resolve each cell's style index and shared-string index. part()
 * reopens the archive on every call, so each read of a sheet opens the file again. row() builds
 * references such as "C7" from column numbers and looks them up in cells().
 */
#include "XlsxContent.h"

#include <QDate>
#include <QFile>
#include <QHash>
#include <QXmlStreamReader>

#include <zip.h>

namespace tvx::test {
namespace {

// Format codes Excel numbers instead of writing them out.
QString builtInFormat(int id)
{
    static const QHash<int, QString> formats = {
        {0, "General"}, {1, "0"},     {2, "0.00"},     {3, "#,##0"},        {4, "#,##0.00"},
        {14, "m/d/yy"}, {20, "h:mm"}, {21, "h:mm:ss"}, {22, "m/d/yy h:mm"},
    };
    // An id that is not in the table comes back as "builtin N", so a test can still see which id
    // was used.
    return formats.value(id, QStringLiteral("builtin %1").arg(id));
}

// Column letters of a 1-based column number.
QString columnName(int col)
{
    QString name;
    // Bijective base 26: col 28 gives (27 % 26) = 1, 'B', then col = 27 / 26 = 1 gives 'A', so
    // "AB"; col 26 gives 'Z' and then stops at 0.
    for (; col > 0; col = (col - 1) / 26)
        name.prepend(QChar(u'A' + (col - 1) % 26));
    return name;
}

} // namespace

XlsxContent::XlsxContent(const QString& path)
    : m_path(path)
{
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, nullptr);
    // If the file does not open, m_open stays false and all lists stay empty, so cells() returns
    // nothing.
    if (!zip)
        return;
    zip_close(zip);
    m_open = true;

    QXmlStreamReader strings(part("xl/sharedStrings.xml"));
    while (!strings.atEnd()) {
        strings.readNext();
        // Each si starts one string and every t inside it is appended, so rich text split into
        // runs becomes a single string; a t before any si is ignored.
        if (strings.isStartElement() && strings.name() == u"si")
            m_sharedStrings << QString();
        else if (strings.isStartElement() && strings.name() == u"t" && !m_sharedStrings.isEmpty())
            m_sharedStrings.last() += strings.readElementText();
    }

    // Custom formats are keyed by id, and fonts are kept in file order so that an xf's fontId
    // indexes fontBold.
    QHash<int, QString> numFormats;
    QList<bool> fontBold;
    bool inFonts = false;
    bool inCellXfs = false;
    QXmlStreamReader styles(part("xl/styles.xml"));
    while (!styles.atEnd()) {
        styles.readNext();
        const auto name = styles.name();
        if (styles.isStartElement()) {
            if (name == u"numFmt")
                numFormats.insert(styles.attributes().value("numFmtId").toInt(),
                                  styles.attributes().value("formatCode").toString());
            else if (name == u"fonts")
                inFonts = true;
            else if (name == u"font" && inFonts)
                fontBold << false;
            else if (name == u"b" && inFonts && !fontBold.isEmpty())
                fontBold.last() = true;
            else if (name == u"cellXfs")
                inCellXfs = true;
            else if (name == u"xf" && inCellXfs) {
                const int id = styles.attributes().value("numFmtId").toInt();
                // A custom format overrides a built-in one with the same id.
                m_xfFormats << numFormats.value(id, builtInFormat(id));
                // A fontId beyond the loaded fonts gives false.
                m_xfBold << fontBold.value(styles.attributes().value("fontId").toInt());
            }
        } else if (styles.isEndElement()) {
            if (name == u"fonts")
                inFonts = false;
            else if (name == u"cellXfs")
                inCellXfs = false;
        }
    }
}

QByteArray XlsxContent::part(const QString& name) const
{
    zip_t* zip = zip_open(QFile::encodeName(m_path).constData(), ZIP_RDONLY, nullptr);
    if (!zip)
        return {};
    QByteArray bytes;
    zip_stat_t stat;
    const QByteArray entry = name.toUtf8();
    if (zip_stat(zip, entry.constData(), 0, &stat) == 0) {
        if (zip_file_t* file = zip_fopen(zip, entry.constData(), 0)) {
            // The buffer is sized from zip_stat, then cut to the bytes actually read, or emptied
            // on a read error.
            bytes.resize(qsizetype(stat.size));
            const zip_int64_t read = zip_fread(file, bytes.data(), stat.size);
            bytes.resize(read < 0 ? 0 : qsizetype(read));
            zip_fclose(file);
        }
    }
    zip_close(zip);
    return bytes;
}

QMap<QString, XlsxCell> XlsxContent::cells(int sheet) const
{
    QMap<QString, XlsxCell> out;
    QXmlStreamReader xml(part(QStringLiteral("xl/worksheets/sheet%1.xml").arg(sheet)));
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement() || xml.name() != u"c")
            continue;
        const QString ref = xml.attributes().value("r").toString();
        XlsxCell cell;
        cell.type = xml.attributes().value("t").toString();
        // A missing s attribute gives 0, the default style.
        const int style = xml.attributes().value("s").toInt();
        // A style index beyond the loaded styles falls back to "General".
        cell.numFormat = m_xfFormats.value(style, QStringLiteral("General"));
        cell.bold = m_xfBold.value(style);
        // Collects the text of v and inline t elements up to the cell's end tag; readElementText
        // moves past each element's end, so only </c> ends the loop.
        while (!(xml.isEndElement() && xml.name() == u"c") && !xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && (xml.name() == u"v" || xml.name() == u"t"))
                cell.value += xml.readElementText();
        }
        // A shared-string cell holds an index into the table; an index out of range gives an empty
        // string.
        if (cell.type == u"s")
            cell.value = m_sharedStrings.value(cell.value.toInt());
        // A repeated reference overwrites the earlier cell.
        out.insert(ref, cell);
    }
    return out;
}

QStringList XlsxContent::row(int sheet, int row, int columns) const
{
    const QMap<QString, XlsxCell> all = cells(sheet);
    QStringList out;
    for (int col = 1; col <= columns; ++col)
        out << all.value(columnName(col) + QString::number(row)).value;
    return out;
}

double ExcelSerial(int year, int month, int day, int hour, int minute, int second)
{
    // Whole days since 1899-12-30 plus the time as a fraction of 86400 seconds: 1900-01-01 12:00
    // gives 2 + 0.5 = 2.5.
    return double(QDate(1899, 12, 30).daysTo(QDate(year, month, day))) + (hour * 3600 + minute * 60 + second) / 86400.0;
}

} // namespace tvx::test
