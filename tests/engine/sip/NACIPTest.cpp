// The SIP endpoint without outside peers: what it makes of its
// configuration, its options, the status word, the event numbering and the
// NAT check against a STUN server that acts out NAT classes.
#include "engine/sip/NACIP.h"
#include "engine/sip/SipEventTypes.h"
#include "engine/base/Trace.h"
#include "tests/engine/sip/SipEndpointFixture.h"
#include "tests/platform/stun/FakeStunServer.h"
#include "tests/support/FreePort.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <sofia-sip/nua.h>

#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Most tests fill an EndpointConfig, turn it into a record with Record(), hand that to a NACIP and
// compare its getters, return codes and trace lines with fixed expectations. The trace goes to a
// file in a directory that belongs to the running test, which lets a test check steps that have no
// getter. Tests that change the station later edit the config and call Record() again, because the
// endpoint reads the record and not the config. NatCheck adds a STUN server and a free RTP port,
// and its tests call CheckIP() directly without Init(). The status word and the event numbers are
// checked as plain functions, without an endpoint.
class Endpoint : public ::testing::Test {
  protected:
    // This must run before an endpoint is built: the constructor already writes to the trace, and
    // MissingStationAddress looks for such a line straight after construction.
    void SetUp() override {
        SetTraceFileName(dir_.File("libtrace.txt").c_str());
        TraceLevel = 2;
    }
    // The trace level is global and would carry over into the next test. It goes back to 0 while
    // dir_ still exists, as the fixture's members are destroyed after TearDown.
    void TearDown() override { TraceLevel = 0; }
    std::string Trace() const { return testsupport::ReadFile(dir_.File("libtrace.txt")); }
    // Matches a substring anywhere in the file, so a test can leave out the end of a line it
    // cannot predict, such as the port after "changed.port=". Lines of every endpoint built so far
    // in the same test count.
    bool Traced(const std::string &line) const { return Trace().find(line) != std::string::npos; }

    testsupport::TempDir dir_;
};

// Gives a station with a user, so there is something to register. Callers override single fields
// before Record(); the SIP server, STUN server and send port keep the defaults of EndpointConfig.
EndpointConfig Station(const std::string &server) {
    EndpointConfig c;
    c.server = server;
    c.user = "alice";
    c.password = "pw";
    c.displayName = "Reporter One";
    c.localAddress = "127.0.0.1"; // no guessing towards hosts that do not exist
    return c;
}

TEST_F(Endpoint, IdentitiesAndUrisFromTheConfiguration) {
    struct Case {
        const char *server;
        const char *sipServer;
        // Passed as OptionDefaultUser. When set, the From domain and the registrar come from the
        // SIP server, while the called URI still comes from the station address.
        bool fromDomain;
        const char *calledUri;
        const char *from;
        const char *registrar;
    };
    const Case cases[] = {
        {"1234@10.0.0.5:5070", "", false, "sip:1234@10.0.0.5:5070",
         "\"Reporter One\"<sip:alice@10.0.0.5>", "sip:10.0.0.5:5070"},
        {"studio@10.0.0.5", "10.0.0.9", false, "sip:studio@10.0.0.5",
         "\"Reporter One\"<sip:alice@10.0.0.5>", "sip:10.0.0.5"},
        {"studio@10.0.0.5", "10.0.0.9", true, "sip:studio@10.0.0.5",
         "\"Reporter One\"<sip:alice@10.0.0.9>", "sip:10.0.0.9"},
        {"studio", "10.0.0.9", false, "sip:studio@10.0.0.9", "\"Reporter One\"<sip:alice@10.0.0.9>",
         "sip:10.0.0.9"},
        // The SIP server's port goes to its registrar, never into the domain.
        {"studio@10.0.0.5", "10.0.0.9:5070", true, "sip:studio@10.0.0.5",
         "\"Reporter One\"<sip:alice@10.0.0.9>", "sip:10.0.0.9:5070"},
        {"studio@10.0.0.5:5062", "10.0.0.9:5070", true, "sip:studio@10.0.0.5:5062",
         "\"Reporter One\"<sip:alice@10.0.0.9>", "sip:10.0.0.9:5070"},
        {"studio", "10.0.0.9:5070", false, "sip:studio@10.0.0.9:5070",
         "\"Reporter One\"<sip:alice@10.0.0.9>", "sip:10.0.0.9:5070"},
        {"10.0.0.5:5062", "", false, "sip:anonymous@10.0.0.5:5062",
         "\"Reporter One\"<sip:alice@10.0.0.5>", "sip:10.0.0.5:5062"},
        {"studio@[2001:db8::7]:5080", "", false, "sip:studio@[2001:db8::7]:5080",
         "\"Reporter One\"<sip:alice@[2001:db8::7]>", "sip:[2001:db8::7]:5080"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.server);
        EndpointConfig config = Station(c.server);
        config.sipServer = c.sipServer;
        NACIP endpoint(config.Record());
        endpoint.setOption(OptionDefaultUser, c.fromDomain ? 1 : 0);
        ASSERT_EQ(endpoint.Init(), 0);
        EXPECT_EQ(endpoint.CalledUri(), c.calledUri);
        EXPECT_EQ(endpoint.Identity(0).from, c.from);
        EXPECT_EQ(endpoint.Identity(0).registrar, c.registrar);
        // The same for every row: a call's From carries the station's own address and no user
        // part, whatever the SIP domain is.
        EXPECT_EQ(endpoint.CallFrom(), "\"Reporter One\"<sip:127.0.0.1>");
        EXPECT_GT(endpoint.BoundSipPort(), 0);
    }
}

