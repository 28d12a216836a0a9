#include "tests/support/FreePort.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <stdexcept>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace testsupport {
namespace {

// Binds to the port (0 = any) and returns the bound port, or -1.
int BindLoopback(int type, int port, int *fdOut) {
    int fd = socket(AF_INET, type, 0);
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
    socklen_t len = sizeof addr;
    getsockname(fd, reinterpret_cast<sockaddr *>(&addr), &len);
    *fdOut = fd;
    return ntohs(addr.sin_port);
}

} // namespace

int FreeLoopbackPort(PortKind kind) {
    int fd = -1;
    int port = BindLoopback(kind == PortKind::Udp ? SOCK_DGRAM : SOCK_STREAM, 0, &fd);
    if (port < 0) {
        throw std::runtime_error("no free loopback port");
    }
    close(fd);
    return port;
}

int FreeRtpPortPair() {
    for (int attempt = 0; attempt < 100; ++attempt) {
        int fdEven = -1;
        int port = BindLoopback(SOCK_DGRAM, 0, &fdEven);
        if (port < 0) {
            break;
        }
        close(fdEven);
        port &= ~1;
        int a = -1;
        int b = -1;
        if (BindLoopback(SOCK_DGRAM, port, &a) == port) {
            if (BindLoopback(SOCK_DGRAM, port + 1, &b) == port + 1) {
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
