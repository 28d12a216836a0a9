// The SIP endpoint against kamailio as a digest-protected registrar: what our
// REGISTERs carry, how the results reach the status poll, and the
// unregistration at disconnect, over UDP, TCP and TLS.
#include "engine/sip/NACIP.h"
#include "engine/base/Trace.h"
#include "platform/stun/StunClient.h"
#include "tests/support/KamailioRegistrar.h"
#include "tests/engine/sip/SipEndpointFixture.h"
#include "tests/support/FreePort.h"
#include "tests/support/PeerProcess.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>

// sofia-sip 1.12.11 leaves the OpenSSL objects of a TLS connection (the
// connection's SSL and the peer's alternative names) unfreed when it closes
// it. Nothing of ours uses OpenSSL, so the sanitizer build ignores leaks
// that start there.
extern "C" const char *__lsan_default_suppressions() {
    // LeakSanitizer finds this hook by its plain name, hence the C linkage and the place outside
    // the unnamed namespace. Each line of the string is one pattern, matched against the modules
    // in an allocation's stack.
    return "leak:libssl.so\nleak:libcrypto.so\n";
}

namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

constexpr const char *kAllow = "INVITE, OPTIONS, ACK, BYE, CANCEL, INFO, NOTIFY, MESSAGE, UPDATE";

// Gives each test its own trace file and, on request, its own registrar. The registrar is not
// started in SetUp because the tests differ in what they need: plain, with TLS, or none at all.
class Registration : public ::testing::Test {
  protected:
    void SetUp() override {
        SetTraceFileName(traceDir_.File("libtrace.txt").c_str());
        TraceLevel = 2;
    }
    void TearDown() override { TraceLevel = 0; }

    void StartRegistrar(bool withTls = false) {
        registrar_ = std::make_unique<KamailioRegistrar>(
            std::map<std::string, std::string>{
                {"alice", "al1ce-Secret"}, {"bob", "b0b-Secret"}, {"carol", "car0l-Secret"}},
            withTls);
        std::string error;
        ASSERT_TRUE(registrar_->Start(&error)) << error;
    }

    // Alice at the registrar, as the controller configures the record.
    EndpointConfig Alice(int port) {
        // The configuration is returned by value before Record is called, so the record's pointers
        // are made from the caller's object and never from this local one.
        EndpointConfig c;
        c.server = "studio@127.0.0.1:" + std::to_string(port);
        c.user = "alice";
        c.password = "al1ce-Secret";
        c.displayName = "Reporter One";
        c.userAgent = "OrviLiveFL(_4,2.1_)MAC";
        c.sendPort = testsupport::FreeLoopbackPort(testsupport::PortKind::Udp);
        return c;
    }

    // Ends a poll at the first success. A refusal has event 1 and does not match, so a poll that
    // sees only refusals runs to its timeout.
    static bool Final(const PolledEvent &e) { return e.event == 0; }

    std::string Trace() const { return testsupport::ReadFile(traceDir_.File("libtrace.txt")); }

    testsupport::TempDir traceDir_;
    std::unique_ptr<KamailioRegistrar> registrar_;
};

