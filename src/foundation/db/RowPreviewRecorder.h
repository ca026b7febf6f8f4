#pragma once

#include "RowPreview.h"
#include "RowPreviewShape.h"

namespace tvx {

class Connection;

// Records the preview of a dry run, statement by statement, on the dry
// run's own session inside its transaction (so it sees what the earlier
// statements did, and everything is rolled back with the rest):
// - UPDATE: the primary key and the assigned columns of the rows its
//   condition selects, read before and again (by key) after it ran; rows
//   it left as they were are not shown;
// - DELETE: the whole rows its condition selects, read before it ran;
// - INSERT / REPLACE: the rows it writes, read by running it once with
//   RETURNING * and rolling back to a savepoint before the statement
//   itself runs (values the server generates, such as AUTO_INCREMENT keys,
//   are those of the dry run; the executed change gets its own).
// At most cap rows a statement; its count is the dry run's own. A preview
// read that fails only leaves a note: the dry run itself goes on. Nothing
// throws.
class RowPreviewRecorder {
public:
    RowPreviewRecorder(Connection& connection, int cap);

    // Before statement n (1-based) runs. False when the statement can no
    // longer run as it would have (an INSERT's trial could not be undone):
    // the dry run must stop.
    bool before(int n, const QString& statement);
    // After it ran and changed rows rows.
    void after(qint64 rows);
    const ChangePreview& preview() const { return m_preview; }

private:
    void beforeUpdateOrDelete(const QStringList& keys);
    bool beforeInsert(const QStringList& keys);
    void afterUpdate();
    void fail(const QString& what, const QString& message);

    Connection& m_connection;
    int m_cap;
    ChangePreview m_preview;
    StatementPreview m_current;
    PreviewShape m_shape;
    QString m_schema; // the written table's database and name
    QString m_name;
    QList<QVariantList> m_keys; // UPDATE: the keys of the rows read before, as read
};

inline const QString kPreviewNoPrimaryKey =
    QStringLiteral("table tanpa primary key: hanya jumlah baris yang ditampilkan");
inline const QString kPreviewKeyChanged =
    QStringLiteral("statement mengubah primary key: hanya jumlah baris yang ditampilkan");

} // namespace tvx
