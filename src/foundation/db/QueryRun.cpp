// Where a query's statement runs and how its rows reach it: the statement
// and the reading of rows on the connection's worker, the rows taken over
// on the query's own (the window's) thread.

#include "Query.h"

#include "Connection.h"
#include "JobWait.h"
#include "ResultStream.h"
#include "RowStore.h"

#include <QTimer>

#include <mutex>
#include <vector>

namespace tvx {

// The rows of one statement still on the wire. The stream is used only on
// the thread that runs the connection's statements; the query lets go of
// the feed (owner cleared) before it goes away or reads anew.
struct QueryFeed {
    std::mutex mutex;
    Query* owner = nullptr;
    quint64 generation = 0;
    Connection* connection = nullptr;
    std::unique_ptr<ResultStream> stream;
    int columns = 0;

    // Reads up to maxRows rows (all when negative) into a new store.
    std::unique_ptr<RowStore> read(int maxRows, bool* final, unsigned* code, QString* message)
    {
        auto chunk = std::make_unique<RowStore>(columns);
        *final = true;
        *code = 0;
        if (!stream)
            return chunk;
        stream->fetch(*chunk, maxRows);
        *final = stream->atEnd();
        if (*final) {
            *code = stream->errorCode();
            *message = stream->errorMessage();
            stream.reset();
            connection->clearPendingReader();
        }
        return chunk;
    }

    // Hands rows over to the query on its thread (nothing when it let go).
    void deliver(std::shared_ptr<RowStore> chunk, bool final, unsigned code, const QString& message)
    {
        const std::lock_guard lock(mutex);
        if (!owner)
            return;
        Query* query = owner;
        const quint64 g = generation;
        QMetaObject::invokeMethod(
            query,
            [query, g, chunk, final, code, message] { query->appendRows(g, *chunk, final, code, message, true); },
            Qt::QueuedConnection);
    }

    // The connection needs the link for another statement: the rest of the
    // rows are read now and handed over.
    void drain()
    {
        bool final = true;
        unsigned code = 0;
        QString message;
        std::shared_ptr<RowStore> chunk = read(-1, &final, &code, &message);
        deliver(std::move(chunk), true, code, message);
    }

