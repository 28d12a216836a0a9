#include "controller/UdpSocket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <net/if.h>
#include <netinet/in.h>
#include <unistd.h>

namespace {

constexpr int kHighestPort = 65535;

int ScopeIndex(const QHostAddress &host) {
    const QString scope = host.scopeId();
    if (scope.isEmpty()) {
        return 0;
    }
    bool numeric = false;
    const int index = scope.toInt(&numeric);
    if (numeric) {
        return index;
    }
    return static_cast<int>(if_nametoindex(scope.toLatin1().constData()));
}

} // namespace

UdpEndpoint UdpEndpoint::From(const QHostAddress &host, int port) {
    UdpEndpoint e;
    if (port < 0 || port > kHighestPort) {
        return e;
    }
    if (host.protocol() == QAbstractSocket::IPv4Protocol) {
        auto *v4 = reinterpret_cast<sockaddr_in *>(&e.address);
        v4->sin_family = AF_INET;
        v4->sin_port = htons(static_cast<uint16_t>(port));
        v4->sin_addr.s_addr = htonl(host.toIPv4Address());
        e.length = sizeof(sockaddr_in);
    } else if (host.protocol() == QAbstractSocket::IPv6Protocol) {
        auto *v6 = reinterpret_cast<sockaddr_in6 *>(&e.address);
        v6->sin6_family = AF_INET6;
        v6->sin6_port = htons(static_cast<uint16_t>(port));
        const Q_IPV6ADDR bytes = host.toIPv6Address();
        std::memcpy(&v6->sin6_addr, bytes.c, sizeof(v6->sin6_addr));
        v6->sin6_scope_id = static_cast<uint32_t>(ScopeIndex(host));
        e.length = sizeof(sockaddr_in6);
    }
    return e;
}

QHostAddress UdpEndpoint::Host() const {
    if (length == 0) {
        return QHostAddress();
    }
    return QHostAddress(reinterpret_cast<const sockaddr *>(&address));
}

int UdpEndpoint::Port() const {
    if (address.ss_family == AF_INET) {
        return ntohs(reinterpret_cast<const sockaddr_in *>(&address)->sin_port);
    }
    if (address.ss_family == AF_INET6) {
        return ntohs(reinterpret_cast<const sockaddr_in6 *>(&address)->sin6_port);
    }
    return 0;
}

bool UdpEndpoint::operator==(const UdpEndpoint &other) const {
    if (address.ss_family != other.address.ss_family) {
        return false;
    }
    if (address.ss_family == AF_INET) {
        const auto *a = reinterpret_cast<const sockaddr_in *>(&address);
        const auto *b = reinterpret_cast<const sockaddr_in *>(&other.address);
        return a->sin_port == b->sin_port && a->sin_addr.s_addr == b->sin_addr.s_addr;
    }
    if (address.ss_family == AF_INET6) {
        const auto *a = reinterpret_cast<const sockaddr_in6 *>(&address);
        const auto *b = reinterpret_cast<const sockaddr_in6 *>(&other.address);
        return a->sin6_port == b->sin6_port && a->sin6_scope_id == b->sin6_scope_id &&
               std::memcmp(&a->sin6_addr, &b->sin6_addr, sizeof(a->sin6_addr)) == 0;
    }
    return length == 0 && other.length == 0;
}

UdpSocket::~UdpSocket() { Close(); }

bool UdpSocket::Bind(const QHostAddress &address, int port, BindMode mode) {
    Close();
    bindError_ = 0;
    const UdpEndpoint local = UdpEndpoint::From(address, port);
    if (!local.IsValid()) {
        bindError_ = EINVAL;
        return false;
    }
    const int family = local.Family();
    const int fd = socket(family, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        bindError_ = errno;
        return false;
    }
    const int one = 1;
    if (family == AF_INET6) {
        setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &one, sizeof one);
    }
    if (mode == BindMode::Shared) {
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    }
    if (bind(fd, reinterpret_cast<const sockaddr *>(&local.address), local.length) != 0) {
        bindError_ = errno;
        close(fd);
        return false;
    }
    sockaddr_storage bound{};
    socklen_t length = sizeof bound;
    getsockname(fd, reinterpret_cast<sockaddr *>(&bound), &length);
    UdpEndpoint boundEndpoint;
    boundEndpoint.address = bound;
    boundEndpoint.length = length;
    fd_ = fd;
    family_ = family;
    localPort_ = boundEndpoint.Port();
    return true;
}

void UdpSocket::Close() {
    if (fd_ >= 0) {
        close(fd_);
    }
    fd_ = -1;
    family_ = 0;
    localPort_ = 0;
}

