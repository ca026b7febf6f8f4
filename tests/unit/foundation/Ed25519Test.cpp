/*
 * Tests VerifyEd25519 against the RFC 8032 vector, with the key given in base64 either as the bare
 * 32 bytes or wrapped as SubjectPublicKeyInfo. The second test changes one input at a time and
 * expects a refusal whose reason text names the input that failed: the signature match, the
 * signature's form or the key's form.
 */
#include "foundation/util/Ed25519.h"

#include <gtest/gtest.h>

namespace tvx::test {
namespace {

// RFC 8032, section 7.1, TEST 2: a one-byte message.
const QByteArray kPublic = QByteArray::fromHex("3d4017c3e843895a92b70aa74d1b7ebc9c982ccf2ec4968cc0cd55f12af4660c");
// 64 bytes, the fixed length of an Ed25519 signature; the case with 63 bytes is refused for its
// form, before any check.
const QByteArray kSignature = QByteArray::fromHex("92a009a9f0d4cab8720e820b5f642540a2b27b5416503f8fb3762223ebdb69da"
                                                  "085ac1e43e15996e458f3613d0f11d8c387b2eaeb4302aeeb00d291612bb0c00");
const QByteArray kMessage = QByteArray::fromHex("72");
// The same key as SubjectPublicKeyInfo (DER), as openssl writes it.
const QByteArray kSpki = QByteArray::fromHex("302a300506032b6570032100") + kPublic;

TEST(Ed25519, VerifiesTheSignatureOfTheKeysHolder)
{
    for (const QByteArray& key : {kPublic, kSpki})
        EXPECT_TRUE(VerifyEd25519(kMessage, kSignature, QString::fromLatin1(key.toBase64())));
}

TEST(Ed25519, RefusesEverythingElseAndSaysWhy)
{
    const QString key = QString::fromLatin1(kSpki.toBase64());
    QByteArray flipped = kSignature;
    // One bit of byte 10 flipped keeps the length valid, so the refusal can only come from the
    // verification itself.
    flipped[10] = char(flipped[10] ^ 0x01);
    QByteArray otherKey = kPublic;
    // A one-bit change of the key's first byte gives a key of the right length that did not make
    // the signature.
    otherKey[0] = char(otherKey[0] ^ 0x01);
    // An Ed448 key is no Ed25519 key.
    const QByteArray ed448 = QByteArray::fromHex("3043300506032b6571033a00") + QByteArray(57, '\x11');
    const struct {
        const char* what;
        QByteArray data;
        QByteArray signature;
        QString key;
        const char* why;
    } cases[] = {
        {"other data", "s", kSignature, key, "the signature does not match"},
        {"changed signature", kMessage, flipped, key, "the signature does not match"},
        {"another key", kMessage, kSignature, QString::fromLatin1(otherKey.toBase64()), "the signature does not match"},
        {"short signature", kMessage, kSignature.left(63), key, "not an Ed25519 signature"},
        {"no key", kMessage, kSignature, QString(), "not an Ed25519 public key"},
        {"not base64", kMessage, kSignature, "@@@@", "not an Ed25519 public key"},
        {"another kind of key", kMessage, kSignature, QString::fromLatin1(ed448.toBase64()),
         "not an Ed25519 public key"},
    };
    for (const auto& c : cases) {
        QString why;
        // Passing &why asks for the reason; each case checks both the false result and the exact
        // text.
        EXPECT_FALSE(VerifyEd25519(c.data, c.signature, c.key, &why)) << c.what;
        EXPECT_EQ(why, QString::fromLatin1(c.why)) << c.what;
    }
}

} // namespace
} // namespace tvx::test
