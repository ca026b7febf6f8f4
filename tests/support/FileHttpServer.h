#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QStringList>
#include <QTcpServer>

namespace tvx::test {

// A small HTTP file server on loopback: GET of a path answers the bytes set
// for it (200) or 404; every requested path is recorded.
class FileHttpServer : public QObject {
public:
    FileHttpServer();
    QHash<QString, QByteArray> files; // "/upload/updater/a.zip" -> content
    QStringList requested;
    QStringList held; // paths that get no answer (a download in progress)
    // The first bytes of every connection that did not speak HTTP (a TLS
    // handshake); such a connection is closed at once.
    QList<QByteArray> notHttp;
    // "127.0.0.1:<port>"
    QString hostAndPort() const;
    void stop() { m_server.close(); }

private:
    QTcpServer m_server;
};

// Writes a ZIP archive with the entries in order; link entries are stored
// as Unix symbolic links pointing at their content.
struct ZipEntry {
    QString name;
    QByteArray content;
    bool link = false;
};
bool WriteZip(const QString& path, const QList<ZipEntry>& entries);

} // namespace tvx::test
