/*
 * Moves the rows of an unbuffered MySQL result into a RowStore in batches, then drains the
 * statement so the connection can run the next one. The constructor reads the column descriptions
 * once. fetch appends rows until it reaches its limit or the end; at the end it records any server
 * error and calls finish. finish frees the result and discards any further result sets, and the
 * destructor calls it, so a stream dropped part-way through still drains.
 */
#include "ResultStream.h"

#include "Connection.h"
#include "RowStore.h"

#include <mysql.h>

namespace tvx {

ResultStream::ResultStream(MYSQL* handle, MYSQL_RES* result)
    : m_handle(handle),
      m_result(result)
{
    if (!m_result)
        return;
    const unsigned n = mysql_num_fields(m_result);
    const MYSQL_FIELD* fields = mysql_fetch_fields(m_result);
    for (unsigned i = 0; i < n; ++i)
        m_fields << MakeFieldInfo(fields[i]);
}

ResultStream::~ResultStream() { finish(); }

int ResultStream::fetch(RowStore& store, int maxRows)
{
    int count = 0;
    while (m_result && (maxRows < 0 || count < maxRows)) {
        MYSQL_ROW row = mysql_fetch_row(m_result);
        if (!row) {
            // mysql_fetch_row returns null both at the end of the rows and on an error; only a
            // nonzero errno tells the two apart.
            if (mysql_errno(m_handle) != 0) {
                m_errorCode = mysql_errno(m_handle);
                m_errorMessage = QString::fromUtf8(mysql_error(m_handle));
            }
            finish();
            break;
        }
        store.append(row, mysql_fetch_lengths(m_result));
        ++count;
    }
    return count;
}

void ResultStream::finish()
{
    if (!m_result)
        return;
    mysql_free_result(m_result); // reads and drops rows still on the wire
    m_result = nullptr;
    // Further results (a CALL's status) are read and dropped.
    while (m_errorCode == 0 && mysql_more_results(m_handle)) {
        const int next = mysql_next_result(m_handle);
        // mysql_next_result returns 0 when another result follows, -1 when none is left, and a
        // positive value on an error; only an error is recorded.
        if (next != 0) {
            if (next > 0) {
                m_errorCode = mysql_errno(m_handle);
                m_errorMessage = QString::fromUtf8(mysql_error(m_handle));
            }
            break;
        }
        if (MYSQL_RES* more = mysql_store_result(m_handle))
            mysql_free_result(more);
    }
}

} // namespace tvx
