/*
 * Finds which marked critical tables a change touches, and words the messages of a second
 * approval. CriticalTablesNamed reads the marked names for the target's database, collects every
 * word and backticked name in the change's statements, and keeps the marked names found among
 * them, compared in lower case.
 */
#include "SecondApproval.h"

#include "foundation/db/Connection.h"
#include "foundation/db/SqlScript.h"
#include "foundation/util/SqlQuote.h"

#include <QSet>

namespace tvx {

QStringList CriticalTablesNamed(const AuthorisationTarget& target, const ApprovedChange& change)
{
    ResultSet marked;
    try {
        marked = target.connection().select("SELECT nama_tabel FROM " + target.database() +
                                            ".tvx_critical_table WHERE db = " + QuotedStr(target.database()) +
                                            " ORDER BY nama_tabel");
    } catch (const DbError&) {
        return {}; // no mark table: no critical table
    }
    if (marked.rows.isEmpty())
        return {};
    QSet<QString> named;
    for (const ApprovedStatement& s : change.statements) {
        for (const SqlToken& t : SqlTokens(s.text)) {
            if (t.kind == SqlToken::Word)
                named.insert(t.text.toLower());
            else if (t.kind == SqlToken::Name && t.text.size() >= 2)
                named.insert(
                    t.text.mid(1, t.text.size() - 2).replace(QStringLiteral("``"), QStringLiteral("`")).toLower());
        }
    }
    QStringList critical;
    for (const QVariantList& row : marked.rows) {
        const QString table = row.value(0).toString();
        // The mark table's own spelling is returned, in the order of the ORDER BY.
        if (named.contains(table.toLower()))
            critical << table;
    }
    return critical;
}

QString SecondApprovalNotice(const QStringList& tables)
{
    return QStringLiteral("Perubahan ini mengubah table kritis (") + tables.join(QStringLiteral(", ")) +
           QStringLiteral(") dan membutuhkan persetujuan kedua dari otorisator lain; kirim permintaan "
                          "persetujuan kedua...!");
}

QString SecondApprovalLine(const QString& firstRequestId, const QString& firstApproverName)
{
    // Line breaks in the approver's name become spaces, so the name cannot start a new key=value
    // line in the body.
    return QStringLiteral("Persetujuan Kedua=permintaan ") + firstRequestId + QStringLiteral(" telah disetujui ") +
           QString(firstApproverName)
               .replace(QStringLiteral("\r"), QStringLiteral(" "))
               .replace(QStringLiteral("\n"), QStringLiteral(" "));
}

} // namespace tvx
