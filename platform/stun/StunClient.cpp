#include "platform/stun/StunClient.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <random>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

sockaddr_in ToSockaddr(const StunAddress4 &a) {
    sockaddr_in s{};
    s.sin_family = AF_INET;
    s.sin_addr.s_addr = htonl(a.addr);
    s.sin_port = htons(a.port);
    return s;
}

StunAddress4 FromSockaddr(const sockaddr_in &s) {
    StunAddress4 a;
    a.addr = ntohl(s.sin_addr.s_addr);
    a.port = ntohs(s.sin_port);
    return a;
}

// A UDP socket on INADDR_ANY:port, or -1.
int OpenSocket(int port) {
    if (port < 1 || port > 65535) {
        return -1;
    }
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return -1;
    }
    const int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    local.sin_port = htons(static_cast<uint16_t>(port));
    if (bind(fd, reinterpret_cast<sockaddr *>(&local), sizeof local) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// The address the kernel would send from towards the server: a connected,
// unsent datagram socket tells without any traffic.
uint32_t SourceAddressTowards(const StunAddress4 &server) {
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return 0;
    }
    sockaddr_in to = ToSockaddr(server);
    uint32_t result = 0;
    if (connect(fd, reinterpret_cast<sockaddr *>(&to), sizeof to) == 0) {
        sockaddr_in me{};
        socklen_t len = sizeof me;
        if (getsockname(fd, reinterpret_cast<sockaddr *>(&me), &len) == 0) {
            result = ntohl(me.sin_addr.s_addr);
        }
    }
    close(fd);
    return result;
}

StunTransactionId NewTransactionId() {
    static thread_local std::mt19937_64 rng{std::random_device{}()};
    StunTransactionId id;
    for (size_t i = 0; i < id.size(); i += 8) {
        const uint64_t v = rng();
        for (size_t k = 0; k < 8; ++k) {
            id[i + k] = static_cast<uint8_t>(v >> (8 * k));
        }
    }
    return id;
}

// One request with its retransmissions.
struct Probe {
    bool started = false;
    bool done = false;     // answered, refused or given up
    bool answered = false; // a Binding Response with a mapped address came
    bool refused = false;  // a Binding Error Response came
    StunTransactionId id{};
    StunAddress4 destination;
    uint32_t changeFlags = 0;
    int sends = 0;
    Clock::time_point nextSend;
    StunMessage response;

    void Start(const StunAddress4 &to, uint32_t flags, Clock::time_point now) {
        started = true;
        id = NewTransactionId();
        destination = to;
        changeFlags = flags;
        nextSend = now;
    }
    bool Active() const { return started && !done; }
};

class ProbeRunner {
  public:
    ProbeRunner(int fd, const StunTiming &timing) : fd_(fd), timing_(timing) {}

    // Sends what is due and gives up probes whose last interval ran out.
    void Service(Probe &p, Clock::time_point now) {
        if (!p.Active() || now < p.nextSend) {
            return;
        }
        const int transmissions = static_cast<int>(timing_.retransmitMs.size());
        if (p.sends >= transmissions) {
            p.done = true; // the last interval after the last send has passed
            return;
        }
        uint8_t buffer[kStunMaxMessageBytes];
        const int n = StunBuildBindingRequest(p.id, p.changeFlags, buffer);
        sockaddr_in to = ToSockaddr(p.destination);
        sendto(fd_, buffer, static_cast<size_t>(n), 0, reinterpret_cast<sockaddr *>(&to),
               sizeof to);
        p.nextSend = now + milliseconds(timing_.retransmitMs[static_cast<size_t>(p.sends)]);
        ++p.sends;
    }

