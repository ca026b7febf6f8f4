/*
 * Tests three pure functions of network state. PickLocalIp chooses the PC's address from a list of
 * adapters. OnlineFromReachability maps Qt's reachability to online, offline or no answer.
 * DefaultRouteInterfaces lists the interfaces with a default route from a routing table in the
 * Linux kernel's text layout.
 */
#include "foundation/util/NetworkState.h"

#include <gtest/gtest.h>

using namespace tvx;
using Reach = QNetworkInformation::Reachability;

namespace {

TEST(NetworkState, LocalIpIsTheFirstAdapterWithAGatewayElseTheLast)
{
    struct Case {
        const char* what;
        QList<NetworkAdapter> adapters;
        QString expected;
    };
    // The first adapter that has an IPv4 address and a gateway wins. Otherwise the last one with
    // an address wins, passing over loopback unless loopback is all there is. An empty list gives
    // an empty string.
    const Case cases[] = {
        {"first gateway wins over later ones",
         {{"10.0.0.5", false}, {"192.168.1.7", true}, {"172.16.0.2", true}},
         "192.168.1.7"},
        {"without a gateway the last adapter", {{"10.0.0.5", false}, {"172.16.0.2", false}}, "172.16.0.2"},
        {"an adapter without IPv4 is passed over even with a gateway", {{"", true}, {"10.0.0.5", false}}, "10.0.0.5"},
        {"a last adapter without IPv4 does not blank the answer", {{"10.0.0.5", false}, {"", false}}, "10.0.0.5"},
        {"loopback listed last is not the PC's address", {{"10.0.0.5", false}, {"127.0.0.1", false, true}}, "10.0.0.5"},
        {"loopback alone is all there is", {{"127.0.0.1", false, true}}, "127.0.0.1"},
        {"no adapter", {}, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PickLocalIp(c.adapters), c.expected) << c.what;
}

// A bank desktop on the office network without Internet access must still
// count as connected: the inbox, push and error log depend on it.
TEST(NetworkState, AnyNetworkCountsAsOnlineAndUnknownIsNoAnswer)
{
    EXPECT_EQ(OnlineFromReachability(Reach::Disconnected), false);
    // Local and Site reach count as online, the same as full Internet access.
    EXPECT_EQ(OnlineFromReachability(Reach::Local), true);
    EXPECT_EQ(OnlineFromReachability(Reach::Site), true);
    EXPECT_EQ(OnlineFromReachability(Reach::Online), true);
    // Unknown yields nullopt rather than false, so it is not taken for a disconnection.
    EXPECT_EQ(OnlineFromReachability(Reach::Unknown), std::nullopt);
}

TEST(NetworkState, DefaultRoutesWithAGatewayFromTheRoutingTable)
{
    // A default route is a Destination of 00000000 with a nonzero Gateway. tun0 has the
    // destination but a zero gateway, so it is left out, and eth0's second default route does not
    // list it twice. Names keep the order of their first row.
    const QByteArray table = "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n"
                             "eth0\t00000000\t0101A8C0\t0003\t0\t0\t100\t00000000\t0\t0\t0      \n"
                             "eth0\t0001A8C0\t00000000\t0001\t0\t0\t100\t00FFFFFF\t0\t0\t0\n"
                             "docker0\t000011AC\t00000000\t0001\t0\t0\t0\t0000FFFF\t0\t0\t0\n"
                             "tun0\t00000000\t00000000\t0001\t0\t0\t50\t00000000\t0\t0\t0\n"
                             "wlan0\t00000000\t0100000A\t0003\t0\t0\t600\t00000000\t0\t0\t0\n"
                             "eth0\t00000000\t0201A8C0\t0003\t0\t0\t200\t00000000\t0\t0\t0\n";
    EXPECT_EQ(DefaultRouteInterfaces(table), QStringList({"eth0", "wlan0"}));
    // The header line alone and empty input both give an empty list.
    EXPECT_TRUE(DefaultRouteInterfaces(table.left(table.indexOf('\n') + 1)).isEmpty());
    EXPECT_TRUE(DefaultRouteInterfaces(QByteArray()).isEmpty());
}

} // namespace
