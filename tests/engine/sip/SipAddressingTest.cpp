// The texts the SIP endpoint derives from its configuration.
#include "engine/sip/SipAddressing.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Checks the functions that turn configuration text into what the SIP endpoint needs: addresses
// and URI hosts, extra identities, the user agent and display names. They are plain functions from
// text to text or to a small struct, with no state between calls, so each test runs a table or a
// few direct comparisons. Much of the weight is on odd input, such as null, empty, overlong or
// half-written settings, which must give a defined result.
TEST(SipAddressing, Ipv4LiteralTest) {
    struct Case {
        const char *text;
        bool expected;
    };
    const Case cases[] = {
        {"10.0.0.5", true},      {"999.1.1.1", true},
        {"...1", true},          {"1.2.3.", false},
        {"1.2.3", false},        {"1.2.3.4.5", false},
        {"a.b.c.d", false},      {"", false},
        {"1.2.3.4:5060", false}, {" 1.2.3.4", false},
        {"2001:db8::1", false},  {"codec.example.org", false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(IsSipIPv4Literal(c.text), c.expected) << c.text;
    }
    // Null is answered with false and not read.
    EXPECT_FALSE(IsSipIPv4Literal(nullptr));
}

TEST(SipAddressing, StationAddresses) {
    struct Case {
        const char *server;
        const char *sipServer;
        const char *user;
        const char *host;
        int port;
        // Tells a written port from the default: both are in port, but only the first sets this.
        bool portGiven;
        // In the rows 2 goes with an IPv4 text, 30 with an IPv6 text and 0 with a host name or no
        // host.
        int family;
        const char *domain;
    };
    // Without an @, the text is the host if no SIP server is set, and the user is then anonymous;
    // with a SIP server it is the user, and the server becomes the host. With an @, the part after
    // it is the host, and a SIP server only supplies the domain. A bare IPv6 address is taken
    // whole, so the 7 in 2001:db8::7 is no port. Port numbers 0 and 70000 are out of range, so
    // they stay in the host text and 5060 applies.
    const Case cases[] = {
        {"1234@10.0.0.5:5070", "", "1234", "10.0.0.5", 5070, true, 2, "10.0.0.5"},
        {"10.0.0.5", "", "anonymous", "10.0.0.5", 5060, false, 2, "10.0.0.5"},
        {"studio", "sip.example.org", "studio", "sip.example.org", 5060, false, 0,
         "sip.example.org"},
        {"studio@[2001:db8::7]:5080", "", "studio", "2001:db8::7", 5080, true, 30, "2001:db8::7"},
        {"studio@[2001:db8::7]", "", "studio", "2001:db8::7", 5060, false, 30, "2001:db8::7"},
        {"studio@2001:db8::7", "", "studio", "2001:db8::7", 5060, false, 30, "2001:db8::7"},
        {"studio@codec.example.org", "sip.example.org", "studio", "codec.example.org", 5060, false,
         0, "sip.example.org"},
        // A port in the SIP server setting is not part of the domain.
        {"studio@codec.example.org", "sip.example.org:5070", "studio", "codec.example.org", 5060,
         false, 0, "sip.example.org"},
        {"studio@codec.example.org:0", "", "studio", "codec.example.org:0", 5060, false, 0,
         "codec.example.org:0"},
        {"studio@codec.example.org:70000", "", "studio", "codec.example.org:70000", 5060, false, 0,
         "codec.example.org:70000"},
        {"studio@", "", "studio", "", 5060, false, 0, ""},
    };
    for (const Case &c : cases) {
        const SipStationAddress a = ParseSipStationAddress(c.server, c.sipServer);
        SCOPED_TRACE(c.server);
        EXPECT_EQ(a.calledUser, c.user);
        EXPECT_EQ(a.host.host, c.host);
        EXPECT_EQ(a.host.port, c.port);
        EXPECT_EQ(a.host.portGiven, c.portGiven);
        EXPECT_EQ(a.host.family, c.family);
        EXPECT_EQ(a.sipDomain, c.domain);
        // The short form must name the same user as the full parse, so it runs through the same
        // rows.
        EXPECT_EQ(SipCalledUser(c.server, c.sipServer), c.user);
    }
}

// In a URI a colon after the host starts the port, so an IPv6 address needs brackets. One that
// already has them must not get a second pair.
TEST(SipAddressing, UriHostsBracketIpv6) {
    EXPECT_EQ(SipUriHost("2001:db8::7"), "[2001:db8::7]");
    EXPECT_EQ(SipUriHost("10.0.0.5"), "10.0.0.5");
    EXPECT_EQ(SipUriHost("[::1]"), "[::1]");
}

TEST(SipAddressing, ExtraIdentities) {
    struct Case {
        const char *text;
        const char *registrar;
        const char *user;
        const char *password;
    };
    // Fields count by commas: the second is the registrar, kept with its port and brackets, the
    // fourth the user and the fifth the password. Missing fields come out empty, and a sixth is
    // dropped without spilling into the password.
    const Case cases[] = {
        {"Desk B,reg.example.org:5070,x,bob,pw", "reg.example.org:5070", "bob", "pw"},
        {",[2001:db8::1]:5080,,carol,", "[2001:db8::1]:5080", "carol", ""},
        {"only,two", "two", "", ""},
        {"", "", "", ""},
        {"a,b,c,d,e,extra", "b", "d", "e"},
    };
    for (const Case &c : cases) {
        const SipExtraIdentityText t = ParseSipExtraIdentity(c.text);
        EXPECT_EQ(t.registrar, c.registrar) << c.text;
        EXPECT_EQ(t.user, c.user) << c.text;
        EXPECT_EQ(t.password, c.password) << c.text;
    }
}

TEST(SipAddressing, UserAgentRows) {
    const std::string date = __DATE__;
    struct Case {
        int oemCode;
        const char *override;
        std::string expected;
    };
    // One character over the longest override that is taken. It must outlive the table, which
    // keeps only its c_str().
    const std::string tooLong(256, 'x');
    // An override replaces the whole text, date included, with its commas turned into dots. Null,
    // empty and overlong ones fall back to the edition's name, and code 27 shares the name of 31.
    const Case cases[] = {
        {15, nullptr, "KESTAVO/" + date},
        {17, nullptr, "Marwend/" + date},
        {19, "", "TOLVANE/" + date},
        {13, nullptr, "DRUMVELT/" + date},
        {31, nullptr, "OrviLive/" + date},
        {27, nullptr, "OrviLive/" + date},
        {31, "OrviLiveFL(_4,2,1_)MAC", "OrviLiveFL(_4.2.1_)MAC"},
        {15, "a,b", "a.b"},
        {31, tooLong.c_str(), "OrviLive/" + date},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(BuildSipUserAgent(c.oemCode, c.override), c.expected) << c.oemCode;
    }
    // The build date may carry a comma nowhere, but an override of exactly
    // 255 characters is still taken.
    const std::string longest(255, 'y');
    EXPECT_EQ(BuildSipUserAgent(31, longest.c_str()), longest);
}

// Quoting puts a backslash before each quote and backslash, and leaves an empty name without
// quotes. The plain form drops those characters instead.
TEST(SipAddressing, DisplayNames) {
    EXPECT_EQ(QuoteSipDisplayName(""), "");
    EXPECT_EQ(QuoteSipDisplayName("Reporter One"), "\"Reporter One\"");
    EXPECT_EQ(QuoteSipDisplayName("Al \"Big\" B\\"), "\"Al \\\"Big\\\" B\\\\\"");
    EXPECT_EQ(PlainSipDisplayName("Al \"Big\" B\\"), "Al Big B");
}

// The two limits act differently: TextIfShorter gives up the whole text once it reaches the limit,
// so 255 characters pass and 256 give nothing, while CutText keeps the first 127. Null gives an
// empty string in both.
TEST(SipAddressing, ConfigurationTextLimits) {
    const std::string s255(255, 'a'), s256(256, 'a');
    EXPECT_EQ(TextIfShorter(s255.c_str(), 256), s255);
    EXPECT_EQ(TextIfShorter(s256.c_str(), 256), "");
    EXPECT_EQ(TextIfShorter(nullptr, 256), "");
    EXPECT_EQ(CutText(s256.c_str(), 127), std::string(127, 'a'));
    EXPECT_EQ(CutText(nullptr, 127), "");
}

} // namespace
