/*
 * Writes an export to an .xlsx file with libxlsxwriter. The order is open (workbook, formats per
 * column, first sheet with bold titles), writeRow for each row, then finish, which sets column
 * widths and writes the file, or abandon, which discards it; the destructor abandons. Number
 * formats are cached by their format string, so each distinct one is added to the workbook once.
 * Rows past maxSheetRows continue on a new sheet with the titles repeated. Column widths grow with
 * the widest value seen on any sheet and are applied to every sheet at the end.
 */
#include "ExportSink.h"

#include "grid/DisplayFormat.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHash>

#include <xlsxwriter.h>

#include <algorithm>
#include <cstdio>

namespace tvx {
namespace {

const QString kDefaultDate = QStringLiteral("dd/MM/yyyy");
const QString kDefaultDateTime = QStringLiteral("dd/MM/yyyy HH:mm:ss");
const QString kTime = QStringLiteral("HH:mm:ss");
constexpr int kMaxCellText = 32767; // characters an Excel cell holds
constexpr int kMaxWidth = 60;       // widest column the export sets, in characters

// Excel's number format for a grid format in the "#,#0.00" notation.
QString excelNumberFormat(bool grouped, int decimals)
{
    // grouped with 2 decimals gives "#,##0.00"; ungrouped with 0 gives "0".
    QString format = grouped ? QStringLiteral("#,##0") : QStringLiteral("0");
    if (decimals > 0)
        format += u'.' + QString(decimals, u'0');
    return format;
}

// Excel's date format for a Qt date format ("dd/MM/yyyy HH:mm:ss" gives
// "dd/mm/yyyy hh:mm:ss"); quoted Qt literals become Excel literals.
QString excelDateFormat(const QString& qt)
{
    QString out;
    for (qsizetype i = 0; i < qt.size(); ++i) {
        const QChar c = qt[i];
        // A quoted Qt literal becomes an Excel quoted literal, e.g. 'de' gives "de"; an unclosed
        // quote runs to the end, and setting i to the closing quote lets the loop step past it.
        if (c == u'\'') {
            qsizetype end = qt.indexOf(u'\'', i + 1);
            if (end < 0)
                end = qt.size();
            out += u'"' + qt.mid(i + 1, end - i - 1) + u'"';
            i = end;
        } else if ((c == u'A' || c == u'a') && i + 1 < qt.size() && (qt[i + 1] == u'P' || qt[i + 1] == u'p')) {
            out += QStringLiteral("AM/PM");
            ++i;
        } else if (c == u'M' || c == u'm') {
            out += u'm';
        } else if (c == u'H' || c == u'h') {
            out += u'h';
        } else if (c == u'z') {
            out += u'0';
        } else if (c == u'd' || c == u'y' || c == u's' || !c.isLetter()) {
            out += c;
        } else {
            out += u'\\' + QString(c);
        }
    }
    return out;
}

QString libraryError(lxw_error error) { return QString::fromUtf8(lxw_strerror(error)); }

// Text Excel can hold: at most kMaxCellText characters, never half a pair.
QString cellText(const QString& text, int& truncated)
{
    if (text.size() <= kMaxCellText)
        return text;
    ++truncated;
    qsizetype n = kMaxCellText;
    // Cutting at 32767 must not leave a high surrogate without its partner; then 32766 characters
    // are kept.
    if (text[n - 1].isHighSurrogate())
        --n;
    return text.left(n);
}

// The width a value needs, in characters.
int widthOf(const ExportCell& cell)
{
    switch (cell.kind) {
    case ExportCell::Empty:
        return 0;
    case ExportCell::Number:
        // Leaves room for separators and sign: a 9-character number gives 9 + 3 + 3 = 15.
        return int(cell.text.size() + cell.text.size() / 3 + 3);
    case ExportCell::Date:
        return 10;
    case ExportCell::DateTime:
        return 19;
    case ExportCell::Time:
        return 8;
    case ExportCell::Text:
        return int(std::min<qsizetype>(cell.text.size(), kMaxWidth));
    }
    return 0;
}

// A date's time is midnight (a QDate cell carries no valid time).
lxw_datetime excelDateTime(const QDate& date, const QTime& time)
{
    const QTime t = time.isValid() ? time : QTime(0, 0);
    // Milliseconds go into the seconds' fraction: 12:00:01.500 gives 1.5 seconds.
    return lxw_datetime{date.year(), date.month(), date.day(), t.hour(), t.minute(), t.second() + t.msec() / 1000.0};
}

// Writes with libxlsxwriter in its constant-memory mode (rows stream to a
// temporary file, so a million rows take no more memory than ten).
class XlsxSink final : public ExportSink {
public:
    explicit XlsxSink(int maxSheetRows)
        : m_maxSheetRows(std::max(1, maxSheetRows))
    {
    }
    ~XlsxSink() override { abandon(); }

