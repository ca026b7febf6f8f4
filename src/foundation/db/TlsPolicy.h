#pragma once

#include <QString>

typedef struct st_mysql MYSQL;

// The installation's demand for encrypted, verified links. When it is on,
// every connection the program opens (core, ticket server, other
// installations, test server, replication and settings checks) asks for
// TLS and checks the server's certificate: against the CA file when one is
// configured, or against the pinned certificate fingerprint, or else
// against the system's certificate authorities. When it is off, links are
// as they always were: plain, except the other installations' link, which
// is encrypted without checking the server.
namespace tvx {

struct TlsPolicy {
    bool required = false;
    QString caFile;      // PEM file of the authority that signed the server's certificate
    QString fingerprint; // hex digest of the server's certificate (":" allowed)
};

// From the installation settings "TlsRequired" ("1" = on), "TlsCaFile",
// "TlsFingerprint" of the configuration file.
TlsPolicy ReadTlsPolicy(const QString& iniFile);
void SetTlsPolicy(const TlsPolicy& policy);
const TlsPolicy& CurrentTlsPolicy();

// Sets the TLS options of a handle before it connects: the policy when it
// is required, else an unverified encrypted link when encrypt is true.
void ApplyTlsOptions(MYSQL* handle, bool encrypt);

} // namespace tvx