TEST_F(Registration, DigestRegistrationThenUnregisterAtDisconnect) {
    StartRegistrar();
    EndpointConfig c = Alice(registrar_->UdpPort());
    NACIP endpoint(c.Record());
    ASSERT_EQ(endpoint.Register(), 0);

    // The first REGISTER carries no credentials and is challenged, which the poll reports as event
    // 1 with 401. The stack then repeats it with the digest and the 200 arrives as event 0, so one
    // Register call makes two events and two requests.
    const auto events = PollEvents(endpoint, Final, seconds(5));
    ASSERT_EQ(events.size(), 2u) << registrar_->Log();
    EXPECT_EQ(events[0].event, 1);
    EXPECT_EQ(events[0].status, 401);
    EXPECT_EQ(events[0].text, "Unauthorized");
    EXPECT_EQ(events[1].event, 0);
    EXPECT_EQ(events[1].status, 200);
    // The tests see three states: 2 once registered, 1 after a refusal, and 0 after ConnectOff.
    EXPECT_EQ(endpoint.RegistrationState(), 2);

    const auto regs = registrar_->Registers();
    ASSERT_EQ(regs.size(), 2u) << registrar_->Log();
    EXPECT_EQ(regs[0].authUser, "");
    EXPECT_EQ(regs[1].authUser, "alice");
    EXPECT_EQ(regs[1].authRealm, KamailioRegistrar::kRealm);
    // Both the challenged request and the authorised one must carry the full set of headers, not
    // just the one that succeeds.
    for (const LoggedRegister &r : regs) {
        EXPECT_EQ(r.proto, "udp");
        EXPECT_EQ(r.expires, "1800");
        EXPECT_EQ(r.allow, kAllow);
        // The configured text has a comma in "_4,2.1_"; the header is expected with a dot in its
        // place.
        EXPECT_EQ(r.userAgent, "OrviLiveFL(_4.2.1_)MAC");
        EXPECT_EQ(r.fromDisplay, "\"Reporter One\"");
        EXPECT_EQ(r.fromUri, "sip:alice@127.0.0.1");
        // Our Contact: the local address and the port the stack bound.
        EXPECT_NE(r.contact.find("@127.0.0.1:" + std::to_string(endpoint.BoundSipPort())),
                  std::string::npos)
            << r.contact;
    }
    EXPECT_EQ(registrar_->ContactCount(), 1) << registrar_->LocationDump();

    // A second Register refreshes the registration with the same headers.
    ASSERT_EQ(endpoint.Register(), 0);
    const auto refreshed = PollEvents(endpoint, Final, seconds(5));
    ASSERT_FALSE(refreshed.empty());
    EXPECT_EQ(refreshed.back().event, 0);
    const auto withRefresh = registrar_->Registers();
    // Two requests from the first round plus one make three: the refresh succeeds without another
    // 401 round, and it replaces the existing contact, so the count below stays at 1.
    ASSERT_EQ(withRefresh.size(), 3u) << registrar_->Log();
    EXPECT_EQ(withRefresh[2].expires, "1800");
    EXPECT_EQ(withRefresh[2].allow, kAllow);
    EXPECT_EQ(registrar_->ContactCount(), 1) << registrar_->LocationDump();

    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(endpoint.ConnectOff(), 0);
    // The checks after this need the unregistration to have reached the registrar by the time
    // ConnectOff returns, so the call may take a while; the limit keeps that wait bounded.
    EXPECT_LT(std::chrono::steady_clock::now() - start, milliseconds(3500));
    EXPECT_FALSE(endpoint.Running());
    EXPECT_EQ(endpoint.RegistrationState(), 0);

    const auto after = registrar_->Registers();
    ASSERT_EQ(after.size(), 4u) << registrar_->Log();
    // An expiry of 0 asks the registrar to drop the contact. It is the fourth and last request:
    // two to register, one to refresh, one to leave.
    EXPECT_EQ(after[3].expires, "0");
    EXPECT_EQ(after[3].allow, kAllow); // sent once, not twice
    EXPECT_EQ(registrar_->ContactCount(), 0) << registrar_->LocationDump();
    // The trace is read after the disconnect, so the password must be absent from what every step
    // wrote, including the unregistration.
    EXPECT_EQ(Trace().find("al1ce-Secret"), std::string::npos);
    EXPECT_NE(Trace().find("Registered Ok,Sending subscriptions"), std::string::npos);
}

TEST_F(Registration, FromDomainOptionTakesTheSipServer) {
    StartRegistrar();
    // The station names its host by a name the stack cannot resolve offline;
    // the option makes the registrar and our From take the SIP server.
    EndpointConfig c = Alice(registrar_->UdpPort());
    c.server = "studio@localhost:" + std::to_string(registrar_->UdpPort());
    c.sipServer = "127.0.0.1";
    NACIP endpoint(c.Record());
    // Options are set between construction and Register, so that they are in place before the
    // first request is built.
    endpoint.setOption(OptionDefaultUser, 1);
    ASSERT_EQ(endpoint.Register(), 0);
    const auto events = PollEvents(endpoint, Final, seconds(5));
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().event, 0) << events.back().status << " " << events.back().text;
    const auto regs = registrar_->Registers();
    ASSERT_FALSE(regs.empty());
    // Only the registration identity moves to the SIP server's address. The called address checked
    // below keeps the host and port of the configured server.
    EXPECT_EQ(regs.back().fromUri, "sip:alice@127.0.0.1");
    EXPECT_EQ(endpoint.CalledUri(),
              "sip:studio@localhost:" + std::to_string(registrar_->UdpPort()));
}

