#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

namespace tvx::test {

// One cell of a worksheet as stored in the file.
struct XlsxCell {
    QString type;      // the t attribute: "" (a number), "s", "inlineStr", "str", "b"
    QString value;     // the number as written, or the string resolved
    QString numFormat; // format code of the cell's style, "General" when none
    bool bold = false;
};

// Reads an .xlsx file with libzip and its sheet, string and style parts
// with Qt's XML reader: just enough to check what an export wrote.
class XlsxContent {
public:
    explicit XlsxContent(const QString& path);

    bool isOpen() const { return m_open; }
    // The part's bytes, empty when the file has no such part.
    QByteArray part(const QString& name) const;
    // Cells of worksheet n (1-based) by reference ("A1").
    QMap<QString, XlsxCell> cells(int sheet = 1) const;
    // The cell texts of one row of a sheet, empty for a missing cell.
    QStringList row(int sheet, int row, int columns) const;

private:
    QString m_path;
    bool m_open = false;
    QStringList m_sharedStrings;
    QList<QString> m_xfFormats; // format code per cell style
    QList<bool> m_xfBold;
};

// Excel's serial number of a date and time (days since 1899-12-30).
double ExcelSerial(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

} // namespace tvx::test
