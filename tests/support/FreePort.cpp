#include "tests/support/FreePort.h"

#include <arpa/inet.h>
#include <netinet/in.h>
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
    for (int attempt = 0; attempt < 100; ++attempt) {
        int fdEven = -1;
        int port = BindLoopback(PortKind::Udp, 0, &fdEven);
        if (port < 0) {
            break;
        }
        close(fdEven);
        port &= ~1;
        int a = -1;
        int b = -1;
        if (BindLoopback(PortKind::Udp, port, &a) == port) {
            if (BindLoopback(PortKind::Udp, port + 1, &b) == port + 1) {
                close(a);
                close(b);
                return port;
            }
            close(a);
        }
    }
    throw std::runtime_error("no free RTP port pair");
}

} // namespace testsupport
