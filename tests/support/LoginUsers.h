#pragma once

#include "foundation/db/Connection.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>

namespace tvx::test {

// Two users of the login tests on the demo bank: ujilogin (staff, user id
// 9101, password "rahasia1") and ujiadmin (level 1 and an official, 9102,
// "admin1"), both in office 001 and valid until 2099. arrange() adds them
// and notes what the login changes; restore() puts every parameter, row
// and lock row back.
class LoginUsers {
public:
    static inline const QString kKey = QStringLiteral("LOGIN_TVX_SUPPORT_UJILOGIN");

    explicit LoginUsers(Connection& admin)
        : m_admin(admin)
    {
    }

    void arrange();
    void restore();

    // Lock rows of the key (all PCs, all days).
    int lockRows(const QString& key = kKey);
    // The login's activity rows of a user, oldest first.
    QStringList userLog(const QString& user);
    void setParam(const QString& id, const QString& value);
    // " Tanggal System : <day> IP : 10.1.1.21 OS User : OFFICER" (the fixed PC).
    static QString suffix(const QDate& day);

    QString branch;         // the branch of office 001
    QDate closeDay;         // its last closed business day
    int lockRowsBefore = 0; // ujilogin's lock rows before the test

private:
    void run(const QString& sql);
    void cleanUp();

    Connection& m_admin;
    QHash<QString, QString> m_params;
};

} // namespace tvx::test