    QString open(const QString& path, const QList<ExportColumn>& columns) override
    {
        // Kept as a member because options.tmpdir points into it while the workbook lives.
        m_tempDir = QFile::encodeName(QDir::tempPath());
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE;
        options.tmpdir = m_tempDir.data();
        m_book = workbook_new_opt(QFile::encodeName(path).constData(), &options);
        if (!m_book)
            return QStringLiteral("Workbook Excel tidak dapat dibuat");
        m_bold = workbook_add_format(m_book);
        format_set_bold(m_bold);
        for (const ExportColumn& c : columns) {
            Column col;
            col.title = c.title.toUtf8();
            // The starting width fits the title plus 2; writeCell widens it.
            col.width = int(c.title.size()) + 2;
            // A numeric grid format becomes an Excel number format; any other non-empty format is
            // taken as a date format.
            if (IsNumericFormat(c.format))
                col.number = format(excelNumberFormat(c.format.contains(u','), NumericFormatDecimals(c.format)));
            else if (!c.format.isEmpty())
                col.dateFormat = c.format;
            // With a grid date format, dates and date-times share it; without one, dates use
            // dd/mm/yyyy and date-times add hh:mm:ss.
            col.date = format(excelDateFormat(col.dateFormat.isEmpty() ? kDefaultDate : col.dateFormat));
            col.dateTime = col.dateFormat.isEmpty() ? format(excelDateFormat(kDefaultDateTime)) : col.date;
            m_columns.push_back(col);
        }
        m_time = format(excelDateFormat(kTime));
        return addSheet();
    }

    QString writeRow(const std::vector<ExportCell>& cells) override
    {
        // m_row counts from 1 below the titles, so with a limit of 3 rows 1 to 3 fill a sheet and
        // the fourth call starts a new one.
        if (m_row > lxw_row_t(m_maxSheetRows)) {
            const QString error = addSheet();
            if (!error.isEmpty())
                return error;
        }
        // Cells beyond the columns are dropped; missing cells leave the row's last columns blank.
        for (size_t i = 0; i < cells.size() && i < m_columns.size(); ++i) {
            const lxw_error error = writeCell(lxw_col_t(i), cells[i], m_columns[i]);
            if (error != LXW_NO_ERROR)
                return libraryError(error);
        }
        // On an error the row counter does not advance.
        ++m_row;
        return QString();
    }

    QString finish() override
    {
        // Widths are known only after the last row, so every sheet gets them here, capped at 60
        // plus 1.
        for (lxw_worksheet* sheet : m_sheets) {
            for (size_t i = 0; i < m_columns.size(); ++i)
                worksheet_set_column(sheet, lxw_col_t(i), lxw_col_t(i), std::min(m_columns[i].width, kMaxWidth) + 1,
                                     nullptr);
        }
        const lxw_error error = workbook_close(m_book); // frees the workbook in any case
        m_book = nullptr;
        // With the workbook gone, the destructor's abandon returns at once.
        m_sheets.clear();
        return error == LXW_NO_ERROR ? QString() : libraryError(error);
    }

    void abandon() override
    {
        // Nothing to discard after finish or a failed open.
        if (!m_book)
            return;
        // The library closes the sheets' row files only while it assembles
        // the workbook; an abandoned workbook closes them here.
        for (lxw_worksheet* sheet : m_sheets) {
            if (sheet->optimize_tmpfile)
                std::fclose(sheet->optimize_tmpfile);
            sheet->optimize_tmpfile = nullptr;
            // Both handles are cleared once the row file is closed, so nothing later uses the
            // closed file.
            sheet->file = nullptr;
        }
        lxw_workbook_free(m_book);
        m_book = nullptr;
        m_sheets.clear();
    }

private:
    // One entry per export column: its bold title and the formats chosen for it in open.
    struct Column {
        QByteArray title;
        QString dateFormat;           // the grid's date format, empty for the default
        lxw_format* number = nullptr; // the grid's number format, null for none
        lxw_format* date = nullptr;
        lxw_format* dateTime = nullptr;
        // Widest value so far in characters, starting from the title width.
        int width = 0;
    };

