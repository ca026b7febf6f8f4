/*
 * Keeps a result's rows in a RowStore in their wire form with a cursor over them, and layers
 * cached edits on top without touching the store. While no row is added or deleted, visible row i
 * is store row i; the first add or delete lists the visible ids in m_visible, where negative ids
 * are new rows. Every read goes through rowId: the edit buffer for the current row in edit, then
 * posted values in m_newRows or m_modified, then the store's cell converted for its field. post()
 * moves the buffer into the cache after the before-post hook, and cancelUpdates() drops the cache
 * and returns to store order.
 */
#include "Query.h"

#include "Connection.h"
#include "ResultStream.h"
#include "RowStore.h"
#include "SqlText.h"

#include <QTimer>

#include <numeric>

namespace tvx {
Query::Query(QObject* parent)
    : QObject(parent)
{
}

Query::Query(Connection* connection, const QString& sql, QObject* parent)
    : QObject(parent),
      m_connection(connection),
      m_sql(sql)
{
}

// Names are stored upper-case and looked up upper-case, so "Tgl" and "TGL" are one macro.
void Query::setMacro(const QString& name, const QString& value) { m_macros.insert(name.toUpper(), value); }

QString Query::macro(const QString& name) const { return m_macros.value(name.toUpper()); }

void Query::clearMacros() { m_macros.clear(); }

QString Query::expandedSql() const { return ExpandMacros(m_sql, m_macros); }

// At least one row per block: 0 or a negative count becomes 1.
void Query::setFetchBlockSize(int rows) { m_blockSize = qMax(rows, 1); }

// Forgets the result, the cache and the position: the query is closed.
void Query::clearRows()
{
    releaseResult();
    m_active = false;
    m_fields.clear();
    m_store.reset();
    m_visible.clear();
    // Frees the list's memory, not just its contents.
    m_visible.shrink_to_fit();
    m_storeOrder = true;
    m_storeRows = 0;
    m_modified.clear();
    m_newRows.clear();
    m_deleted.clear();
    m_editState = EditState::Browse;
    m_editBuffer.clear();
    // No current row: both eof and bof are true.
    m_current = -1;
    m_eof = m_bof = true;
}

qint64 Query::execSql()
{
    if (!m_connection)
        throw DbError(0, QStringLiteral("Query has no connection"));
    const ExecResult r = m_connection->execute(expandedSql());
    if (!r.ok)
        throw DbError(r.errorCode, r.errorMessage);
    return r.rowsAffected;
}

int Query::fieldIndex(const QString& name) const
{
    // Linear search; with duplicate names the first column wins.
    for (int i = 0; i < m_fields.size(); ++i) {
        if (m_fields.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

void Query::setFieldReadOnly(int column, bool readOnly)
{
    if (column < 0 || column >= m_fields.size())
        return;
    m_fields[column].readOnly = readOnly;
    emit fieldsChanged();
}

QVariant Query::storedValue(int id, int column) const
{
    // A new row never posted has no entry and reads as NULL.
    if (id < 0) {
        const auto it = m_newRows.constFind(id);
        return it == m_newRows.cend() ? QVariant() : it->value(column);
    }
    // Posted edits take precedence over the store's wire cell.
    const auto it = m_modified.constFind(id);
    if (it != m_modified.cend())
        return it->value(column);
    const char* data = nullptr;
    unsigned long length = 0;
    m_store->cell(id, column, &data, &length);
    return ConvertCell(m_fields.at(column), data, length);
}

QVariant Query::value(int row, int column) const
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= fieldCount())
        return QVariant();
    // The row in edit or insert shows the unposted buffer, not the cache.
    if (row == m_current && m_editState != EditState::Browse)
        return m_editBuffer.value(column);
    return storedValue(rowId(row), column);
}

QVariant Query::oldValue(int row, int column) const
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= fieldCount())
        return QVariant();
    const int id = rowId(row);
    // Reads the store even for a modified row, so it gives the server's value, not the posted one.
    if (id < 0)
        return QVariant();
    const char* data = nullptr;
    unsigned long length = 0;
    m_store->cell(id, column, &data, &length);
    return ConvertCell(m_fields.at(column), data, length);
}

bool Query::storedCell(int row, int column, const char** data, unsigned long* length) const
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= fieldCount())
        return false;
    const int id = rowId(row);
    // Refuses rows whose wire cells differ from what value() returns; the isEmpty test skips the
    // hash lookup when nothing is modified.
    if (id < 0 || (row == m_current && m_editState != EditState::Browse) ||
        (!m_modified.isEmpty() && m_modified.contains(id)))
        return false;
    m_store->cell(id, column, data, length);
    return true;
}

