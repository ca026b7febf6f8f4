#pragma once

#include <QString>

namespace tvx {

class Connection;

// Where authorisation requests live: the core database on the core
// connection, or the database of another installation on the BPR
// connection. Everything the request and confirmation dialogs and the inbox
// send goes through the target's helpers.
class AuthorisationTarget {
public:
    static AuthorisationTarget Core();
    static AuthorisationTarget Bpr();

    bool isBpr() const { return m_bpr; }
    // CoreDatabase (OtorisasiDatabase for the inbox) or BprDatabase.
    QString database() const;
    Connection& connection() const;
    // GetValueCore / GetValueBPR: throws DbError.
    QString getValue(const QString& sql) const;
    // ExecSQLCore / ExecSQLBPR: logs and returns false on failure.
    bool execSql(const QString& sql) const;

private:
    explicit AuthorisationTarget(bool bpr) : m_bpr(bpr) {}
    bool m_bpr;
};

} // namespace tvx
