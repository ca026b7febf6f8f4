/*
 * Runs a loopback HTTP stub that records each complete request, head and body. It answers each one
 * with the configured status line, a two-byte "OK" body, and a closed connection. Each connection
 * collects bytes in its own heap buffer until the head and the declared body length have arrived.
 */
#include "RecordingHttpServer.h"

#include <QTcpSocket>

namespace tvx::test {

RecordingHttpServer::RecordingHttpServer()
{
    m_server.listen(QHostAddress::LocalHost, 0);
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        QTcpSocket* s = m_server.nextPendingConnection();
        auto* buffer = new QByteArray;
        connect(s, &QTcpSocket::readyRead, this, [this, s, buffer] {
            *buffer += s->readAll();
            const qsizetype end = buffer->indexOf("\r\n\r\n");
            if (end < 0)
                return;
            const QByteArray head = buffer->left(end).toLower();
            const qsizetype at = head.indexOf("content-length:");
            // The head is lower-cased so the header matches any case, and 15 is the length of
            // "content-length:". For "content-length: 12", " 12" trims to 12. The last header has
            // no '\r', so the substring runs to the end of the head. When the header is missing,
            // the length is 0.
            const int length = at < 0 ? 0 : head.mid(at + 15, head.indexOf('\r', at) - at - 15).trimmed().toInt();
            // The request is complete once the head, its four-byte end, and the body have all
            // arrived.
            if (buffer->size() < end + 4 + length)
                return;
            requests << *buffer;
            buffer->clear();
            s->write("HTTP/1.1 " + status +
                     "\r\nContent-Type: text/html\r\nContent-Length: 2\r\nConnection: close\r\n\r\nOK");
            s->disconnectFromHost();
        });
        connect(s, &QTcpSocket::disconnected, s, [s, buffer] {
            delete buffer;
            s->deleteLater();
        });
    });
}

QString RecordingHttpServer::url() const
{
    return QStringLiteral("http://127.0.0.1:%1/api/notif.php").arg(m_server.serverPort());
}

} // namespace tvx::test
