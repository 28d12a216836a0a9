// The controller's sockets where the network itself matters: the fixed
// ports 5004, 5010 and 5052, stream cloning over two interfaces, multicast
// receive, the relay and DNS SRV. Each test runs again in a network
// namespace of its own (two veth interfaces, its own resolver); the
// fixed-port tests fall back to this machine's loopback when no namespace
// can be made, the others are skipped.
#include "tests/support/LoopbackDnsServer.h"
#include "tests/support/NetworkNamespace.h"
#include "tests/controller/SocketFixture.h"
#include "tests/controller/UdpTestPeer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using testsupport::InNetworkNamespace;
using testsupport::NamespaceOutcome;
using testsupport::NamespaceSetup;
using testsupport::ReceivedDatagram;
using testsupport::RunCurrentTestInNamespace;
using testsupport::SocketFixture;
using testsupport::UdpTestPeer;
using namespace std::chrono_literals;

// Connections are opened on real sockets and judged largely from outside, by the ports, addresses
// and bytes a plain UDP peer sees. A test first passes through ISOLATED: the parent process starts
// the same test again inside a namespace and returns, and the copy there runs the body. The order
// inside a body matters: ports that shall be busy are occupied first, then the station is chosen,
// the controller connects, and audio is sent. A peer opened after Connect would no longer
// influence which local port is taken.
const std::vector<uint8_t> kAudio(160, 0x2A);

// Two interfaces (the ends of one veth pair) with an IPv4 address each;
// multicast leaves by the first.
const NamespaceSetup kTwoInterfaces{"ip link set lo up\n"
                                    "ip link add v0 type veth peer name v1\n"
                                    "ip addr add 10.77.0.1/24 dev v0\n"
                                    "ip addr add 10.77.1.1/24 dev v1\n"
                                    "ip link set v0 up\n"
                                    "ip link set v1 up\n"
                                    "ip route add 224.0.0.0/4 dev v0\n",
                                    false};
// The same with an IPv4 address on the first interface only.
const NamespaceSetup kOneInterface{"ip link set lo up\n"
                                   "ip link add v0 type veth peer name v1\n"
                                   "ip addr add 10.77.0.1/24 dev v0\n"
                                   "ip link set v0 up\n"
                                   "ip link set v1 up\n",
                                   false};

// In the parent: runs the test in its namespace and says whether the body
// should run here as well (only for fixed-port tests without a namespace).
enum class WithoutNamespace { Skip, RunHere };
// Called in both processes. Inside the namespace it returns true at once, which also keeps the
// copy from starting another copy. In the parent a finished run means there is nothing left to do
// here; otherwise the fallback decides, and why can carry the reason to the caller.
bool RunBodyHere(const NamespaceSetup &setup, WithoutNamespace fallback, std::string *why) {
    if (InNetworkNamespace()) {
        return true;
    }
    if (RunCurrentTestInNamespace(setup, why) == NamespaceOutcome::Ran) {
        return false;
    }
    return fallback == WithoutNamespace::RunHere;
}

// It has to be a macro: return and GTEST_SKIP must leave the test body itself, which a called
// function could not do. The test is skipped when the body is not to run, a reason was given and
// the fallback is Skip; with an empty reason it just returns. It stands before a test's own first
// socket, so the parent opens none of those when the copy does the work.
#define ISOLATED(setup, fallback)                                                                  \
    do {                                                                                           \
        std::string why;                                                                           \
        if (!RunBodyHere(setup, fallback, &why)) {                                                 \
            if (!why.empty() && !InNetworkNamespace() && fallback == WithoutNamespace::Skip) {     \
                GTEST_SKIP() << why;                                                               \
            }                                                                                      \
            return;                                                                                \
        }                                                                                          \
    } while (false)

using ControllerFixedPorts = SocketFixture;

TEST_F(ControllerFixedPorts, ABareAddressIsSentToAt5004From5004) {
    ISOLATED(testsupport::LoopbackOnly(), WithoutNamespace::RunHere);
    UseStation(ProtocolRTP, "127.0.0.1");
    ASSERT_EQ(controller.Connect(true).toStdString(), "");
    EXPECT_EQ(LocalPortOf(0), 5004);
    EXPECT_EQ(controller.destPort, 5004);
    // Sent to ourselves: with the microphone on it comes back in.
    controller.micOn = true;
    Send(kAudio);
    EXPECT_TRUE(WaitUntil([&] { return SeenCount() == 1; }));
}

