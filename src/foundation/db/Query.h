#pragma once

#include "Connection.h"
#include "Field.h"
#include "RowChange.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

class QTimer;

namespace tvx {

class Connection;
class RowStore;
class ResultStream;
struct QueryFeed;
struct QueryRows;

// How the last open or refresh of a query ended.
struct QueryOutcome {
    bool ok = true;
    unsigned code = 0;
    QString message;
    DbErrorKind kind = DbErrorKind::Server;
};

// A query template with &MACRO references over one connection, its result
// rows, a current row, an optional self-refresh, and cached updates.
//
// Macros: "&" followed by letters, digits and underscores. Every reference
// is replaced by the value of its macro (names without case), exactly as
// stored; a macro never set, or set to empty text, expands to nothing. A
// value stays until it is changed.
//
// Rows are read either all at open (FetchMode::All) or in blocks as they
// are asked for (FetchMode::OnDemand). Rows are kept in their wire form and
// turned into typed values only when read. While rows are still pending the
// connection is busy; any other use of the same connection first reads the
// rest of them, so the two never get out of step.
//
// Where the work runs: the statement and the reading of rows run on the
// connection's worker; the rows reach the query on the window's thread,
// which alone touches them. open() and refresh() wait for them (the window
// keeps its events running, see Connection); openInBackground() and
// refreshInBackground() return at once: the query is busy until the rows
// are taken over (or the statement failed or was cancelled), then done()
// tells the outcome. A refresh keeps showing the old rows until the new
// ones are there. While the screen holding the query waits for a statement
// of its own (IsHeldByWait of holder()), background rows are taken over
// only once that wait is over, so a handler never sees its rows change
// under it.
//
// Cached updates: edits, new rows and deletions stay in the query. They are
// never written to the server by the query: the screen turns the posted
// changes (before-post / before-delete hooks) into its own SQL.
class Query : public QObject {
    Q_OBJECT

public:
    enum class FetchMode { All, OnDemand };
    enum class EditState { Browse, Edit, Insert };
    enum class RowState { Unchanged, Inserted, Modified };

    // Returns false to abort the post or delete (the row stays as it was).
    using RowHook = std::function<bool(const RowChange&)>;

    explicit Query(QObject* parent = nullptr);
    Query(Connection* connection, const QString& sql, QObject* parent = nullptr);
    ~Query() override;

    void setConnection(Connection* connection); // closes the query first
    Connection* connection() const { return m_connection; }

    // --- template -------------------------------------------------------
    void setSql(const QString& sqlTemplate); // closes the query first
    QString sql() const { return m_sql; }
    void setMacro(const QString& name, const QString& value);
    QString macro(const QString& name) const;
    void clearMacros();
    // The text sent to the server.
    QString expandedSql() const;
    // A statement sent just before the query's own text, in the same job of
    // the connection, so nothing comes between them (session values the
    // text reads, such as "SET @pv_tgl=..."); empty: none.
    void setPrologue(const QString& sql) { m_prologue = sql; }
    QString prologue() const { return m_prologue; }

    // --- open / close ---------------------------------------------------
    void setFetchMode(FetchMode mode) { m_fetchMode = mode; }
    FetchMode fetchMode() const { return m_fetchMode; }
    // Rows read per block when fetching on demand (default 500).
    void setFetchBlockSize(int rows);
    int fetchBlockSize() const { return m_blockSize; }

    // Sends the expanded text and reads the first rows (or all of them).
    // An open query is closed and opened again. Throws DbError; the query
    // is then closed.
    void open();
    // Runs the query again, keeping the current row position where it can;
    // opens a closed query. Cached changes are dropped. Throws DbError.
    void refresh();
    // The same without waiting: busy until done(). A statement of the query
    // still running is cancelled first.
    void openInBackground();
    void refreshInBackground();
    bool isBusy() const { return m_busy; }
    // Ends the running open or refresh ("Batal"): done(false) follows, a
    // refresh keeping the old rows.
    void cancelRunning();
    // How the last open or refresh ended.
    QueryOutcome lastOutcome() const { return m_lastOutcome; }
    // The object whose waits hold the background rows (the grid showing the
    // query, set by the grid); nullptr: none.
    void setHolder(QObject* holder) { m_holder = holder; }
    QObject* holder() const { return m_holder; }
    void close();
    bool isActive() const { return m_active; }
    // Runs the expanded text as a statement without result; returns the
    // rows affected. Throws DbError.
    qint64 execSql();

