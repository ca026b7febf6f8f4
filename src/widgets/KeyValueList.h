#pragma once

#include <QStringList>
#include <QTableWidget>

namespace tvx {

// A two-column list of "name=value" lines with the titles "Key" and "Value",
// read-only unless told otherwise. Keys are compared without case.
class KeyValueList : public QTableWidget {
    Q_OBJECT
public:
    explicit KeyValueList(QWidget* parent = nullptr);

    // Replaces the content with the lines; a line without "=" is a key
    // without value.
    void setLines(const QStringList& lines);
    // The content as "name=value" lines, in order.
    QStringList lines() const;
    // Text with one line per entry (CR LF, LF or CR separated).
    void setText(const QString& text);

    int count() const { return rowCount(); }
    QString key(int row) const;
    QString value(const QString& key) const;
    void setValue(const QString& key, const QString& value);

    bool isReadOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly);

private:
    int rowOf(const QString& key) const;
    void appendRow(const QString& key, const QString& value);

    bool m_readOnly = true;
};

} // namespace tvx
