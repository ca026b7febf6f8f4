#include "TlsPolicy.h"

#include "foundation/config/InstallSettings.h"

#include <mysql.h>

namespace tvx {
namespace {

TlsPolicy& policy()
{
    static TlsPolicy p;
    return p;
}

} // namespace

TlsPolicy ReadTlsPolicy(const QString& iniFile)
{
    TlsPolicy p;
    p.required = InstallValue(iniFile, QStringLiteral("TlsRequired")).trimmed() == u"1";
    p.caFile = InstallValue(iniFile, QStringLiteral("TlsCaFile")).trimmed();
    p.fingerprint = InstallValue(iniFile, QStringLiteral("TlsFingerprint")).trimmed();
    return p;
}

void SetTlsPolicy(const TlsPolicy& p) { policy() = p; }

const TlsPolicy& CurrentTlsPolicy() { return policy(); }

void ApplyTlsOptions(MYSQL* h, bool encrypt)
{
    const TlsPolicy& p = policy();
    if (!p.required && !encrypt)
        return;
    const my_bool enforce = 1;
    mysql_optionsv(h, MYSQL_OPT_SSL_ENFORCE, &enforce);
    if (!p.required) {
        // The other installations' link as it always was: encrypted, but
        // the server is not checked.
        const my_bool verify = 0;
        mysql_optionsv(h, MYSQL_OPT_SSL_VERIFY_SERVER_CERT, &verify);
        return;
    }
    if (!p.fingerprint.isEmpty()) {
        // A pinned certificate: the fingerprint alone decides (a self-signed
        // certificate has no authority to check against).
        const QByteArray fp = p.fingerprint.toLatin1();
        mysql_optionsv(h, MARIADB_OPT_TLS_PEER_FP, fp.constData());
        return;
    }
    const my_bool verify = 1;
    mysql_optionsv(h, MYSQL_OPT_SSL_VERIFY_SERVER_CERT, &verify);
    if (!p.caFile.isEmpty()) {
        const QByteArray ca = p.caFile.toLocal8Bit();
        mysql_optionsv(h, MYSQL_OPT_SSL_CA, ca.constData());
    }
}

} // namespace tvx