TEST_F(Endpoint, Ipv6StationAddress) {
    EndpointConfig config = Station("studio@[2001:db8::7]:5080");
    NACIP endpoint(config.Record());
    // The family is compared with a plain number because AF_INET6 has different values on
    // different platforms. Ipv6SendsNoStun passes the same 30 to CheckIP(), the IPv4 tests pass 2.
    EXPECT_EQ(endpoint.AddressFamily(), 30);
    // The host loses its brackets here, while the URIs and registrars built from it keep them.
    EXPECT_EQ(endpoint.CalledHost(), "2001:db8::7");
    EXPECT_EQ(endpoint.SipPort(), 5080);
    EXPECT_TRUE(endpoint.PortGiven());
}

TEST_F(Endpoint, ExtraIdentitiesKeepTheirOwnRegistrarsAndCredentials) {
    EndpointConfig config = Station("studio@10.0.0.5:5070");
    config.displayName = "";
    // Five fields parted by commas: the second is the server, the fourth the user and the fifth
    // the password. The aliases follow the main identity in order, which makes four in all.
    config.aliases = {"Desk B,10.0.0.6,x,bob,bobpw", "Desk C,[2001:db8::1]:5090,x,carol,carolpw",
                      std::string("Desk D,10.0.0.8,x,") + std::string(256, 'u') + ",pw"};
    NACIP endpoint(config.Record());
    ASSERT_EQ(endpoint.IdentityCount(), 4);
    ASSERT_EQ(endpoint.Init(), 0);
    // With an empty display name the quoted part disappears altogether, rather than leaving a pair
    // of empty quotes.
    EXPECT_EQ(endpoint.Identity(0).from, "<sip:alice@10.0.0.5>");
    EXPECT_EQ(endpoint.Identity(1).from, "<sip:bob@10.0.0.6>");
    // The alias gives no port, so its registrar has none; the station's 5070 is not inherited.
    EXPECT_EQ(endpoint.Identity(1).registrar, "sip:10.0.0.6");
    EXPECT_EQ(endpoint.Identity(1).password, "bobpw");
    EXPECT_EQ(endpoint.Identity(2).from, "<sip:carol@[2001:db8::1]>");
    EXPECT_EQ(endpoint.Identity(2).registrar, "sip:[2001:db8::1]:5090");
    EXPECT_EQ(endpoint.Identity(3).user, ""); // 256 characters: taken as missing
    EXPECT_EQ(endpoint.Identity(3).password, "pw");
    // An identity that cannot register stops the registration of all.
    EXPECT_EQ(endpoint.intRegister(), -1);
    EXPECT_TRUE(Traced("could not start registration"));
}