bool Query::storedRow(int row, const char** data, unsigned long* lengths, const char** bytes, size_t* size) const
{
    if (row < 0 || row >= rowCount())
        return false;
    const int id = rowId(row);
    if (id < 0 || (row == m_current && m_editState != EditState::Browse) ||
        (!m_modified.isEmpty() && m_modified.contains(id)))
        return false;
    const char* end = m_store->cells(id, data, lengths);
    if (bytes && size) {
        *bytes = m_store->rowBytes(id);
        *size = size_t(end - *bytes);
    }
    return true;
}

const RowStore* Query::plainRows() const
{
    // Only when visible row i is store row i and every stored row is counted.
    if (!m_store || !m_storeOrder || m_editState != EditState::Browse || updatesPending() ||
        m_storeRows != m_store->size())
        return nullptr;
    return m_store.get();
}

Query::RowState Query::rowState(int row) const
{
    if (row < 0 || row >= rowCount())
        return RowState::Unchanged;
    const int id = rowId(row);
    // Any negative id is a new row, posted or not.
    if (id < 0)
        return RowState::Inserted;
    return m_modified.contains(id) ? RowState::Modified : RowState::Unchanged;
}

QVariantList Query::rowValues(int row) const
{
    QVariantList values;
    values.reserve(fieldCount());
    for (int c = 0; c < fieldCount(); ++c)
        values << value(row, c);
    return values;
}

void Query::moveTo(int row)
{
    m_current = row;
    // Row 0 sets bof; -1 sets both bof and eof. The row is not range-checked here.
    m_bof = row <= 0;
    m_eof = row < 0;
    emit afterScroll();
}

bool Query::setCurrentRow(int row)
{
    if (row < 0 || row >= rowCount())
        return false;
    if (row == m_current)
        return true;
    // A vetoed post leaves the cursor where it was.
    if (m_editState != EditState::Browse && !post())
        return false;
    moveTo(row);
    return true;
}

bool Query::first()
{
    if (isEmpty())
        return false;
    return setCurrentRow(0);
}

bool Query::next()
{
    // At the end of the rows read so far, one more block is read before giving up.
    if (m_current + 1 >= rowCount() && canFetchMore())
        fetchMore();
    if (m_current + 1 >= rowCount()) {
        m_eof = true;
        return false;
    }
    return setCurrentRow(m_current + 1);
}

bool Query::prior()
{
    if (m_current <= 0) {
        m_bof = true;
        return false;
    }
    return setCurrentRow(m_current - 1);
}

bool Query::last()
{
    // Reads every row first so the last row is the result's real last.
    fetchAll();
    if (isEmpty())
        return false;
    return setCurrentRow(rowCount() - 1);
}

// An unknown name gives index -1, and value() then returns NULL.
QVariant Query::fieldValue(const QString& name) const { return value(m_current, fieldIndex(name)); }

QString Query::fieldText(const QString& name) const { return FieldText(fieldValue(name)); }

void Query::setRefreshInterval(int seconds)
{
    // Negative seconds count as 0; start() restarts the timer, e.g. 5 seconds is 5000 ms.
    m_refreshSeconds = qMax(seconds, 0);
    if (m_refreshSeconds == 0) {
        if (m_refreshTimer)
            m_refreshTimer->stop();
        return;
    }
    if (!m_refreshTimer) {
        m_refreshTimer = new QTimer(this);
        connect(m_refreshTimer, &QTimer::timeout, this, &Query::refreshTick);
    }
    m_refreshTimer->start(m_refreshSeconds * 1000);
}

bool Query::canModify() const { return m_active && m_cachedUpdates && !m_readOnly; }

bool Query::edit()
{
    if (!canModify() || m_current < 0)
        return false;
    // Already in edit or insert: the buffer is kept as it is.
    if (m_editState != EditState::Browse)
        return true;
    m_editBuffer = rowValues(m_current);
    m_editState = EditState::Edit;
    emit rowChanged(m_current);
    return true;
}

bool Query::append()
{
    if (!canModify())
        return false;
    if (m_editState != EditState::Browse && !post())
        return false;
    // Every server row is read first so the new row stays last; with 3 rows visible ids become
    // [0,1,2,-1], the next append adding -2.
    fetchAll();
    const int row = rowCount();
    emit rowsAboutToBeAdded(row, row);
    listVisibleRows();
    m_visible.push_back(m_nextNewId--);
    emit rowsAdded();
    // A new row starts with one NULL per field.
    m_editBuffer = QVariantList();
    for (int c = 0; c < fieldCount(); ++c)
        m_editBuffer << QVariant();
    m_editState = EditState::Insert;
    moveTo(row);
    return true;
}

bool Query::setFieldValue(int column, const QVariant& value)
{
    // A read-only column is refused before the row goes into edit.
    if (column < 0 || column >= fieldCount() || m_fields.at(column).readOnly)
        return false;
    if (m_editState == EditState::Browse && !edit())
        return false;
    bool ok = false;
    const QVariant typed = CoerceFieldValue(m_fields.at(column), value, &ok);
    // A value not of the column's class is refused; the row stays in edit if this call started it.
    if (!ok)
        return false;
    m_editBuffer[column] = typed;
    emit rowChanged(m_current);
    return true;
}

