#pragma once

#include "ApprovedChangeBody.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

// The texts of one authorised execution: the body the approver reads (lines
// of key=value), the activity-log text and the script list that runs after
// approval.
namespace tvx {

struct SupportExecution {
    QString actionWord;          // "Execute", "Insert", "Update", "Delete" or a comma list
    QString transaction;         // one line naming the change ("Transaksi=")
    QString description;         // "Keterangan="; equal to transaction except on the support table
    QString auditSql;            // the change as it is recorded ("Script Audit Trail SQL =")
    QString executeSql;          // the statements to run, each ending with ";"
    QString caption;             // the request dialog's caption
    QString memo;                // the reason text put into the request dialog
    QString processName;         // named in the retry question and the error log
    QString rfmLine;             // "No. RFM" value: the support table only, else empty
    bool listExecuteSql = true;  // the "Execute SQL" line (all but the support table)
    QStringList extraStatements; // appended to the script after E
    QString menuCode;            // the screen's component name, for user_log
    // What binds the approval to what runs: the approved object (the
    // statements as they run with their expected rows, on their server and
    // database) and its ChangeHash; the body carries both. On the road they
    // and the two lines below come from the Change (ApprovalRequestBody).
    ApprovedChange change;
    QString changeHash;
    QString rowCounts;   // "Jumlah Baris=": the rows each statement must change, in words
    QString warning;     // "Peringatan=": tables whose changes cannot be rolled back
    QString previewHash; // "Hash Pratinjau=": the row preview sent with the request
};

inline const QString kSupportModul = QStringLiteral("SIMPAN_TRANSAKSI_SUPPORT");

// The request body: lines joined by CR LF, no break after the last line.
// Free texts (names, the RFM, the description) are body values (BodyValue);
// the SQL texts have "=" written as "::"; the approved object follows in its
// own lines (ApprovedChangeLines) with the fingerprint.
QString SupportRecordBody(const SupportExecution& e, const QString& userLogin, const QDateTime& systemDate);

// The activity text written to user_log: auditSql unchanged.
QString SupportActivityText(const SupportExecution& e, const QDateTime& systemDate);

// The script list: the comment item naming the user, executeSql, then the
// extra statements.
QStringList SupportScriptList(const SupportExecution& e, const QString& userLogin);

} // namespace tvx
