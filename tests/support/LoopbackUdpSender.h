#pragma once

namespace testsupport {

// A UDP socket that sends each datagram to one port on 127.0.0.1, for send
// callbacks that hand our packets to a peer program.
class LoopbackUdpSender {
  public:
    explicit LoopbackUdpSender(int port);
    ~LoopbackUdpSender();
    LoopbackUdpSender(const LoopbackUdpSender &) = delete;
    LoopbackUdpSender &operator=(const LoopbackUdpSender &) = delete;

    bool Ok() const { return fd_ >= 0; }
    // The bytes sent, or -1.
    int Send(const void *data, int length);

  private:
    int fd_ = -1;
    int port_;
};

} // namespace testsupport