TEST_F(Registration, EveryIdentityRegistersAndUnregisters) {
    StartRegistrar();
    EndpointConfig c = Alice(registrar_->UdpPort());
    const std::string registrar = "127.0.0.1:" + std::to_string(registrar_->UdpPort());
    // Each alias is one comma-separated text with the registrar second, the user fourth and the
    // password fifth. All three identities use the same registrar, so they differ in their
    // credentials.
    c.aliases = {"Desk B," + registrar + ",x,bob,b0b-Secret",
                 "Desk C," + registrar + ",x,carol,car0l-Secret"};
    NACIP endpoint(c.Record());
    // The main user counts as an identity too: one plus two aliases.
    ASSERT_EQ(endpoint.IdentityCount(), 3);
    ASSERT_EQ(endpoint.Register(), 0);

    int successes = 0;
    PollEvents(
        endpoint, [&](const PolledEvent &e) { return e.event == 0 && ++successes == 3; },
        seconds(5));
    EXPECT_EQ(successes, 3) << registrar_->Log();
    EXPECT_EQ(registrar_->ContactCount(), 3) << registrar_->LocationDump();

    std::map<std::string, int> authorised;
    for (const LoggedRegister &r : registrar_->Registers()) {
        EXPECT_EQ(r.expires, "1800");
        // The main display name is expected for the aliases as well, not the "Desk B" or "Desk C"
        // that opens their texts.
        EXPECT_EQ(r.fromDisplay, "\"Reporter One\"");
        // Requests without credentials are the ones that draw the challenge, so they are left out
        // here. The map then shows that each identity was authorised exactly once and under its
        // own user name.
        if (!r.authUser.empty()) {
            EXPECT_EQ(r.fromUri, "sip:" + r.authUser + "@127.0.0.1");
            EXPECT_NE(r.contact.find("sip:" + r.authUser + "@"), std::string::npos) << r.contact;
            ++authorised[r.authUser];
        }
    }
    EXPECT_EQ(authorised, (std::map<std::string, int>{{"alice", 1}, {"bob", 1}, {"carol", 1}}));

    const auto start = std::chrono::steady_clock::now();
    endpoint.ConnectOff();
    // This is the same limit as for a single identity, so three unregistrations must not add up to
    // three full waits.
    EXPECT_LT(std::chrono::steady_clock::now() - start, milliseconds(3500));
    int unregisters = 0;
    for (const LoggedRegister &r : registrar_->Registers()) {
        unregisters += r.expires == "0" ? 1 : 0;
    }
    EXPECT_EQ(unregisters, 3);
    EXPECT_EQ(registrar_->ContactCount(), 0) << registrar_->LocationDump();
}

TEST_F(Registration, SessionTimerOptionAnnouncesTimerSupport) {
    StartRegistrar();
    // Each round builds a new endpoint against the same registrar and disconnects at its end. The
    // registrar's log keeps growing, so back() is what picks this round's last request.
    for (int timer : {0, 90}) {
        EndpointConfig c = Alice(registrar_->UdpPort());
        NACIP endpoint(c.Record());
        endpoint.setOption(OptionSessionTimer, timer);
        endpoint.setOption(OptionSipDscp, 46); // signalling marked: the stack takes it
        ASSERT_EQ(endpoint.Register(), 0);
        const auto events = PollEvents(endpoint, Final, seconds(5));
        ASSERT_FALSE(events.empty());
        EXPECT_EQ(events.back().event, 0);
        const std::string supported = registrar_->Registers().back().supported;
        // Compares two truth values, so one line covers both rounds: with 0 the word "timer" must
        // be absent, with 90 it must be present.
        EXPECT_EQ(supported.find("timer") != std::string::npos, timer != 0) << supported;
        EXPECT_EQ(supported.find("100rel"), std::string::npos) << supported;
        endpoint.ConnectOff();
    }
}

