/*
 * Widget-free helpers behind the auto-updater: version order, reading the INI update descriptor
 * and checking its Ed25519 signature, shaping the base URL and package names, hashing files and
 * unpacking a package ZIP. ExtractZipSafely works in two passes. The first checks every entry's
 * name against the central directory bytes read by centralDirectoryNames, the Unicode path field
 * and IsSafeRelativePath, and refuses links. Only when all entries pass does the second pass
 * create folders and write files. The parsing helpers read little-endian fields through little.
 */
#include "UpdateLogic.h"

#include "foundation/config/IniFile.h"
#include "foundation/util/Ed25519.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <zip.h>

#include <algorithm>
#include <memory>
#include <optional>

namespace tvx {

int CompareVersions(const QString& a, const QString& b)
{
    const QStringList pa = a.trimmed().split(u'.');
    const QStringList pb = b.trimmed().split(u'.');
    const qsizetype n = std::max(pa.size(), pb.size());
    for (qsizetype i = 0; i < n; ++i) {
        // toULongLong gives 0 for a part that is not a plain number, so "1.x" equals "1.0".
        const qulonglong x = i < pa.size() ? pa[i].trimmed().toULongLong() : 0;
        const qulonglong y = i < pb.size() ? pb[i].trimmed().toULongLong() : 0;
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

bool UpdateDescriptor::allHashed() const
{
    for (const QString& h : hashes) {
        if (h.isEmpty())
            return false;
    }
    // False for any empty hash, and also when there are no packages at all.
    return !packages.isEmpty();
}

UpdateDescriptor ReadUpdateDescriptor(const QString& iniFile, const QString& section)
{
    UpdateDescriptor d;
    d.version = ReadIni(iniFile, section, QStringLiteral("Version"), QStringLiteral("1.0.0.0"));
    d.force = ReadIni(iniFile, section, QStringLiteral("Force"), QStringLiteral("0")).trimmed() == u"1";
    // A count that is not a number reads as 0, and zero or a negative count gives no packages.
    // Hashes stay index-aligned with packages because both are appended on each pass.
    const int n = ReadIni(iniFile, section, QStringLiteral("JumlahFiles"), QStringLiteral("1")).toInt();
    for (int k = 1; k <= n; ++k) {
        d.packages << ReadIni(iniFile, section, QString::number(k), QStringLiteral("0"));
        // Trimmed and lower-cased so it compares directly with the output of Sha256OfFile. A
        // missing key gives an empty entry.
        d.hashes
            << ReadIni(iniFile, section, QStringLiteral("SHA256_") + QString::number(k), QString()).trimmed().toLower();
    }
    return d;
}

bool UpdateSignatureValid(const QByteArray& descriptor, const QByteArray& signatureText, const QString& publicKey,
                          QString* why)
{
    // With the abort option, text that is not valid base64 yields an empty array rather than a
    // partly decoded signature.
    const QByteArray signature =
        QByteArray::fromBase64(signatureText.trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    return VerifyEd25519(descriptor, signature, publicKey, why);
}

QString UpdateBaseUrl(const QString& linkUpdate)
{
    QString link = linkUpdate.trimmed();
    while (link.endsWith(u'/'))
        link.chop(1);
    if (link.startsWith(QStringLiteral("https://"), Qt::CaseInsensitive) ||
        link.startsWith(QStringLiteral("http://"), Qt::CaseInsensitive))
        return link;
    return QStringLiteral("http://") + link;
}

QString NormalisePackageName(const QString& name)
{
    QString n = name.trimmed();
    n.replace(u'\\', u'/');
    // For example "\lib\a.zip" gives "lib/a.zip".
    while (n.startsWith(u'/'))
        n.remove(0, 1);
    return n;
}

QString PackageSubFolder(const QString& name)
{
    const QString n = NormalisePackageName(name);
    const qsizetype slash = n.indexOf(u'/');
    // Only the first separator counts: "lib\sub\a.zip" gives "lib/".
    return slash < 0 ? QString() : n.left(slash + 1);
}

bool IsSafeRelativePath(const QString& name)
{
    if (name.isEmpty() || name.startsWith(u'/') || name.startsWith(u'\\'))
        return false;
    // "C:x", "C:\x" and any other drive or stream colon.
    if (name.contains(u':'))
        return false;
    // Splits on both separator kinds, so "a/../b" and "a\..\b" are refused. "a..b" and the empty
    // part of "a//b" pass.
    static const QRegularExpression sep(QStringLiteral("[/\\\\]"));
    for (const QString& part : name.split(sep)) {
        if (part == u"..")
            return false;
    }
    return true;
}

QString SetupProgramName(const QString& programBaseName)
{
#ifdef Q_OS_WIN
    return programBaseName + QStringLiteral("Setup.exe");
#else
    return programBaseName + QStringLiteral("Setup");
#endif
}

QString Sha256OfFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // addData reads the file through to its end and returns false on a read error, giving the same
    // empty result as a failed open.
    if (!hash.addData(&file))
        return QString();
    return QString::fromLatin1(hash.result().toHex());
}

namespace {

struct ZipCloser {
    // zip_discard closes without writing anything back, which fits an archive opened read-only.
    void operator()(zip_t* z) const { zip_discard(z); }
};
struct ZipFileCloser {
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};

quint64 little(const QByteArray& b, qsizetype at, int bytes)
{
    quint64 v = 0;
    // Bytes are combined from the highest down, so bytes 0x34, 0x12 read with bytes = 2 give
    // 0x1234.
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | quint8(b.at(at + i));
    return v;
}

// The entry names exactly as the archive's central directory stores them:
// libzip hands names out as C strings, which end at a NUL byte. None when
// the directory cannot be read.
std::optional<QList<QByteArray>> centralDirectoryNames(const QString& archive)
{
    QFile file(archive);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const qint64 size = file.size();
    // The end record is 22 bytes plus a comment of at most 65535 bytes, so it lies within this
    // tail. A file under 22 bytes cannot hold one.
    const qint64 tailSize = std::min<qint64>(size, 22 + 65535);
    if (tailSize < 22 || !file.seek(size - tailSize))
        return std::nullopt;
    const QByteArray tail = file.read(tailSize);
    qsizetype end = -1; // the end record: its signature, and its comment reaching the file's end
    for (qsizetype i = tail.size() - 22; i >= 0 && end < 0; --i) {
        // Scanning back from the last place the record could start, a candidate is taken only when
        // its comment length reaches exactly to the file's end. Signature-like bytes inside a
        // comment that do not line up are skipped.
        if (little(tail, i, 4) == 0x06054b50 && i + 22 + qsizetype(little(tail, i + 20, 2)) == tail.size())
            end = i;
    }
    if (end < 0)
        return std::nullopt;
    // The end record holds the entry count at offset 10, the directory size at 12 and the
    // directory start at 16. All-ones values send the reader to the ZIP64 record.
    quint64 count = little(tail, end + 10, 2);
    quint64 directorySize = little(tail, end + 12, 4);
    quint64 directoryAt = little(tail, end + 16, 4);
    if (count == 0xFFFF || directorySize == 0xFFFFFFFF || directoryAt == 0xFFFFFFFF) {
        // ZIP64: the locator just before the end record names the ZIP64 end record.
        const qint64 locatorAt = size - tailSize + end - 20;
        if (locatorAt < 0 || !file.seek(locatorAt))
            return std::nullopt;
        const QByteArray locator = file.read(20);
        if (locator.size() != 20 || little(locator, 0, 4) != 0x07064b50 || !file.seek(qint64(little(locator, 8, 8))))
            return std::nullopt;
        const QByteArray end64 = file.read(56);
        if (end64.size() != 56 || little(end64, 0, 4) != 0x06064b50)
            return std::nullopt;
        // The 56-byte ZIP64 record holds the same three values as 8-byte fields at 32, 40 and 48.
        count = little(end64, 32, 8);
        directorySize = little(end64, 40, 8);
        directoryAt = little(end64, 48, 8);
    }
    // The size is checked against size minus start, so the sum cannot overflow. A short read is
    // caught by the bounds checks in the loop.
    if (directoryAt > quint64(size) || directorySize > quint64(size) - directoryAt || !file.seek(qint64(directoryAt)))
        return std::nullopt;
    const QByteArray directory = file.read(qint64(directorySize));
    QList<QByteArray> names;
    qsizetype at = 0;
    for (quint64 i = 0; i < count; ++i) {
        // Each header has 46 fixed bytes, then name, extra field and comment, whose lengths sit at
        // offsets 28, 30 and 32. The name bytes are kept whole, NULs included.
        if (at + 46 > directory.size() || little(directory, at, 4) != 0x02014b50)
            return std::nullopt;
        const qsizetype nameSize = qsizetype(little(directory, at + 28, 2));
        const qsizetype extraSize = qsizetype(little(directory, at + 30, 2));
        const qsizetype commentSize = qsizetype(little(directory, at + 32, 2));
        if (at + 46 + nameSize > directory.size())
            return std::nullopt;
        names << directory.mid(at + 46, nameSize);
        at += 46 + nameSize + extraSize + commentSize;
    }
    return names;
}

// The UTF-8 name an entry may carry beside its own (the Info-ZIP Unicode
// path field, which libzip takes instead): empty when there is none.
QByteArray unicodePathName(zip_t* archive, zip_uint64_t index)
{
    zip_uint16_t size = 0;
    const zip_uint8_t* field = zip_file_extra_field_get_by_id(archive, index, 0x7075, 0, &size, ZIP_FL_CENTRAL);
    // The field carries five bytes ahead of the name, so a field of five bytes or fewer holds no
    // name.
    if (!field || size <= 5)
        return QByteArray();
    return QByteArray(reinterpret_cast<const char*>(field) + 5, size - 5);
}

bool isLink(zip_t* archive, zip_uint64_t index)
{
    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    // When the attributes cannot be read, the entry counts as a link and so is refused.
    if (zip_file_get_external_attributes(archive, index, 0, &opsys, &attributes) != 0)
        return true;
    constexpr zip_uint32_t kTypeMask = 0170000;
    constexpr zip_uint32_t kLink = 0120000;
    // The Unix mode sits in the upper 16 bits. Only its file-type bits are compared with the
    // symbolic-link type.
    return opsys == ZIP_OPSYS_UNIX && ((attributes >> 16) & kTypeMask) == kLink;
}

} // namespace

ExtractResult ExtractZipSafely(const QString& archive, const QString& folder)
{
    ExtractResult result;
    int error = 0;
    std::unique_ptr<zip_t, ZipCloser> zip(zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &error));
    if (!zip) {
        result.error = QStringLiteral("not a readable ZIP archive");
        return result;
    }
    const zip_int64_t count = zip_get_num_entries(zip.get(), 0);
    const std::optional<QList<QByteArray>> stored = centralDirectoryNames(archive);
    // The raw directory must list exactly as many entries as libzip sees, or the per-index name
    // comparison below could not pair them.
    if (!stored || stored->size() != count) {
        result.error = QStringLiteral("the archive's directory cannot be read");
        return result;
    }
    QStringList names;
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* raw = zip_get_name(zip.get(), zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        const QString name = raw ? QString::fromUtf8(raw) : QString();
        const char* rawStored = zip_get_name(zip.get(), zip_uint64_t(i), ZIP_FL_ENC_RAW);
        // The raw name, handed out as a C string, differs from the directory bytes when a NUL cuts
        // it short. A NUL in the stored or Unicode name, or no raw name at all, also refuses the
        // archive.
        const bool cutAtNul = stored->at(i).contains('\0') ||
                              unicodePathName(zip.get(), zip_uint64_t(i)).contains('\0') || !rawStored ||
                              QByteArray(rawStored) != stored->at(i);
        if (cutAtNul || !IsSafeRelativePath(name) || isLink(zip.get(), zip_uint64_t(i))) {
            result.error = QStringLiteral("unsafe entry: ") + name;
            return result;
        }
        // Backslashes become "/" only after the check, so that filePath and the directory test
        // below see one separator.
        names << QString(name).replace(u'\\', u'/');
    }
    const QDir target(folder);
    // Second pass: it is reached only when every entry passed, so a refused archive writes
    // nothing.
    for (zip_int64_t i = 0; i < count; ++i) {
        const QString& name = names[i];
        const QString path = target.filePath(name);
        // A name ending in "/" is a directory entry. It is only created and is never listed in
        // written.
        if (name.endsWith(u'/')) {
            if (!QDir().mkpath(path)) {
                result.error = QStringLiteral("cannot create ") + name;
                return result;
            }
            continue;
        }
        // Parent folders are made for each file, since an archive need not list its directory
        // entries.
        if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
            result.error = QStringLiteral("cannot create the folder of ") + name;
            return result;
        }
        std::unique_ptr<zip_file_t, ZipFileCloser> in(zip_fopen_index(zip.get(), zip_uint64_t(i), 0));
        QFile out(path);
        if (!in || !out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            result.error = QStringLiteral("cannot write ") + name;
            return result;
        }
        char buffer[65536];
        zip_int64_t got = 0;
        // Copies in 64 KiB blocks. zip_fread returns 0 at the entry's end and a negative value on
        // a read or decompression error, which is reported below.
        while ((got = zip_fread(in.get(), buffer, sizeof buffer)) > 0) {
            if (out.write(buffer, got) != got) {
                result.error = QStringLiteral("cannot write ") + name;
                return result;
            }
        }
        if (got < 0) {
            result.error = QStringLiteral("damaged entry ") + name;
            return result;
        }
        result.written << name;
    }
    result.ok = true;
    return result;
}

} // namespace tvx
