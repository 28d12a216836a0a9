// The controller's sockets where the network itself matters: the fixed
// ports 5004, 5010 and 5052, stream cloning over two interfaces, multicast
// receive, the relay and DNS SRV. Each test runs again in a network
// namespace of its own (two veth interfaces, its own resolver); the
// fixed-port tests fall back to this machine's loopback when no namespace
// can be made, the others are skipped.
#include "tests/controller/NetworkNamespace.h"
#include "tests/controller/SocketFixture.h"
#include "tests/controller/UdpTestPeer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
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
bool RunBodyHere(const NamespaceSetup &setup, WithoutNamespace fallback, std::string *why) {
    if (InNetworkNamespace()) {
        return true;
    }
    if (RunCurrentTestInNamespace(setup, why) == NamespaceOutcome::Ran) {
        return false;
    }
    return fallback == WithoutNamespace::RunHere;
}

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
    EXPECT_TRUE(UdpTestPeer("0.0.0.0", 5006).Ok()) << "the probe is closed before the call";
}

TEST_F(ControllerFixedPorts, WithoutStationMp2GoesToTheDefaultDestination) {
    ISOLATED(testsupport::LoopbackOnly(), WithoutNamespace::RunHere);
    UdpTestPeer receiver("127.0.0.1", 5010);
    ASSERT_TRUE(receiver.Ok()) << "port 5010 is taken on this machine";
    controller.defaultDestination = "127.0.0.1";
    ASSERT_EQ(controller.Connect(true).toStdString(), "");
    EXPECT_STREQ(controller.config.server, "127.0.0.1:5010");
    EXPECT_EQ(controller.config.encoder, EncoderMP2);
    EXPECT_EQ(controller.config.protocol, ProtocolRTP);
    Send(kAudio);
    ReceivedDatagram d;
    ASSERT_TRUE(receiver.Receive(&d, 2s));
    EXPECT_EQ(d.fromPort, 5014);
}

