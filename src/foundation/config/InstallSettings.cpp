#include "InstallSettings.h"

#include "IniFile.h"
#include "foundation/db/Connection.h"
#include "foundation/db/TlsPolicy.h"
#include "foundation/util/Cipher.h"

namespace tvx {
namespace {

struct Setting {
    const char* key;
    const char* defaultValue;
    bool secret;
};

// Every installation value with its default. Hosts and accounts whose real
// values belong to the bank default to empty or to this PC.
constexpr Setting kSettings[] = {
    {"CipherPassPhrase", "tolvex", false},
    {"UpdateHost", "localhost", false},
    // The bank's Ed25519 public key (base64, as scripts/sign-update prints
    // it): the updater takes only a descriptor signed with its private key.
    {"UpdatePublicKey", "", false},
    // "1" (test labs only) lets the updater take a descriptor that is not
    // signed, or whose signature does not verify; every question says so.
    {"AllowUnverifiedUpdate", "0", false},
    {"TicketHost", "localhost", false},
    {"TicketPort", "3404", false},
    {"TicketUser", "", false},
    {"TicketPassword", "", true},
    {"BprHost", "localhost", false},
    {"BprPort", "3306", false},
    {"BprUser", "", false},
    {"BprPassword", "", true},
    {"BprDatabase", "rwn_online", false},
    {"TestingHost", "localhost", false},
    {"TestingPort", "3306", false},
    {"TestingUser", "", false},
    {"TestingPassword", "", true},
    {"TestingDatabase", "rwn_online", false},
    {"WebAndroid", "", false},
    {"MailToIt", "", false},
    {"GatewayHost", "", false},
    {"StaffAccount", "ujicoba", false},
    {"StaffPassword", "", true},
    {"Staff2Account", "", false},
    {"Staff2Password", "", true},
    {"CrmAccount", "", false},
    {"CrmPassword", "", true},
    {"AppAccount", "", false},
    {"AppPassword", "", true},
    {"ReadOnlyAccount", "", false},
    {"ReadOnlyPassword", "", true},
    {"SyncAccount", "", false},
    {"SyncPassword", "", true},
    {"MaintenanceAccount", "", false},
    {"MaintenancePassword", "", true},
    {"ProtectedAccount1", "", false},
    {"ProtectedAccount2", "", false},
    {"StaffLogins", "", false},
    // Requesters whose type-2 tickets reach the IT staff without approval.
    {"RfmRequesterIds", "1792, 2015", false},
    // The support table's typed WHERE: seconds a SELECT may run, rows it reads.
    {"WhereTimeLimitSeconds", "30", false},
    {"WhereRowLimit", "100000", false},
    // Seconds each statement of a query-mode dry run may run.
    {"DryRunTimeLimitSeconds", "30", false},
    // Rows of each statement the approver is shown from the dry run.
    {"PreviewRowLimit", "1000", false},
    // "1": every database link encrypted, the server's certificate checked
    // against TlsCaFile or the pinned TlsFingerprint (system authorities
    // when both are empty).
    {"TlsRequired", "0", false},
    {"TlsCaFile", "", false},
    {"TlsFingerprint", "", false},
    // The time zone every session runs in, so that times written by one
    // change on any of its connections agree.
    {"TimeZone", "+07:00", false},
    // Seconds a database read or write may wait for its server before the
    // statement is reported as "server not answering"; the monitors (process
    // list, replication) wait less, so one dead server costs only its panel.
    {"ReadTimeoutSeconds", "30", false},
    {"WriteTimeoutSeconds", "30", false},
    {"MonitorTimeoutSeconds", "10", false},
    // Guards of an approved change, checked before sending and before
    // running: the core's end-of-day run ("1" on; a run counts as going
    // while an office's last step is GuardEodMinutes recent), a replica of
    // the target lagging more than GuardReplicaLagSeconds or with a stopped
    // thread, and the allowed hours ("HH:MM-HH:MM", empty: any time).
    {"GuardEod", "1", false},
    {"GuardEodMinutes", "30", false},
    {"GuardReplica", "1", false},
    {"GuardReplicaLagSeconds", "60", false},
    {"GuardHours", "", false},
};

const Setting* find(const QString& key)
{
    for (const Setting& s : kSettings) {
        if (key.compare(QLatin1String(s.key), Qt::CaseInsensitive) == 0)
            return &s;
    }
    return nullptr;
}

} // namespace

QString InstallDefault(const QString& key)
{
    const Setting* s = find(key);
    return s ? QString::fromLatin1(s->defaultValue) : QString();
}

bool IsInstallSecret(const QString& key)
{
    const Setting* s = find(key);
    return s && s->secret;
}

QString InstallValue(const QString& iniFile, const QString& key)
{
    const Setting* s = find(key);
    if (!s)
        return QString();
    const QString stored = ReadIni(iniFile, kInstallSection, key, QString::fromLatin1(s->defaultValue));
    if (!s->secret || stored == QLatin1String(s->defaultValue))
        return stored;
    try {
        return DecryptText(stored);
    } catch (const CipherError&) {
        // Name the value, so that whoever keeps the installation can fix it.
        throw CipherError((QStringLiteral("Maaf, setting ") + key +
                           QStringLiteral(" pada bagian [Installation] file konfigurasi tidak dapat dibaca "
                                          "(bukan hasil enkripsi aplikasi ini)...!"))
                              .toStdString());
    }
}

bool SetInstallValue(const QString& iniFile, const QString& key, const QString& value)
{
    const Setting* s = find(key);
    if (!s)
        return false;
    return WriteIni(iniFile, kInstallSection, key, s->secret ? EncryptText(value) : value);
}

QString SessionTimeZone(const QString& iniFile)
{
    const QString zone = InstallValue(iniFile, QStringLiteral("TimeZone")).trimmed();
    return zone.isEmpty() ? InstallDefault(QStringLiteral("TimeZone")) : zone;
}

void LoadInstallSettings(const QString& iniFile)
{
    SetCredentialPassPhrase(InstallValue(iniFile, QStringLiteral("CipherPassPhrase")));
    SetTlsPolicy(ReadTlsPolicy(iniFile));
    auto seconds = [&](const char* key) {
        const int value = InstallValue(iniFile, QString::fromLatin1(key)).trimmed().toInt();
        return value > 0 ? value : InstallDefault(QString::fromLatin1(key)).toInt();
    };
    DbTimeouts timeouts;
    timeouts.readSeconds = seconds("ReadTimeoutSeconds");
    timeouts.writeSeconds = seconds("WriteTimeoutSeconds");
    timeouts.monitorSeconds = seconds("MonitorTimeoutSeconds");
    SetDbTimeouts(timeouts);
}

} // namespace tvx
