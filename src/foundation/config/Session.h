#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

// The process-wide record of the running session. Filled by start-up and
// login, read everywhere; written only from the user-interface thread.
namespace tvx {

struct VaskosoftVAR {
    QString IniFileName;
    QString AppDir;
    int KoneksiIndex = 0;
    QString CoreDatabase;
    QString OtorisasiDatabase;
    QString TempDatabase;
    QString UserLogin;
    QString UserId;
    QString UserOffice;
    QString UserBranch;
    QString UserEmail;
    QString UserCashAccount;
    QString UserMainCashAccount;
    QString ItUserId;
    QString ApproverProfile;
    QString OtorisasiAndroid;
    QString CompanyName;
    QString LocalIP;
    QString AppVersion;
    QString CurrentVersion;
    QString FilterOtorisasi;
    QDateTime SystemDate;
    int OtorisasiTick = 0;
    QStringList ScriptList;
    int LoginFailCount = 0;

    VaskosoftVAR();
};

// The one session of this process.
VaskosoftVAR& Var();
// Back to the initial values (text empty, numbers 0, SystemDate 1899-12-30).
void ResetSession();

// Fixed date and number formats of the process. Text turned into a date by
// the program follows these; SQL literals never do.
inline constexpr char16_t kDateSeparator = u'/';
inline constexpr char16_t kTimeSeparator = u':';
inline const QString kShortDateFormat = QStringLiteral("MM/dd/yyyy");
inline const QString kShortTimeFormat = QStringLiteral("HH:mm");
inline constexpr char16_t kThousandSeparator = u',';
inline constexpr char16_t kDecimalSeparator = u'.';

// Display formats of grids and fields.
inline const QString kAmountFormat = QStringLiteral("#,#0.00");
inline const QString kCountFormat = QStringLiteral("#,#0");
inline const QString kDisplayDateFormat = QStringLiteral("dd/MM/yyyy");

// Makes the process locale follow the fixed formats ("," thousands, "."
// decimals) whatever the user's regional settings are.
void ApplyProcessFormats();

} // namespace tvx