void UdpSocket::SetTrafficClass(int tos) {
    if (fd_ < 0) {
        return;
    }
    // The byte the header carries; the kernel keeps only that much of IP_TOS.
    const int value = tos & 0xFF;
    setsockopt(fd_, IPPROTO_IP, IP_TOS, &value, sizeof value);
    if (family_ == AF_INET6) {
        setsockopt(fd_, IPPROTO_IPV6, IPV6_TCLASS, &value, sizeof value);
    }
}

void UdpSocket::SetSendBufferBytes(int bytes) {
    if (fd_ >= 0) {
        setsockopt(fd_, SOL_SOCKET, SO_SNDBUF, &bytes, sizeof bytes);
    }
}

bool UdpSocket::JoinGroup(const QHostAddress &group, int interfaceIndex) {
    if (fd_ < 0) {
        return false;
    }
    if (family_ == AF_INET && group.protocol() == QAbstractSocket::IPv4Protocol) {
        ip_mreqn request{};
        request.imr_multiaddr.s_addr = htonl(group.toIPv4Address());
        request.imr_ifindex = interfaceIndex;
        return setsockopt(fd_, IPPROTO_IP, IP_ADD_MEMBERSHIP, &request, sizeof request) == 0;
    }
    if (family_ == AF_INET6 && group.protocol() == QAbstractSocket::IPv6Protocol) {
        ipv6_mreq request{};
        const Q_IPV6ADDR bytes = group.toIPv6Address();
        std::memcpy(&request.ipv6mr_multiaddr, bytes.c, sizeof(request.ipv6mr_multiaddr));
        request.ipv6mr_interface = static_cast<unsigned>(interfaceIndex);
        return setsockopt(fd_, IPPROTO_IPV6, IPV6_JOIN_GROUP, &request, sizeof request) == 0;
    }
    return false;
}

void UdpSocket::LeaveGroup(const QHostAddress &group, int interfaceIndex) {
    if (fd_ < 0) {
        return;
    }
    if (family_ == AF_INET && group.protocol() == QAbstractSocket::IPv4Protocol) {
        ip_mreqn request{};
        request.imr_multiaddr.s_addr = htonl(group.toIPv4Address());
        request.imr_ifindex = interfaceIndex;
        setsockopt(fd_, IPPROTO_IP, IP_DROP_MEMBERSHIP, &request, sizeof request);
    } else if (family_ == AF_INET6 && group.protocol() == QAbstractSocket::IPv6Protocol) {
        ipv6_mreq request{};
        const Q_IPV6ADDR bytes = group.toIPv6Address();
        std::memcpy(&request.ipv6mr_multiaddr, bytes.c, sizeof(request.ipv6mr_multiaddr));
        request.ipv6mr_interface = static_cast<unsigned>(interfaceIndex);
        setsockopt(fd_, IPPROTO_IPV6, IPV6_LEAVE_GROUP, &request, sizeof request);
    }
}

int UdpSocket::SendTo(const unsigned char *data, int length, const UdpEndpoint &to) {
    if (fd_ < 0 || length < 0) {
        return -1;
    }
    const ssize_t sent = sendto(fd_, data, static_cast<size_t>(length), MSG_DONTWAIT | MSG_NOSIGNAL,
                                reinterpret_cast<const sockaddr *>(&to.address), to.length);
    if (sent < 0) {
        const int error = errno;
        // A full send buffer only loses this datagram; it is no fault.
        if (error != EAGAIN && error != EWOULDBLOCK && onError) {
            onError(error);
        }
        return -1;
    }
    return static_cast<int>(sent);
}

int UdpSocket::Read(unsigned char *buffer, int capacity, UdpEndpoint *from) {
    if (fd_ < 0) {
        return kNothingPending;
    }
    UdpEndpoint sender;
    socklen_t length = sizeof sender.address;
    // MSG_TRUNC makes the call return the datagram's real size, so one that
    // did not fit is seen and dropped instead of handed on cut.
    const ssize_t got =
        recvfrom(fd_, buffer, static_cast<size_t>(capacity), MSG_DONTWAIT | MSG_TRUNC,
                 reinterpret_cast<sockaddr *>(&sender.address), &length);
    if (got < 0) {
        const int error = errno;
        if (error == EAGAIN || error == EWOULDBLOCK) {
            return kNothingPending;
        }
        if (onError) {
            onError(error);
        }
        return kReadError;
    }
    sender.length = length;
    if (from != nullptr) {
        *from = sender;
    }
    if (got > capacity) {
        return kTooLarge;
    }
    return static_cast<int>(got);
}
