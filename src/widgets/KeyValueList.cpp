/*
 * Shows name=value lines as a two-column table: setText splits text into lines, setLines splits
 * each line at its first "=" into a bold, never-editable key cell and a value cell, and lines()
 * joins the rows back together. Lookups by key go through rowOf, a case-insensitive scan that
 * returns the first match, so duplicate keys can exist but only the first is read or set. Editing
 * is off at construction, matching m_readOnly's default; setReadOnly(false) turns it on, and then
 * only value cells can change.
 */
#include "KeyValueList.h"

#include <QHeaderView>
#include <QRegularExpression>

namespace tvx {

KeyValueList::KeyValueList(QWidget* parent)
    : QTableWidget(0, 2, parent)
{
    setHorizontalHeaderLabels({QStringLiteral("Key"), QStringLiteral("Value")});
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    horizontalHeader()->setStretchLastSection(true);
    horizontalHeader()->setHighlightSections(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setAlternatingRowColors(true);
    setWordWrap(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
}

void KeyValueList::setLines(const QStringList& lines)
{
    setRowCount(0);
    for (const QString& line : lines) {
        // Splits at the first "=" only: "a=b=c" gives key "a" and value "b=c", and "=x" gives an
        // empty key.
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0)
            appendRow(line, QString());
        else
            appendRow(line.left(eq), line.mid(eq + 1));
    }
}

QStringList KeyValueList::lines() const
{
    QStringList out;
    for (int r = 0; r < rowCount(); ++r)
        out << key(r) + u'=' + item(r, 1)->text();
    return out;
}

void KeyValueList::setText(const QString& text)
{
    QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    // A trailing line break yields one empty last piece, which is dropped, so "a=1" LF "b=2" LF
    // gives two rows; only one piece is dropped, so two trailing breaks still leave a row with an
    // empty key.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    setLines(lines);
}

QString KeyValueList::key(int row) const
{
    const QTableWidgetItem* it = item(row, 0);
    return it ? it->text() : QString();
}

QString KeyValueList::value(const QString& key) const
{
    const int row = rowOf(key);
    return row < 0 ? QString() : item(row, 1)->text();
}

void KeyValueList::setValue(const QString& key, const QString& value)
{
    const int row = rowOf(key);
    if (row < 0)
        appendRow(key, value);
    else
        item(row, 1)->setText(value);
}

void KeyValueList::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    setEditTriggers(readOnly ? QAbstractItemView::NoEditTriggers
                             : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                   QAbstractItemView::AnyKeyPressed);
}

int KeyValueList::rowOf(const QString& key) const
{
    for (int r = 0; r < rowCount(); ++r) {
        if (this->key(r).compare(key, Qt::CaseInsensitive) == 0)
            return r;
    }
    return -1;
}

void KeyValueList::appendRow(const QString& key, const QString& value)
{
    const int row = rowCount();
    insertRow(row);
    auto* keyItem = new QTableWidgetItem(key);
    // Clearing the editable flag keeps keys fixed even after setReadOnly(false) enables the edit
    // triggers.
    keyItem->setFlags(keyItem->flags() & ~Qt::ItemIsEditable);
    QFont bold = keyItem->font();
    bold.setBold(true);
    keyItem->setFont(bold);
    setItem(row, 0, keyItem);
    setItem(row, 1, new QTableWidgetItem(value));
}

} // namespace tvx
