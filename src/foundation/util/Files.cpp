#include "Files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace tvx {

bool AppendToFile(const QString& path, const QString& line)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    const QByteArray bytes = (line + QStringLiteral("\r\n")).toUtf8();
    return file.write(bytes) == bytes.size() && file.flush();
}

QString GetAppDir()
{
    QString dir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath()
                                               : QDir::currentPath();
    return QDir::toNativeSeparators(dir + u'/');
}

QString GetFileVersion() { return QStringLiteral(TVX_FILE_VERSION); }

} // namespace tvx