// Two kinds of limit apply. A user of 256 characters is dropped as a whole, while a password of
// 255 still fits. The STUN server and the local address are cut instead, 600 characters to 511 and
// 200 to 127.
TEST_F(Endpoint, ConfigurationTextLimits) {
    EndpointConfig config = Station("studio@10.0.0.5");
    config.user = std::string(256, 'u');
    config.password = std::string(255, 'p');
    config.stunServer = std::string(600, 's');
    config.localAddress = std::string(200, '1');
    NACIP endpoint(config.Record());
    EXPECT_EQ(endpoint.Identity(0).user, "");
    EXPECT_EQ(endpoint.Identity(0).password.size(), 255u);
    EXPECT_EQ(endpoint.StunServer().size(), 511u);
    EXPECT_EQ(endpoint.LocalAddress().size(), 127u);

    // The wildcard address counts as no address given.
    config.localAddress = "0.0.0.0";
    NACIP anyAddress(config.Record());
    EXPECT_EQ(anyAddress.LocalAddress(), "");
}

TEST_F(Endpoint, MissingStationAddress) {
    EndpointConfig config = Station("");
    NACIP endpoint(config.Record());
    EXPECT_TRUE(Traced("Please setup\nserver first."));
    EXPECT_EQ(endpoint.reInit(), -1);
}

TEST_F(Endpoint, ReInitTakesTheNewCalledUser) {
    EndpointConfig config = Station("studio@10.0.0.5:5070");
    NACIP endpoint(config.Record());
    ASSERT_EQ(endpoint.Init(), 0);
    config.server = "news@10.0.0.99";
    // Called for its effect on the record the endpoint already holds; without it reInit() would
    // see the old station.
    config.Record();
    EXPECT_EQ(endpoint.reInit(), 0);
    EXPECT_EQ(endpoint.CalledUser(), "news");
    EXPECT_EQ(endpoint.CalledUri(), "sip:news@10.0.0.5:5070"); // host and port stay
}

TEST_F(Endpoint, ReInitBeforeTheStackRunsTakesTheNewStationWhole) {
    EndpointConfig config = Station("studio@10.0.0.5:5070");
    config.stunServer = "stun.a.example";
    NACIP endpoint(config.Record());
    config.server = "news@10.0.0.99";
    config.stunServer = "stun.b.example:3479";
    config.user = "reporter";
    config.Record();
    EXPECT_EQ(endpoint.reInit(), 0);
    EXPECT_EQ(endpoint.CalledUser(), "news");
    EXPECT_EQ(endpoint.CalledHost(), "10.0.0.99");
    // The old address had port 5070 and the new one has none, so the flag must be cleared and not
    // left over from the first reading.
    EXPECT_FALSE(endpoint.PortGiven());
    EXPECT_EQ(endpoint.StunServer(), "stun.b.example:3479");
    EXPECT_EQ(endpoint.Identity(0).user, "reporter");
}

TEST_F(Endpoint, TransportOptions) {
    EndpointConfig config = Station("studio@10.0.0.5");
    NACIP dtls(config.Record());
    dtls.setOption(OptionSipTransport, 3);
    EXPECT_EQ(dtls.Init(), -1);
    EXPECT_FALSE(dtls.Running());
    EXPECT_TRUE(Traced("SIP transport DTLS not supported"));

    NACIP other(config.Record());
    other.setOption(OptionSipTransport, 1);
    // An unknown number is ignored and does not make Init() fail, unlike transport 3 above.
    other.setOption(OptionSipTransport, 7); // not a transport: TCP stays
    other.setOption(OptionSipDnsCache, 0);  // accepted, no effect
    ASSERT_EQ(other.Init(), 0);
    EXPECT_TRUE(other.Running());
}

