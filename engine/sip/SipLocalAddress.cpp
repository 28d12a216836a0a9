/*
 * Lets the kernel's routing choose the address: a name is resolved, a datagram socket connected
 * and its own end read back as numeric text, and a failure at any step gives an empty string that
 * moves the caller to its next fallback.
 */
#include "engine/sip/SipLocalAddress.h"

#include "engine/sip/SipAddressing.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Documentation addresses: routed like any public address, never reached
// (connecting a datagram socket sends nothing).
constexpr const char *kProbeIPv4 = "192.0.2.1";
constexpr const char *kProbeIPv6 = "2001:db8::1";

// The local address a datagram socket connected to host gets, or empty.
std::string SourceTowards(int af, const std::string &host) {
    if (host.empty()) {
        return "";
    }
    addrinfo hints{};
    // Limits the answers to af, so the first one fits the socket and the sockaddr casts below.
    hints.ai_family = af;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo *found = nullptr;
    if (getaddrinfo(host.c_str(), "5060", &hints, &found) != 0 || found == nullptr) {
        return "";
    }
    std::string result;
    const int fd = socket(af, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd >= 0 && connect(fd, found->ai_addr, found->ai_addrlen) == 0) {
        sockaddr_storage me{};
        socklen_t len = sizeof me;
        char text[INET6_ADDRSTRLEN] = "";
        if (getsockname(fd, reinterpret_cast<sockaddr *>(&me), &len) == 0) {
            const void *a =
                af == AF_INET
                    ? static_cast<const void *>(&reinterpret_cast<sockaddr_in *>(&me)->sin_addr)
                    : static_cast<const void *>(&reinterpret_cast<sockaddr_in6 *>(&me)->sin6_addr);
            if (inet_ntop(af, a, text, sizeof text) != nullptr) {
                result = text;
            }
        }
    }
    // Outside the success branch, so a socket whose connect failed is closed too.
    if (fd >= 0) {
        close(fd);
    }
    freeaddrinfo(found);
    return result;
}

} // namespace

std::string GuessSipLocalAddress(int family, const std::string &towardsHost) {
    // Any value but kSipFamilyIPv6 counts as IPv4.
    const int af = family == kSipFamilyIPv6 ? AF_INET6 : AF_INET;
    std::string a = SourceTowards(af, towardsHost);
    if (a.empty()) {
        a = SourceTowards(af, af == AF_INET ? kProbeIPv4 : kProbeIPv6);
    }
    if (a.empty()) {
        a = af == AF_INET ? "127.0.0.1" : "::1";
    }
    return a;
}