TEST_F(ControllerFixedPorts, WithPort5004HeldItSendsFrom5008To5004) {
    ISOLATED(testsupport::LoopbackOnly(), WithoutNamespace::RunHere);
    // Holding 5004 before the connection opens forces the next local port, 5004 + 4 = 5008, while
    // the destination port stays 5004 and this same peer receives the packet.
    UdpTestPeer receiver("127.0.0.1", 5004);
    ASSERT_TRUE(receiver.Ok()) << "port 5004 is taken on this machine";
    UseStation(ProtocolRTP, "127.0.0.1");
    ASSERT_EQ(controller.Connect(true).toStdString(), "");
    EXPECT_EQ(controller.currentPort, 5008) << "a single socket steps by 4, not 2";
    Send(kAudio);
    ReceivedDatagram d;
    ASSERT_TRUE(receiver.Receive(&d, 2s));
    EXPECT_EQ(d.fromPort, 5008);
}

TEST_F(ControllerFixedPorts, ASipStationProbes5006When5004IsHeld) {
    ISOLATED(testsupport::LoopbackOnly(), WithoutNamespace::RunHere);
    UdpTestPeer holder("0.0.0.0", 5004);
    ASSERT_TRUE(holder.Ok()) << "port 5004 is taken on this machine";
    UseStation(ProtocolSIP, "studio@127.0.0.1");
    ASSERT_EQ(controller.Connect(true).toStdString(), "");
    EXPECT_EQ(controller.config.sendport, 5006) << "the SIP endpoint offers the probed port";
    // Binding 5006 here shows that the probe socket is gone; the temporary peer gives the port
    // back at the end of the statement.
    EXPECT_TRUE(UdpTestPeer("0.0.0.0", 5006).Ok()) << "the probe is closed before the call";
}

TEST_F(ControllerFixedPorts, WithoutStationMp2GoesToTheDefaultDestination) {
    ISOLATED(testsupport::LoopbackOnly(), WithoutNamespace::RunHere);
    UdpTestPeer receiver("127.0.0.1", 5010);
    ASSERT_TRUE(receiver.Ok()) << "port 5010 is taken on this machine";
    // No station is chosen in this test, so Connect has to take its destination from here and adds
    // port 5010 itself.
    controller.defaultDestination = "127.0.0.1";
    ASSERT_EQ(controller.Connect(true).toStdString(), "");
    EXPECT_STREQ(controller.config.server, "127.0.0.1:5010");
    EXPECT_EQ(controller.config.encoder, EncoderMP2);
    EXPECT_EQ(controller.config.protocol, ProtocolRTP);
    Send(kAudio);
    ReceivedDatagram d;
    ASSERT_TRUE(receiver.Receive(&d, 2s));
    // 5010 is held by the receiver on this machine, so the single socket steps by 4: 5010 + 4 =
    // 5014.
    EXPECT_EQ(d.fromPort, 5014);
}