TEST_F(Endpoint, StatusWordWithoutEvents) {
    EndpointConfig config = Station("studio@10.0.0.5");
    NACIP endpoint(config.Record());
    const char *party = nullptr;
    // Filled beforehand so that the empty string expected below proves that GetStatus() wrote to
    // the buffer.
    char text[NACIP::kEventTextBytes] = "untouched";
    EXPECT_EQ(endpoint.GetStatus(&party, text), -1); // not running
    ASSERT_EQ(endpoint.Init(), 0);
    // As a 32-bit word this equals the -1 of an endpoint that is not running. The return value
    // alone cannot tell the two apart, so the test also checks the cleared text, the party pointer
    // and Running().
    EXPECT_EQ(static_cast<uint32_t>(endpoint.GetStatus(&party, text)), 0xFFFFFFFFu);
    EXPECT_STREQ(text, "");
    ASSERT_NE(party, nullptr);
    EXPECT_STREQ(party, "");
    EXPECT_EQ(endpoint.TestEvent(), -1);
    EXPECT_EQ(endpoint.ConnectOff(), 0);
    EXPECT_FALSE(endpoint.Running());
    EXPECT_EQ(endpoint.GetStatus(&party, text), -1);
}

TEST_F(Endpoint, StatusWordPacking) {
    // The low 16 bits hold the event and the high 16 bits the signed status: 0xFFFF0001 splits
    // into event 1 and status -1, where an unsigned reading would give 65535. In the same way (401
    // << 16) | 1 gives event 1 and status 401.
    const PolledEvent failure = SplitStatusWord(static_cast<int>(0xFFFF0001u), "x");
    EXPECT_EQ(failure.event, 1);
    EXPECT_EQ(failure.status, -1);
    const PolledEvent refused = SplitStatusWord((401 << 16) | 1, "Unauthorized");
    EXPECT_EQ(refused.event, 1);
    EXPECT_EQ(refused.status, 401);
}

TEST(SipEventNumbers, StackEventsMapOntoTheControllersNumbers) {
    struct Case {
        int nuaEvent;
        int status;
        // Separates an answer sent by the far end from a status made locally. An INVITE with 408
        // is "no answer" when it is local, but a request failure when it came over the network.
        bool fromNetwork;
        // Tells a re-INVITE from a new call, and an OPTIONS request within a call from one
        // outside.
        bool inDialog;
        // Only the nua_i_state rows set this: the terminated state gives a released call and the
        // ready state gives no event. The other rows pass -1.
        int callState;
        int expected;
    };
    const Case cases[] = {
        {nua_r_register, 200, true, false, -1, SipRegistrationSuccess},
        {nua_r_register, 401, true, false, -1, SipRegistrationFailure},
        {nua_r_register, 503, false, false, -1, SipRegistrationFailure},
        {nua_r_register, 100, true, false, -1, SipEventNone},
        {nua_r_unregister, 200, true, false, -1, SipRegistrationSuccess},
        {nua_i_invite, 100, false, false, -1, SipCallInvite},
        {nua_i_invite, 100, false, true, -1, SipCallReinvite},
        {nua_r_invite, 408, false, false, -1, SipCallNoAnswer},
        {nua_r_invite, 408, true, false, -1, SipCallRequestFailure},
        {nua_r_invite, 100, true, false, -1, SipCallProceeding},
        {nua_r_invite, 180, true, false, -1, SipCallRinging},
        {nua_r_invite, 183, true, false, -1, SipCallRinging},
        {nua_r_invite, 200, true, false, -1, SipCallAnswered},
        {nua_r_invite, 302, true, false, -1, SipCallRedirected},
        {nua_r_invite, 486, true, false, -1, SipCallRequestFailure},
        {nua_r_invite, 503, true, false, -1, SipCallServerFailure},
        {nua_r_invite, 603, true, false, -1, SipCallGlobalFailure},
        {nua_i_ack, 200, false, true, -1, SipCallAck},
        {nua_i_cancel, 200, false, true, -1, SipCallCancelled},
        {nua_i_options, 200, false, true, -1, SipCallMessageNew},
        {nua_i_options, 200, false, false, -1, SipMessageNew},
        {nua_r_bye, 200, true, true, -1, SipCallMessageAnswered},
        {nua_r_bye, 407, true, true, -1, SipCallMessageRequestFailure},
        {nua_r_bye, 500, true, true, -1, SipCallMessageServerFailure},
        {nua_r_info, 603, true, true, -1, SipCallMessageGlobalFailure},
        {nua_r_options, 200, true, false, -1, SipMessageAnswered},
        {nua_r_options, 404, true, false, -1, SipMessageRequestFailure},
        {nua_i_bye, 200, false, true, -1, SipCallClosed},
        {nua_i_state, 200, false, true, nua_callstate_terminated, SipCallReleased},
        {nua_i_state, 200, false, true, nua_callstate_ready, SipEventNone},
        {nua_r_subscribe, 202, true, false, -1, SipSubscriptionAnswered},
        {nua_r_subscribe, 408, false, false, -1, SipSubscriptionNoAnswer},
        {nua_r_subscribe, 489, true, false, -1, SipSubscriptionRequestFailure},
        {nua_i_notify, 200, false, true, -1, SipSubscriptionNotify},
        {nua_i_subscribe, 200, false, false, -1, SipInSubscriptionNew},
        {nua_r_notify, 200, true, true, -1, SipNotificationAnswered},
        {nua_r_notify, 481, true, true, -1, SipNotificationRequestFailure},
        {nua_i_outbound, 101, false, false, -1, SipEventNone},
        {nua_r_shutdown, 200, false, false, -1, SipEventNone},
        {nua_i_error, 900, false, false, -1, SipEventNone},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(SipEventNumberFor(c.nuaEvent, c.status, c.fromNetwork, c.inDialog, c.callState),
                  c.expected)
            << nua_event_name(static_cast<nua_event_t>(c.nuaEvent)) << " " << c.status;
    }
}

