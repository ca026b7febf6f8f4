/*
 * Reads and writes the flg_otorisasi rows that carry an authorisation request, always through the
 * AuthorisationTarget's connection and database name. A request is filed with nextId, serverTime
 * and insertPending. The requester then polls its row until otorisasi becomes 1 or 2, while the
 * approver reads pending ids and bodies and writes the decision with approve or reject. With gate
 * mode on, withdrawal, decisions and password checks go through the approval gate's procedures
 * instead. Free functions shape module filters, request bodies and password digests.
 */
#include "RequestStore.h"

#include "ApprovalGate.h"

#include "foundation/db/Connection.h"
#include "foundation/db/SqlExec.h"
#include "foundation/util/Cipher.h"
#include "foundation/util/Dates.h"
#include "foundation/util/Notices.h"
#include "foundation/util/SqlQuote.h"
#include "foundation/util/Text.h"

#include <QCryptographicHash>

namespace tvx {

QString RequestStore::nextId() const
{
    const QString db = m_target.database();
    return m_target.getValue("select " + db + ".get_auto_next_id(" + QuotedStr(db) + ",'flg_otorisasi') as hasil");
}

QTime RequestStore::serverTime() const
{
    const QString text = m_target.getValue("select " + m_target.database() + ".get_jam() as hasil").trimmed();
    // Only the first eight characters are parsed, so 14:05:09.123 reads as 14:05:09; text that
    // does not parse gives an invalid QTime.
    return QTime::fromString(text.left(8), u"HH:mm:ss");
}

// Both insert kinds share this statement. modulSql arrives already quoted, state is written in
// double quotes (state 0 gives otorisasi="0"), and ip is always NA. The server's message is copied
// only when error is given.
bool RequestStore::insert(const RequestRow& row, const QString& modulSql, const char* state, QString* error) const
{
    const QString sql = "INSERT INTO " + m_target.database() + ".flg_otorisasi  SET id=" + row.id +
                        ",user_id=" + QuotedStr(row.userId) + ",modul=" + modulSql +
                        ",ip=" + QuotedStr(QStringLiteral("NA")) + ",pesan=" + QuotedStr(row.pesan) +
                        ",subject=" + QuotedStr(row.subject) + ",tgl=" + SqlDate(row.tgl) + ",jam=" + SqlTime(row.jam) +
                        ",otorisasi=\"" + QLatin1String(state) + "\"";
    SqlOutcome outcome;
    const bool ok = m_target.execSql(sql, &outcome);
    if (!ok && error)
        *error = outcome.error;
    return ok;
}

QString RequestStore::bodyTooLong(const QString& pesan) const
{
    ResultSet size;
    try {
        size = m_target.connection().select(
            "SELECT CHARACTER_MAXIMUM_LENGTH, CHARACTER_OCTET_LENGTH FROM information_schema.COLUMNS "
            "WHERE TABLE_SCHEMA=" +
            QuotedStr(m_target.database()) + " AND TABLE_NAME='flg_otorisasi' AND COLUMN_NAME='pesan'");
    } catch (const DbError&) {
        return QString();
    }
    if (size.rows.isEmpty())
        return QString();
    // A size of zero or below, which is also what a NULL reads as, switches that limit off;
    // exceeding either limit alone gives the message.
    const qint64 maxChars = size.rows.first().value(0).toLongLong();
    const qint64 maxBytes = size.rows.first().value(1).toLongLong();
    // Bytes count the UTF-8 form and chars count UTF-16 units, so a body with non-ASCII letters
    // can fit the character limit yet exceed the byte limit.
    const qint64 bytes = pesan.toUtf8().size();
    const qint64 chars = pesan.size();
    if ((maxBytes <= 0 || bytes <= maxBytes) && (maxChars <= 0 || chars <= maxChars))
        return QString();
    return "Maaf, isi permintaan otorisasi terlalu panjang (" + QString::number(bytes) + " byte, batas kolom pesan " +
           QString::number(maxBytes) +
           " byte), permintaan tidak dikirim; bagi perubahan menjadi beberapa permintaan...!";
}

bool RequestStore::insertPending(const RequestRow& row, QString* error) const
{
    // State 0 is the state that poll, pendingFor, decide and withdraw look for.
    return insert(row, QuotedStr(row.modul), "0", error);
}

bool RequestStore::insertApprovedOnTheSpot(const RequestRow& row, QString* error) const
{
    return insert(row, QStringLiteral("\"CTK\""), "1", error);
}

// The id goes through toLongLong, so a non-numeric id becomes 0 and matches nothing. With no
// decided row the value is empty, which toInt reads as 0 and so as Pending.
Decision RequestStore::poll(const QString& id, const QString& userId, const QString& modul) const
{
    QString v;
    try {
        v = m_target.getValue("select otorisasi from " + m_target.database() + ".flg_otorisasi where id=" +
                              QString::number(id.toLongLong()) + " and user_id=" + QuotedStr(userId) +
                              " and modul=" + QuotedStr(modul) + " and otorisasi in (1,2)");
    } catch (const DbError&) {
        return Decision::Pending;
    }
    const int state = v.trimmed().toInt();
    return state == 1 ? Decision::Approved : state == 2 ? Decision::Rejected : Decision::Pending;
}

QString RequestStore::rejectionReason(const QString& id) const
{
    return m_target.getValue("select keterangan from " + m_target.database() + ".flg_otorisasi where id=" + id);
}

bool RequestStore::withdrawQuoted(const QString& id) const
{
    if (GateModeOn(m_target))
        return WithdrawGateRequest(m_target, id);
    return m_target.execSql("DELETE FROM " + m_target.database() + ".flg_otorisasi WHERE id=" + QuotedStr(id) +
                            " AND otorisasi=0");
}

bool RequestStore::withdraw(const QString& id) const
{
    if (GateModeOn(m_target))
        return WithdrawGateRequest(m_target, id);
    return m_target.execSql("DELETE FROM " + m_target.database() + ".flg_otorisasi WHERE id=" + id +
                            " AND otorisasi=0");
}

// An empty filter gives NOT IN (''), which leaves out only rows with an empty module; only rows
// dated the given system date and still at state 0 count.
QString RequestStore::pendingFor(const QString& userId, const QString& filteredModules,
                                 const QDateTime& systemDate) const
{
    return m_target.getValue("SELECT id FROM " + m_target.database() + ".flg_otorisasi WHERE modul NOT IN (" +
                             QuotedModuleList(filteredModules) + ") AND user_id=" + QuotedStr(userId) +
                             " AND tgl=" + SqlDate(systemDate) + " AND otorisasi=0");
}

QString RequestStore::body(const QString& id) const
{
    return m_target.getValue("SELECT pesan FROM " + m_target.database() + ".flg_otorisasi WHERE id=" + id);
}

// The decision is written only over a pending row, so the first decider
// wins and a second one (another approver, another copy) changes nothing.
DecisionWrite RequestStore::decide(const QString& id, const QString& set) const
{
    SqlOutcome outcome;
    // The row count tells the outcomes apart: one row means Written, none means the row had
    // already left state 0.
    if (!m_target.execSql("UPDATE " + m_target.database() + ".flg_otorisasi SET " + set +
                              " WHERE id=" + QString::number(id.toLongLong()) + " AND otorisasi=0",
                          &outcome))
        return DecisionWrite::Failed;
    return outcome.rowsAffected == 1 ? DecisionWrite::Written : DecisionWrite::AlreadyDecided;
}

// With the approval gate the decision goes through its procedure, which
// takes the approver from the session's own account and approves only the
// change whose hash the approver was shown; the gate's refusal (own
// request, changed statements, already decided) is shown as it is.
DecisionWrite RequestStore::decideThroughGate(const QString& id, bool approve, const QString& reason,
                                              const QString& reviewedHash) const
{
    try {
        GateDecide(m_target, id, approve, reason, reviewedHash);
        return DecisionWrite::Written;
    } catch (const DbError& e) {
        ShowNotice(NoticeWarning, e.message());
        return DecisionWrite::Failed;
    }
}

DecisionWrite RequestStore::approve(const QString& id, const QString& reviewedHash) const
{
    if (GateModeOn(m_target))
        return decideThroughGate(id, true, QString(), reviewedHash);
    return decide(id, QStringLiteral("otorisasi=1"));
}

DecisionWrite RequestStore::reject(const QString& id, const QString& reason) const
{
    if (GateModeOn(m_target))
        return decideThroughGate(id, false, reason, QString());
    // The reason goes to keterangan together with state 2, where rejectionReason later reads it.
    return decide(id, "otorisasi=2 , keterangan=" + QuotedStr(reason));
}

bool RequestStore::passwordMatches(const QString& approverId, const QString& userLogin,
                                   const QString& typedPassword) const
{
    const QString hash = QuotedStr(PasswordDigest(typedPassword.trimmed(), m_target.isBpr()));
    const QString db = m_target.database();
    // The gate's accounts cannot read digests; its function compares them.
    if (GateModeOn(m_target)) {
        try {
            return m_target.getValue("SELECT " + db + ".tvx_gate_password_ok(" + QuotedStr(approverId) + "," +
                                     QuotedStr(userLogin) + "," + hash + ")") == u"1";
        } catch (const DbError& e) {
            // The gate's refusal (too many wrong passwords) is said as it is.
            ShowNotice(NoticeWarning, e.message());
            return false;
        }
    }
    const QString sql = IsBlank(approverId)
                            ? "select count(*) as hasil from " + db +
                                  ".bpr_user where user_name=" + QuotedStr(userLogin) + " and password=" + hash
                            : "select count(*) as hasil from " + db +
                                  ".bpr_user where user_id=" + QuotedStr(approverId) + " and password=" + hash;
    try {
        return m_target.getValue(sql) == u"1";
    } catch (const DbError&) {
        return false; // a failing query counts as a wrong password
    }
}

// Each comma-separated item is trimmed and loses one matching pair of outer quotes before being
// quoted again. For example, ' "SIC" , CUTI,' gives 'SIC', 'CUTI', and the empty last item is
// dropped.
QString QuotedModuleList(const QString& filter)
{
    QStringList items;
    for (QString item : filter.split(u',')) {
        item = item.trimmed();
        if (item.size() >= 2 && (item.front() == u'"' || item.front() == u'\'') && item.back() == item.front())
            item = item.mid(1, item.size() - 2);
        if (!item.isEmpty())
            items << QuotedStr(item);
    }
    return items.isEmpty() ? QStringLiteral("''") : items.join(QStringLiteral(", "));
}

// The body is split on CR LF only, as SupportRecordBody joins it; the first line starting with the
// key wins and its value is trimmed.
QString RequesterOfBody(const QString& body)
{
    static const QString key = QStringLiteral("Nama User=");
    for (const QString& line : body.split(QStringLiteral("\r\n"))) {
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed();
    }
    return QString();
}

// Braces and quotes are removed everywhere, values included, and ", " becomes a line break before
// ": " becomes "=". For example, {user_name: 'A1', modul: 'X'} gives user name=A1 and then
// modul=X.
QString ConvertForeignBody(const QString& pesan)
{
    if (!pesan.startsWith(u'{'))
        return pesan;
    QString p = pesan;
    p = ReplaceAll(p, "{", "");
    p = ReplaceAll(p, "}", "");
    // Items are separated by ", "; each becomes a line of its own so that
    // the approver's list shows one pair per row.
    p = ReplaceAll(p, ", ", "\r\n");
    p = ReplaceAll(p, "'", "");
    p = ReplaceAll(p, ": ", "=");
    p = ReplaceAll(p, "_", " ");
    return p;
}

// Both branches return MD5 in hex; the bpr branch hashes the UTF-8 bytes and gets lower-case hex
// from QByteArray::toHex.
QString PasswordDigest(const QString& typed, bool bpr)
{
    if (!bpr)
        return Md5Hex(typed);
    return QString::fromLatin1(QCryptographicHash::hash(typed.toUtf8(), QCryptographicHash::Md5).toHex());
}

} // namespace tvx