TEST_F(ControllerFixedPorts, TheRelaySendsTo5052BeforeACallIsUp) {
    ISOLATED(kOneInterface, WithoutNamespace::Skip);
    UdpTestPeer relay("127.0.0.1", 5052);
    ASSERT_TRUE(relay.Ok());
    // The scripted answer to a received datagram: 1 for 12 bytes, the length of the stop sent
    // below, and 0 for other lengths.
    receiveResult = [](const uint8_t *, int length) { return length == 12 ? 1 : 0; };
    controller.relayUser = "reporter";
    controller.relayServer = "127.0.0.1";
    // A value other than 0, so that the reset by Connect can be seen.
    controller.keepAliveCountdown = 700;
    // The station's server text plays no part: the destination comes from relayServer and the user
    // from relayUser.
    UseStation(ProtocolVemla, "ignored");

    ASSERT_EQ(controller.Connect(true).toStdString(), "");
    EXPECT_EQ(controller.callState, CallReady);
    EXPECT_EQ(controller.keepAliveCountdown, 0);
    EXPECT_STREQ(controller.config.user, "reporter");
    ASSERT_EQ(controller.audioSockets.size(), 1u);
    Send(kAudio); // a keep-alive, in state 3
    ReceivedDatagram d;
    ASSERT_TRUE(relay.Receive(&d, 2s));
    EXPECT_EQ(d.bytes, kAudio);

    // The relay's stop datagram ends the call.
    log.Clear();
    // Sent back to the port the keep-alive came from, as that is the controller's socket; its 12
    // bytes get the answer 1 from the lambda above. The log was cleared so that an earlier code 0
    // cannot count.
    relay.SendTo("127.0.0.1", d.fromPort,
                 std::vector<uint8_t>{0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_TRUE(WaitUntil([&] { return log.Count("UpdateCall  0") == 1; }));
}

using ControllerInterfaces = SocketFixture;

TEST_F(ControllerInterfaces, StreamCloningSendsEveryDatagramOncePerInterface) {
    ISOLATED(kTwoInterfaces, WithoutNamespace::Skip);
    UdpTestPeer receiver("127.0.0.1", 6000);
    // 46 is the DSCP value, which fills the upper six bits of the TOS byte: 46 * 4 = 184, checked
    // below.
    UseStation(ProtocolSCRTP, "127.0.0.1:6000", 46);
    ASSERT_EQ(controller.Connect(true).toStdString(), "");
    EXPECT_EQ(controller.FillInterfaces(), 2);
    ASSERT_EQ(controller.audioSockets.size(), 2u);
    // Two sockets can have port 6000 beside each other and beside the receiver because they are
    // bound to different addresses.
    EXPECT_EQ(LocalPortOf(0), 6000);
    EXPECT_EQ(LocalPortOf(1), 6000) << "both interfaces use the same local port";

    Send(kAudio);
    std::vector<std::string> senders;
    for (const ReceivedDatagram &d : receiver.Drain(300ms)) {
        EXPECT_EQ(d.bytes, kAudio);
        EXPECT_EQ(d.fromPort, 6000);
        EXPECT_EQ(d.tos, 184);
        senders.push_back(d.fromAddress);
    }
    // The order of arrival is not fixed. Comparing the whole sorted list also catches a missing or
    // doubled datagram.
    std::sort(senders.begin(), senders.end());
    EXPECT_EQ(senders, (std::vector<std::string>{"10.77.0.1", "10.77.1.1"}));
}

TEST_F(ControllerInterfaces, StreamCloningWithOneInterfaceUsesTheBindAddress) {
    ISOLATED(kOneInterface, WithoutNamespace::Skip);
    UdpTestPeer receiver("127.0.0.1", 6000); // also keeps the any-address port 6000 busy
    UseStation(ProtocolSCRTP, "127.0.0.1:6000");
    ASSERT_EQ(controller.Connect(true).toStdString(), "");
    ASSERT_EQ(controller.audioSockets.size(), 1u);
    EXPECT_EQ(LocalPortOf(0), 6002) << "stream cloning steps by 2";
    Send(kAudio);
    // Draining for a while instead of taking one datagram shows that no second copy follows.
    const std::vector<ReceivedDatagram> got = receiver.Drain(300ms);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got.front().fromPort, 6002);
}

TEST_F(ControllerInterfaces, AMulticastReceiverJoinsTheGroupBesideOthers) {
    ISOLATED(kTwoInterfaces, WithoutNamespace::Skip);
    // Another program listens on the same port: the port is shared.
    UdpSocket other;
    ASSERT_TRUE(other.Bind(QHostAddress(QHostAddress::AnyIPv4), 6000, UdpSocket::BindMode::Shared));
    UseStation(ProtocolMulticastReceive, "239.1.2.3:6000");
    ASSERT_EQ(controller.Connect(true).toStdString(), "");
    EXPECT_TRUE(controller.receiveOnly);
    // A multicast receiver has no sender to learn first: it counts as streaming once connected,
    // before a datagram has come in.
    EXPECT_EQ(controller.callState, CallStreaming);
    EXPECT_EQ(log.Count("UpdateCall  2"), 2);

    UdpTestPeer source("10.77.0.1", 0);
    ASSERT_TRUE(source.SendTo("239.1.2.3", 6000, kAudio));
    EXPECT_TRUE(WaitUntil([&] { return SeenCount() >= 1; }))
        << "the group's audio reaches the engine with the microphone off";

    controller.Connect(false);
    EXPECT_TRUE(controller.audioSockets.empty());
}

// A host name with an IPv4 and an IPv6 address, from the namespace's own
// hosts file.
const NamespaceSetup kDualStackName{"ip link set lo up\n"
                                    "hosts=$(mktemp)\n"
                                    "printf '127.0.0.1 localhost\\n127.0.0.1 dual.test\\n"
                                    "::1 dual.test\\n' > \"$hosts\"\n"
                                    "mount --bind \"$hosts\" /etc/hosts\n",
                                    true};

using ControllerDualStack = SocketFixture;

TEST_F(ControllerDualStack, RtpPrefersIPv6AndSipTakesTheResolversFirst) {
    ISOLATED(kDualStackName, WithoutNamespace::Skip);
    const QList<QHostAddress> resolved =
        controller.GetIPAndPort(QStringLiteral("dual.test"), nullptr);
    // Both families are needed, or the preference checked below would have nothing to choose from.
    ASSERT_EQ(resolved.size(), 2);

    // Holds port 6000 on the IPv6 loopback alone, so a packet sent to the IPv4 address would not
    // arrive.
    UdpTestPeer receiver("::1", 6000);
    ASSERT_TRUE(receiver.Ok());
    UseStation(ProtocolRTP, "dual.test:6000");
    ASSERT_EQ(controller.Connect(true).toStdString(), "");
    EXPECT_EQ(controller.destAddress, QHostAddress(QStringLiteral("::1")));
    Send(kAudio);
    ReceivedDatagram d;
    ASSERT_TRUE(receiver.Receive(&d, 2s));
    EXPECT_EQ(d.fromAddress, "::1");
    EXPECT_EQ(d.fromPort, 6004) << "[::]:6000 is busy, [::]:6004 is next";
    controller.Connect(false);

    UseStation(ProtocolSIP, "studio@dual.test");
    // Drops what the RTP connection set, so the search below sees the options of the SIP call
    // alone.
    script.options.clear();
    ASSERT_EQ(controller.Connect(true).toStdString(), "");
    EXPECT_EQ(controller.destAddress, resolved.first());
    // The resolver's order is not assumed: the pair (1, 0) must be set if its first address is
    // IPv4 and absent if it is IPv6.
    const bool ipv6Off = std::find(script.options.begin(), script.options.end(),
                                   std::make_pair(1, 0)) != script.options.end();
    EXPECT_EQ(ipv6Off, resolved.first().protocol() == QAbstractSocket::IPv4Protocol);
}

TEST(ControllerSrv, TheFirstServiceRecordGivesHostAndPort) {
    // The bind mount covers resolv.conf with a temporary file that names the loopback server; the
    // machine's own file is not rewritten.
    NamespaceSetup ownResolver{"ip link set lo up\n"
                               "conf=$(mktemp)\n"
                               "echo 'nameserver 127.0.0.1' > \"$conf\"\n"
                               "mount --bind \"$conf\" /etc/resolv.conf\n",
                               true};
    ISOLATED(ownResolver, WithoutNamespace::Skip);
    testsupport::LoopbackDnsServer dns;
    ASSERT_TRUE(dns.Ok());
    dns.AddSrv("_sip._udp.studio.test", "localhost", 6000);
    CLiveLib controller;

    struct Case {
        const char *text;
        bool resolves;
        // -7 is no valid port, so finding it afterwards proves that the call left the variable
        // alone.
        int port; // after the call, from -7
    };
    const Case cases[] = {
        {"SRV:_sip._udp.studio.test", true, 6000},
        {"SRV:localhost", true, -7},               // no records: the bare name
        {"SRV:_sip._udp.nowhere.test", false, -7}, // the look-up fails
    };
    for (const Case &c : cases) {
        int port = -7;
        const QList<QHostAddress> got = controller.GetIPAndPort(QString::fromLatin1(c.text), &port);
        // The list is searched, not compared as a whole, because localhost may resolve to ::1 as
        // well. A failed look-up shows as an empty list.
        EXPECT_EQ(got.contains(QHostAddress(QStringLiteral("127.0.0.1"))), c.resolves) << c.text;
        EXPECT_EQ(got.isEmpty(), !c.resolves) << c.text;
        EXPECT_EQ(port, c.port) << c.text;
    }
}

} // namespace
