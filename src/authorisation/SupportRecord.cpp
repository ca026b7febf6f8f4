/*
 * Turns one SupportExecution into the three texts an authorised execution needs: the key=value
 * body sent for approval, the user_log activity text and the script list run afterwards. The body
 * writes its fixed lines first. The RFM, Execute SQL, approved-change, preview, row-count, warning
 * and hash lines are added only when set, and the requester's login in upper case comes last.
 */
#include "SupportRecord.h"

#include "foundation/util/ChangeHash.h"
#include "foundation/util/Dates.h"
#include "foundation/util/Text.h"

namespace tvx {

QString SupportRecordBody(const SupportExecution& e, const QString& userLogin, const QDateTime& systemDate)
{
    const QString eq = QStringLiteral("=");
    const QString colons = QStringLiteral("::");
    QStringList lines;
    lines << QStringLiteral("Transaksi=") + BodyValue(e.transaction)
          << QStringLiteral("Tanggal Transaksi=") + LongDateId(systemDate)
          << QStringLiteral("Action SQL=") + BodyValue(e.actionWord);
    if (!e.rfmLine.isEmpty())
        lines << QStringLiteral("No. RFM=") + BodyValue(e.rfmLine);
    lines << QStringLiteral("Keterangan=") + BodyValue(e.description)
          << QStringLiteral("Script Audit Trail SQL =") + ReplaceAll(e.auditSql, eq, colons);
    if (e.listExecuteSql)
        lines << QStringLiteral("Execute SQL =") + ReplaceAll(e.executeSql, eq, colons);
    if (!e.change.isEmpty())
        lines << ApprovedChangeLines(e.change);
    if (!e.previewHash.isEmpty())
        lines << QStringLiteral("Hash Pratinjau=") + e.previewHash;
    if (!e.rowCounts.isEmpty())
        lines << QStringLiteral("Jumlah Baris=") + BodyValue(e.rowCounts);
    if (!e.warning.isEmpty())
        lines << QStringLiteral("Peringatan=") + BodyValue(ReplaceAll(e.warning, eq, colons));
    if (!e.changeHash.isEmpty())
        lines << kHashLineKey + e.changeHash;
    lines << QStringLiteral("Nama User=") + BodyValue(userLogin.toUpper());
    return lines.join(QStringLiteral("\r\n"));
}

QString SupportActivityText(const SupportExecution& e, const QDateTime& systemDate)
{
    return e.transaction + QStringLiteral(", Tanggal=") + LongDateId(systemDate) + QStringLiteral(", keterangan=") +
           e.auditSql;
}

QStringList SupportScriptList(const SupportExecution& e, const QString& userLogin)
{
    QStringList script;
    // The first item is a # comment line naming the login, kept apart from executeSql.
    script << QStringLiteral("#") + userLogin + QStringLiteral("\r\n ") << e.executeSql;
    script << e.extraStatements;
    return script;
}

} // namespace tvx
