// RFC 3489 STUN client: the NAT-type test (section 10.1) and the Binding test
// from a given local port.
//
// Blocking calls for the thread that runs the SIP endpoint (the GUI thread);
// each owns its socket for the call's duration and keeps no state between
// calls. A silent server costs at most about 3 s for the NAT-type test and
// 1.5 s for the Binding test.
#pragma once

#include "platform/stun/StunMessage.h"

#include <array>
#include <string>

// The classes of RFC 3489 section 10.1.
enum class StunNatType {
    Unknown,           // the answers did not fit any class
    Failure,           // no test could run (socket, local port, error answer)
    Open,              // no NAT, no firewall
    Blocked,           // no answer at all
    ConeNat,           // full cone
    RestrictedNat,     // address restricted
    PortRestrictedNat, // address and port restricted
    SymNat,            // symmetric NAT
    SymFirewall,       // public address, but filtered
};

const char *StunNatTypeName(StunNatType type);

// Retransmission of each request: sent at once, then again after each
// interval; the request is given up one last interval after its last send.
// 100/200/400/800 ms: four sends within 1.5 s, which stays well inside the
// time a user waits for a call to start.
struct StunTiming {
    std::array<int, 4> retransmitMs{100, 200, 400, 800};
    // After the class is known, how long a hairpin datagram still may come.
    int hairpinGraceMs = 20;
};

struct StunNatResult {
    StunNatType type = StunNatType::Failure;
    bool preservePort = false; // the mapped port equals the local port
    bool hairpin = false;      // a datagram to our mapped address came back to us
    StunAddress4 mapped;       // of test I, when it was answered
};

// Reads "host" or "host:port" (default port 3478) and resolves the host to an
// IPv4 address. False for an empty text, a bad port or a name that does not
// resolve.
bool StunParseServerName(const std::string &text, StunAddress4 *out, uint16_t defaultPort = 3478);

// The NAT type as seen from localPort (1..65535; bound with SO_REUSEADDR so a
// socket the caller already holds on it may stay). Tests I, II and III run
// at the same time, test I towards the changed address as soon as test I has
// told where that is; a port that cannot be bound gives Failure.
StunNatResult StunNatTypeTest(const StunAddress4 &server, int localPort,
                              const StunTiming &timing = StunTiming{});

// Test I from localPort: the mapped address and the server's changed address
// (port 0 when the server gave none). False when there was no answer or the
// port could not be bound.
bool StunBindingTest(const StunAddress4 &server, int localPort, StunAddress4 *mapped,
                     StunAddress4 *changed, const StunTiming &timing = StunTiming{});