    bool canFetchMore() const;
    // Reads up to maxRows more rows (a block when -1) and waits for them;
    // returns how many.
    int fetchMore(int maxRows = -1);
    // Asks for the next block without waiting (what a grid does when it is
    // scrolled to the end): the rows are added when they come.
    void requestMore();
    void fetchAll();

    // --- fields ---------------------------------------------------------
    int fieldCount() const { return int(m_fields.size()); }
    const QList<FieldInfo>& fields() const { return m_fields; }
    const FieldInfo& field(int column) const { return m_fields.at(column); }
    int fieldIndex(const QString& name) const; // without case; -1 when absent
    void setFieldReadOnly(int column, bool readOnly);

    // --- rows -----------------------------------------------------------
    // Rows read so far, without deleted ones, with new ones.
    int rowCount() const { return m_storeOrder ? m_storeRows : int(m_visible.size()); }
    bool isEmpty() const { return rowCount() == 0; }
    // Current value (the edit buffer for the row being edited).
    QVariant value(int row, int column) const;
    // The value as the server read it; NULL for a new row.
    QVariant oldValue(int row, int column) const;
    QString text(int row, int column) const { return FieldText(value(row, column)); }
    RowState rowState(int row) const;
    // The cell as the server sent it (its wire text; data null for NULL),
    // without making a value: what sorting, filtering and sums of many rows
    // read. False when the row holds a cached change or is being edited;
    // value() is then the one to read.
    bool storedCell(int row, int column, const char** data, unsigned long* length) const;
    // Every cell of the row the same way, in one pass (arrays of fieldCount()).
    // bytes and size, when given, get the row's stored bytes: its cells
    // with their length headers, for a quick look for a text in all of them.
    bool storedRow(int row, const char** data, unsigned long* lengths, const char** bytes = nullptr,
                   size_t* size = nullptr) const;

    // The rows as the server sent them when they are exactly the query's
    // rows (no cached change, no row in edit): row i is the store's row i.
    // Null otherwise. For quick looks over all rows.
    const RowStore* plainRows() const;

    // --- current row ----------------------------------------------------
    int currentRow() const { return m_current; } // -1 when there is no row
    // Moves to the row; a row in edit is posted first (false when that post
    // is aborted; the query then stays where it was).
    bool setCurrentRow(int row);
    bool first();
    bool next(); // false at the end (eof() is then true)
    bool prior();
    bool last();
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }
    QVariant fieldValue(const QString& name) const; // of the current row
    QString fieldText(const QString& name) const;

    // --- self refresh ---------------------------------------------------
    // Seconds between automatic refreshes of an open query; 0 = off. A
    // refresh is skipped while a row is edited or changes are pending.
    void setRefreshInterval(int seconds);
    int refreshInterval() const { return m_refreshSeconds; }

    // --- cached updates -------------------------------------------------
    void setCachedUpdates(bool on) { m_cachedUpdates = on; }
    bool cachedUpdates() const { return m_cachedUpdates; }
    void setReadOnly(bool on) { m_readOnly = on; }
    bool isReadOnly() const { return m_readOnly; }
    // Edits are possible: open, cached updates on, not read-only.
    bool canModify() const;

    EditState editState() const { return m_editState; }
    // Puts the current row in edit; false when nothing to edit.
    bool edit();
    // Adds a new row at the end, makes it current and puts it in insert.
    bool append();
    // Sets a field of the current row; a browsing row goes into edit first.
    bool setFieldValue(int column, const QVariant& value);
    bool setFieldValue(const QString& name, const QVariant& value);
    // Moves to the row and sets the field (what a grid cell edit does).
    bool setValue(int row, int column, const QVariant& value);
    // Posts the row in edit or insert into the cache after the before-post
    // hook agreed; false when aborted or when nothing was in edit.
    bool post();
    // Drops the edit buffer; a new row that was never posted disappears.
    void cancel();
    // Deletes the current row into the cache after the before-delete hook.
    bool deleteRow();
    // Posted changes or deletions are waiting.
    bool updatesPending() const;
    // Forgets every cached change: rows come back as the server read them.
    void cancelUpdates();

