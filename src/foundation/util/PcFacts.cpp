#include "PcFacts.h"

#include "NetworkState.h"

#include <QDir>
#include <QHostInfo>
#include <QNetworkInformation>
#include <QNetworkInterface>
#include <QSet>
#include <QStandardPaths>

#ifdef Q_OS_WIN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <iphlpapi.h>
#include <lmcons.h>
#include <vector>
#include <windows.h>
#include <winsock2.h>
#else
#include <QFile>
#endif

namespace tvx {
namespace {

std::unique_ptr<PcFacts>& slot()
{
    static std::unique_ptr<PcFacts> facts;
    return facts;
}

#ifdef Q_OS_WIN

// Indexes of the adapters that have a default gateway, as the IP helper
// reports them; the same index numbers QNetworkInterface uses.
QSet<int> gatewayInterfaces()
{
    QSet<int> indexes;
    const ULONG flags =
        GAA_FLAG_INCLUDE_GATEWAYS | GAA_FLAG_SKIP_ANYCAST | GAA_FLAG_SKIP_MULTICAST | GAA_FLAG_SKIP_DNS_SERVER;
    std::vector<IP_ADAPTER_ADDRESSES> buffer(64);
    ULONG bytes = 0;
    ULONG rc = ERROR_BUFFER_OVERFLOW;
    // The list can grow between the size query and the read: a few tries.
    for (int attempt = 0; attempt < 4 && rc == ERROR_BUFFER_OVERFLOW; ++attempt) {
        if (bytes > buffer.size() * sizeof(IP_ADAPTER_ADDRESSES))
            buffer.resize(bytes / sizeof(IP_ADAPTER_ADDRESSES) + 1);
        bytes = static_cast<ULONG>(buffer.size() * sizeof(IP_ADAPTER_ADDRESSES));
        rc = GetAdaptersAddresses(AF_UNSPEC, flags, nullptr, buffer.data(), &bytes);
    }
    if (rc != NO_ERROR)
        return indexes;
    for (const IP_ADAPTER_ADDRESSES* a = buffer.data(); a; a = a->Next) {
        if (a->FirstGatewayAddress)
            indexes.insert(static_cast<int>(a->IfIndex != 0 ? a->IfIndex : a->Ipv6IfIndex));
    }
    return indexes;
}

QString platformUserName()
{
    wchar_t name[UNLEN + 1] = {};
    DWORD size = UNLEN + 1;
    return GetUserNameW(name, &size) ? QString::fromWCharArray(name) : QString();
}

QString platformComputerName()
{
    wchar_t name[MAX_COMPUTERNAME_LENGTH + 1] = {};
    DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
    return GetComputerNameW(name, &size) ? QString::fromWCharArray(name, static_cast<qsizetype>(size)) : QString();
}

#else

// Indexes of the interfaces that carry a default route (Linux routing table;
// elsewhere the file is missing and no interface has a gateway).
QSet<int> gatewayInterfaces()
{
    QSet<int> indexes;
    QFile routes(QStringLiteral("/proc/net/route"));
    if (!routes.open(QIODevice::ReadOnly))
        return indexes;
    for (const QString& name : DefaultRouteInterfaces(routes.readAll())) {
        if (const int index = QNetworkInterface::interfaceIndexFromName(name))
            indexes.insert(index);
    }
    return indexes;
}

QString platformUserName() { return QString(); }
QString platformComputerName() { return QHostInfo::localHostName(); }

#endif

QString firstIpv4(const QNetworkInterface& nic)
{
    for (const QNetworkAddressEntry& entry : nic.addressEntries()) {
        if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol)
            return entry.ip().toString();
    }
    return QString();
}

// The operating system's own connected state, where Qt has a backend for it
// (Network List Manager on Windows, NetworkManager on Linux). The backend is
// loaded once, on the first question.
std::optional<bool> reportedOnline()
{
    static const bool loaded =
#if QT_VERSION >= QT_VERSION_CHECK(6, 4, 0)
        QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability);
#else
        QNetworkInformation::load(QNetworkInformation::Feature::Reachability);
#endif
    const QNetworkInformation* info = loaded ? QNetworkInformation::instance() : nullptr;
    if (!info)
        return std::nullopt;
    return OnlineFromReachability(info->reachability());
}

} // namespace

QString PcFacts::osUserName() const
{
    QString name = platformUserName();
    for (const char* variable : {"USERNAME", "USER", "LOGNAME"}) {
        if (!name.isEmpty())
            break;
        name = qEnvironmentVariable(variable);
    }
    return name;
}

QString PcFacts::computerName() const { return platformComputerName(); }

// Walks the adapters in order and stops at the first with a default gateway;
// without any gateway the last adapter's address is returned.
QString PcFacts::localIp() const
{
    const QSet<int> gateways = gatewayInterfaces();
    QList<NetworkAdapter> adapters;
    for (const QNetworkInterface& nic : QNetworkInterface::allInterfaces()) {
        adapters.append(
            {firstIpv4(nic), gateways.contains(nic.index()), nic.flags().testFlag(QNetworkInterface::IsLoopBack)});
    }
    return PickLocalIp(adapters);
}

// The operating system's connected state when it reports one; otherwise
// connected when an adapter that is up carries a default gateway.
bool PcFacts::isOnline() const
{
    if (const std::optional<bool> reported = reportedOnline())
        return *reported;
    const QSet<int> gateways = gatewayInterfaces();
    for (const QNetworkInterface& nic : QNetworkInterface::allInterfaces()) {
        if (gateways.contains(nic.index()) && nic.flags().testFlag(QNetworkInterface::IsUp))
            return true;
    }
    return false;
}

// The program downloads through Qt, never through the operating system's
// Internet cache, so the cache to clear is the program's own (Qt's cache
// location); nothing of the operating system is touched.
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
