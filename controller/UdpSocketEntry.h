// One bound socket of a connection and the targets it writes every
// outgoing datagram to. The controller's lists of entries are guarded by its
// receive lock: the GUI thread builds and clears them, the receive thread and
// the send paths walk them in place.
#pragma once

#include "controller/UdpSocket.h"

#include <QHostAddress>

#include <memory>
#include <vector>

struct UDPDestination {
    QHostAddress address; // unicast far end or the multicast group
    int port = 0;
    UdpEndpoint endpoint; // the same, ready for sendto

    UDPDestination() = default;
    UDPDestination(const QHostAddress &a, int p)
        : address(a), port(p), endpoint(UdpEndpoint::From(a, p)) {}
};

struct UDPSocketEntry {
    // An entry has at most one destination of its own (stream cloning gives
    // each interface its own entry); the room is made when the entry is, so
    // the receive thread can learn a listening connection's far end without
    // allocating.
    static constexpr size_t kDestinationSlots = 1;

    std::unique_ptr<UdpSocket> socket;
    std::vector<UDPDestination> destinations;

    explicit UDPSocketEntry(std::unique_ptr<UdpSocket> s) : socket(std::move(s)) {
        destinations.reserve(kDestinationSlots);
    }
};