TEST_F(Registration, RegistersOverIpv6) {
    StartRegistrar();
    // The port given here does not matter, because the next line replaces the whole server text
    // with the IPv6 one.
    EndpointConfig c = Alice(0);
    c.server = "studio@[::1]:" + std::to_string(registrar_->Udp6Port());
    NACIP endpoint(c.Record());
    endpoint.setOption(OptionSipIPv6, 1);
    ASSERT_EQ(endpoint.Register(), 0);
    const auto events = PollEvents(endpoint, Final, seconds(5));
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().event, 0) << registrar_->Log();
    EXPECT_EQ(endpoint.AddressFamily(), 30);
    EXPECT_EQ(endpoint.LocalAddress(), "::1");
    const auto regs = registrar_->Registers();
    ASSERT_FALSE(regs.empty());
    // The local address is plain "::1", but inside a URI it needs brackets, or its colons could
    // not be told from the one before the port.
    EXPECT_EQ(regs.back().fromUri, "sip:alice@[::1]");
    EXPECT_NE(regs.back().contact.find("@[::1]:" + std::to_string(endpoint.BoundSipPort())),
              std::string::npos)
        << regs.back().contact;
    EXPECT_EQ(Trace().find("Stunserver:"), std::string::npos); // no STUN on IPv6
    endpoint.ConnectOff();
    EXPECT_EQ(registrar_->ContactCount(), 0) << registrar_->LocationDump();
}

TEST_F(Registration, WrongPasswordIsReportedAndNotRetried) {
    StartRegistrar();
    EndpointConfig c = Alice(registrar_->UdpPort());
    c.password = "wrong";
    NACIP endpoint(c.Record());
    ASSERT_EQ(endpoint.Register(), 0);
    // Let a looping stack show itself: poll for a while after the refusal.
    const auto events = PollEvents(
        endpoint, [](const PolledEvent &) { return false; }, seconds(2));
    // The first 401 answers the request without credentials and the second answers the one with
    // the wrong password. A third event or request would mean that the stack keeps trying a
    // password already refused.
    ASSERT_EQ(events.size(), 2u) << registrar_->Log();
    for (const PolledEvent &e : events) {
        EXPECT_EQ(e.event, 1);
        EXPECT_EQ(e.status, 401);
    }
    EXPECT_EQ(registrar_->Registers().size(), 2u);
    // The state stays at 1 and does not reach the 2 of a completed registration.
    EXPECT_EQ(endpoint.RegistrationState(), 1);
    EXPECT_EQ(Trace().find("wrong"), std::string::npos);

    // The registrar holds nothing for us, so disconnect has nothing to wait for.
    const auto start = std::chrono::steady_clock::now();
    endpoint.ConnectOff();
    EXPECT_LT(std::chrono::steady_clock::now() - start, milliseconds(1000));
    // The count is still two, so no request with expiry 0 went out for a registration that never
    // existed.
    EXPECT_EQ(registrar_->Registers().size(), 2u);
}

TEST_F(Registration, SilentRegistrarGivesFailureWithoutStatus) {
    // No registrar is started in this test. The port is one that was just found free, so no SIP
    // answer comes back.
    EndpointConfig c = Alice(testsupport::FreeLoopbackPort(testsupport::PortKind::Udp));
    NACIP endpoint(c.Record());
    ASSERT_EQ(endpoint.Register(), 0);
    const auto events = PollEvents(
        endpoint, [](const PolledEvent &) { return true; }, seconds(5));
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].event, 1);
    // With no answer there is no SIP status to report, so the upper half of the word carries -1 in
    // its place.
    EXPECT_EQ(events[0].status, -1);
    const auto start = std::chrono::steady_clock::now();
    endpoint.ConnectOff();
    EXPECT_LT(std::chrono::steady_clock::now() - start, milliseconds(3500));
}

TEST_F(Registration, RegistersOverTcpAndTls) {
    StartRegistrar(true);
    // The bundle is set through a static call and not on an endpoint, so it comes before the first
    // endpoint is built and serves both rounds.
    SipStack::SetTrustedCaBundle(registrar_->CaFile());
    struct Case {
        int transport;
        int port;
        const char *proto;
    };
    // One registrar listens on both ports. Each round ends with its contact count back at 0, so
    // the second starts from an empty location table and cannot pass on what the first left
    // behind.
    for (const Case &t :
         {Case{1, registrar_->TcpPort(), "tcp"}, Case{2, registrar_->TlsPort(), "tls"}}) {
        SCOPED_TRACE(t.proto);
        EndpointConfig c = Alice(t.port);
        NACIP endpoint(c.Record());
        endpoint.setOption(OptionSipTransport, t.transport);
        ASSERT_EQ(endpoint.Register(), 0);
        const auto events = PollEvents(endpoint, Final, seconds(5));
        ASSERT_FALSE(events.empty()) << registrar_->Log();
        EXPECT_EQ(events.back().event, 0) << registrar_->Log();
        EXPECT_EQ(registrar_->Registers().back().proto, t.proto);
        endpoint.ConnectOff();
        EXPECT_EQ(registrar_->ContactCount(), 0) << registrar_->LocationDump();
    }
}

