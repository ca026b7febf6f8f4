#pragma once

#include <QByteArray>
#include <QString>

namespace tvx {

// Ed25519 signatures (RFC 8032) through OpenSSL's EVP interface; the program
// only verifies, the private key never comes near it.
//
// publicKey: base64 of the key's SubjectPublicKeyInfo (DER, as
// `openssl pkey -pubout -outform DER` writes it) or of its 32 raw bytes.
// signature: the 64 signature bytes. True only when the key is a valid
// Ed25519 key and the signature is one of data under it; otherwise false,
// with the reason in why when given.
bool VerifyEd25519(const QByteArray& data, const QByteArray& signature, const QString& publicKey,
                   QString* why = nullptr);

} // namespace tvx
