// The NAT-type test against a fake server acting out each NAT class, the
// Binding test, and the server-name reader.
#include "platform/stun/StunClient.h"
#include "tests/platform/stun/FakeStunServer.h"
#include "tests/support/FreePort.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Short intervals keep the classes that wait for an unanswered request fast.
StunTiming FastTiming() {
    StunTiming t;
    t.retransmitMs = {10, 20, 40, 80};
    return t;
}

TEST(StunClient, ClassifiesEachNatBehaviour) {
    struct Case {
        FakeNat behaviour;
        StunNatType expected;
        bool publicMapping;
    };
    const Case cases[] = {
        {FakeNat::None, StunNatType::Open, false},
        {FakeNat::Firewall, StunNatType::SymFirewall, false},
        {FakeNat::FullCone, StunNatType::ConeNat, true},
        {FakeNat::Restricted, StunNatType::RestrictedNat, true},
        {FakeNat::PortRestricted, StunNatType::PortRestrictedNat, true},
        {FakeNat::Symmetric, StunNatType::SymNat, true},
        {FakeNat::Silent, StunNatType::Blocked, false},
    };
    for (const Case &c : cases) {
        FakeStunServer server(c.behaviour);
        const int localPort = testsupport::FreeLoopbackPort(testsupport::PortKind::Udp);
        const StunNatResult r = StunNatTypeTest(server.Primary(), localPort, FastTiming());
        SCOPED_TRACE(StunNatTypeName(c.expected));
        EXPECT_EQ(r.type, c.expected) << "got " << StunNatTypeName(r.type);
        if (c.publicMapping) {
            EXPECT_EQ(r.mapped,
                      (StunAddress4{FakeStunServer::kPublicAddress, FakeStunServer::kPublicPort}));
            EXPECT_FALSE(r.preservePort);
        } else if (c.behaviour != FakeNat::Silent) {
            EXPECT_EQ(r.mapped.port, localPort);
            EXPECT_TRUE(r.preservePort);
            // Our own mapped address is our own socket: the datagram returns.
            EXPECT_TRUE(r.hairpin);
        }
    }
}

TEST(StunClient, SilentServerGivesUpWithinTheRetransmissionSchedule) {
    FakeStunServer server(FakeNat::Silent);
    const int localPort = testsupport::FreeLoopbackPort(testsupport::PortKind::Udp);
    const auto start = std::chrono::steady_clock::now();
    const StunNatResult r = StunNatTypeTest(server.Primary(), localPort); // real intervals
    const auto tookMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::steady_clock::now() - start)
                            .count();
    EXPECT_EQ(r.type, StunNatType::Blocked);
    EXPECT_GE(tookMs, 1400);
    EXPECT_LE(tookMs, 3000);
    EXPECT_EQ(server.RequestsSeen(), 3 * 4); // tests I-III, four sends each
}

TEST(StunClient, BindingTestGivesMappedAndChangedAddress) {
    FakeStunServer server(FakeNat::PortRestricted);
    const int localPort = testsupport::FreeLoopbackPort(testsupport::PortKind::Udp);
    StunAddress4 mapped, changed;
    ASSERT_TRUE(StunBindingTest(server.Primary(), localPort, &mapped, &changed, FastTiming()));
    EXPECT_EQ(mapped, (StunAddress4{FakeStunServer::kPublicAddress, FakeStunServer::kPublicPort}));
    EXPECT_EQ(changed.addr, 0x7F000002u);

    FakeStunServer silent(FakeNat::Silent);
    EXPECT_FALSE(StunBindingTest(silent.Primary(), localPort, &mapped, &changed, FastTiming()));
}

TEST(StunClient, PortThatCannotBeBoundIsAFailure) {
    FakeStunServer server(FakeNat::None);
    // Held without SO_REUSEADDR, so nobody else may bind it.
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a), 0);
    socklen_t len = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr *>(&a), &len);
    const int heldPort = ntohs(a.sin_port);

    EXPECT_EQ(StunNatTypeTest(server.Primary(), heldPort, FastTiming()).type, StunNatType::Failure);
    for (int bad : {0, -5, 70000}) {
        EXPECT_EQ(StunNatTypeTest(server.Primary(), bad, FastTiming()).type, StunNatType::Failure)
            << bad;
    }
    StunAddress4 mapped, changed;
    EXPECT_FALSE(StunBindingTest(server.Primary(), heldPort, &mapped, &changed, FastTiming()));
    close(fd);
    EXPECT_EQ(server.RequestsSeen(), 0);
}

TEST(StunClient, ServerNames) {
    struct Case {
        const char *text;
        bool ok;
        uint32_t addr;
        uint16_t port;
    };
    const Case cases[] = {
        {"127.0.0.1", true, 0x7F000001, 3478},
        {"127.0.0.2:3479", true, 0x7F000002, 3479},
        {"localhost:19302", true, 0x7F000001, 19302},
        {"", false, 0, 0},
        {":3478", false, 0, 0},
        {"127.0.0.1:", false, 0, 0},
        {"127.0.0.1:0", false, 0, 0},
        {"127.0.0.1:65536", false, 0, 0},
        {"127.0.0.1:34x", false, 0, 0},
        {"no-such-host.invalid", false, 0, 0},
    };
    for (const Case &c : cases) {
        StunAddress4 a;
        EXPECT_EQ(StunParseServerName(c.text, &a), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(a, (StunAddress4{c.addr, c.port})) << c.text;
        }
    }
}

} // namespace
