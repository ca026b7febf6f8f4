#pragma once

#include <QString>

namespace tvx {

class BprLink;
class Connection;
struct SqlOutcome;

// Where authorisation requests live: the core database on the core
// connection, or the database of another installation through the link
// its user owns. Everything the request and confirmation dialogs and the
// inbox send goes through the target's helpers. A target does not own its
// link; the link outlives the dialogs that use it.
class AuthorisationTarget {
public:
    static AuthorisationTarget Core();
    static AuthorisationTarget Bpr(BprLink& link);

    bool isBpr() const { return m_link != nullptr; }
    BprLink* link() const { return m_link; }
    // CoreDatabase, or the link's database.
    QString database() const;
    Connection& connection() const;
    // GetValueCore / GetValueBPR: throws DbError.
    QString getValue(const QString& sql) const;
    // ExecSQLCore / ExecSQLBPR: logs and returns false on failure.
    bool execSql(const QString& sql, SqlOutcome* outcome = nullptr) const;

private:
    explicit AuthorisationTarget(BprLink* link)
        : m_link(link)
    {
    }
    BprLink* m_link;
};

} // namespace tvx
