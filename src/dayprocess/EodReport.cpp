/*
 * Builds the texts of the report of an unbalanced day and sends it. The recipient list, subject,
 * body and push fields are pure functions of an EodReport. SendEodReport joins them with session
 * values (Var), the server's clock and the MAIL_TO_IT parameter, and writes one sys_pesan row.
 * When OtorisasiAndroid is "YA" it then sends phone notices. The notices go out whatever the
 * insert returned, and only the insert's result is returned.
 */
#include "EodReport.h"

#include "foundation/config/InstallSettings.h"
#include "foundation/config/Session.h"
#include "foundation/db/SqlExec.h"
#include "foundation/db/SqlLookups.h"
#include "foundation/net/PushNotification.h"
#include "foundation/util/Dates.h"
#include "foundation/util/SqlQuote.h"
#include "foundation/util/Text.h"

namespace tvx {
namespace {

const QString kCrLf = QStringLiteral("\r\n");

} // namespace

QString EodReportRecipients(const QString& mailToIt, const QString& userEmail)
{
    // A blank user address leaves the IT list as it is; otherwise MAIL_TO_IT "A" and user address
    // "B" give "A, B".
    if (IsBlank(userEmail))
        return mailToIt;
    return mailToIt + QStringLiteral(", ") + userEmail;
}

QString EodReportSubject(const EodReport& r)
{
    return QStringLiteral("Cek ") + r.caption + QStringLiteral(" Tanggal ") + LongDateId(r.tgl) + u' ' + r.kantorText;
}

QString EodReportBody(const EodReport& r, const QString& serverTime, const QString& userLogin)
{
    // The findings appear twice: after the header block and again after "Pesan System : ". Each
    // finding line already ends in CR LF, so the first copy needs no separator before "User : ".
    return QStringLiteral("Cek ") + r.caption + kCrLf + QStringLiteral("Tanggal : ") + LongDateId(r.tgl) + kCrLf +
           QStringLiteral("Jam     : ") + serverTime + kCrLf + QStringLiteral("Cabang  : ") + r.kantorText + kCrLf +
           kCrLf + r.findings + QStringLiteral("User : ") + userLogin + kCrLf + QStringLiteral("Pesan System : ") +
           r.findings + kCrLf + QStringLiteral("Email ini dikirim menggunakan ") + r.applicationTitle + kCrLf + kCrLf +
           QStringLiteral(
               "Email ini terkirim karena adanya selisih Antara Nominatif dan Neraca, Mohon Bantuan untuk dicek") +
           kCrLf + kCrLf + QStringLiteral("Terima Kasih");
}

QStringList EodPushFields(const EodReport& r)
{
    const QString head = QStringLiteral("Cek EOD ") + LongDateId(r.tgl) + u' ' + r.kantorText;
    // Three key=value fields; the title is repeated as the first line of the body, and
    // id_otorisasi is fixed at 0.
    return {QStringLiteral("title=") + head, QStringLiteral("body=") + head + kCrLf + r.findings,
            QStringLiteral("id_otorisasi=0")};
}

bool SendEodReport(const EodReport& r)
{
    const VaskosoftVAR& v = Var();
    const QString db = v.CoreDatabase;
    // MAIL_TO_IT is read with GetParam, with the install file's MailToIt value passed as its
    // second argument.
    const QString recipients = EodReportRecipients(
        GetParam(QStringLiteral("MAIL_TO_IT"), InstallValue(v.IniFileName, QStringLiteral("MailToIt"))), v.UserEmail);
    const QString subject = EodReportSubject(r);
    // The time in the body is the server's, from get_jam(), not the workstation's clock.
    const QString jam = GetValueCore(QStringLiteral("SELECT ") + db + QStringLiteral(".get_jam() AS jam"));
    const QString body = EodReportBody(r, jam, v.UserLogin);
    // The row gets user_id '0', via_email 1 and flg_aktif 1. The subject, body and recipients are
    // put into the statement through QuotedStr.
    const bool written = ExecSQLCore(
        QStringLiteral("INSERT INTO ") + db +
        QStringLiteral(".`sys_pesan`  (`user_id`, `waktu`, `subject`, `pesan`, `email_to`, `via_email`, `flg_aktif`) "
                       "VALUES ('0', NOW(), ") +
        QuotedStr(subject) + QStringLiteral(", ") + QuotedStr(body) + QStringLiteral(", ") + QuotedStr(recipients) +
        QStringLiteral(", 1, 1)"));

    if (v.OtorisasiAndroid == u"YA") {
        const QStringList fields = EodPushFields(r);
        const QString zero = QStringLiteral("0");
        SendPushNotification(fields, v.UserId, zero);
        // The IT user and that user's superior are notified only when ItUserId is set; the user is
        // notified in any case.
        if (!IsBlank(v.ItUserId)) {
            SendPushNotification(fields, v.ItUserId, zero);
            // GetParentUser gives the superior's login name; the notice is
            // addressed by user_id, so the name is turned into the id.
            const QString parent = GetParentUser(v.ItUserId);
            if (!IsBlank(parent)) {
                const QString parentId = LookupValue(db + QStringLiteral(".`user`"), QStringLiteral("`user`"), parent,
                                                     QStringLiteral("user_id"));
                SendPushNotification(fields, parentId, zero);
            }
        }
    }
    return written;
}

} // namespace tvx
