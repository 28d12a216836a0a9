// The engine's SIP user agent for N/ACIP calls (protocols 34 and 39): our
// identities and their registrations at digest-protected registrars, the
// User-Agent and stack options, the public address found by a STUN check, the
// one-event status poll, and our SDP offers and answers.
//
// Threads: every call comes from the GUI thread (the engine core, driven by
// the controller's 100 ms connection timer). The SIP stack (SipStack) runs
// its own network thread between Init and ConnectOff; its events reach us
// only through the status poll and the bounded waits of ConnectOff, all on
// the GUI thread. Stack calls are messages to that thread, so no lock is
// taken here.
#pragma once

#include "engine/EngineOptions.h"
#include "engine/SdpNegotiation.h"
#include "engine/SipStack.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

struct initlive;

// Where an identity's registration stands.
enum class SipRegistration {
    None,       // no REGISTER sent
    Pending,    // a REGISTER is out, no final answer yet
    Registered, // the registrar took it
    Refused,    // a final failure the endpoint does not answer again
};

// One identity we register: the station's own, and the extra ones.
struct SipIdentity {
    std::string user;     // also the digest user and authorisation id
    std::string password; // digest password; never traced
    std::string host;     // registrar host (the SIP domain for identity 0)
    int port = 5060;
    bool portGiven = false;
    std::string from;      // "\"display\"<sip:user@host>"
    std::string registrar; // "sip:host" or "sip:host:port"

    nua_handle_s *handle = nullptr; // the stack's registration, once made
    SipRegistration registration = SipRegistration::None;
    bool challengeAnswered = false; // credentials were sent for the current request
};

class NACIP {
  public:
    // The event text handed out by GetStatus holds at most 255 characters.
    static constexpr int kEventTextBytes = 256;
    // Register and unregister ask for this lifetime [s].
    static constexpr int kRegisterExpiresS = 1800;

    explicit NACIP(initlive *config);
    ~NACIP();
    NACIP(const NACIP &) = delete;
    NACIP &operator=(const NACIP &) = delete;

    void setOption(LibOption option, int value);

    // Starts the stack when it is not running: 0, or -1.
    int Init();
    // Starts the stack and registers every identity (or refreshes identity
    // 0's registration): 0, or -1. Without a user nothing is registered.
    int Register();
    // Sends the first REGISTER of every identity: 0, or -1.
    int intRegister();
    // The one-time NAT check for the address family (2 or 30).
    void CheckIP(int family);
    // Re-reads the called user after a profile change: 0, or -1 without a
    // station address.
    int reInit();

    // One poll: -1 when the stack is not running, else
    // (SIP status << 16) | (event & 0xFFFF) with -1 in either half for none.
    // *remoteParty points at the far party's text (valid until the next
    // call); eventText, when given, receives the event's text (it holds
    // kEventTextBytes).
    int GetStatus(const char **remoteParty, char *eventText);
    // Handles at most one event of the stack; its number, or -1.
    int TestEvent();
    // Ends registrations and the stack: unregisters every identity, waits at
    // most 60 x 50 ms for the answers, then stops the stack. 0.
    int ConnectOff();

    static bool isipv4addr(const char *text);

    // SDP (see SdpNegotiation).
    std::string GetSDP(bool withJitterLines);
    void GetAudioSDP(std::string *text, int rate, int encoderType, int bitrate, int channels);
    int GetSuitableMedia() { return sdp_.GetSuitableMedia(); }
    void FillNetInputWithCodec() { sdp_.FillNetInputWithCodec(); }
    void FillInitWithCodec() { sdp_.FillInitWithCodec(); }
    bool ReadRemoteOffer(const SdpSessionDescription &sdp);
    bool ReadRemoteAnswer(const SdpSessionDescription &sdp);
    SdpNegotiation &Sdp() { return sdp_; }

    // The o= session id; the processor clock unless a test sets another.
    void SetSessionIdClock(std::function<unsigned long()> clock) {
        sessionIdClock_ = std::move(clock);
    }

    // What the endpoint made of its configuration.
    bool Running() const { return running_; }
    int IdentityCount() const { return static_cast<int>(identities_.size()); }
    const SipIdentity &Identity(int i) const { return identities_.at(size_t(i)); }
    const std::string &UserAgent() const { return userAgent_; }
    const std::string &CalledHost() const { return calledHost_; }
    const std::string &CalledUser() const { return calledUser_; }
    const std::string &CalledUri() const { return calledUri_; }
    const std::string &CallFrom() const { return callFrom_; }
    const std::string &SipDomain() const { return sipDomain_; }
    const std::string &StunServer() const { return stunServer_; }
    const std::string &LocalAddress() const { return localAddress_; }
    const std::string &DisplayName() const { return displayName_; }
    int SipPort() const { return sipPort_; }
    bool PortGiven() const { return portGiven_; }
    int AddressFamily() const { return addressFamily_; }
    int RegistrationState() const { return registrationState_; }
    int PublicRtpPort() const { return publicRtpPort_; }
    int BoundSipPort() const { return stack_.BoundPort(); }

  private:
    enum class Transport { Udp, Tcp, Tls, Dtls };

    void BuildIdentityTexts();
    SipStackSettings StackSettings() const;
    std::string WithTransport(const std::string &uri) const;
    void HandleRegistrationEvent(const SipStackEvent &event);
    // Sends credentials for a 401/407 unless this request had them already
    // and the challenge is not stale. True when it did.
    bool AnswerChallenge(const SipStackEvent &event);
    SipIdentity *IdentityOf(const nua_handle_s *handle);
    void SendOutSubscriptionRequests();
    void StopStack();

    initlive *config_;
    std::vector<SipIdentity> identities_;
    int sipPort_ = 5060;
    bool portGiven_ = false;
    std::string userAgent_;
    std::string calledHost_;
    std::string sipDomain_;
    std::string stunServer_;
    std::string calledUser_;
    std::string callFrom_;
    std::string calledUri_;
    std::string localAddress_;
    std::string configuredAddress_;
    int publicRtpPort_ = 5004;
    bool natChecked_ = false;
    int addressFamily_ = 2;
    int registrationState_ = 0; // 0 none, 1 registering, 2 registered
    std::string displayName_;   // quoted, or empty
    bool running_ = false;
    bool hasStation_ = false;

    // Options.
    Transport transport_ = Transport::Udp;
    bool ipv6_ = false;
    bool fromDomain_ = false;
    int directionMode_ = 2;
    int dscp_ = 0;
    bool dnsSrv_ = false;
    int sessionTimerS_ = 0;
    bool dnsCache_ = true; // accepted; the stack has no cache switch
    bool acceptReinvite_ = true;
    bool clearMode_ = false;

    // Call state.
    int callId_ = -1;
    int dialogId_ = -1;
    int transactionId_ = -1;
    bool inCall_ = false;
    std::string remoteParty_;

    // The last event of the poll.
    int lastStatus_ = -1;
    std::string lastEventText_;

    SdpNegotiation sdp_;
    std::function<unsigned long()> sessionIdClock_;
    SipStack stack_;
};
