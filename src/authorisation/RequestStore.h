#pragma once

#include "AuthorisationTarget.h"

#include <QDateTime>
#include <QString>
#include <QTime>

// The rows of flg_otorisasi that carry a request between the officer's copy
// of the program and the authoriser's: insert, poll, withdraw, decide.
namespace tvx {

// Where a request stands: written on its row (pending, approved,
// rejected) and returned by the request and confirmation dialogs, for which
// Cancelled means it ended without a decision (closed before sending,
// withdrawn, or nothing shown).
enum class Decision { Pending = 0, Approved = 1, Rejected = 2, Cancelled = 3 };

// The number the dialogs' Tag() has always shown for a decision (0 idle,
// 1 waiting, 2 approved, 3 rejected); kept for the screens and tests that
// read Tag().
constexpr int DialogTagOf(Decision d)
{
    switch (d) {
    case Decision::Cancelled:
        return 0;
    case Decision::Pending:
        return 1;
    case Decision::Approved:
        return 2;
    case Decision::Rejected:
        return 3;
    }
    return 0;
}

// Writing a decision: it is written once; a request another approver or
// another copy already decided (or withdrawn) is left as it is.
enum class DecisionWrite { Written, AlreadyDecided, Failed };

struct RequestRow {
    QString id;     // from get_auto_next_id, written bare
    QString userId; // the authoriser's bpr_user.user_id
    QString modul;
    QString pesan;
    QString subject;
    QDateTime tgl; // the session's SystemDate
    QTime jam;     // the server's time (get_jam)
};

class RequestStore {
public:
    explicit RequestStore(AuthorisationTarget target)
        : m_target(target)
    {
    }
    const AuthorisationTarget& target() const { return m_target; }

    // A free id for a new row. Throws DbError.
    QString nextId() const;
    // The server's time from get_jam(). Throws DbError.
    QTime serverTime() const;
    // Why a request text cannot be stored whole in flg_otorisasi.pesan (its
    // size read from information_schema); empty when it fits or when the
    // size cannot be read (the server then refuses an over-long text
    // itself, its sessions being strict). A text is never cut.
    QString bodyTooLong(const QString& pesan) const;
    // A pending row (otorisasi "0"). On failure error holds the server's
    // message.
    bool insertPending(const RequestRow& row, QString* error = nullptr) const;
    // A row approved on the spot (modul "CTK", otorisasi "1").
    bool insertApprovedOnTheSpot(const RequestRow& row, QString* error = nullptr) const;
    // The decision written so far on the requester's own row (its id,
    // addressed approver and module); a failing read counts as pending.
    Decision poll(const QString& id, const QString& userId, const QString& modul) const;
    QString rejectionReason(const QString& id) const;
    // Withdraws a row still pending; a decision already written stays. With
    // the approval gate the gate withdraws it (the session's own request).
    bool withdrawQuoted(const QString& id) const; // id quoted (the "Batal" button)
    bool withdraw(const QString& id) const;       // id bare (closing the dialog)

    // Inbox: the first pending request for the user dated the system date,
    // outside the filtered modules (a list as FILTER_OTORISASI holds it:
    // items separated by commas, each quoted or not); empty when none.
    QString pendingFor(const QString& userId, const QString& filteredModules, const QDateTime& systemDate) const;
    QString body(const QString& id) const;
    // reviewedHash: the hash of the change the approver was shown (the
    // approval gate approves exactly that change).
    DecisionWrite approve(const QString& id, const QString& reviewedHash = QString()) const;
    DecisionWrite reject(const QString& id, const QString& reason) const;

    // The approver's password: by user name when approverId is blank,
    // else by user_id; right only when exactly one row matches.
    bool passwordMatches(const QString& approverId, const QString& userLogin, const QString& typedPassword) const;

private:
    bool insert(const RequestRow& row, const QString& modulSql, const char* state, QString* error) const;
    DecisionWrite decide(const QString& id, const QString& set) const;
    DecisionWrite decideThroughGate(const QString& id, bool approve, const QString& reason,
                                    const QString& reviewedHash) const;
    AuthorisationTarget m_target;
};

// The modules of a FILTER_OTORISASI value as an SQL list, each item
// quoted: '"SIC", "CUTI"' gives 'SIC', 'CUTI'. The value is a setting any
// user with access to the parameter table can change, so it never reaches
// the statement as it is. An empty value gives ''.
QString QuotedModuleList(const QString& filter);

// The login named on a request body's "Nama User=" line (upper case as the
// body holds it); empty when the body names none.
QString RequesterOfBody(const QString& body);

// Bodies written by other applications come as "{key_a: 'x', key_b: 'y'}";
// turn them into key=value lines ("key a=x", "key b=y").
QString ConvertForeignBody(const QString& pesan);

// The password digest: the core's MD5 of ASCII text ('?' for other
// characters); on another installation the UTF-8 bytes are hashed.
QString PasswordDigest(const QString& typed, bool bpr);

} // namespace tvx