    // Waits until the deadline for one datagram; returns false on time-out.
    bool Receive(Clock::time_point until, StunMessage *message, StunAddress4 *from) {
        for (;;) {
            const auto now = Clock::now();
            if (now >= until) {
                return false;
            }
            const auto waitMs = std::chrono::duration_cast<milliseconds>(until - now).count() + 1;
            pollfd p{fd_, POLLIN, 0};
            const int r = poll(&p, 1, static_cast<int>(waitMs));
            if (r < 0 && errno == EINTR) {
                continue;
            }
            if (r <= 0) {
                return false;
            }
            uint8_t buffer[kStunMaxMessageBytes];
            sockaddr_in source{};
            socklen_t sourceLength = sizeof source;
            const ssize_t n = recvfrom(fd_, buffer, sizeof buffer, 0,
                                       reinterpret_cast<sockaddr *>(&source), &sourceLength);
            if (n < 0) {
                continue; // e.g. an ICMP error reported on the socket
            }
            std::string error;
            if (StunParseMessage(buffer, static_cast<size_t>(n), message, &error)) {
                *from = FromSockaddr(source);
                return true;
            }
        }
    }

  private:
    int fd_;
    const StunTiming &timing_;
};

// Takes a datagram as the answer of the probe it belongs to.
bool Match(Probe &p, const StunMessage &m) {
    if (!p.Active() || m.transactionId != p.id) {
        return false;
    }
    if (m.type == StunBindingResponse && m.hasMappedAddress) {
        p.answered = true;
        p.done = true;
        p.response = m;
        return true;
    }
    if (m.type == StunBindingErrorResponse) {
        p.refused = true;
        p.done = true;
        return true;
    }
    return false;
}

Clock::time_point Earliest(std::initializer_list<const Probe *> probes, Clock::time_point limit) {
    Clock::time_point t = limit;
    for (const Probe *p : probes) {
        if (p->Active() && p->nextSend < t) {
            t = p->nextSend;
        }
    }
    return t;
}

} // namespace

const char *StunNatTypeName(StunNatType type) {
    switch (type) {
    case StunNatType::Unknown:
        return "unknown";
    case StunNatType::Failure:
        return "failure";
    case StunNatType::Open:
        return "open";
    case StunNatType::Blocked:
        return "blocked";
    case StunNatType::ConeNat:
        return "full cone NAT";
    case StunNatType::RestrictedNat:
        return "restricted NAT";
    case StunNatType::PortRestrictedNat:
        return "port restricted NAT";
    case StunNatType::SymNat:
        return "symmetric NAT";
    case StunNatType::SymFirewall:
        return "symmetric firewall";
    }
    return "?";
}

bool StunParseServerName(const std::string &text, StunAddress4 *out, uint16_t defaultPort) {
    std::string host = text;
    int port = defaultPort;
    const size_t colon = text.rfind(':');
    if (colon != std::string::npos) {
        host = text.substr(0, colon);
        const std::string portText = text.substr(colon + 1);
        if (portText.empty() || portText.size() > 5 ||
            portText.find_first_not_of("0123456789") != std::string::npos) {
            return false;
        }
        port = std::atoi(portText.c_str());
        if (port < 1 || port > 65535) {
            return false;
        }
    }
    if (host.empty()) {
        return false;
    }
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo *found = nullptr;
    if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || found == nullptr) {
        return false;
    }
    const auto *in = reinterpret_cast<const sockaddr_in *>(found->ai_addr);
    out->addr = ntohl(in->sin_addr.s_addr);
    out->port = static_cast<uint16_t>(port);
    freeaddrinfo(found);
    return true;
}