    void finish()
    {
        if (!stream)
            return;
        stream.reset(); // reads what is left on the wire
        connection->clearPendingReader();
    }
};

// The outcome of a statement's first read, handed from the worker to the
// query.
struct QueryRows {
    QueryOutcome outcome;
    QList<FieldInfo> fields;
    std::unique_ptr<RowStore> store;
    std::shared_ptr<QueryFeed> feed; // set when rows remain on the wire
};

namespace {

// On the thread that runs the connection's statements: the statement and
// its first rows (all of them, or blocks until there are more than minRows).
std::shared_ptr<QueryRows> readFirstRows(Connection& connection, const std::shared_ptr<QueryFeed>& feed,
                                         const QString& prologue, const QString& sql, bool all, int blockSize,
                                         int minRows)
{
    auto rows = std::make_shared<QueryRows>();
    try {
        if (!prologue.isEmpty()) {
            const ExecResult r = connection.execute(prologue);
            if (!r.ok)
                throw DbError(r.errorCode, r.errorMessage);
        }
        std::unique_ptr<ResultStream> stream = connection.stream(sql);
        rows->fields = stream->fields();
        rows->store = std::make_unique<RowStore>(int(rows->fields.size()));
        if (all) {
            stream->fetch(*rows->store, -1);
        } else {
            stream->fetch(*rows->store, blockSize);
            while (!stream->atEnd() && rows->store->size() <= minRows)
                stream->fetch(*rows->store, blockSize);
        }
        if (connection.runningJobCancelled())
            throw DbError(0, kQueryCancelled, DbErrorKind::Cancelled);
        if (stream->atEnd()) {
            if (stream->errorCode() != 0)
                throw DbError(stream->errorCode(), stream->errorMessage());
        } else {
            feed->columns = int(rows->fields.size());
            feed->stream = std::move(stream);
            rows->feed = feed;
            connection.setPendingReader([feed] { feed->drain(); });
        }
    } catch (const DbError& e) {
        rows->outcome = connection.runningJobCancelled()
                            ? QueryOutcome{false, 0, kQueryCancelled, DbErrorKind::Cancelled}
                            : QueryOutcome{false, e.code(), e.message(), e.kind()};
        rows->fields.clear();
        rows->store.reset();
        rows->feed.reset();
    }
    return rows;
}

} // namespace

Query::~Query()
{
    emit aboutToBeDestroyed();
    if (m_busy && m_connection)
        m_connection->cancelJob(m_job);
    letGo(m_jobFeed);
    m_jobFeed.reset();
    releaseResult();
    if (m_busy)
        BackgroundWorkDone();
}

void Query::setConnection(Connection* connection)
{
    if (connection == m_connection)
        return;
    close();
    m_connection = connection;
}

void Query::setSql(const QString& sqlTemplate)
{
    close();
    m_sql = sqlTemplate;
}

void Query::open() { start(false, false, false); }

void Query::refresh() { start(m_active, false, false); }

void Query::openInBackground() { start(false, true, false); }

void Query::refreshInBackground() { start(m_active, true, false); }

void Query::setBusy(bool busy)
{
    if (m_busy == busy)
        return;
    m_busy = busy;
    if (busy)
        BackgroundWorkStarted();
    emit busyChanged(busy);
    if (!busy)
        BackgroundWorkDone();
}

// The feed's rows are no longer wanted: its stream is finished on the
// connection's thread, after whatever that thread runs now.
void Query::letGo(const std::shared_ptr<QueryFeed>& feed)
{
    if (!feed)
        return;
    {
        const std::lock_guard lock(feed->mutex);
        feed->owner = nullptr;
    }
    if (feed->connection)
        feed->connection->post([feed] { feed->finish(); });
}

void Query::releaseResult()
{
    letGo(m_feed);
    m_feed.reset();
    m_fetching = false;
}

void Query::start(bool refreshing, bool background, bool automatic)
{
    // A statement of this query still running is no longer wanted.
    if (m_busy && m_connection)
        m_connection->cancelJob(m_job);
    letGo(m_jobFeed);
    m_jobFeed.reset();
    ++m_generation;
    if (!refreshing)
        emit beforeOpen();
    if (!m_connection) {
        QueryRows none;
        none.outcome = {false, 0, QStringLiteral("Query has no connection"), DbErrorKind::Server};
        setBusy(false);
        applyRows(none, refreshing);
        if (!background)
            throw DbError(0, none.outcome.message);
        emit done(false, none.outcome.message);
        return;
    }
    auto feed = std::make_shared<QueryFeed>();
    feed->owner = this;
    feed->generation = m_generation;
    feed->connection = m_connection;
    Connection* connection = m_connection;
    const QString sql = expandedSql();
    const QString prologue = m_prologue;
    const bool all = m_fetchMode == FetchMode::All;
    const int blockSize = m_blockSize;
    const int minRows = refreshing && m_fetchMode == FetchMode::OnDemand ? m_current : 0;
    if (!background) {
        setBusy(false);
        const quint64 generation = m_generation;
        m_waiting = true;
        std::shared_ptr<QueryRows> rows;
        try {
            rows = connection->run(
                [&] { return readFirstRows(*connection, feed, prologue, sql, all, blockSize, minRows); });
        } catch (...) {
            m_waiting = false;
            throw;
        }
        m_waiting = false;
        if (generation != m_generation) { // read anew while this one waited
            letGo(feed);
            return;
        }
        applyRows(*rows, refreshing);
        if (!rows->outcome.ok)
            throw DbError(rows->outcome.code, rows->outcome.message, rows->outcome.kind);
        return;
    }
    m_jobFeed = feed;
    setBusy(true);
    const quint64 generation = m_generation;
    auto handOver = [feed, generation, refreshing, automatic](std::shared_ptr<QueryRows> rows) {
        const std::lock_guard lock(feed->mutex);
        if (!feed->owner)
            return;
        Query* query = feed->owner;
        QMetaObject::invokeMethod(
            query,
            [query, generation, rows, refreshing, automatic] {
                query->takeRows(generation, rows, refreshing, automatic);
            },
            Qt::QueuedConnection);
    };
    m_job =
        connection->post([=] { handOver(readFirstRows(*connection, feed, prologue, sql, all, blockSize, minRows)); },
                         [=] {
                             auto rows = std::make_shared<QueryRows>();
                             rows->outcome = {false, 0, kQueryCancelled, DbErrorKind::Cancelled};
                             handOver(rows);
                         });
}

// Background rows arrive: they replace the old ones unless the query was
// read anew meanwhile. While the holder's screen waits for a statement of
// its own they wait too.
void Query::takeRows(quint64 generation, std::shared_ptr<QueryRows> rows, bool refreshing, bool automatic)
{
    if (generation != m_generation)
        return;
    if (m_holder && IsHeldByWait(m_holder)) {
        QTimer::singleShot(50, this, [this, generation, rows, refreshing, automatic] {
            takeRows(generation, rows, refreshing, automatic);
        });
        return;
    }
    m_jobFeed.reset();
    m_job = 0;
    m_lastOutcome = rows->outcome;
    if (!rows->outcome.ok) {
        // A failed or cancelled refresh keeps the rows shown; a failed open
        // leaves the query closed.
        if (!refreshing)
            applyRows(*rows, false);
        else if (automatic)
            emit refreshFailed(rows->outcome.message);
    } else if (automatic && (m_editState != EditState::Browse || updatesPending())) {
        // Edits began while the rows were read: they are kept.
        letGo(rows->feed);
    } else {
        applyRows(*rows, refreshing);
    }
    setBusy(false);
    emit done(rows->outcome.ok, rows->outcome.message);
}

void Query::applyRows(QueryRows& rows, bool refreshing)
{
    const int oldRow = m_current;
    m_lastOutcome = rows.outcome;
    emit aboutToReset();
    clearRows();
    if (!rows.outcome.ok) {
        emit resetDone();
        return;
    }
    m_fields = rows.fields;
    m_store = std::move(rows.store);
    m_storeRows = m_store->size();
    m_feed = std::move(rows.feed);
    m_active = true;
    if (!isEmpty()) {
        m_current = refreshing ? qBound(0, oldRow, rowCount() - 1) : 0;
        m_bof = m_current == 0;
        m_eof = false;
    }
    emit resetDone();
    if (refreshing)
        emit afterRefresh();
    else
        emit afterOpen();
    emit afterScroll();
}

void Query::cancelRunning()
{
    if (!m_busy)
        return;
    if (m_connection)
        m_connection->cancelJob(m_job);
    letGo(m_jobFeed);
    m_jobFeed.reset();
    ++m_generation;
    m_job = 0;
    m_lastOutcome = {false, 0, kQueryCancelled, DbErrorKind::Cancelled};
    setBusy(false);
    emit done(false, kQueryCancelled);
}

void Query::close()
{
    if (m_busy)
        cancelRunning();
    if (!m_active && !m_feed)
        return;
    emit aboutToReset();
    clearRows();
    emit resetDone();
    emit afterClose();
}

// Further rows: appended in the order read; the last block ends the feed.
void Query::appendRows(quint64 generation, RowStore& chunk, bool final, unsigned errorCode, const QString& errorMessage,
                       bool announce)
{
    if (generation != m_generation || !m_store)
        return;
    m_fetching = false;
    const int n = chunk.size();
    if (n > 0) {
        const int first = rowCount();
        const int before = m_store->size();
        if (announce)
            emit rowsAboutToBeAdded(first, first + n - 1);
        std::vector<const char*> cells(size_t(chunk.columns()));
        std::vector<unsigned long> lengths(size_t(chunk.columns()));
        for (int r = 0; r < n; ++r) {
            chunk.cells(r, cells.data(), lengths.data());
            m_store->append(cells.data(), lengths.data());
        }
        if (m_storeOrder) {
            m_storeRows += n;
        } else {
            for (int id = before; id < before + n; ++id)
                m_visible.push_back(id);
        }
        if (announce)
            emit rowsAdded();
    }
    if (final) {
        m_feed.reset();
        if (errorCode != 0)
            emit fetchFailed(errorMessage);
    }
    if (m_current < 0 && !isEmpty()) {
        m_current = 0;
        m_eof = false;
        m_bof = true;
    }
}

bool Query::canFetchMore() const { return m_feed != nullptr && !m_fetching; }

void Query::requestMore()
{
    if (!m_feed || m_fetching || !m_connection)
        return;
    m_fetching = true;
    std::shared_ptr<QueryFeed> feed = m_feed;
    const int n = m_blockSize;
    m_connection->post(
        [feed, n] {
            bool final = true;
            unsigned code = 0;
            QString message;
            std::shared_ptr<RowStore> chunk = feed->read(n, &final, &code, &message);
            feed->deliver(std::move(chunk), final, code, message);
        },
        [feed] { feed->deliver(std::make_shared<RowStore>(feed->columns), false, 0, QString()); });
}

int Query::fetchMore(int maxRows)
{
    if (!m_feed || !m_connection)
        return 0;
    std::shared_ptr<QueryFeed> feed = m_feed;
    const quint64 generation = m_generation;
    const int n = maxRows < 0 ? m_blockSize : maxRows;
    bool final = true;
    unsigned code = 0;
    QString message;
    std::unique_ptr<RowStore> chunk;
    m_connection->run([&] { chunk = feed->read(n, &final, &code, &message); });
    // A block asked for earlier came in during the wait, ahead of this one.
    const int before = rowCount();
    appendRows(generation, *chunk, final, code, message, true);
    return rowCount() - before;
}

void Query::fetchAll()
{
    while (m_feed) {
        if (fetchMore(qMax(m_blockSize, 10000)) == 0)
            break;
    }
}

void Query::finishPendingRows() { fetchAll(); }

void Query::refreshTick()
{
    if (!m_active || m_busy || m_waiting || m_editState != EditState::Browse || updatesPending())
        return;
    start(true, true, true);
}

} // namespace tvx
