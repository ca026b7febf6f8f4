#pragma once

#include <QString>

#include <stdexcept>

namespace tvx {

// Raised by DecryptText for text that is not valid cipher output, and by
// both directions when no pass phrase has been configured.
class CipherError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The pass phrase of the credential cipher. It is an installation setting;
// the installation settings put it here when they are loaded.
void SetCredentialPassPhrase(const QString& passPhrase);
QString CredentialPassPhrase();

// Hexadecimal AES cipher text of s; blank text stays as it is.
QString EncryptText(const QString& s);
// The inverse; blank stays blank. Throws CipherError on bad input.
QString DecryptText(const QString& s);

// The same with an explicit pass phrase.
QString EncryptTextWith(const QString& s, const QString& passPhrase);
QString DecryptTextWith(const QString& s, const QString& passPhrase);

// MD5 of s as 32 lower-case hex digits; characters outside ASCII count as '?'.
QString Md5Hex(const QString& s);

} // namespace tvx