StunNatResult StunNatTypeTest(const StunAddress4 &server, int localPort, const StunTiming &timing) {
    StunNatResult result;
    const int fd = OpenSocket(localPort);
    if (fd < 0) {
        result.type = StunNatType::Failure;
        return result;
    }
    const uint32_t localAddress = SourceAddressTowards(server);
    ProbeRunner runner(fd, timing);

    Probe test1, test2, test3, test1Changed;
    StunTransactionId hairpinId{};
    bool hairpinSent = false;
    const auto start = Clock::now();
    test1.Start(server, 0, start);
    test2.Start(server, kStunChangeIp | kStunChangePort, start);
    test3.Start(server, kStunChangePort, start);

    auto decide = [&](StunNatType *type) {
        if (!test1.done) {
            return false;
        }
        if (test1.refused) {
            *type = StunNatType::Failure;
            return true;
        }
        if (!test1.answered) {
            *type = StunNatType::Blocked;
            return true;
        }
        const StunAddress4 mapped = test1.response.mappedAddress;
        const bool behindNat = !(mapped.addr == localAddress && mapped.port == localPort);
        if (!test2.done) {
            return false;
        }
        if (!behindNat) {
            *type = test2.answered ? StunNatType::Open : StunNatType::SymFirewall;
            return true;
        }
        if (test2.answered) {
            *type = StunNatType::ConeNat;
            return true;
        }
        if (!test1Changed.started) {
            *type = StunNatType::Unknown; // the server named no changed address
            return true;
        }
        if (!test1Changed.done) {
            return false;
        }
        if (!test1Changed.answered) {
            *type = StunNatType::Unknown;
            return true;
        }
        if (test1Changed.response.mappedAddress != mapped) {
            *type = StunNatType::SymNat;
            return true;
        }
        if (!test3.done) {
            return false;
        }
        *type = test3.answered ? StunNatType::RestrictedNat : StunNatType::PortRestrictedNat;
        return true;
    };

    // Test I towards the changed address starts at the latest when test I
    // gives up, so two request lifetimes bound the whole test.
    int lifetimeMs = 0;
    for (int ms : timing.retransmitMs) {
        lifetimeMs += ms;
    }
    const auto hardDeadline = start + milliseconds(2 * lifetimeMs + 100);

    StunNatType type = StunNatType::Unknown;
    for (;;) {
        const auto now = Clock::now();
        for (Probe *p : {&test1, &test2, &test3, &test1Changed}) {
            runner.Service(*p, now);
        }
        if (decide(&type)) {
            break;
        }
        if (now >= hardDeadline) {
            type = StunNatType::Unknown;
            break;
        }
        StunMessage message;
        StunAddress4 from;
        const auto until = Earliest({&test1, &test2, &test3, &test1Changed}, hardDeadline);
        if (!runner.Receive(until, &message, &from)) {
            continue;
        }
        if (hairpinSent && message.type == StunBindingRequest &&
            message.transactionId == hairpinId) {
            result.hairpin = true;
            continue;
        }
        const bool wasTest1 = Match(test1, message);
        Match(test2, message);
        Match(test3, message);
        Match(test1Changed, message);
        if (wasTest1 && test1.answered) {
            const StunMessage &m = test1.response;
            // Hairpin: a request to our own mapped address must come back to us.
            hairpinId = NewTransactionId();
            uint8_t buffer[kStunMaxMessageBytes];
            const int n = StunBuildBindingRequest(hairpinId, 0, buffer);
            sockaddr_in to = ToSockaddr(m.mappedAddress);
            sendto(fd, buffer, static_cast<size_t>(n), 0, reinterpret_cast<sockaddr *>(&to),
                   sizeof to);
            hairpinSent = true;
            if (m.hasChangedAddress && m.changedAddress.port != 0) {
                test1Changed.Start(m.changedAddress, 0, Clock::now());
            }
        }
    }

    if (hairpinSent && !result.hairpin) {
        StunMessage message;
        StunAddress4 from;
        const auto until = Clock::now() + milliseconds(timing.hairpinGraceMs);
        while (runner.Receive(until, &message, &from)) {
            if (message.type == StunBindingRequest && message.transactionId == hairpinId) {
                result.hairpin = true;
                break;
            }
        }
    }
    close(fd);

    result.type = type;
    if (test1.answered) {
        result.mapped = test1.response.mappedAddress;
        result.preservePort = result.mapped.port == localPort;
    }
    return result;
}

bool StunBindingTest(const StunAddress4 &server, int localPort, StunAddress4 *mapped,
                     StunAddress4 *changed, const StunTiming &timing) {
    const int fd = OpenSocket(localPort);
    if (fd < 0) {
        return false;
    }
    ProbeRunner runner(fd, timing);
    Probe test1;
    test1.Start(server, 0, Clock::now());
    for (;;) {
        runner.Service(test1, Clock::now());
        if (test1.done) {
            break;
        }
        StunMessage message;
        StunAddress4 from;
        if (runner.Receive(test1.nextSend, &message, &from)) {
            Match(test1, message);
        }
    }
    close(fd);
    if (!test1.answered) {
        return false;
    }
    *mapped = test1.response.mappedAddress;
    *changed = test1.response.hasChangedAddress ? test1.response.changedAddress : StunAddress4{};
    return true;
}
