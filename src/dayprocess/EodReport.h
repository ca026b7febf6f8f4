#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

namespace tvx {

// The report of an unbalanced day to the IT unit: a sys_pesan row that the
// core system's mail sender delivers and, where push notification is on,
// phone notices.
struct EodReport {
    QDate tgl;          // the verified date D
    QString caption;    // the screen's caption
    QString kantorText; // the text shown in the office box
    QString findings;   // finding lines, each ended by CR LF
    QString applicationTitle;
};

// MAIL_TO_IT, then ", " + the user's address when there is one.
QString EodReportRecipients(const QString& mailToIt, const QString& userEmail);
QString EodReportSubject(const EodReport& report);
QString EodReportBody(const EodReport& report, const QString& serverTime, const QString& userLogin);
// The caller's fields of the push notices.
QStringList EodPushFields(const EodReport& report);

// Writes the sys_pesan row (ExecSQLCore, which logs a failure itself) and,
// when OtorisasiAndroid is "YA", pushes the notice to the user, the IT
// head and the IT head's superior. Returns what ExecSQLCore returned.
bool SendEodReport(const EodReport& report);

} // namespace tvx