TEST_F(Endpoint, CallsWithoutRegistrationCheckNatAtStart) {
    // No user: nothing to register, so Init checks the address at once.
    EndpointConfig config = Station("studio@127.0.0.1");
    config.user = "";
    // Leaves the endpoint to find its own address; towards a station on loopback that is
    // 127.0.0.1.
    config.localAddress = "";
    config.sendPort = 5004;
    initlive *record = config.Record();
    NACIP endpoint(record);
    ASSERT_EQ(endpoint.Register(), 0);
    EXPECT_EQ(endpoint.RegistrationState(), 0);
    EXPECT_EQ(record->sendport, -1); // the far end's port goes there later
    EXPECT_EQ(endpoint.LocalAddress(), "127.0.0.1");
    // The configured port survives here although the record's sendport has just been overwritten
    // with -1.
    EXPECT_EQ(endpoint.PublicRtpPort(), 5004);
    EXPECT_TRUE(Traced("localip=127.0.0.1,srcport=" + std::to_string(endpoint.BoundSipPort())));
}

class NatCheck : public Endpoint {
  protected:
    EndpointConfig Config(const std::string &stun) {
        EndpointConfig c = Station("studio@127.0.0.1");
        c.user = "";
        c.localAddress = "";
        c.stunServer = stun;
        // CheckIP() has to bind this port itself for the check, so it must be free;
        // RtpPortThatCannotBeBoundIsAFailure shows what happens otherwise.
        c.sendPort = testsupport::FreeLoopbackPort(testsupport::PortKind::Udp);
        return c;
    }
};

