/*
 * Wraps OpenSSL's one-call HMAC with SHA-256. The digest comes back as its 32 raw bytes, or as an
 * empty array when OpenSSL reports failure.
 */
#include "Hmac.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

namespace tvx {

QByteArray HmacSha256(const QByteArray& key, const QByteArray& message)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    const unsigned char* done =
        HMAC(EVP_sha256(), key.constData(), int(key.size()),
             reinterpret_cast<const unsigned char*>(message.constData()), size_t(message.size()), digest, &size);
    if (!done)
        return QByteArray();
    return QByteArray(reinterpret_cast<const char*>(digest), int(size));
}

} // namespace tvx
