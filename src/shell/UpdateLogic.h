#pragma once

#include <QString>
#include <QStringList>

// The widget-free parts of the auto-updater: version order, the update
// descriptor, package folders, the setup program's name, package hashes and
// the extraction of a package that never writes outside its folder.
namespace tvx {

// Compares dotted versions part by part as numbers ("1.0.10.0" is newer
// than "1.0.9.0"); a missing part counts as 0 and a part that is not a
// number as 0. Negative, 0 or positive like a three-way compare.
int CompareVersions(const QString& a, const QString& b);

// The update descriptor: an INI file with one section named after the
// program. "SHA256_<k>" carries the SHA-256 (hex) of package k; it is
// optional so that descriptors written before it stay readable. "Force=1"
// marks the version as the one every installation must run, even when it
// is older than the installed one (taking back a faulty release).
struct UpdateDescriptor {
    QString version;      // "Version", default "1.0.0.0"
    QStringList packages; // keys "1".."JumlahFiles", default "0"
    QStringList hashes;   // "SHA256_<k>", lower-case; empty when not given
    bool force = false;   // "Force" is "1"
    bool allHashed() const;
};
UpdateDescriptor ReadUpdateDescriptor(const QString& iniFile, const QString& section);

// The descriptor's signature travels beside it: the descriptor's name +
// ".sig", the base64 text of the Ed25519 signature of the descriptor's
// exact bytes (scripts/sign-update writes it with the bank's private key).
// True when it verifies under the installation's public key.
bool UpdateSignatureValid(const QByteArray& descriptor, const QByteArray& signatureText, const QString& publicKey,
                          QString* why = nullptr);

// Where the update files are: "http://" + the link, or the link itself when
// it names its scheme ("https://updates.bank.co.id", "http://10.1.1.5:8080").
// Without a trailing "/".
QString UpdateBaseUrl(const QString& linkUpdate);

// A package name with "/" as separator and no leading separator.
QString NormalisePackageName(const QString& name);
// The sub-folder part of a package name up to and including its first
// separator ("lib/" for "lib\a.zip"); empty without a sub-folder.
QString PackageSubFolder(const QString& name);
// A package name that stays inside the update folder: not absolute, no
// drive, no "..".
bool IsSafeRelativePath(const QString& name);

// The setup program inside a package: B + "Setup.exe" on Windows, B +
// "Setup" elsewhere.
QString SetupProgramName(const QString& programBaseName);

// SHA-256 of a file in lower-case hex; empty when it cannot be read.
QString Sha256OfFile(const QString& path);

struct ExtractResult {
    bool ok = false;
    QString error;       // why it was refused or failed
    QStringList written; // relative paths of the files written
};
// Extracts every entry of the ZIP archive into folder. The archive is
// refused as a whole, before anything is written, when an entry is
// absolute, names a drive, climbs with "..", is a link, or has a name that
// holds a NUL byte (it would be written under the name cut at the NUL).
ExtractResult ExtractZipSafely(const QString& archive, const QString& folder);

} // namespace tvx