TEST_F(NatCheck, MappingFromStunReachesTheOffer) {
    FakeStunServer stun(FakeNat::FullCone);
    EndpointConfig config = Config(stun.PrimaryText());
    initlive *record = config.Record();
    NACIP endpoint(record);
    // The clock supplies the session id in the SDP's o= line; a fixed value makes that line
    // predictable.
    endpoint.SetSessionIdClock([] { return 4242UL; });
    endpoint.CheckIP(2);
    EXPECT_EQ(record->sendport, -1);
    // After a successful check this is the mapped address, not the one of the local interface.
    // GetSDP() puts it into both the o= and c= lines and the mapped port 40002 into the m= line.
    EXPECT_EQ(endpoint.LocalAddress(), "198.51.100.7");
    EXPECT_EQ(endpoint.PublicRtpPort(), 40002);
    EXPECT_TRUE(Traced("Stunserver:" + stun.PrimaryText() +
                       " ,Stun addr:0X7F000001 , port:" + std::to_string(stun.Primary().port)));
    EXPECT_TRUE(Traced("NATtype,presPort=0,hairpin=0"));
    EXPECT_TRUE(Traced("Nat detected, masquerading"));
    EXPECT_TRUE(Traced("mapped.addr is 198.51.100.7,mapped.port=40002"));
    EXPECT_TRUE(Traced("changed.addr is 127.0.0.2,changed.port="));

    const std::string sdp = endpoint.GetSDP(false);
    EXPECT_NE(sdp.find("o=- 4242 0 IN IP4 198.51.100.7\r\n"), std::string::npos) << sdp;
    EXPECT_NE(sdp.find("c=IN IP4 198.51.100.7\r\n"), std::string::npos) << sdp;
    EXPECT_NE(sdp.find("m=audio 40002 RTP/AVP 9\r\n"), std::string::npos) << sdp;

    // Once per endpoint: a second check changes nothing and sends nothing.
    const int seen = stun.RequestsSeen();
    endpoint.CheckIP(2);
    // The count is compared with the one taken just before the second call, so it does not depend
    // on how many requests the first check needed.
    EXPECT_EQ(stun.RequestsSeen(), seen);
}

TEST_F(NatCheck, SilentServerIsAFailureWithinThreeSeconds) {
    FakeStunServer stun(FakeNat::Silent);
    EndpointConfig config = Config(stun.PrimaryText());
    const int rtpPort = config.sendPort;
    NACIP endpoint(config.Record());
    const auto start = std::chrono::steady_clock::now();
    endpoint.CheckIP(2);
    // A steady clock keeps a change of the system time from distorting the limit.
    EXPECT_LE(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
    EXPECT_TRUE(Traced("Nat detection failure"));
    EXPECT_EQ(endpoint.LocalAddress(), "127.0.0.1"); // towards the SIP domain
    EXPECT_EQ(endpoint.PublicRtpPort(), rtpPort);
}

TEST_F(NatCheck, Ipv6SendsNoStun) {
    FakeStunServer stun(FakeNat::FullCone);
    EndpointConfig config = Config(stun.PrimaryText());
    // The STUN server stays configured and reachable over IPv4, so zero requests show that the
    // address family alone suppresses the check.
    config.server = "studio@[::1]";
    NACIP endpoint(config.Record());
    endpoint.CheckIP(30);
    EXPECT_EQ(stun.RequestsSeen(), 0);
    EXPECT_FALSE(Traced("Stunserver:"));
    EXPECT_EQ(endpoint.LocalAddress(), "::1");
}

TEST_F(NatCheck, RtpPortThatCannotBeBoundIsAFailure) {
    FakeStunServer stun(FakeNat::FullCone);
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    // The zeroed address means any interface and port 0, so the system picks a free port, which
    // getsockname() then reports. The socket must stay open until CheckIP() has returned, or the
    // port could be bound after all.
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a), 0);
    socklen_t len = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr *>(&a), &len);
    EndpointConfig config = Config(stun.PrimaryText());
    config.sendPort = ntohs(a.sin_port);
    NACIP endpoint(config.Record());
    endpoint.CheckIP(2);
    close(fd);
    EXPECT_TRUE(Traced("Nat detection failure"));
    EXPECT_EQ(endpoint.LocalAddress(), "127.0.0.1");
    EXPECT_EQ(stun.RequestsSeen(), 0);
}

TEST_F(NatCheck, UnresolvableServerSkipsTheCheck) {
    // The port is not a number, so the address fails without any DNS query. Unlike a failed check,
    // this leaves no "Stunserver:" line in the trace, and the RTP port stays as configured.
    EndpointConfig config = Config("127.0.0.1:notaport");
    NACIP endpoint(config.Record());
    endpoint.CheckIP(2);
    EXPECT_FALSE(Traced("Stunserver:"));
    EXPECT_EQ(endpoint.PublicRtpPort(), config.sendPort);
}

} // namespace