bool Query::setFieldValue(const QString& name, const QVariant& value) { return setFieldValue(fieldIndex(name), value); }

bool Query::setValue(int row, int column, const QVariant& value)
{
    // The field is set only when the move succeeded, which may have posted another row.
    return setCurrentRow(row) && setFieldValue(column, value);
}

RowChange Query::makeChange(RowChange::Kind kind, int row) const
{
    RowChange change;
    change.kind = kind;
    change.row = row;
    change.fields = m_fields;
    // A new row that was already posted is edited or deleted after its own
    // INSERT has run, so its posted values are what the server will hold.
    const int id = rowId(row);
    // A posted new row's old values are its posted values, since oldValue() gives NULL for any new
    // row.
    if (kind != RowChange::Insert && id < 0 && m_newRows.contains(id)) {
        change.oldValues = m_newRows.value(id);
    } else {
        for (int c = 0; c < fieldCount(); ++c)
            change.oldValues << oldValue(row, c);
    }
    // A delete carries the row's current values; an insert or edit carries the buffer.
    change.newValues = kind == RowChange::Delete ? rowValues(row) : m_editBuffer;
    return change;
}

bool Query::post()
{
    if (m_editState == EditState::Browse)
        return false;
    const RowChange change =
        makeChange(m_editState == EditState::Insert ? RowChange::Insert : RowChange::Edit, m_current);
    if (m_beforePost && !m_beforePost(change))
        return false; // the row stays in edit
    const int id = rowId(m_current);
    // Posting the same row again replaces its earlier posted values.
    if (id < 0)
        m_newRows.insert(id, m_editBuffer);
    else
        m_modified.insert(id, m_editBuffer);
    m_editState = EditState::Browse;
    m_editBuffer.clear();
    emit rowChanged(m_current);
    return true;
}

// Rows are added or deleted: from now on the visible rows are listed.
void Query::listVisibleRows()
{
    // Done once: with 3 stored rows the list becomes [0,1,2].
    if (!m_storeOrder)
        return;
    m_visible.resize(size_t(m_storeRows));
    std::iota(m_visible.begin(), m_visible.end(), 0);
    m_storeOrder = false;
}

void Query::removeVisibleRow(int row)
{
    emit rowAboutToBeRemoved(row);
    listVisibleRows();
    m_visible.erase(m_visible.begin() + row);
    emit rowRemoved();
    if (m_visible.empty()) {
        m_current = -1;
        m_eof = m_bof = true;
        emit afterScroll();
    } else {
        // Stays at the same index, or the new last row: deleting row 4 of 5 moves to row 3.
        moveTo(qMin(row, rowCount() - 1));
    }
}

void Query::cancel()
{
    if (m_editState == EditState::Browse)
        return;
    const EditState state = m_editState;
    // Back to browse before any signal, so handlers read stored values and not the dropped buffer.
    m_editState = EditState::Browse;
    m_editBuffer.clear();
    const int id = rowId(m_current);
    // A new row never posted is removed; a posted one keeps its posted values.
    if (state == EditState::Insert && !m_newRows.contains(id))
        removeVisibleRow(m_current);
    else
        emit rowChanged(m_current);
}

bool Query::deleteRow()
{
    if (!canModify() || m_current < 0)
        return false;
    if (m_editState == EditState::Insert && !m_newRows.contains(rowId(m_current))) {
        cancel(); // a row never posted just goes away
        return true;
    }
    if (m_editState != EditState::Browse && !post())
        return false;
    if (m_beforeDelete && !m_beforeDelete(makeChange(RowChange::Delete, m_current)))
        return false;
    const int id = rowId(m_current);
    // A posted new row only leaves the cache; a store row is remembered as deleted.
    if (id < 0)
        m_newRows.remove(id);
    else
        m_deleted.insert(id);
    removeVisibleRow(m_current);
    return true;
}

bool Query::updatesPending() const { return !m_modified.isEmpty() || !m_newRows.isEmpty() || !m_deleted.isEmpty(); }

void Query::cancelUpdates()
{
    if (!m_active)
        return;
    // aboutToReset and resetDone bracket the change for a model over the query.
    emit aboutToReset();
    m_editState = EditState::Browse;
    m_editBuffer.clear();
    m_modified.clear();
    m_newRows.clear();
    m_deleted.clear();
    m_visible.clear();
    m_visible.shrink_to_fit();
    m_storeOrder = true;
    m_storeRows = m_store ? m_store->size() : 0;
    // The cursor is clamped into the restored rows: current 7 with 5 stored rows becomes 4.
    const int row = isEmpty() ? -1 : qBound(0, m_current, rowCount() - 1);
    emit resetDone();
    moveTo(row);
}

} // namespace tvx
