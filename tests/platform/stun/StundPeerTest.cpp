// stund, the classic RFC 3489 server, on 127.0.0.1 with 127.0.0.2 as its
// changed address: on loopback there is no NAT, so our client must say so.
#include "platform/stun/StunClient.h"
#include "tests/support/FreePort.h"
#include "tests/support/PeerProcess.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

TEST(StundPeer, LoopbackIsOpenInternet) {
    const int port = testsupport::FreeLoopbackPort(testsupport::PortKind::Udp);
    const int altPort = testsupport::FreeLoopbackPort(testsupport::PortKind::Udp);
    testsupport::PeerProcess stund("stund", {"-h", "127.0.0.1", "-a", "127.0.0.2", "-p",
                                             std::to_string(port), "-o", std::to_string(altPort)});
    std::string error;
    ASSERT_TRUE(stund.Start(&error)) << error;

    StunAddress4 server{0x7F000001, static_cast<uint16_t>(port)};
    const int localPort = testsupport::FreeLoopbackPort(testsupport::PortKind::Udp);
    // stund needs a moment to bind; a Binding test with retries covers it.
    StunAddress4 mapped, changed;
    ASSERT_TRUE(
        stund.WaitUntil([&] { return StunBindingTest(server, localPort, &mapped, &changed); },
                        std::chrono::seconds(5)))
        << stund.Log();
    EXPECT_EQ(mapped, (StunAddress4{0x7F000001, static_cast<uint16_t>(localPort)}));
    EXPECT_EQ(changed, (StunAddress4{0x7F000002, static_cast<uint16_t>(altPort)}));

    const StunNatResult r = StunNatTypeTest(server, localPort);
    EXPECT_EQ(r.type, StunNatType::Open) << StunNatTypeName(r.type) << "\n" << stund.Log();
    EXPECT_TRUE(r.preservePort);
}

} // namespace
