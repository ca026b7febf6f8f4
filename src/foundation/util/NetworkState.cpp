/*
 * Turns network facts into simple answers. It picks a local IPv4 address from an adapter list,
 * reads an online flag from Qt's reachability, and finds the interfaces holding a default route in
 * a routing table's text.
 */
#include "NetworkState.h"

namespace tvx {

QString PickLocalIp(const QList<NetworkAdapter>& adapters)
{
    QString last;
    QString loopback;
    for (const NetworkAdapter& adapter : adapters) {
        if (adapter.ipv4.isEmpty())
            continue;
        if (adapter.loopback) {
            loopback = adapter.ipv4;
            continue;
        }
        if (adapter.hasGateway)
            return adapter.ipv4;
        last = adapter.ipv4;
    }
    // The order of preference is the first adapter with a gateway, then the last other
    // non-loopback address, then the last loopback address, and otherwise empty.
    return last.isEmpty() ? loopback : last;
}

std::optional<bool> OnlineFromReachability(QNetworkInformation::Reachability reachability)
{
    switch (reachability) {
    case QNetworkInformation::Reachability::Disconnected:
        return false;
    case QNetworkInformation::Reachability::Local:
    case QNetworkInformation::Reachability::Site:
    case QNetworkInformation::Reachability::Online:
        return true;
    // Unknown reachability yields no value rather than a guess either way.
    case QNetworkInformation::Reachability::Unknown:
        break;
    }
    return std::nullopt;
}

// Columns: Iface, Destination, Gateway, ... (hexadecimal; destination 0 is
// the default route). The first line is the header.
QStringList DefaultRouteInterfaces(const QByteArray& routeTable)
{
    QStringList names;
    const QList<QByteArray> lines = routeTable.split('\n');
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QList<QByteArray> cols = lines.at(i).simplified().split(' ');
        // Rows with a zero gateway are skipped, and each interface is listed once, in table order.
        if (cols.size() > 2 && cols.at(1) == "00000000" && cols.at(2) != "00000000" &&
            !names.contains(QString::fromLatin1(cols.at(0))))
            names << QString::fromLatin1(cols.at(0));
    }
    return names;
}

} // namespace tvx
