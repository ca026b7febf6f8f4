#pragma once

#include "Field.h"

#include <QList>
#include <QString>

typedef struct st_mysql MYSQL;
typedef struct st_mysql_res MYSQL_RES;

namespace tvx {

class RowStore;

// The unread rows of one statement (mysql_use_result). Rows are moved into
// a RowStore block by block. finish() (or the destructor) reads what is
// left, including further results of the statement, so the connection is
// free again.
class ResultStream {
public:
    ResultStream(MYSQL* handle, MYSQL_RES* result);
    ~ResultStream();
    ResultStream(const ResultStream&) = delete;
    ResultStream& operator=(const ResultStream&) = delete;

    const QList<FieldInfo>& fields() const { return m_fields; }
    bool atEnd() const { return m_result == nullptr; }
    // Appends up to maxRows rows (all when negative); returns how many.
    int fetch(RowStore& store, int maxRows);
    void finish();
    // The error that ended the rows early, if any.
    unsigned errorCode() const { return m_errorCode; }
    QString errorMessage() const { return m_errorMessage; }

private:
    MYSQL* m_handle;
    MYSQL_RES* m_result;
    QList<FieldInfo> m_fields;
    unsigned m_errorCode = 0;
    QString m_errorMessage;
};

} // namespace tvx
