#include "UpdateLogic.h"

#include "foundation/config/IniFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <zip.h>

#include <memory>

namespace tvx {

int CompareVersions(const QString& a, const QString& b)
{
    const QStringList pa = a.trimmed().split(u'.');
    const QStringList pb = b.trimmed().split(u'.');
    const qsizetype n = std::max(pa.size(), pb.size());
    for (qsizetype i = 0; i < n; ++i) {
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
    return !packages.isEmpty();
}

UpdateDescriptor ReadUpdateDescriptor(const QString& iniFile, const QString& section)
{
    UpdateDescriptor d;
    d.version = ReadIni(iniFile, section, QStringLiteral("Version"), QStringLiteral("1.0.0.0"));
    const int n = ReadIni(iniFile, section, QStringLiteral("JumlahFiles"), QStringLiteral("1")).toInt();
    for (int k = 1; k <= n; ++k) {
        d.packages << ReadIni(iniFile, section, QString::number(k), QStringLiteral("0"));
        d.hashes << ReadIni(iniFile, section, QStringLiteral("SHA256_") + QString::number(k), QString())
                        .trimmed()
                        .toLower();
    }
    return d;
}

QString NormalisePackageName(const QString& name)
{
    QString n = name.trimmed();
    n.replace(u'\\', u'/');
    while (n.startsWith(u'/'))
        n.remove(0, 1);
    return n;
}

QString PackageSubFolder(const QString& name)
{
    const QString n = NormalisePackageName(name);
    const qsizetype slash = n.indexOf(u'/');
    return slash < 0 ? QString() : n.left(slash + 1);
}

bool IsSafeRelativePath(const QString& name)
{
    if (name.isEmpty() || name.startsWith(u'/') || name.startsWith(u'\\'))
        return false;
    // "C:x", "C:\x" and any other drive or stream colon.
    if (name.contains(u':'))
        return false;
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
    if (!hash.addData(&file))
        return QString();
    return QString::fromLatin1(hash.result().toHex());
}

namespace {

struct ZipCloser {
    void operator()(zip_t* z) const { zip_discard(z); }
};
struct ZipFileCloser {
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};

bool isLink(zip_t* archive, zip_uint64_t index)
{
    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive, index, 0, &opsys, &attributes) != 0)
        return true;
    constexpr zip_uint32_t kTypeMask = 0170000;
    constexpr zip_uint32_t kLink = 0120000;
    return opsys == ZIP_OPSYS_UNIX && ((attributes >> 16) & kTypeMask) == kLink;
}

} // namespace

ExtractResult ExtractZipSafely(const QString& archive, const QString& folder)
{
    ExtractResult result;
    int error = 0;
    std::unique_ptr<zip_t, ZipCloser> zip(
        zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &error));
    if (!zip) {
        result.error = QStringLiteral("not a readable ZIP archive");
        return result;
    }
    const zip_int64_t count = zip_get_num_entries(zip.get(), 0);
    QStringList names;
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* raw = zip_get_name(zip.get(), zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        const QString name = raw ? QString::fromUtf8(raw) : QString();
        if (!IsSafeRelativePath(name) || isLink(zip.get(), zip_uint64_t(i))) {
            result.error = QStringLiteral("unsafe entry: ") + name;
            return result;
        }
        names << QString(name).replace(u'\\', u'/');
    }
    const QDir target(folder);
    for (zip_int64_t i = 0; i < count; ++i) {
        const QString& name = names[i];
        const QString path = target.filePath(name);
        if (name.endsWith(u'/')) {
            if (!QDir().mkpath(path)) {
                result.error = QStringLiteral("cannot create ") + name;
                return result;
            }
            continue;
        }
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
