#include "SupportSaveTexts.h"

#include "ChangeHistoryHook.h"

#include "authorisation/ChangePreviewStore.h"

#include "foundation/util/Dates.h"
#include "foundation/util/SqlQuote.h"
#include "foundation/util/Text.h"

namespace tvx {
namespace {

const QString kMenuCode = QStringLiteral("fr_SupportTable");

} // namespace

QString SupportChangeName(const Change& save)
{
    // Query mode, or a blank table name, names the change "Query". Otherwise table t gives "Table
    // t".
    if (save.queryMode || IsBlank(save.table))
        return QStringLiteral("Query");
    return QStringLiteral("Table ") + save.table;
}

AuthorisedRequest SupportApprovalRequest(const Change& save, BprLink* link)
{
    const QString n = SupportChangeName(save);
    const QString rfm = save.rfmNumber + u' ' + save.rfmSubject;
    const QString changeWithActions = n + QStringLiteral(" (") + save.actions + u')';

    AuthorisedRequest request;
    // The link is passed on only for a BPR change; a core change's request carries null.
    request.link = save.bpr ? link : nullptr;
    request.title = LeftStr(QStringLiteral("Support ") + n + QStringLiteral(", No. RFM=") + rfm, 200);
    SupportExecution& e = request.execution;
    e.actionWord = save.actions;
    e.transaction = QStringLiteral("Support ") + n;
    e.description = QStringLiteral("Support ") + n + u' ' + save.actions;
    e.auditSql = save.auditTrail;
    e.rfmLine = rfm;
    e.listExecuteSql = false;
    e.caption = save.bpr ? QStringLiteral("Permintaan Otorisasi Support [") + save.bprDatabase.toUpper() +
                               QStringLiteral("] ") + changeWithActions
                         : QStringLiteral("Permintaan Otorisasi Support ") + changeWithActions;
    e.memo = QStringLiteral("Support ") + changeWithActions;
    e.processName = QStringLiteral("Proses Simpan");
    e.menuCode = kMenuCode;
    // The change travels with the request: its approved object goes into
    // the body (and, with the approval gate, to the gate) with its expected
    // rows: one per composed statement in table mode, the dry run's counts
    // in query mode (none when it could not run: unchecked).
    request.change = save;
    request.approvalOnly = true;
    if (const GateRowsHook& rows = SupportGateRowsHook())
        request.gateRows = rows(save);
    e.rowCounts = SupportRowCounts(save);
    if (!save.previewHash.isEmpty()) {
        // The hash and preview are captured by value, so the callback files what was prepared here
        // even if the Change is altered later. It is set only when a preview hash exists.
        request.beforeFiling = [change = save.hash, preview = save.preview](const AuthorisationTarget& target,
                                                                            const QString& id, QString* error) {
            return StoreChangePreview(target, id, change, preview, error);
        };
    }
    return request;
}

QString SupportActivityLine(const Change& save, const QDateTime& systemDate)
{
    // Only the RFM number is quoted. The table and the audit trail enter the line as they are.
    return QStringLiteral("Support Table ") + save.table + QStringLiteral(", Tanggal=") + LongDateId(systemDate) +
           QStringLiteral(", keterangan=") + save.auditTrail + QStringLiteral(", no_rfm = ") +
           QuotedStr(save.rfmNumber);
}

QString SupportLogRow(const Change& save, const QString& database, const QString& approverId, const QString& userId)
{
    return QStringLiteral("INSERT INTO ") + database + QStringLiteral(".log_support SET aksi = ") +
           QuotedStr(save.actions) + QStringLiteral("  ,tabel = ") + QuotedStr(save.table) +
           QStringLiteral("  ,sql_excute = ") + QuotedStr(save.recordHeader + save.script) +
           QStringLiteral("  ,no_rfm = ") + QuotedStr(save.rfmNumber) + QStringLiteral("  ,`otorisasi`=") +
           QuotedStr(approverId) + QStringLiteral("  ,userid = ") + QuotedStr(userId) + u';';
}

QString SupportRowCounts(const Change& save)
{
    // This is checked first, so a query-mode change without dry-run counts is also reported as
    // unknown.
    if (save.expected.rows.isEmpty())
        return QStringLiteral("tidak diketahui");
    // Table mode: three expected rows give "1 baris per statement (3 statement)".
    if (!save.queryMode)
        return QStringLiteral("1 baris per statement (") + QString::number(save.expected.rows.size()) +
               QStringLiteral(" statement)");
    QStringList counts;
    // Query mode lists each count, e.g. rows 2 and 0 give "Statement 1: 2 baris; Statement 2: 0
    // baris".
    for (qsizetype i = 0; i < save.expected.rows.size(); ++i)
        counts << QStringLiteral("Statement ") + QString::number(i + 1) + QStringLiteral(": ") +
                      QString::number(save.expected.rows.at(i)) + QStringLiteral(" baris");
    return counts.join(QStringLiteral("; "));
}

QString SupportRecordHeader(const QString& reference, const QString& requestId, const Change& save)
{
    QString header = QStringLiteral("/* Ref=") + reference + QStringLiteral(" Otorisasi=") + requestId +
                     QStringLiteral(" Hash=") + save.hash;
    if (!save.warning.isEmpty())
        header += QStringLiteral(" Peringatan=") + save.warning;
    // Nothing inside may end the comment early.
    header.replace(QStringLiteral("*/"), QStringLiteral("* /"));
    return header + QStringLiteral(" */\r\n");
}

QString SupportCommitProbe(const QString& database, const QString& reference)
{
    return QStringLiteral("SELECT COUNT(*) FROM ") + database + QStringLiteral(".log_support WHERE sql_excute LIKE ") +
           QuotedStr(QStringLiteral("/* Ref=") + reference + QStringLiteral(" %"));
}

QString SupportBprUserLogRow(const QString& database, const QString& userLogin, const QString& activity,
                             const QString& localIp, const QString& version)
{
    // NOW() takes the server's time, and kMenuCode is the same menu code the approval request
    // carries.
    return QStringLiteral("INSERT INTO ") + database +
           QStringLiteral(".user_log (user,kd_menu,waktu,ket,ip,AppVer) VALUES (") + QuotedStr(userLogin) + u',' +
           QuotedStr(kMenuCode) + QStringLiteral(", NOW(),") + QuotedStr(activity) + u',' + QuotedStr(localIp) + u',' +
           QuotedStr(version) + QStringLiteral(");");
}

} // namespace tvx
