#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QTcpServer>

namespace tvx::test {

// A small HTTP server on loopback that answers every request with the set
// status and records what it received (head and body).
class RecordingHttpServer : public QObject {
public:
    RecordingHttpServer();
    QByteArray status = "200 OK";
    QList<QByteArray> requests;
    QString url() const;

private:
    QTcpServer m_server;
};

} // namespace tvx::test
