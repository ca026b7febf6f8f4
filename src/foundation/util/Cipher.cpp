#include "Cipher.h"

#include "Text.h"

#include <QCryptographicHash>

#include <openssl/evp.h>

#include <memory>
#include <mutex>

namespace tvx {
namespace {

// The whole password-to-key rule of the credential cipher lives here, so
// that a known pair from an existing installation can settle it in one place:
//   key and IV  PBKDF2-HMAC-SHA1 over the UTF-8 pass phrase, no salt,
//               10000 iterations, 48 bytes: the first 32 the AES-256 key,
//               the last 16 the IV
//   cipher      AES-256-CBC with PKCS#7 padding over the UTF-8 plain text
//   output      upper-case hexadecimal; input is accepted in either case
constexpr int kIterations = 10000;
constexpr int kKeyBytes = 32;
constexpr int kIvBytes = 16;

QString& passPhraseSlot()
{
    static QString phrase;
    return phrase;
}

struct KeyMaterial {
    unsigned char key[kKeyBytes];
    unsigned char iv[kIvBytes];
};

KeyMaterial deriveKey(const QString& passPhrase)
{
    if (passPhrase.isEmpty())
        throw CipherError("credential cipher: no pass phrase configured");
    const QByteArray pass = passPhrase.toUtf8();
    unsigned char out[kKeyBytes + kIvBytes];
    if (PKCS5_PBKDF2_HMAC_SHA1(pass.constData(), int(pass.size()), nullptr, 0, kIterations, int(sizeof out), out) != 1)
        throw CipherError("credential cipher: key derivation failed");
    KeyMaterial km;
    std::copy(out, out + kKeyBytes, km.key);
    std::copy(out + kKeyBytes, out + kKeyBytes + kIvBytes, km.iv);
    return km;
}

// Deriving the key costs 10,000 rounds: a screen that reads a list of
// enciphered credentials (the replication monitor's ten servers, on every
// pass) spent most of a second of the window's thread on it. The key of
// the last pass phrase is kept; it tells no more than the phrase, which
// the process holds anyway.
KeyMaterial keyFor(const QString& passPhrase)
{
    static std::mutex guard;
    static QString phrase;
    static KeyMaterial kept;
    static bool have = false;
    const std::lock_guard lock(guard);
    if (!have || phrase != passPhrase) {
        kept = deriveKey(passPhrase);
        phrase = passPhrase;
        have = true;
    }
    return kept;
}

using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

QByteArray runCipher(const QByteArray& input, const KeyMaterial& km, bool encrypt)
{
    CipherCtx ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    if (!ctx || EVP_CipherInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, km.key, km.iv, encrypt ? 1 : 0) != 1)
        throw CipherError("credential cipher: cannot initialise AES");
    QByteArray out(input.size() + kIvBytes, Qt::Uninitialized);
    int len1 = 0;
    int len2 = 0;
    auto* dst = reinterpret_cast<unsigned char*>(out.data());
    if (EVP_CipherUpdate(ctx.get(), dst, &len1, reinterpret_cast<const unsigned char*>(input.constData()),
                         int(input.size())) != 1 ||
        EVP_CipherFinal_ex(ctx.get(), dst + len1, &len2) != 1)
        throw CipherError(encrypt ? "credential cipher: encryption failed"
                                  : "credential cipher: text is not valid cipher output");
    out.truncate(len1 + len2);
    return out;
}

} // namespace

void SetCredentialPassPhrase(const QString& passPhrase) { passPhraseSlot() = passPhrase; }

QString CredentialPassPhrase() { return passPhraseSlot(); }

QString EncryptTextWith(const QString& s, const QString& passPhrase)
{
    if (IsBlank(s))
        return s;
    const QByteArray cipher = runCipher(s.toUtf8(), keyFor(passPhrase), true);
    return QString::fromLatin1(cipher.toHex().toUpper());
}

QString DecryptTextWith(const QString& s, const QString& passPhrase)
{
    if (IsBlank(s))
        return s;
    const QString text = s.trimmed();
    static const QString hexDigits = QStringLiteral("0123456789abcdefABCDEF");
    const bool isHex = std::all_of(text.begin(), text.end(), [](QChar c) { return hexDigits.contains(c); });
    if (!isHex || text.size() % (2 * kIvBytes) != 0)
        throw CipherError("credential cipher: text is not valid cipher output");
    const QByteArray plain = runCipher(QByteArray::fromHex(text.toLatin1()), keyFor(passPhrase), false);
    return QString::fromUtf8(plain);
}

QString EncryptText(const QString& s) { return EncryptTextWith(s, passPhraseSlot()); }

QString DecryptText(const QString& s) { return DecryptTextWith(s, passPhraseSlot()); }

QString Md5Hex(const QString& s)
{
    QByteArray bytes;
    bytes.reserve(s.size());
    for (QChar c : s)
        bytes.append(c.unicode() < 128 ? char(c.unicode()) : '?');
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

} // namespace tvx