TEST_F(ControllerFixedPorts, TheRelaySendsTo5052BeforeACallIsUp) {
    ISOLATED(kOneInterface, WithoutNamespace::Skip);
    UdpTestPeer relay("127.0.0.1", 5052);
    ASSERT_TRUE(relay.Ok());
    receiveResult = [](const uint8_t *, int length) { return length == 12 ? 1 : 0; };
    controller.relayUser = "reporter";
    controller.relayServer = "127.0.0.1";
    controller.keepAliveCountdown = 700;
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
    relay.SendTo("127.0.0.1", d.fromPort,
                 std::vector<uint8_t>{0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_TRUE(WaitUntil([&] { return log.Count("UpdateCall  0") == 1; }));
}

using ControllerInterfaces = SocketFixture;

TEST_F(ControllerInterfaces, StreamCloningSendsEveryDatagramOncePerInterface) {
    ISOLATED(kTwoInterfaces, WithoutNamespace::Skip);
    UdpTestPeer receiver("127.0.0.1", 6000);
    UseStation(ProtocolSCRTP, "127.0.0.1:6000", 46);
    ASSERT_EQ(controller.Connect(true).toStdString(), "");
    EXPECT_EQ(controller.FillInterfaces(), 2);
    ASSERT_EQ(controller.audioSockets.size(), 2u);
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
    ASSERT_EQ(resolved.size(), 2);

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
    script.options.clear();
    ASSERT_EQ(controller.Connect(true).toStdString(), "");
    EXPECT_EQ(controller.destAddress, resolved.first());
    const bool ipv6Off = std::find(script.options.begin(), script.options.end(),
                                   std::make_pair(1, 0)) != script.options.end();
    EXPECT_EQ(ipv6Off, resolved.first().protocol() == QAbstractSocket::IPv4Protocol);
}

// A DNS server of a few lines on 127.0.0.1:53 inside the namespace: SRV
// records for one name, no records for "localhost", no such name otherwise.
class TinyDnsServer {
  public:
    TinyDnsServer(std::string name, std::string target, int port)
        : name_(std::move(name)), target_(std::move(target)), port_(port) {
        fd_ = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(53);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ok_ = bind(fd_, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0;
        thread_ = std::thread([this] { Serve(); });
    }
    ~TinyDnsServer() {
        stop_ = true;
        thread_.join();
        close(fd_);
    }
    bool Ok() const { return ok_; }

  private:
    void Serve() {
        while (!stop_) {
            pollfd p{fd_, POLLIN, 0};
            if (poll(&p, 1, 20) != 1) {
                continue;
            }
            uint8_t q[512];
            sockaddr_in from{};
            socklen_t fromLength = sizeof from;
            const ssize_t n =
                recvfrom(fd_, q, sizeof q, 0, reinterpret_cast<sockaddr *>(&from), &fromLength);
            if (n < 17) {
                continue;
            }
            // The question: labels from byte 12, then type and class.
            std::string asked;
            size_t i = 12;
            while (i < static_cast<size_t>(n) && q[i] != 0) {
                const size_t length = q[i];
                if (i + 1 + length > static_cast<size_t>(n)) {
                    break;
                }
                asked += (asked.empty() ? "" : ".") + std::string(q + i + 1, q + i + 1 + length);
                i += 1 + length;
            }
            const size_t questionEnd = i + 5;
            if (questionEnd > static_cast<size_t>(n)) {
                continue;
            }
            const bool known = asked == name_;
            std::vector<uint8_t> r(q, q + questionEnd);
            r[2] = 0x81;
            r[3] = static_cast<uint8_t>(known || asked == "localhost" ? 0x80 : 0x83);
            r[6] = 0;
            r[7] = known ? 1 : 0;
            std::fill(r.begin() + 8, r.begin() + 12, 0);
            if (known) {
                std::vector<uint8_t> target;
                size_t start = 0;
                while (start <= target_.size()) {
                    const size_t dot = std::min(target_.find('.', start), target_.size());
                    target.push_back(static_cast<uint8_t>(dot - start));
                    target.insert(target.end(), target_.begin() + start, target_.begin() + dot);
                    start = dot + 1;
                }
                target.push_back(0);
                const size_t rdLength = 6 + target.size();
                const uint8_t head[] = {0xC0,
                                        0x0C,
                                        0,
                                        33,
                                        0,
                                        1,
                                        0,
                                        0,
                                        0,
                                        60,
                                        0,
                                        static_cast<uint8_t>(rdLength),
                                        0,
                                        0,
                                        0,
                                        0,
                                        static_cast<uint8_t>(port_ >> 8),
                                        static_cast<uint8_t>(port_)};
                r.insert(r.end(), head, head + sizeof head);
                r.insert(r.end(), target.begin(), target.end());
            }
            sendto(fd_, r.data(), r.size(), 0, reinterpret_cast<sockaddr *>(&from), fromLength);
        }
    }

    std::string name_, target_;
    int port_;
    int fd_ = -1;
    bool ok_ = false;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

TEST(ControllerSrv, TheFirstServiceRecordGivesHostAndPort) {
    NamespaceSetup ownResolver{"ip link set lo up\n"
                               "conf=$(mktemp)\n"
                               "echo 'nameserver 127.0.0.1' > \"$conf\"\n"
                               "mount --bind \"$conf\" /etc/resolv.conf\n",
                               true};
    ISOLATED(ownResolver, WithoutNamespace::Skip);
    TinyDnsServer dns("_sip._udp.studio.test", "localhost", 6000);
    ASSERT_TRUE(dns.Ok());
    CLiveLib controller;

    struct Case {
        const char *text;
        bool resolves;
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
        EXPECT_EQ(got.contains(QHostAddress(QStringLiteral("127.0.0.1"))), c.resolves) << c.text;
        EXPECT_EQ(got.isEmpty(), !c.resolves) << c.text;
        EXPECT_EQ(port, c.port) << c.text;
    }
}

} // namespace
