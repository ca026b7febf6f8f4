#pragma once

#include "EodHost.h"

#include "foundation/util/Decimal.h"

#include <QHash>
#include <QString>

#include <optional>

namespace tvx {

// The general-ledger balance of account codes for the screen's office key
// and date, from the journal (transaksi_master / transaksi_detail) and the
// chart of accounts (perkiraan): a group code is expanded into its detail
// accounts, each detail account is summed in the direction of its normal
// side, the amount of the day's closing journal ("CLS") is added. Quick
// mode starts from the stored report balances. All statements go to the
// calling thread's core connection.
//
// Full mode reads the movements of every account once per object with one
// grouped query and applies the per-account rules in code, in the order of
// the per-account loop, so every amount equals what one query per account
// gives on the same journal. One object serves one computation (a run, a
// button): the journal is read as it stands when first needed.
class LedgerBalance {
public:
    LedgerBalance(const EodInputs& inputs, EodHost& host);

    // Off: full mode asks one movement query and one closing-journal query
    // per account, as the loop is written (the reference for checks).
    void setGroupedReads(bool on) { m_grouped = on; }

    // Signed balance of the ";"-separated codes; 0 for a blank list.
    Decimal GetSaldoNeraca(const QString& codes);
    // Balance of one code, group or detail.
    Decimal GetSaldoKodePerk(const QString& code, const QString& officeKey);
    // Balance of one detail account (or of a code without sub-accounts);
    // branch none = all offices. 0 when the user declines the prompt.
    Decimal GetSaldoAkhirPerk(const QString& account, const std::optional<QString>& branch);
    // What the "CLS" journal of D posted to the account: its debit for an
    // income account, else its credit.
    Decimal GetMutasiCLS(const QString& account, const std::optional<QString>& branch);

private:
    struct Movement {
        Decimal debet;
        Decimal kredit;
        QString dOrK;
    };
    struct Closing {
        Decimal debet;
        Decimal kredit;
        QString typePerk;
    };

    static Movement movementOf(const QVariantList& row);
    static Decimal applyMovement(Decimal saldo, const Movement& m);
    QString storedBalanceSql(const QString& account, bool trailingBlank) const;
    QString reportMovementSql(const QString& account, const std::optional<QString>& branch) const;
    QString historyMovementSql(const QString& account, const std::optional<QString>& branch) const;
    QString officeFilter(const QString& branch) const;
    // The movements of every account up to D (full mode); false when the
    // user declined the prompt.
    const QHash<QString, Movement>* journalTotals(const std::optional<QString>& branch);
    const QHash<QString, Closing>& closingTotals(const std::optional<QString>& branch);

    EodInputs m_in;
    EodHost& m_host;
    QString m_db;
    QString m_tgl;
    QDate m_prevMonthEnd;
    // Report dates of the code being computed (quick mode).
    QDate m_r0;
    QDate m_r1;
    bool m_reportsUsable = false;
    bool m_grouped = true;

    // Per branch ("" = all offices, else "=" + branch): account -> totals,
    // and the normal side of every account of the chart.
    QHash<QString, QHash<QString, Movement>> m_journal;
    std::optional<QHash<QString, QString>> m_sides;
    std::optional<bool> m_headerKeyed; // transaksi_master's key is trans_id
    QHash<QString, QHash<QString, Closing>> m_closing;
};

} // namespace tvx
