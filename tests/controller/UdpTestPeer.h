// The far end of the controller's sockets in tests: a plain UDP socket on
// loopback (or any address) that sends datagrams and reads them back with
// their sender and the DSCP byte they carried.
//
// Threads: one test thread.
#pragma once

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace testsupport {

struct ReceivedDatagram {
    std::vector<uint8_t> bytes;
    std::string fromAddress;
    int fromPort = 0;
    int tos = -1; // DSCP byte from IP_TOS or IPV6_TCLASS; -1 when none came
};

// Owns one socket whose family is fixed by the address given to the constructor, so SendTo() needs
// destinations of that same family. When binding fails, Ok() is false and no descriptor is held;
// check it before using the peer.
class UdpTestPeer {
  public:
    // Binds address ("127.0.0.1", "::1", "0.0.0.0", ...) at port (0: any).
    UdpTestPeer(const std::string &address, int port) {
        family_ = address.find(':') != std::string::npos ? AF_INET6 : AF_INET;
        fd_ = socket(family_, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        const int one = 1;
        if (family_ == AF_INET6) {
            // Keeps a socket bound to "::" from also taking IPv4 traffic on its port.
            setsockopt(fd_, IPPROTO_IPV6, IPV6_V6ONLY, &one, sizeof one);
            // The kernel attaches the traffic class to received datagrams only on request; without
            // this option, or IP_RECVTOS for IPv4, tos would stay -1.
            setsockopt(fd_, IPPROTO_IPV6, IPV6_RECVTCLASS, &one, sizeof one);
        } else {
            setsockopt(fd_, IPPROTO_IP, IP_RECVTOS, &one, sizeof one);
        }
        sockaddr_storage local = Address(address, port);
        if (bind(fd_, reinterpret_cast<sockaddr *>(&local), Length()) != 0) {
            close(fd_);
            // Marks the peer as unusable and keeps the destructor from closing the descriptor a
            // second time.
            fd_ = -1;
            return;
        }
        socklen_t length = sizeof local;
        // Reads the bound address back, because with port 0 the kernel picks the port.
        getsockname(fd_, reinterpret_cast<sockaddr *>(&local), &length);
        port_ = PortOf(local);
    }
    ~UdpTestPeer() {
        if (fd_ >= 0) {
            close(fd_);
        }
    }
    UdpTestPeer(const UdpTestPeer &) = delete;
    UdpTestPeer &operator=(const UdpTestPeer &) = delete;

    bool Ok() const { return fd_ >= 0; }
    int Port() const { return port_; }

    // True means the whole datagram was handed to the kernel, not that it arrived.
    bool SendTo(const std::string &address, int port, const std::vector<uint8_t> &bytes) {
        const sockaddr_storage to = Address(address, port);
        return sendto(fd_, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr *>(&to),
                      Length()) == static_cast<ssize_t>(bytes.size());
    }

    // The next datagram, or false after the timeout.
    bool Receive(ReceivedDatagram *out, std::chrono::milliseconds timeout) {
        pollfd p{fd_, POLLIN, 0};
        // Anything but 1 is a timeout (0) or an error (-1). poll() ignores a negative descriptor,
        // so an unbound peer waits out the timeout and returns false.
        if (poll(&p, 1, static_cast<int>(timeout.count())) != 1) {
            return false;
        }
        // Larger than the biggest UDP payload (65507 bytes over IPv4), so no datagram is cut off.
        uint8_t buffer[65536];
        sockaddr_storage from{};
        char control[256];
        iovec io{buffer, sizeof buffer};
        // Built anew for each call, because recvmsg() overwrites the name and control lengths with
        // what it received.
        msghdr message{};
        message.msg_name = &from;
        message.msg_namelen = sizeof from;
        message.msg_iov = &io;
        message.msg_iovlen = 1;
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        const ssize_t got = recvmsg(fd_, &message, 0);
        if (got < 0) {
            return false;
        }
        // An empty datagram gives got = 0: bytes becomes empty and the call still returns true.
        out->bytes.assign(buffer, buffer + got);
        out->fromPort = PortOf(from);
        char text[INET6_ADDRSTRLEN] = {};
        if (from.ss_family == AF_INET) {
            inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in *>(&from)->sin_addr, text,
                      sizeof text);
        } else {
            inet_ntop(AF_INET6, &reinterpret_cast<sockaddr_in6 *>(&from)->sin6_addr, text,
                      sizeof text);
        }
        out->fromAddress = text;
        // Reset because callers such as Drain() reuse one record; otherwise the value of an
        // earlier datagram could remain.
        out->tos = -1;
        for (cmsghdr *c = CMSG_FIRSTHDR(&message); c != nullptr; c = CMSG_NXTHDR(&message, c)) {
            if ((c->cmsg_level == IPPROTO_IP && c->cmsg_type == IP_TOS) ||
                (c->cmsg_level == IPPROTO_IPV6 && c->cmsg_type == IPV6_TCLASS)) {
                // Linux delivers IP_TOS as a single byte but IPV6_TCLASS as an int, so the length
                // of the control message decides how to read it.
                out->tos =
                    c->cmsg_len >= CMSG_LEN(sizeof(int)) ? ReadInt(CMSG_DATA(c)) : *CMSG_DATA(c);
            }
        }
        return true;
    }

    // Every datagram that arrives within the quiet time after the last one.
    std::vector<ReceivedDatagram> Drain(std::chrono::milliseconds quiet) {
        std::vector<ReceivedDatagram> all;
        ReceivedDatagram d;
        // The wait restarts with each datagram: with a quiet time of 50 ms, arrivals at 0, 40 and
        // 80 ms are all collected and the call returns at about 130 ms.
        while (Receive(&d, quiet)) {
            all.push_back(d);
        }
        return all;
    }

  private:
    static int ReadInt(const unsigned char *data) {
        int v = 0;
        // Copied rather than dereferenced, since control data need not be aligned for an int.
        std::memcpy(&v, data, sizeof v);
        return v;
    }
    sockaddr_storage Address(const std::string &address, int port) const {
        sockaddr_storage s{};
        if (family_ == AF_INET6) {
            auto *v6 = reinterpret_cast<sockaddr_in6 *>(&s);
            v6->sin6_family = AF_INET6;
            v6->sin6_port = htons(static_cast<uint16_t>(port));
            inet_pton(AF_INET6, address.c_str(), &v6->sin6_addr);
        } else {
            auto *v4 = reinterpret_cast<sockaddr_in *>(&s);
            v4->sin_family = AF_INET;
            v4->sin_port = htons(static_cast<uint16_t>(port));
            inet_pton(AF_INET, address.c_str(), &v4->sin_addr);
        }
        return s;
    }
    // The exact size for the family; bind() and sendto() get this instead of the size of the
    // larger sockaddr_storage.
    socklen_t Length() const {
        return family_ == AF_INET6 ? sizeof(sockaddr_in6) : sizeof(sockaddr_in);
    }
    // Goes by the family stored in the address itself and returns the port in host byte order.
    static int PortOf(const sockaddr_storage &s) {
        return s.ss_family == AF_INET6
                   ? ntohs(reinterpret_cast<const sockaddr_in6 *>(&s)->sin6_port)
                   : ntohs(reinterpret_cast<const sockaddr_in *>(&s)->sin_port);
    }

    int fd_ = -1;
    int family_ = AF_INET;
    int port_ = 0;
};

// An RTP-looking datagram of `bytes` bytes: version 2, the given SSRC and
// sequence number, payload type 8.
inline std::vector<uint8_t> RtpDatagram(int bytes, uint32_t ssrc, uint16_t sequence) {
    // bytes must be at least 12, since the header below fills indices 0 to 11; the rest stays 0x55
    // as payload.
    std::vector<uint8_t> d(static_cast<size_t>(bytes), 0x55);
    // Version 2 sits in the top two bits; padding, extension and CSRC count are zero.
    d[0] = 0x80;
    d[1] = 8;
    // Network byte order: sequence 0x1234 becomes 0x12, 0x34.
    d[2] = static_cast<uint8_t>(sequence >> 8);
    d[3] = static_cast<uint8_t>(sequence);
    // Bytes 4 to 7, the timestamp, are zero. Bytes 8 to 11 take the SSRC from its highest byte
    // (shift 24) to its lowest (shift 0).
    for (int i = 0; i < 4; ++i) {
        d[4 + i] = 0;
        d[8 + i] = static_cast<uint8_t>(ssrc >> (24 - 8 * i));
    }
    return d;
}

} // namespace testsupport
