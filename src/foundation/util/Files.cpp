/*
 * Helps the program decide where to write and write there. It appends log lines, finds the program
 * directory and probes a folder by creating a temporary file. It then chooses between the program
 * folder and a per-user folder that it seeds with copies of files.
 */
#include "Files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

namespace tvx {
namespace {

QString withSeparator(const QString& dir)
{
    QString native = QDir::toNativeSeparators(dir);
    if (!native.endsWith(QDir::separator()))
        native += QDir::separator();
    return native;
}

} // namespace

bool AppendToFile(const QString& path, const QString& line)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    // Each line ends in CR LF and is written as UTF-8; a short write or a failed flush counts as
    // failure.
    const QByteArray bytes = (line + QStringLiteral("\r\n")).toUtf8();
    return file.write(bytes) == bytes.size() && file.flush();
}

QString GetAppDir()
{
    // Before the application object exists, the working directory stands in.
    QString dir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
    return QDir::toNativeSeparators(dir + u'/');
}

QString GetFileVersion() { return QStringLiteral(TVX_FILE_VERSION); }

bool IsFolderWritable(const QString& dir)
{
    if (dir.isEmpty() || !QFileInfo(dir).isDir())
        return false;
    QTemporaryFile probe(QDir(dir).filePath(QStringLiteral(".tvx-write-test-XXXXXX")));
    // The temporary file is removed again when probe goes out of scope.
    return probe.open();
}

QString ChooseDataDir(const QString& programDir, bool programDirWritable, const QString& userDir,
                      const QStringList& seedFiles)
{
    // mkpath also succeeds when userDir already exists, so only a folder that cannot be created
    // falls back to programDir.
    if (programDirWritable || userDir.isEmpty() || !QDir().mkpath(userDir))
        return withSeparator(programDir);
    const QDir from(programDir);
    const QDir to(userDir);
    for (const QString& name : seedFiles) {
        const QString source = from.filePath(name);
        const QString copy = to.filePath(name);
        if (!QFile::exists(source) || QFile::exists(copy) || !QFile::copy(source, copy))
            continue;
        // The copy is the user's to change, even when the original is read-only.
        QFile::setPermissions(copy, QFile::permissions(copy) | QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    return withSeparator(userDir);
}

} // namespace tvx