    void setBeforePost(RowHook hook) { m_beforePost = std::move(hook); }
    void setBeforeDelete(RowHook hook) { m_beforeDelete = std::move(hook); }

    // Reads every pending row (waiting for them).
    void finishPendingRows();

public slots:
    // The self-refresh tick (the timer calls it; tests may too).
    void refreshTick();

signals:
    void busyChanged(bool busy);
    // A background open or refresh ended: ok, or the message of its failure
    // (lastOutcome() says whether it was cancelled or not answered).
    void done(bool ok, const QString& message);
    void beforeOpen();
    void afterOpen();
    void afterRefresh();
    void afterClose();
    void afterScroll();
    // An automatic refresh failed; the query keeps its old rows.
    void refreshFailed(const QString& message);
    // Reading further rows failed (the link broke); the rows end there.
    void fetchFailed(const QString& message);

    // Row-level notifications for the grid adapter.
    void aboutToReset();
    void resetDone();
    void rowsAboutToBeAdded(int first, int last);
    void rowsAdded();
    void rowAboutToBeRemoved(int row);
    void rowRemoved();
    void rowChanged(int row);
    void fieldsChanged(); // read-only flags
    // First thing the destructor does, while the rows can still be read:
    // a model over the query lets go of it here.
    void aboutToBeDestroyed();

private:
    friend struct QueryFeed;
    void start(bool refreshing, bool background, bool automatic);
    void letGo(const std::shared_ptr<QueryFeed>& feed);
    void takeRows(quint64 generation, std::shared_ptr<QueryRows> rows, bool refreshing, bool automatic);
    void applyRows(QueryRows& rows, bool refreshing);
    void appendRows(quint64 generation, RowStore& chunk, bool final, unsigned errorCode, const QString& errorMessage,
                    bool announce);
    void setBusy(bool busy);
    void clearRows();
    void releaseResult();
    int rowId(int row) const { return m_storeOrder ? row : m_visible[size_t(row)]; }
    void listVisibleRows();
    QVariant storedValue(int id, int column) const;
    QVariantList rowValues(int row) const;
    RowChange makeChange(RowChange::Kind kind, int row) const;
    void moveTo(int row);
    void removeVisibleRow(int row);

    Connection* m_connection = nullptr;
    QPointer<QObject> m_holder;
    quint64 m_generation = 0; // of the rows asked for last
    quint64 m_job = 0;        // the connection's job reading them
    bool m_busy = false;
    bool m_fetching = false;              // a block asked for by requestMore is on its way
    bool m_waiting = false;               // open() or refresh() waits for its rows
    std::shared_ptr<QueryFeed> m_feed;    // rows still on the wire
    std::shared_ptr<QueryFeed> m_jobFeed; // rows the running job reads
    QueryOutcome m_lastOutcome;
    QString m_sql;
    QString m_prologue;
    QHash<QString, QString> m_macros; // upper-case name -> value

    FetchMode m_fetchMode = FetchMode::All;
    int m_blockSize = 500;
    bool m_active = false;
    QList<FieldInfo> m_fields;
    std::unique_ptr<RowStore> m_store;
    // Visible row -> row id (< 0: new rows). Until a row is added or
    // deleted the rows are the store's in its order, and no list is kept:
    // row i is row id i, m_storeRows of them.
    std::vector<int> m_visible;
    bool m_storeOrder = true;
    int m_storeRows = 0;

    int m_current = -1;
    bool m_eof = true;
    bool m_bof = true;

    int m_refreshSeconds = 0;
    QTimer* m_refreshTimer = nullptr;

    bool m_cachedUpdates = false;
    bool m_readOnly = false;
    EditState m_editState = EditState::Browse;
    QVariantList m_editBuffer;
    QHash<int, QVariantList> m_modified; // store row id -> posted values
    QHash<int, QVariantList> m_newRows;  // new row id -> posted values
    QSet<int> m_deleted;                 // store row ids deleted into the cache
    int m_nextNewId = -1;
    RowHook m_beforePost;
    RowHook m_beforeDelete;
};

} // namespace tvx
