// A STUN server on loopback that acts out one NAT class towards our client:
// it answers on 127.0.0.1 and, as the "changed" address, on 127.0.0.2, and
// decides per request whether and with which mapping to answer.
#pragma once

#include "platform/stun/StunMessage.h"

#include <atomic>
#include <thread>

enum class FakeNat {
    None,           // mapped = the real source; change requests answered
    Firewall,       // mapped = the real source; change-IP requests dropped
    FullCone,       // public mapping; everything answered
    Restricted,     // public mapping; change-IP dropped, change-port answered
    PortRestricted, // public mapping; change requests dropped
    Symmetric,      // like PortRestricted, but another mapped port per server address
    Silent,         // nothing answered
};

class FakeStunServer {
  public:
    // The public mapping the NAT classes report.
    static constexpr uint32_t kPublicAddress = 0xC6336407; // 198.51.100.7
    static constexpr uint16_t kPublicPort = 40002;
    static constexpr uint16_t kSymmetricOtherPort = 40004;

    explicit FakeStunServer(FakeNat behaviour);
    ~FakeStunServer();
    FakeStunServer(const FakeStunServer &) = delete;
    FakeStunServer &operator=(const FakeStunServer &) = delete;

    StunAddress4 Primary() const { return primary_; }
    // "127.0.0.1:<port>", as a station's STUN server text.
    std::string PrimaryText() const;
    int RequestsSeen() const { return requests_.load(); }

  private:
    void Run();
    void Answer(int fd, bool onAlternate);

    FakeNat behaviour_;
    int primaryFd_ = -1;
    int alternateFd_ = -1;
    StunAddress4 primary_;
    StunAddress4 alternate_;
    std::atomic<bool> stop_{false};
    std::atomic<int> requests_{0};
    std::thread thread_;
};
