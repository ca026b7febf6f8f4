/*
 * Posts an authorisation push to one user. The user's token and the service address are looked up
 * through the core helpers. The caller's fields are then form-encoded and posted with the data
 * module's HTTP client, and a local event loop waits for the reply. A user without a token or an
 * offline machine counts as success with nothing sent; a missing data module or service address
 * counts as failure.
 */
#include "PushNotification.h"

#include "foundation/config/InstallSettings.h"
#include "foundation/config/Session.h"
#include "foundation/db/SqlLookups.h"
#include "foundation/db/Tdm_bpr1.h"
#include "foundation/util/PcFacts.h"
#include "foundation/util/Text.h"

#include <QEventLoop>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

namespace tvx {
namespace {

// Percent-encodes the UTF-8 bytes other than letters, digits and -._* and turns spaces into '+',
// e.g. "a b/é" gives "a+b%2F%C3%A9".
QByteArray formEncode(const QString& text)
{
    QByteArray out;
    for (const char c : text.toUtf8()) {
        const auto b = static_cast<unsigned char>(c);
        if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == '-' || b == '.' ||
            b == '_' || b == '*')
            out += char(b);
        else if (b == ' ')
            out += '+';
        else
            out += '%' + QByteArray::number(b, 16).toUpper().rightJustified(2, '0');
    }
    return out;
}

} // namespace

QByteArray EncodeFormFields(const QStringList& fields)
{
    QList<QByteArray> parts;
    for (const QString& line : fields) {
        // Splits at the first '=' only, so a value may contain '='; a line without one becomes a
        // name with an empty value, e.g. "x" gives "x=".
        const qsizetype eq = line.indexOf(u'=');
        const QString name = eq < 0 ? line : line.left(eq);
        const QString value = eq < 0 ? QString() : line.mid(eq + 1);
        parts << formEncode(name) + '=' + formEncode(value);
    }
    return parts.join('&');
}

bool SendPushNotification(QStringList fields, const QString& addresseeUserId, const QString&)
{
    Tdm_bpr1* dm = dm_bpr1();
    if (!dm)
        return false;
    const QString user = QStringLiteral("user");
    const QString key = QStringLiteral("user_id");
    LookupValue(user, key, addresseeUserId, QStringLiteral("reg_id_gcm"));
    LookupValue(user, key, addresseeUserId, QStringLiteral("sound"));
    const QString token = LookupValue(user, key, addresseeUserId, QStringLiteral("fcm_token"));
    GetParam(QStringLiteral("WEB_ANDROID"), InstallValue(Var().IniFileName, QStringLiteral("WebAndroid")));
    GetParam(QStringLiteral("PHP_ANDROID_NEW"), QStringLiteral("/api/npc/sen_notifikasi.php"));
    const QString url = GetParam(QStringLiteral("NEW_NOTIF_OTORISASI"), QString());
    // The token is checked first; nothing is sent without one.
    if (IsBlank(token))
        return true;
    if (!IsOnline())
        return true;
    // Without a service address there is nowhere to post: a failure.
    if (IsBlank(url))
        return false;

    // Appended after the caller's fields, and EncodeFormFields keeps their order.
    fields << QStringLiteral("token=") + token << QStringLiteral("title=Notifikasi Pindara Online")
           << QStringLiteral("type=otorisasi");
    QNetworkRequest request{QUrl(url.trimmed())};
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    request.setRawHeader("Accept", "text/html, */*");
    request.setHeader(QNetworkRequest::UserAgentHeader, QByteArrayLiteral("Mozilla/3.0 (compatible; Indy Library)"));
    // Redirects are followed, except a redirect from HTTPS to HTTP.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    // A stalled transfer ends with an error after kPushTimeoutMs, and that ends the wait below.
    request.setTransferTimeout(kPushTimeoutMs);

    QNetworkReply* reply = dm->IdHTTP1.post(request, EncodeFormFields(fields));
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // A reply that is already finished is not waited on, since its finished signal would not reach
    // the loop; user input is excluded during the wait, while other events still run.
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    // Network and HTTP error statuses count as failure; the response body is never examined.
    const bool ok = reply->error() == QNetworkReply::NoError;
    reply->readAll(); // the reply is read and ignored
    reply->deleteLater();
    return ok;
}

} // namespace tvx
