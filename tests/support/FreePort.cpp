#include "tests/support/FreePort.h"

#include <arpa/inet.h>
#include <fstream>
#include <mutex>
#include <netinet/in.h>
#include <random>
#include <stdexcept>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace testsupport {
namespace {

int SocketType(PortKind kind) { return kind == PortKind::Udp ? SOCK_DGRAM : SOCK_STREAM; }

// Binds to the port (0 = any) and returns the bound port, or -1.
int BindLoopback(PortKind kind, int port, int *fdOut) {
    const int fd = BoundLoopbackSocket(kind, port);
    if (fd < 0) {
        return -1;
    }
    sockaddr_in addr{};
    socklen_t len = sizeof addr;
    getsockname(fd, reinterpret_cast<sockaddr *>(&addr), &len);
    *fdOut = fd;
    return ntohs(addr.sin_port);
}

// Where random RTP pairs start: above the fixed ports tests and products
// use (5004 and neighbours, 5060).
constexpr int kFirstRtpPairPort = 20000;
// Fewer ports than this below the ephemeral range: fall back to asking the
// kernel.
constexpr int kMinRtpPairRangePorts = 2000;

// The first port of the kernel's ephemeral range (Linux's default when it
// cannot be read).
int EphemeralRangeLow() {
    std::ifstream in("/proc/sys/net/ipv4/ip_local_port_range");
    int low = 32768;
    in >> low;
    return in ? low : 32768;
}

// Both the even port and the next one can be bound on UDP just now.
bool PairFree(int port) {
    int a = -1;
    int b = -1;
    if (BindLoopback(PortKind::Udp, port, &a) != port) {
        return false;
    }
    const bool free = BindLoopback(PortKind::Udp, port + 1, &b) == port + 1;
    close(a);
    if (free) {
        close(b);
    }
    return free;
}

} // namespace

int BoundLoopbackSocket(PortKind kind, int port) {
    const int fd = socket(AF_INET, SocketType(kind), 0);
    if (fd < 0) {
        return -1;
    }
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(port));
    if (bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

int FreeLoopbackPort(PortKind kind) {
    int fd = -1;
    int port = BindLoopback(kind, 0, &fd);
    if (port < 0) {
        throw std::runtime_error("no free loopback port");
    }
    close(fd);
    return port;
}

int FreeRtpPortPair() {
    // Below the kernel's ephemeral range: a port picked there stays free
    // until the program under test binds it seconds later, and no socket
    // that any process binds to port 0 meanwhile (resolvers, SIP stacks,
    // the peers' own RTP) can be handed it.
    const int ephemeralLow = EphemeralRangeLow();
    if (ephemeralLow - kFirstRtpPairPort >= kMinRtpPairRangePorts) {
        static std::mutex mutex;
        static std::mt19937 random{std::random_device{}()};
        std::lock_guard<std::mutex> hold(mutex);
        std::uniform_int_distribution<int> pick(kFirstRtpPairPort / 2, (ephemeralLow - 2) / 2);
        for (int attempt = 0; attempt < 200; ++attempt) {
            const int port = pick(random) * 2;
            if (PairFree(port)) {
                return port;
            }
        }
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        int fdEven = -1;
        int port = BindLoopback(PortKind::Udp, 0, &fdEven);
        if (port < 0) {
            break;
        }
        close(fdEven);
        port &= ~1;
        if (PairFree(port)) {
            return port;
        }
    }
    throw std::runtime_error("no free RTP port pair");
}

} // namespace testsupport