    // Returns the cached format for the string, adding it to the workbook only the first time.
    lxw_format* format(const QString& numFormat)
    {
        if (lxw_format* known = m_formats.value(numFormat))
            return known;
        lxw_format* f = workbook_add_format(m_book);
        format_set_num_format(f, numFormat.toUtf8().constData());
        m_formats.insert(numFormat, f);
        return f;
    }

    // Decimals held as text show with their own digits when the grid sets no format.
    lxw_format* numberFormat(const Column& col, int decimals)
    {
        // The grid's format wins; with none and no decimals the cell gets no format, i.e. Excel's
        // General.
        if (col.number || decimals <= 0)
            return col.number;
        // 3 decimals give "0.000", so text such as 1.500 keeps its trailing zero.
        return format(excelNumberFormat(false, decimals));
    }

    QString addSheet()
    {
        lxw_worksheet* sheet = workbook_add_worksheet(m_book, nullptr);
        if (!sheet)
            return QStringLiteral("Lembar kerja Excel tidak dapat dibuat");
        m_sheets.push_back(sheet);
        for (size_t i = 0; i < m_columns.size(); ++i) {
            // The titles fill row 0 in bold; freezing the first row keeps them visible while
            // scrolling.
            const lxw_error error =
                worksheet_write_string(sheet, 0, lxw_col_t(i), m_columns[i].title.constData(), m_bold);
            if (error != LXW_NO_ERROR)
                return libraryError(error);
        }
        worksheet_freeze_panes(sheet, 1, 0);
        // Data starts on the row under the titles.
        m_row = 1;
        return QString();
    }

    lxw_error writeCell(lxw_col_t c, const ExportCell& cell, Column& col)
    {
        lxw_worksheet* sheet = m_sheets.back();
        // Widths grow for every kind; an empty cell has width 0 and leaves them as they are.
        col.width = std::max(col.width, widthOf(cell));
        switch (cell.kind) {
        case ExportCell::Empty:
            return LXW_NO_ERROR;
        case ExportCell::Number:
            return worksheet_write_number(sheet, m_row, c, cell.number, numberFormat(col, cell.decimals));
        case ExportCell::Date:
        case ExportCell::DateTime: {
            // A date-time at exactly midnight is written with the date-only format.
            const bool withTime = cell.kind == ExportCell::DateTime && cell.time != QTime(0, 0);
            // Excel's calendar starts in 1900; earlier dates go as the text the grid shows.
            if (cell.date.year() < 1900 || cell.date.year() > 9999) {
                const QString shown = !col.dateFormat.isEmpty() ? col.dateFormat
                                      : withTime                ? kDefaultDateTime
                                                                : kDefaultDate;
                const QTime time = cell.time.isValid() ? cell.time : QTime(0, 0);
                return writeText(c, QDateTime(cell.date, time).toString(shown));
            }
            lxw_datetime dt = excelDateTime(cell.date, cell.time);
            return worksheet_write_datetime(sheet, m_row, c, &dt, withTime ? col.dateTime : col.date);
        }
        case ExportCell::Time:
            // Excel stores a time as a fraction of a day: 06:00 gives 21600000 / 86400000 = 0.25.
            return worksheet_write_number(sheet, m_row, c, cell.time.msecsSinceStartOfDay() / 86400000.0, m_time);
        case ExportCell::Text:
            return writeText(c, cell.text);
        }
        return LXW_NO_ERROR;
    }

    lxw_error writeText(lxw_col_t c, const QString& text)
    {
        // Each text cut to the cell limit is counted in truncatedTexts.
        const QByteArray utf8 = cellText(text, truncatedTexts).toUtf8();
        return worksheet_write_string(m_sheets.back(), m_row, c, utf8.constData(), nullptr);
    }

    int m_maxSheetRows;
    QByteArray m_tempDir;
    lxw_workbook* m_book = nullptr;
    std::vector<lxw_worksheet*> m_sheets;
    std::vector<Column> m_columns;
    QHash<QString, lxw_format*> m_formats;
    lxw_format* m_bold = nullptr;
    lxw_format* m_time = nullptr;
    // The next row to write on the newest sheet.
    lxw_row_t m_row = 0;
};

} // namespace

// The factory the rest of the export uses to get an xlsx sink.
std::unique_ptr<ExportSink> MakeXlsxSink(int maxSheetRows) { return std::make_unique<XlsxSink>(maxSheetRows); }

} // namespace tvx
