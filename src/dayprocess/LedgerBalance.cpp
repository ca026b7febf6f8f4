/*
 * Computes general-ledger balances of account codes. GetSaldoNeraca splits a ";" list, and
 * GetSaldoKodePerk expands a group code into its detail accounts. For each account it adds
 * GetSaldoAkhirPerk (the balance up to D) and GetMutasiCLS (the closing journal of D).
 * GetSaldoAkhirPerk takes one of three sources: the stored balance of a report on D, a stored
 * balance plus the movements after the last month-end report (quick mode), or the whole journal
 * history. In full grouped mode the history and closing amounts come from one grouped query per
 * branch, cached in m_journal and m_closing. The report dates are set by each GetSaldoKodePerk
 * call and read by GetSaldoAkhirPerk.
 */
#include "LedgerBalance.h"

#include "EodNumbers.h"

#include "foundation/config/Session.h"
#include "foundation/db/SqlExec.h"
#include "foundation/db/SqlLookups.h"
#include "foundation/db/SqlText.h"
#include "foundation/db/Tdm_bpr1.h"
#include "foundation/util/Dates.h"
#include "foundation/util/SqlQuote.h"
#include "foundation/util/Text.h"

namespace tvx {
namespace {

// Account codes are compared by the server without case and without
// trailing blanks; the grouped results are looked up the same way.
QString accountKey(const QString& code)
{
    // Only blanks are trimmed, and only at the end; for example, "1.01 " and "1.01" share one key,
    // and "ab" becomes "AB".
    qsizetype n = code.size();
    while (n > 0 && code.at(n - 1) == u' ')
        --n;
    return code.left(n).toUpper();
}

// An empty optional gives "" and a branch gives "=" plus its name, so no branch key equals the
// all-offices key.
QString branchKey(const std::optional<QString>& branch) { return branch ? u'=' + *branch : QString(); }

} // namespace

LedgerBalance::LedgerBalance(const EodInputs& inputs, EodHost& host)
    : m_in(inputs),
      m_host(host),
      m_db(Var().CoreDatabase),
      m_tgl(SqlDate(inputs.tgl)),
      m_prevMonthEnd(QDate(inputs.tgl.year(), inputs.tgl.month(), 1).addDays(-1))
{
}

Decimal LedgerBalance::GetSaldoNeraca(const QString& codes)
{
    if (IsBlank(codes))
        return Decimal();
    Decimal total;
    // Pieces are numbered from 1; for example, "A;B" adds the balances of A and B, each for the
    // screen's office key m_in.kantor.
    const int n = CountItems(codes, QStringLiteral(";"));
    for (int i = 1; i <= n; ++i) {
        const QString piece = GetItem(codes, i, QStringLiteral(";"));
        // An empty piece (a list ending in ";") would match every account
        // of the chart; it names no account and adds nothing.
        if (IsBlank(piece))
            continue;
        total += GetSaldoKodePerk(piece, m_in.kantor);
    }
    return total;
}

Decimal LedgerBalance::GetSaldoKodePerk(const QString& code, const QString& officeKey)
{
    // A stop request takes effect here, before any query of this code.
    CheckCancelled(m_host);
    // Reset on every code. In full mode it stays false, so GetSaldoAkhirPerk never takes the
    // report-of-the-day path.
    m_reportsUsable = false;
    if (m_in.quick) {
        const QString branch = GetBranchOfOffice(officeKey);
        // m_r1 is looked up with D+1 and m_r0 with the 1st of D's month. A ZeroDate m_r1 leaves
        // the stored reports unused.
        m_r1 = GetLastReportDate(branch, m_in.tgl.addDays(1));
        m_r0 = GetLastReportDate(branch, m_prevMonthEnd.addDays(1));
        m_reportsUsable = m_r1 != ZeroDate();
    }
    std::optional<QString> branch;
    // An office key of "*" (blanks aside) leaves branch empty, meaning all offices. Any other key
    // is passed on unchanged as the branch.
    if (officeKey.trimmed() != u"*")
        branch = officeKey;

    Decimal balance;
    const QString hasSub = GetValueCore(QStringLiteral("select ") + m_db + QStringLiteral(".AccPerkiraanIsHaveSub(") +
                                        QuotedStr(code) + QStringLiteral(") as hasil"));
    // Any answer but "0" makes the code a prefix: every detail ("D") account starting with it is
    // summed, balance and closing amount each.
    if (hasSub != u"0") {
        const ResultSet accounts =
            CoreConnection().select(QStringLiteral("select kode_perk from perkiraan where kode_perk like ") +
                                    QuotedStr(code + u'%') + QStringLiteral(" and G_OR_D=\"D\" "));
        for (const QVariantList& row : accounts.rows) {
            const QString account = row.value(0).toString();
            balance += GetSaldoAkhirPerk(account, branch);
            balance += GetMutasiCLS(account, branch);
            // Checking after each account lets a long group stop between accounts.
            CheckCancelled(m_host);
        }
    } else {
        balance += GetSaldoAkhirPerk(code, branch);
        balance += GetMutasiCLS(code, branch);
    }
    return balance;
}

LedgerBalance::Movement LedgerBalance::movementOf(const QVariantList& row)
{
    return {EodNumber(row.value(0)), EodNumber(row.value(1)), row.value(2).toString()};
}

Decimal LedgerBalance::applyMovement(Decimal saldo, const Movement& m)
{
    // A "D" normal side adds debits and takes credits, any other side the reverse. For example,
    // saldo 100, debet 30 and kredit 10 give 120 on side D and 80 otherwise.
    if (m.dOrK.trimmed() == u"D")
        return saldo + m.debet - m.kredit;
    return saldo + m.kredit - m.debet;
}

QString LedgerBalance::officeFilter(const QString& branch) const
{
    // Restricts the rows to the offices that app_kode_kantor lists under the given branch code.
    return QStringLiteral("kode_kantor IN (SELECT kode_kantor FROM ") + m_db +
           QStringLiteral(".app_kode_kantor WHERE kode_cabang=") + QuotedStr(branch) + u')';
}

QString LedgerBalance::storedBalanceSql(const QString& account, bool trailingBlank) const
{
    // The stored balance is asked for D and for m_in.kantor, not for the branch argument. The two
    // statement texts differ only in the trailing blank.
    return TagSql(QStringLiteral("SELECT ") + m_db + QStringLiteral(".AccGetSaldoAkhirKantorByTanggal(") +
                  QuotedStr(account) + u',' + m_tgl + u',' + QuotedStr(m_in.kantor) +
                  QStringLiteral(") AS jml_saldo_akhir") + (trailingBlank ? QStringLiteral(" ") : QString()));
}

QString LedgerBalance::reportMovementSql(const QString& account, const std::optional<QString>& branch) const
{
    const QString head =
        QStringLiteral("SELECT SUM(debet) AS debet, SUM(kredit) AS kredit, d_or_k, transaksi_detail.kode_perk FROM ") +
        m_db + QStringLiteral(".transaksi_detail, ") + m_db + QStringLiteral(".perkiraan ");
    // Movements after m_r0 up to D. The ")" closes the IN subquery on transaksi_master before
    // GROUP BY.
    const QString dates = QStringLiteral("tgl_trans > ") + SqlDate(m_r0) + QStringLiteral("     AND tgl_trans<=") +
                          m_tgl + QStringLiteral(") GROUP BY kode_perk ");
    if (!branch) {
        return TagSql(
            head +
            QStringLiteral("WHERE transaksi_detail.kode_perk=perkiraan.kode_perk    AND transaksi_detail.kode_perk=") +
            QuotedStr(account) + QStringLiteral("   AND master_id IN (SELECT trans_id      FROM ") + m_db +
            QStringLiteral(".transaksi_master WHERE ") + dates);
    }
    return TagSql(
        head +
        QStringLiteral("where transaksi_detail.kode_perk=perkiraan.kode_perk    AND transaksi_detail.kode_perk=") +
        QuotedStr(account) + QStringLiteral("   AND master_id in (SELECT trans_id      FROM ") + m_db +
        QStringLiteral(".transaksi_master WHERE ") + officeFilter(*branch) + QStringLiteral("     AND ") + dates);
}

QString LedgerBalance::historyMovementSql(const QString& account, const std::optional<QString>& branch) const
{
    const QString head =
        QStringLiteral("select sum(debet) as debet, sum(kredit) as kredit, d_or_k, transaksi_detail.kode_perk from ") +
        m_db + QStringLiteral(".transaksi_detail, ") + m_db +
        QStringLiteral(".perkiraan where transaksi_detail.kode_perk=perkiraan.kode_perk");
    // No lower bound: every journal line up to D counts.
    const QString tail = QStringLiteral("tgl_trans<=") + m_tgl + QStringLiteral(") group by kode_perk ");
    if (!branch) {
        return TagSql(head + QStringLiteral(" and transaksi_detail.kode_perk=") + QuotedStr(account) +
                      QStringLiteral(" and master_id in (select trans_id from ") + m_db +
                      QStringLiteral(".transaksi_master where ") + tail);
    }
    return TagSql(head + QStringLiteral("    and transaksi_detail.kode_perk=") + QuotedStr(account) +
                  QStringLiteral(" and master_id in (select trans_id      from ") + m_db +
                  QStringLiteral(".transaksi_master where ") + officeFilter(*branch) + QStringLiteral("     and ") +
                  tail);
}

Decimal LedgerBalance::GetSaldoAkhirPerk(const QString& account, const std::optional<QString>& branch)
{
    Decimal saldo;
    // The report of the day gives the balance by itself.
    if (m_reportsUsable && m_r1 == m_in.tgl) {
        const std::optional<ResultSet> rs = OpenPrompted(m_host, storedBalanceSql(account, false));
        if (!rs)
            return Decimal();
        if (!rs->rows.isEmpty())
            saldo = EodNumber(rs->rows.first().value(0));
        return saldo;
    }

    QString movementSql;
    // Quick mode when m_r0 is the month-end: the value storedBalanceSql returns is the start, and
    // the movements after m_r0 up to D are added to it.
    if (m_in.quick && m_r0 == m_prevMonthEnd) {
        const std::optional<ResultSet> rs = OpenPrompted(m_host, storedBalanceSql(account, true));
        if (!rs)
            return Decimal();
        if (!rs->rows.isEmpty())
            saldo = EodNumber(rs->rows.first().value(0));
        movementSql = reportMovementSql(account, branch);
    } else if (!m_in.quick && m_grouped) {
        // Full mode: the whole history up to D, from the grouped read.
        const QHash<QString, Movement>* totals = journalTotals(branch);
        if (!totals)
            return Decimal();
        const auto it = totals->constFind(accountKey(account));
        return it == totals->cend() ? saldo : applyMovement(saldo, *it);
    } else {
        // Full mode without grouped reads, or quick mode without a month-end report: the whole
        // history per account, starting from 0.
        movementSql = historyMovementSql(account, branch);
    }

    const std::optional<ResultSet> rs = OpenPrompted(m_host, movementSql);
    if (!rs)
        return Decimal();
    // No rows means no journal lines, so the starting balance stands; the query groups by the one
    // account, so only the first row counts.
    if (rs->rows.isEmpty())
        return saldo;
    return applyMovement(saldo, movementOf(rs->rows.first()));
}

// What the per-account history query sums for each account, read for all
// accounts at once: the lines of the journals up to D (of the branch's
// offices) grouped by account, and the chart's normal sides, which that
// query takes from its join with perkiraan (an account outside the chart
// has no row there). Reading the sides apart spares the join on every line.
const QHash<QString, LedgerBalance::Movement>* LedgerBalance::journalTotals(const std::optional<QString>& branch)
{
    // Once read for a branch, the totals serve every later account and code of this object, so
    // journal changes after the first read are not seen.
    const auto known = m_journal.constFind(branchKey(branch));
    if (known != m_journal.cend())
        return &*known;
    // The chart's sides are read once per object and shared by every branch.
    if (!m_sides) {
        const std::optional<ResultSet> rs = OpenPrompted(
            m_host, TagSql(QStringLiteral("select kode_perk, d_or_k from ") + m_db + QStringLiteral(".perkiraan")));
        if (!rs)
            return nullptr;
        QHash<QString, QString> sides;
        for (const QVariantList& row : rs->rows)
            sides.insert(accountKey(row.value(0).toString()), row.value(1).toString());
        m_sides = std::move(sides);
    }
    // Each line meets at most one header when trans_id is the headers' key;
    // then the lines are read in their stored order, each with its header
    // (the quickest way through a whole journal), else as the per-account
    // query asks, with IN.
    if (!m_headerKeyed)
        m_headerKeyed = GetPrimaryKeyColumns(CoreConnection(), m_db, QStringLiteral("transaksi_master")) == u"trans_id";
    const QString offices =
        branch ? QStringLiteral("transaksi_master.") + officeFilter(*branch) + QStringLiteral(" and ") : QString();
    // straight_join makes MySQL read transaksi_detail first and join each line to its header by
    // trans_id. The office and date filters then apply to the header of each line.
    const QString sql =
        *m_headerKeyed
            ? TagSql(
                  QStringLiteral(
                      "select straight_join transaksi_detail.kode_perk, sum(transaksi_detail.debet) as debet, "
                      "sum(transaksi_detail.kredit) as kredit from ") +
                  m_db + QStringLiteral(".transaksi_detail join ") + m_db +
                  QStringLiteral(".transaksi_master on transaksi_master.trans_id=transaksi_detail.master_id where ") +
                  offices + QStringLiteral("transaksi_master.tgl_trans<=") + m_tgl +
                  QStringLiteral(" group by transaksi_detail.kode_perk"))
            : TagSql(QStringLiteral("select kode_perk, sum(debet) as debet, sum(kredit) as kredit from ") + m_db +
                     QStringLiteral(".transaksi_detail where master_id in (select trans_id from ") + m_db +
                     QStringLiteral(".transaksi_master where ") + offices + QStringLiteral("tgl_trans<=") + m_tgl +
                     QStringLiteral(") group by kode_perk"));
    const std::optional<ResultSet> rs = OpenPrompted(m_host, sql);
    if (!rs)
        return nullptr;
    QHash<QString, Movement> totals;
    totals.reserve(rs->rows.size());
    // Accounts without a side in the chart are dropped, as the per-account query's join with
    // perkiraan would drop them.
    for (const QVariantList& row : rs->rows) {
        const QString key = accountKey(row.value(0).toString());
        const auto side = m_sides->constFind(key);
        if (side != m_sides->cend())
            totals.insert(key, {EodNumber(row.value(1)), EodNumber(row.value(2)), *side});
    }
    // The pointer points into m_journal; it stays valid only until the next insert into that hash.
    return &*m_journal.insert(branchKey(branch), std::move(totals));
}

const QHash<QString, LedgerBalance::Closing>& LedgerBalance::closingTotals(const std::optional<QString>& branch)
{
    const auto known = m_closing.constFind(branchKey(branch));
    if (known != m_closing.cend())
        return *known;
    // Run without OpenPrompted, so this read has no declined case. Only the CLS journal dated D is
    // summed, grouped per chart account.
    const ResultSet rs = CoreConnection().select(
        QStringLiteral("select perkiraan.kode_perk, sum(debet) as debet, sum(kredit) as kredit, type_perk from ") +
        m_db + QStringLiteral(".transaksi_master, ") + m_db + QStringLiteral(".transaksi_detail, ") + m_db +
        QStringLiteral(".perkiraan where transaksi_master.trans_id=transaksi_detail.master_id and "
                       "transaksi_detail.kode_perk=perkiraan.kode_perk and kode_jurnal=\"CLS\" and tgl_trans=") +
        m_tgl + (branch ? QStringLiteral(" and ") + officeFilter(*branch) : QString()) +
        QStringLiteral(" group by perkiraan.kode_perk"));
    QHash<QString, Closing> totals;
    for (const QVariantList& row : rs.rows)
        totals.insert(accountKey(row.value(0).toString()),
                      {EodNumber(row.value(1)), EodNumber(row.value(2)), row.value(3).toString()});
    return *m_closing.insert(branchKey(branch), std::move(totals));
}

Decimal LedgerBalance::GetMutasiCLS(const QString& account, const std::optional<QString>& branch)
{
    Closing c;
    // Full grouped mode: an account without CLS lines on D is missing from the hash and gives 0.
    if (!m_in.quick && m_grouped) {
        const QHash<QString, Closing>& totals = closingTotals(branch);
        const auto it = totals.constFind(accountKey(account));
        if (it == totals.cend())
            return Decimal();
        c = *it;
    } else {
        QString sql =
            QStringLiteral("select sum(debet) as debet, sum(kredit) as kredit, type_perk from ") + m_db +
            QStringLiteral(".transaksi_master, ") + m_db + QStringLiteral(".transaksi_detail, ") + m_db +
            QStringLiteral(".perkiraan where transaksi_master.trans_id=transaksi_detail.master_id and "
                           "transaksi_detail.kode_perk=perkiraan.kode_perk and kode_jurnal=\"CLS\" and tgl_trans=") +
            m_tgl + QStringLiteral(" and perkiraan.kode_perk=") + QuotedStr(account) + QStringLiteral(" \r\n");
        if (branch) {
            sql += QStringLiteral(" and kode_kantor IN (select kode_kantor from ") + m_db +
                   QStringLiteral(".app_kode_kantor where kode_cabang=") + QuotedStr(*branch) + QStringLiteral(")\r\n");
        }
        sql += QStringLiteral("group by perkiraan.kode_perk ");
        const ResultSet rs = CoreConnection().select(sql);
        // No CLS lines for the account on D give 0.
        if (rs.rows.isEmpty())
            return Decimal();
        const QVariantList& row = rs.rows.first();
        c = {EodNumber(row.value(0)), EodNumber(row.value(1)), row.value(2).toString()};
    }
    // An income (PENDAPATAN) account takes the CLS debit, every other type the credit; for
    // example, debet 50 and kredit 20 give 50 for PENDAPATAN and 20 otherwise.
    return c.typePerk.trimmed() == u"PENDAPATAN" ? c.debet : c.kredit;
}

} // namespace tvx
