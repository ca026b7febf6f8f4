#pragma once

#include <QObject>
#include <QString>

namespace tvx {

class Connection;

// The SQL trace hook of the data module. When active it receives every
// statement the connections send and passes it on, with passwords masked,
// to whoever listens (nobody in the program itself).
class SqlMonitor : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    void setActive(bool on) { m_active = on; }
    bool isActive() const { return m_active; }
    void attach(Connection& connection);
    void trace(const QString& sql);

signals:
    void statementSent(const QString& sql);

private:
    bool m_active = false;
};

} // namespace tvx