TEST_F(Registration, TlsRegistrarWithUntrustedCertificateIsNotUsed) {
    StartRegistrar(true);
    // A CA of our own that did not sign the registrar's certificate.
    std::string out;
    // The -nodes option leaves the key without a passphrase, so openssl has nothing to ask for and
    // the test cannot hang on a prompt.
    ASSERT_EQ(
        testsupport::RunProgram("openssl",
                                {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout",
                                 traceDir_.File("other.key"), "-out", traceDir_.File("other.pem"),
                                 "-days", "2", "-subj", "/CN=Other CA"},
                                &out),
        0)
        << out;
    SipStack::SetTrustedCaBundle(traceDir_.File("other.pem"));
    EndpointConfig c = Alice(registrar_->TlsPort());
    NACIP endpoint(c.Record());
    endpoint.setOption(OptionSipTransport, 2);
    ASSERT_EQ(endpoint.Register(), 0);
    // Event 0 never comes if all is well, so this poll uses its full second. Failure events are
    // allowed but not required, as the loop also accepts an empty list.
    const auto events = PollEvents(endpoint, Final, seconds(1));
    for (const PolledEvent &e : events) {
        EXPECT_NE(e.event, 0);
    }
    // The handshake has to fail before any SIP is sent: a REGISTER in the log would mean that the
    // request had gone over the unverified connection.
    EXPECT_TRUE(registrar_->Registers().empty()) << registrar_->Log();
    endpoint.ConnectOff();
}

// Runs the endpoint's NAT check against a real STUN server. The classic check asks for answers
// from a changed address and port, so stund is given two loopback addresses and two ports.
TEST(NatCheckPeer, StundOnLoopbackFindsNoNat) {
    testsupport::TempDir dir;
    SetTraceFileName(dir.File("libtrace.txt").c_str());
    TraceLevel = 1;
    const int port = testsupport::FreeLoopbackPort(testsupport::PortKind::Udp);
    const int altPort = testsupport::FreeLoopbackPort(testsupport::PortKind::Udp);
    testsupport::PeerProcess stund("stund", {"-h", "127.0.0.1", "-a", "127.0.0.2", "-p",
                                             std::to_string(port), "-o", std::to_string(altPort)});
    std::string error;
    ASSERT_TRUE(stund.Start(&error)) << error;
    // stund binds a moment after it starts; a plain request tells when.
    StunAddress4 server{0x7F000001, static_cast<uint16_t>(port)};
    StunAddress4 mapped, changed;
    const int probePort = testsupport::FreeLoopbackPort(testsupport::PortKind::Udp);
    ASSERT_TRUE(stund.WaitUntil(
        [&] { return StunBindingTest(server, probePort, &mapped, &changed); }, seconds(5)));

    EndpointConfig c;
    c.server = "studio@127.0.0.1";
    c.stunServer = "127.0.0.1:" + std::to_string(port);
    c.sendPort = testsupport::FreeRtpPortPair(); // the RTP port the controller bound
    initlive *record = c.Record();
    NACIP endpoint(record);
    ASSERT_EQ(endpoint.Init(), 0); // no user: the check runs at start
    const std::string trace = testsupport::ReadFile(dir.File("libtrace.txt"));
    EXPECT_NE(trace.find("No Nat detected"), std::string::npos) << trace << stund.Log();
    EXPECT_NE(trace.find("NATtype,presPort=1"), std::string::npos) << trace;
    // The check writes to the record it was given. c.sendPort is a separate copy and keeps the
    // real port, which is why the SDP line below can still be compared with it.
    EXPECT_EQ(record->sendport, -1);
    EXPECT_EQ(endpoint.LocalAddress(), "127.0.0.1");
    const std::string sdp = endpoint.GetSDP(false);
    // Payload type 9 is G.722 in the static RTP table. The line end straight after it makes sure
    // that no other format is offered.
    EXPECT_NE(sdp.find("m=audio " + std::to_string(c.sendPort) + " RTP/AVP 9\r\n"),
              std::string::npos)
        << sdp;
    EXPECT_NE(sdp.find("c=IN IP4 127.0.0.1\r\n"), std::string::npos) << sdp;
    TraceLevel = 0;
}

} // namespace
