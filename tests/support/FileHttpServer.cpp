/*
 * Runs a loopback HTTP stub that serves preset bytes per path and records each request path. It
 * holds back answers for paths in held, and records any connection whose first byte cannot start
 * an HTTP method. Each connection keeps its own heap buffer until it disconnects. WriteZip builds
 * a ZIP archive with libzip, entry by entry, marking link entries with Unix symlink attributes.
 */
#include "FileHttpServer.h"

#include <QFile>

#include <QTcpSocket>
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include <zip.h>

namespace tvx::test {

FileHttpServer::FileHttpServer()
{
    // Port 0 lets the system choose a free port; hostAndPort() reports it.
    m_server.listen(QHostAddress::LocalHost, 0);
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        QTcpSocket* s = m_server.nextPendingConnection();
        // Bytes can arrive in several reads, so they collect here until the head is complete; the
        // buffer is deleted on disconnect.
        auto* buffer = new QByteArray;
        connect(s, &QTcpSocket::readyRead, this, [this, s, buffer] {
            *buffer += s->readAll();
            // HTTP methods start with an upper-case letter; any other first byte marks another
            // protocol, and the connection is closed.
            if (!buffer->isEmpty() && !(buffer->at(0) >= 'A' && buffer->at(0) <= 'Z')) {
                notHttp << *buffer;
                buffer->clear();
                s->disconnectFromHost();
                return;
            }
            if (buffer->indexOf("\r\n\r\n") < 0)
                return;
            // The request line "GET /upload/a.zip HTTP/1.1" splits into three words, and the path
            // is the second; a line without a space gives an empty path.
            const QList<QByteArray> line = buffer->left(buffer->indexOf("\r\n")).split(' ');
            const QString path = line.size() > 1 ? QString::fromUtf8(line[1]) : QString();
            buffer->clear();
            requested << path;
            // A held path is recorded but gets no answer, and the connection stays open.
            if (held.contains(path))
                return;
            const auto it = files.constFind(path);
            // An unknown path answers 404 with the body "missing".
            const QByteArray body = it == files.constEnd() ? QByteArray("missing") : *it;
            const QByteArray status = it == files.constEnd() ? "404 Not Found" : "200 OK";
            s->write("HTTP/1.1 " + status + "\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
                     QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
            s->disconnectFromHost();
        });
        connect(s, &QTcpSocket::disconnected, s, [s, buffer] {
            delete buffer;
            s->deleteLater();
        });
    });
}

QString FileHttpServer::hostAndPort() const { return QStringLiteral("127.0.0.1:%1").arg(m_server.serverPort()); }

bool WriteZip(const QString& path, const QList<ZipEntry>& entries)
{
    QFile::remove(path);
    int error = 0;
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!zip)
        return false;
    for (const ZipEntry& e : entries) {
        // libzip copies the buffer when asked to free it; keep one alive.
        void* data = malloc(size_t(std::max<qsizetype>(e.content.size(), 1)));
        memcpy(data, e.content.constData(), size_t(e.content.size()));
        zip_source_t* source = zip_source_buffer(zip, data, zip_uint64_t(e.content.size()), 1);
        const zip_int64_t index =
            zip_file_add(zip, e.name.toUtf8().constData(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            // libzip leaves the source with the caller when adding fails, so it is freed here with
            // the unfinished archive.
            zip_source_free(source);
            zip_discard(zip);
            return false;
        }
        if (e.link)
            zip_file_set_external_attributes(zip, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX, (0120777u) << 16);
    }
    // The archive is written only on close; false when writing fails.
    return zip_close(zip) == 0;
}

} // namespace tvx::test
