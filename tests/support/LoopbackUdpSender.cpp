#include "tests/support/LoopbackUdpSender.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testsupport {

LoopbackUdpSender::LoopbackUdpSender(int port) : fd_(socket(AF_INET, SOCK_DGRAM, 0)), port_(port) {}

LoopbackUdpSender::~LoopbackUdpSender() {
    if (fd_ >= 0) {
        close(fd_);
    }
}

int LoopbackUdpSender::Send(const void *data, int length) {
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    to.sin_port = htons(static_cast<uint16_t>(port_));
    return static_cast<int>(sendto(fd_, data, static_cast<size_t>(length), 0,
                                   reinterpret_cast<const sockaddr *>(&to), sizeof to));
}

} // namespace testsupport
