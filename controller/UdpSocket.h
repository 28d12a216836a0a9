// A UDP socket of our own over the POSIX calls, for the media of a
// connection. QUdpSocket belongs to the thread that made it; ours is used
// from the GUI thread (bind, close), the receive thread (read), the audio
// input and encoder threads (send) and the video thread (send), always under
// the controller's receive lock.
//
// The socket is non-blocking: a read with nothing pending returns at once.
// IPv6 sockets are IPv6 only, so an IPv4 socket on the same port can sit
// beside one.
#pragma once

#include <QHostAddress>

#include <functional>
#include <memory>
#include <sys/socket.h>

// A socket address ready for sendto, made once so that the send path does
// no conversion per datagram.
struct UdpEndpoint {
    sockaddr_storage address{};
    socklen_t length = 0; // 0: no address

    // The null address and IPv4-mapped forms give an empty endpoint.
    static UdpEndpoint From(const QHostAddress &host, int port);
    bool IsValid() const { return length != 0; }
    int Family() const { return address.ss_family; }
    QHostAddress Host() const;
    int Port() const;
    // Same family, address and port (the IPv6 scope included).
    bool operator==(const UdpEndpoint &other) const;
    bool operator!=(const UdpEndpoint &other) const { return !(*this == other); }
};

class UdpSocket {
  public:
    enum class BindMode {
        Exclusive, // a port in use is refused (no SO_REUSEADDR)
        Shared,    // SO_REUSEADDR: several sockets may bind the port (multicast)
    };
    // What a read found.
    enum : int {
        kNothingPending = -1,
        kTooLarge = -2, // the datagram did not fit the buffer and is gone
        kReadError = -3,
    };

    UdpSocket() = default;
    ~UdpSocket();
    UdpSocket(const UdpSocket &) = delete;
    UdpSocket &operator=(const UdpSocket &) = delete;

    // A socket of the address's family bound to address:port (port 0: any
    // free port). False when the bind fails; the socket is then closed and
    // BindError() tells why (errno; EINVAL for an unusable address).
    bool Bind(const QHostAddress &address, int port, BindMode mode);
    int BindError() const { return bindError_; }
    void Close();
    bool IsOpen() const { return fd_ >= 0; }
    int Descriptor() const { return fd_; }
    int Family() const { return family_; }
    int LocalPort() const { return localPort_; }

    // The DSCP byte for every datagram sent: IP_TOS, and on IPv6 sockets
    // also IPV6_TCLASS (Linux marks IPv6 datagrams only through the latter).
    void SetTrafficClass(int tos);
    void SetSendBufferBytes(int bytes);
    // Joins or leaves a multicast group on an interface (0: the system's
    // choice). False when the system refuses.
    bool JoinGroup(const QHostAddress &group, int interfaceIndex);
    void LeaveGroup(const QHostAddress &group, int interfaceIndex);

    // One datagram to `to`; the bytes sent or -1. Never blocks, never
    // allocates.
    int SendTo(const unsigned char *data, int length, const UdpEndpoint &to);
    // Reads the next pending datagram into buffer: its length, or one of
    // kNothingPending, kTooLarge, kReadError. `from` gets the sender.
    int Read(unsigned char *buffer, int capacity, UdpEndpoint *from);

    // Told about read and send errors other than "nothing pending" (errno),
    // on the thread that met them.
    std::function<void(int error)> onError;

  private:
    int fd_ = -1;
    int family_ = 0;
    int localPort_ = 0;
    int bindError_ = 0;
};
