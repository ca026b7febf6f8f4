#pragma once

#include <QByteArray>
#include <QList>
#include <QNetworkInformation>
#include <QString>
#include <QStringList>

#include <optional>

namespace tvx {

// One network adapter of the PC, in the operating system's order.
struct NetworkAdapter {
    QString ipv4;            // empty when the adapter has no IPv4 address
    bool hasGateway = false; // a default gateway is set on it
    bool loopback = false;
};

// The PC's address: the first adapter with a default gateway; when none has
// one, the last adapter's. Adapters without an IPv4 address are passed over,
// and the loopback adapter counts only when no other adapter has an address.
QString PickLocalIp(const QList<NetworkAdapter>& adapters);

// The connected state from the operating system's reachability report. Any
// network counts, not only the Internet: the servers the program talks to
// are on the bank's own network. Nothing when the report is unknown.
std::optional<bool> OnlineFromReachability(QNetworkInformation::Reachability reachability);

// Interfaces that carry a default route with a gateway, from the text of
// Linux's routing table (/proc/net/route).
QStringList DefaultRouteInterfaces(const QByteArray& routeTable);

} // namespace tvx
