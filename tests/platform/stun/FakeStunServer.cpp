#include "tests/platform/stun/FakeStunServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int BindUdp(uint32_t address, StunAddress4 *bound) {
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(address);
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0) {
        throw std::runtime_error("fake STUN server cannot bind");
    }
    socklen_t len = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr *>(&a), &len);
    bound->addr = address;
    bound->port = ntohs(a.sin_port);
    return fd;
}

} // namespace

FakeStunServer::FakeStunServer(FakeNat behaviour) : behaviour_(behaviour) {
    primaryFd_ = BindUdp(0x7F000001, &primary_);
    alternateFd_ = BindUdp(0x7F000002, &alternate_);
    thread_ = std::thread([this] { Run(); });
}

FakeStunServer::~FakeStunServer() {
    stop_ = true;
    thread_.join();
    close(primaryFd_);
    close(alternateFd_);
}

std::string FakeStunServer::PrimaryText() const {
    return "127.0.0.1:" + std::to_string(primary_.port);
}

void FakeStunServer::Run() {
    while (!stop_) {
        pollfd fds[2] = {{primaryFd_, POLLIN, 0}, {alternateFd_, POLLIN, 0}};
        if (poll(fds, 2, 20) <= 0) {
            continue;
        }
        if (fds[0].revents & POLLIN) {
            Answer(primaryFd_, false);
        }
        if (fds[1].revents & POLLIN) {
            Answer(alternateFd_, true);
        }
    }
}

void FakeStunServer::Answer(int fd, bool onAlternate) {
    uint8_t buffer[kStunMaxMessageBytes];
    sockaddr_in from{};
    socklen_t fromLength = sizeof from;
    const ssize_t n =
        recvfrom(fd, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr *>(&from), &fromLength);
    StunMessage request;
    std::string error;
    if (n <= 0 || !StunParseMessage(buffer, size_t(n), &request, &error) ||
        request.type != StunBindingRequest) {
        return;
    }
    ++requests_;
    const bool changeIp = request.changeRequest & kStunChangeIp;
    const bool changePort = request.changeRequest & kStunChangePort;
    StunAddress4 source;
    source.addr = ntohl(from.sin_addr.s_addr);
    source.port = ntohs(from.sin_port);
    StunAddress4 mapped{kPublicAddress, kPublicPort};
    switch (behaviour_) {
    case FakeNat::Silent:
        return;
    case FakeNat::None:
        mapped = source;
        break;
    case FakeNat::Firewall:
        mapped = source;
        if (changeIp) {
            return;
        }
        break;
    case FakeNat::FullCone:
        break;
    case FakeNat::Restricted:
        if (changeIp) {
            return;
        }
        break;
    case FakeNat::PortRestricted:
        if (changeIp || changePort) {
            return;
        }
        break;
    case FakeNat::Symmetric:
        if (changeIp || changePort) {
            return;
        }
        if (onAlternate) {
            mapped.port = kSymmetricOtherPort;
        }
        break;
    }
    const StunAddress4 self = onAlternate ? alternate_ : primary_;
    uint8_t answer[kStunMaxMessageBytes];
    const int length =
        StunBuildBindingResponse(request.transactionId, mapped, self, alternate_, answer);
    // A real server answers change requests from its other address or port;
    // our client does not look at the source, so one socket serves.
    sendto(fd, answer, size_t(length), 0, reinterpret_cast<sockaddr *>(&from), fromLength);
}
