/*
 * Verifies Ed25519 signatures with OpenSSL. readKey turns base64 text into a public key, either
 * from 32 raw bytes or from a DER SubjectPublicKeyInfo. VerifyEd25519 checks the key and the
 * signature length before a one-shot verification, and reports the first step that fails.
 */
#include "Ed25519.h"

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <memory>

namespace tvx {
namespace {

struct KeyFree {
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct ContextFree {
    void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;

Key readKey(const QString& text)
{
    // Invalid base64 gives an empty array, which neither the raw branch nor the DER parse below
    // accepts as a key.
    const QByteArray der = QByteArray::fromBase64(text.trimmed().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (der.size() == 32) {
        return Key(EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr,
                                               reinterpret_cast<const unsigned char*>(der.constData()), 32));
    }
    const auto* p = reinterpret_cast<const unsigned char*>(der.constData());
    // d2i_PUBKEY advances p past the bytes it used; comparing p with the end refuses DER with
    // trailing bytes.
    Key key(d2i_PUBKEY(nullptr, &p, long(der.size())));
    if (!key || EVP_PKEY_get_id(key.get()) != EVP_PKEY_ED25519 ||
        p != reinterpret_cast<const unsigned char*>(der.constData()) + der.size())
        return nullptr;
    return key;
}

} // namespace

bool VerifyEd25519(const QByteArray& data, const QByteArray& signature, const QString& publicKey, QString* why)
{
    auto fail = [why](const char* reason) {
        if (why)
            *why = QString::fromLatin1(reason);
        return false;
    };
    const Key key = readKey(publicKey);
    if (!key)
        return fail("not an Ed25519 public key");
    if (signature.size() != 64)
        return fail("not an Ed25519 signature");
    std::unique_ptr<EVP_MD_CTX, ContextFree> context(EVP_MD_CTX_new());
    // Ed25519 takes no separate digest, hence the null digest, and it must be verified in one call
    // over the whole message rather than through update calls.
    if (!context || EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return fail("the signature cannot be checked");
    if (EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(signature.constData()),
                         size_t(signature.size()), reinterpret_cast<const unsigned char*>(data.constData()),
                         size_t(data.size())) != 1)
        return fail("the signature does not match");
    return true;
}

} // namespace tvx
