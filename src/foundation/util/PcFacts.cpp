#include "PcFacts.h"

#include <QDir>
#include <QFile>
#include <QHostInfo>
#include <QNetworkInterface>
#include <QStandardPaths>

namespace tvx {
namespace {

std::unique_ptr<PcFacts>& slot()
{
    static std::unique_ptr<PcFacts> facts;
    return facts;
}

// Names of the interfaces that carry a default route, read from the kernel's
// routing table ("Iface Destination Gateway ..."; destination 0 = default).
QStringList interfacesWithGateway()
{
    QStringList names;
    QFile routes(QStringLiteral("/proc/net/route"));
    if (!routes.open(QIODevice::ReadOnly | QIODevice::Text))
        return names;
    routes.readLine();
    while (!routes.atEnd()) {
        const QStringList cols =
            QString::fromLatin1(routes.readLine()).split(u'\t', Qt::SkipEmptyParts);
        if (cols.size() > 2 && cols.at(1) == u"00000000" && cols.at(2) != u"00000000")
            names << cols.at(0).trimmed();
    }
    return names;
}

QString firstIpv4(const QNetworkInterface& nic)
{
    for (const QNetworkAddressEntry& entry : nic.addressEntries()) {
        if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol)
            return entry.ip().toString();
    }
    return QString();
}

} // namespace

QString PcFacts::osUserName() const
{
    QString name = qEnvironmentVariable("USERNAME");
    if (name.isEmpty())
        name = qEnvironmentVariable("USER");
    if (name.isEmpty())
        name = qEnvironmentVariable("LOGNAME");
    return name;
}

QString PcFacts::computerName() const { return QHostInfo::localHostName(); }

// Walks the adapters in order and stops at the first with a default gateway;
// without any gateway the last adapter's address is returned.
QString PcFacts::localIp() const
{
    const QStringList gatewayIfaces = interfacesWithGateway();
    QString last;
    for (const QNetworkInterface& nic : QNetworkInterface::allInterfaces()) {
        const QString ip = firstIpv4(nic);
        if (ip.isEmpty())
            continue;
        last = ip;
        if (gatewayIfaces.contains(nic.name()))
            return ip;
    }
    return last;
}

// Connected when an adapter that is up carries a default route.
bool PcFacts::isOnline() const
{
    const QStringList gatewayIfaces = interfacesWithGateway();
    for (const QNetworkInterface& nic : QNetworkInterface::allInterfaces()) {
        if (gatewayIfaces.contains(nic.name()) && nic.flags().testFlag(QNetworkInterface::IsUp))
            return true;
    }
    return false;
}

// The download cache of this program is Qt's cache location; nothing else
// of the operating system is touched.
void PcFacts::clearUrlCache()
{
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (!dir.isEmpty())
        QDir(dir + QStringLiteral("/http")).removeRecursively();
}

QDateTime PcFacts::now() const { return QDateTime::currentDateTime(); }

PcFacts& CurrentPcFacts()
{
    if (!slot())
        slot() = std::make_unique<PcFacts>();
    return *slot();
}

void SetPcFacts(std::unique_ptr<PcFacts> facts) { slot() = std::move(facts); }

QString GetOsUserName() { return CurrentPcFacts().osUserName(); }

QString GetWindowsUserName()
{
    const QString name = CurrentPcFacts().osUserName();
    return name.isEmpty() ? QStringLiteral("Unknown") : name;
}

QString GetComputerNameStr() { return CurrentPcFacts().computerName(); }
QString GetLocalIP() { return CurrentPcFacts().localIp(); }
bool IsOnline() { return CurrentPcFacts().isOnline(); }
void ClearUrlCache() { CurrentPcFacts().clearUrlCache(); }
QDateTime Now() { return CurrentPcFacts().now(); }

} // namespace tvx
