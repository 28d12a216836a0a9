// SIP over TLS checks the registrar's certificate against the name the
// station reached it by: kamailio with a certificate for a test name, made by
// a test CA we trust, reached through a resolver of our own by that name, by
// another name that leads to it and by its address. Only the first
// registers; the others fail as a refused registration does, with a trace
// line, and nothing reaches kamailio in plain text instead.
#include "engine/base/Trace.h"
#include "engine/sip/NACIP.h"
#include "tests/engine/sip/SipEndpointFixture.h"
#include "tests/support/FreePort.h"
#include "tests/support/KamailioRegistrar.h"
#include "tests/support/LoopbackDnsServer.h"
#include "tests/support/NetworkNamespace.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

// sofia-sip leaves OpenSSL objects of a closed TLS connection unfreed (see
// SipEndpointPeerTest.cpp).
extern "C" const char *__lsan_default_suppressions() {
    return "leak:libssl.so\nleak:libcrypto.so\n";
}

namespace {

using std::chrono::seconds;

constexpr const char *kCertifiedName = "registrar.orvi.test";

// The loopback interface and a resolver that asks 127.0.0.1.
const testsupport::NamespaceSetup kOwnResolver{"ip link set lo up\n"
                                               "conf=$(mktemp)\n"
                                               "echo 'nameserver 127.0.0.1' > \"$conf\"\n"
                                               "mount --bind \"$conf\" /etc/resolv.conf\n",
                                               true};

TEST(TlsServerName, OnlyTheNameTheCertificateGivesIsAccepted) {
    if (!testsupport::InNetworkNamespace()) {
        std::string why;
        if (testsupport::RunCurrentTestInNamespace(kOwnResolver, &why) ==
            testsupport::NamespaceOutcome::Unavailable) {
            GTEST_SKIP() << why;
        }
        return;
    }
    testsupport::TempDir dir;
    SetTraceFileName(dir.File("libtrace.txt").c_str());
    TraceLevel = 1;
    testsupport::LoopbackDnsServer dns;
    ASSERT_TRUE(dns.Ok());
    dns.AddA(kCertifiedName, "127.0.0.1");
    dns.AddA("other.orvi.test", "127.0.0.1");

    KamailioRegistrar registrar(std::map<std::string, std::string>{{"alice", "al1ce-Secret"}},
                                true);
    registrar.SetTlsServerName(kCertifiedName);
    std::string error;
    ASSERT_TRUE(registrar.Start(&error)) << error;
    SipStack::SetTrustedCaBundle(registrar.CaFile());

    struct Case {
        const char *host;
        bool registers;
    };
    for (const Case &c :
         {Case{"other.orvi.test", false}, Case{"127.0.0.1", false}, Case{kCertifiedName, true}}) {
        SCOPED_TRACE(c.host);
        EndpointConfig config;
        config.server = "studio@" + std::string(c.host) + ":" + std::to_string(registrar.TlsPort());
        config.user = "alice";
        config.password = "al1ce-Secret";
        config.sendPort = testsupport::FreeRtpPortPair();
        NACIP endpoint(config.Record());
        endpoint.setOption(OptionSipTransport, 2);
        ASSERT_EQ(endpoint.Register(), 0);
        const auto events = PollEvents(
            endpoint,
            [](const PolledEvent &e) { return e.event == 0 || (e.event == 1 && e.status != 401); },
            seconds(5));
        ASSERT_FALSE(events.empty()) << testsupport::ReadFile(dir.File("libtrace.txt"));
        if (c.registers) {
            EXPECT_EQ(events.back().event, 0) << registrar.Log();
            ASSERT_FALSE(registrar.Registers().empty());
            for (const LoggedRegister &r : registrar.Registers()) {
                EXPECT_EQ(r.proto, "tls");
            }
        } else {
            // As a registration that got no answer, and at once: event 1
            // without a status.
            EXPECT_EQ(events.back().event, 1);
            EXPECT_EQ(events.back().status, -1);
            EXPECT_TRUE(registrar.Registers().empty()) << registrar.Log();
            const std::string trace = testsupport::ReadFile(dir.File("libtrace.txt"));
            EXPECT_NE(trace.find(std::string("TLS server certificate does not name ") + c.host),
                      std::string::npos)
                << trace;
        }
        endpoint.ConnectOff();
    }
    TraceLevel = 0;
}

} // namespace
