#pragma once

#include "AuthorisationTarget.h"

#include <QDateTime>
#include <QString>
#include <QTime>

// The rows of flg_otorisasi that carry a request between the officer's copy
// of the program and the authoriser's: insert, poll, withdraw, decide.
namespace tvx {

enum class Decision { Pending = 0, Approved = 1, Rejected = 2 };

struct RequestRow {
    QString id;     // from get_auto_next_id, written bare
    QString userId; // the authoriser's bpr_user.user_id
    QString modul;
    QString pesan;
    QString subject;
    QDateTime tgl;  // the session's SystemDate
    QTime jam;      // the server's time (get_jam)
};

class RequestStore {
public:
    explicit RequestStore(AuthorisationTarget target) : m_target(target) {}
    const AuthorisationTarget& target() const { return m_target; }

    // A free id for a new row. Throws DbError.
    QString nextId() const;
    // The server's time from get_jam(). Throws DbError.
    QTime serverTime() const;
    // A pending row (otorisasi "0").
    bool insertPending(const RequestRow& row) const;
    // A row approved on the spot (modul "CTK", otorisasi "1").
    bool insertApprovedOnTheSpot(const RequestRow& row) const;
    // The decision written so far; a failing read counts as pending.
    Decision poll(const QString& id) const;
    QString rejectionReason(const QString& id) const;
    // Withdraws a row still pending; a decision already written stays.
    bool withdrawQuoted(const QString& id) const; // id quoted (the "Batal" button)
    bool withdraw(const QString& id) const;       // id bare (closing the dialog)

    // Inbox: the first pending request for the user dated the system date,
    // outside the filtered modules; empty when none.
    QString pendingFor(const QString& userId, const QString& filteredModules,
                       const QDateTime& systemDate) const;
    QString body(const QString& id) const;
    bool approve(const QString& id) const;
    bool reject(const QString& id, const QString& reason) const;

    // The approver's password: by user name when approverId is blank,
    // else by user_id; right only when exactly one row matches.
    bool passwordMatches(const QString& approverId, const QString& userLogin,
                         const QString& typedPassword) const;

private:
    bool insert(const RequestRow& row, const QString& modulSql, const char* state) const;
    AuthorisationTarget m_target;
};

// Bodies written by other applications come as "{key_a: 'x', key_b: 'y'}";
// turn them into key=value lines ("key a=x", "key b=y").
QString ConvertForeignBody(const QString& pesan);

// The password digest: the core's MD5 of ASCII text ('?' for other
// characters); on another installation the UTF-8 bytes are hashed.
QString PasswordDigest(const QString& typed, bool bpr);

} // namespace tvx
