// The texts the SIP endpoint derives from the configuration: host and port
// of an address, the station address split into called user and host, extra
// identities, the User-Agent and the quoted display name. Pure functions, so
// the rules can be tested without a stack.
#pragma once

#include <string>
#include <vector>

// Address families as the configuration record counts them.
constexpr int kSipFamilyIPv4 = 2;
constexpr int kSipFamilyIPv6 = 30;

constexpr int kDefaultSipPort = 5060;

// True for three dots with only decimal digits between them and at least one
// digit after the last dot. Groups may otherwise be empty and are not range
// checked: it tells an IPv4 literal from a host name, nothing more.
bool IsSipIPv4Literal(const char *text);

// A host with an optional port: "[v6]", "[v6]:port", "host", "host:port".
struct SipHostPort {
    std::string host; // without brackets
    int port = kDefaultSipPort;
    bool portGiven = false;
    int family = 0; // kSipFamilyIPv6 for brackets, kSipFamilyIPv4 for an IPv4 literal, else 0
};

// Splits at "]:" for a bracketed IPv6 host, else at the last ':'. A port that
// is not a number from 1 to 65535 is not taken: the text stays the host. An
// unbracketed text with several ':' is an IPv6 literal without a port.
SipHostPort ParseSipHostPort(const std::string &text);

// The host as it goes into a SIP URI: IPv6 literals in brackets.
std::string SipUriHost(const std::string &host);

// The station address ("user@host[:port]", or just a host or a user).
struct SipStationAddress {
    std::string calledUser;
    SipHostPort host;
    std::string sipDomain; // host of the configured SIP server, or the called host
    // The configured SIP server's port, when it names one and is the domain.
    int sipDomainPort = 5060;
    bool sipDomainPortGiven = false;
};

// With '@': user before it, host after it, the SIP domain the configured SIP
// server when one is set. Without '@': with a SIP server the whole text is
// the user and the server the host; otherwise the user is "anonymous" and the
// whole text the host.
SipStationAddress ParseSipStationAddress(const std::string &server, const std::string &sipServer);

// The called user alone, by the same rules.
std::string SipCalledUser(const std::string &server, const std::string &sipServer);

// An extra identity: "a,registrar[:port],c,user,password". Fields that are
// missing come back empty.
struct SipExtraIdentityText {
    std::string registrar;
    std::string user;
    std::string password;
};
SipExtraIdentityText ParseSipExtraIdentity(const std::string &text);

// The User-Agent: by the edition class of the OEM code, or the override when
// it is set and shorter than 256 characters; every ',' becomes '.'.
std::string BuildSipUserAgent(int oemCode, const char *overrideText);

// The display name as it goes in front of a URI: in double quotes, with '"'
// and '\' escaped; empty for no name.
std::string QuoteSipDisplayName(const std::string &name);

// The display name for the stack's Contact, which quotes by itself and takes
// no quotes or backslashes.
std::string PlainSipDisplayName(const std::string &name);

// Cuts a configuration text to at most maxChars characters.
std::string CutText(const char *text, size_t maxChars);

// A configuration text when it is shorter than limitChars, else empty.
std::string TextIfShorter(const char *text, size_t limitChars);
