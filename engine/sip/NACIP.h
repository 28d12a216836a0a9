// The engine's SIP user agent for N/ACIP calls (protocols 34 and 39): our
// identities and their registrations at digest-protected registrars, the
// User-Agent and stack options, the public address found by a STUN check,
// calls out and in with their SDP offers and answers, the one-event status
// poll, and the presence subscriptions to the watched stations.
//
// Threads: every call comes from the GUI thread (the engine core, driven by
// the controller's 100 ms connection timer). The SIP stack (SipStack) runs
// its own network thread between Init and ConnectOff; its events reach us
// only through the status poll and the bounded waits of CallOff and
// ConnectOff, all on the GUI thread. Stack calls are messages to that
// thread, so no lock is taken here.
#pragma once

#include "engine/base/EngineOptions.h"
#include "engine/sip/Presence.h"
#include "engine/sip/SdpNegotiation.h"
#include "engine/sip/SipStack.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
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

class NACIP : private PresenceActions {
  public:
    // The event text handed out by GetStatus holds at most 255 characters.
    static constexpr int kEventTextBytes = 256;
    // Register and unregister ask for this lifetime [s].
    static constexpr int kRegisterExpiresS = 1800;
    // The far party's name and the far RTP address are texts of at most 255
    // characters (what the controller's fields hold).
    static constexpr int kPartyTextBytes = 256;
    // Our SUBSCRIBEs ask for this lifetime [s]; the stack refreshes them.
    static constexpr int kSubscriptionExpiresS = 300;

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
    // After a profile change: with the stack running, re-reads the called
    // user (registration and call stay); otherwise takes the new station
    // whole (addresses, identities, STUN server). 0, or -1 without a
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
    // Ends everything: our active subscriptions, the call (BYE, CANCEL or a
    // decline), then the registrations (after the BYE's answer when one went
    // out); waits at most 60 x 50 ms for the answers, then stops the stack. 0.
    int ConnectOff();

    // Calls (see NACIPCalls.cpp).
    // Starts the stack; then calls when identity 0 has sent its REGISTER or
    // has no user, otherwise registers (the controller calls after the
    // registration event). 0, or -1.
    int Connect();
    // Sends the INVITE with our offer to the called URI: 0, or -1.
    int Invite();
    // Answers the ringing call with 200 and our answer; *address receives the
    // far RTP address (valid while the endpoint lives). The far RTP port, or
    // -1 when no call rings.
    int TakeCall(const char **address);
    // Sends the 200 of the ringing call: 0, or -1 when none rings.
    int SendCallAnswer200Ok();
    // Answers the ringing call with 603: 0, or -1 when none rings.
    int CallDecline();
    // Hangs up: BYE for a call that is up, CANCEL for our unanswered INVITE,
    // 603 for a ringing one; waits at most 40 x 50 ms for the BYE's or
    // CANCEL's answer.
    void CallOff();

    // The jitter setting the far end's offer asked of this call (the
    // configuration's `jitter` layout), or -1 when it asked for none.
    int64_t CallJitter() const { return sdp_.CallJitter(); }
    const char *FarAddress() const { return farAddress_; }
    int FarPort() const { return farRtpPort_; }
    bool InCall() const { return inCall_; }
    int CallId() const { return callId_; }
    int DialogId() const { return dialogId_; }
    int TransactionId() const { return transactionId_; }
    const std::string &RemoteParty() const { return remoteParty_; }
    // The last SDP we sent (offer or answer).
    const std::string &LastSdp() const { return sdpText_; }

    // Presence (see NACIPPresence.cpp).
    // Replaces the watched addresses by a copy of the null-terminated list
    // and rebuilds their records.
    void SetSubscriptionNames(const char *const *names);
    // Hands out the records; their count.
    int getPresence(presence **records);
    // Our own state; a NOTIFY becomes due for every record.
    void setPresence(PresenceStatus status);
    PresenceStatus OwnPresence() const { return ownPresence_; }
    // Our state as the body of a NOTIFY from `fromUri`.
    static std::string add_presence_body(const std::string &fromUri, PresenceStatus status);

    static bool isipv4addr(const char *text);

    // SDP (see SdpNegotiation).
    std::string GetSDP(bool withJitterLines);
    void GetAudioSDP(std::string *text, int rate, int encoderType, int bitrate, int channels);
    int GetSuitableMedia() { return sdp_.GetSuitableMedia(); }
    void FillNetInputWithCodec() { sdp_.FillNetInputWithCodec(); }
    void FillInitWithCodec() { sdp_.FillInitWithCodec(); }
    SdpOfferVerdict ReadRemoteOffer(const SdpSessionDescription &sdp);
    bool ReadRemoteAnswer(const SdpSessionDescription &sdp);
    SdpNegotiation &Sdp() { return sdp_; }

    // What an INVITE's offer comes to: 0 when it is accepted (the far
    // address and port of the stream we take are set), else the final
    // status to refuse it with, its phrase and, for 488, a Warning value
    // (RFC 3261 section 20.43); a 415 also tells which type we take.
    struct OfferCheck {
        int status = 0;
        const char *phrase = "";
        std::string warning;
        std::string address;
        int port = 0;
    };
    // Reads the offer of an incoming INVITE (its body, its SDP) and
    // negotiates the call from it.
    OfferCheck CheckOffer(const sip_s *sip);
    // Our answer to the offer CheckOffer accepted, as the 200 OK carries it;
    // it becomes the last SDP sent.
    std::string AnswerSdp();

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
    // What ending a call sent.
    enum class Termination { None, Cancel, Bye, Decline };

    // True when the stack takes the texts as From, and as request URI and To.
    static bool ParsesAsAddress(const std::string &from, const std::string &uri);
    // Takes the station, identities and addresses from the configuration.
    void ReadConfiguration();
    void BuildIdentityTexts();
    SipStackSettings StackSettings() const;
    std::string WithTransport(const std::string &uri) const;
    void HandleRegistrationEvent(const SipStackEvent &event);
    // Fails the pending registrations after the stack refused a TLS server
    // for its name; the event to report, or -1 when none was pending.
    int FailRegistrationsOverRefusedTls();
    // Sends credentials for a 401/407 unless this request had them already
    // and the challenge is not stale. True when it did.
    bool AnswerChallenge(const SipStackEvent &event);
    SipIdentity *IdentityOf(const nua_handle_s *handle);
    // Un-REGISTERs every identity that holds a registration; true when one
    // went out.
    bool UnregisterAll();
    void StopStack();

    // Call events; each returns the number to report (SipEventNone: none).
    int OnIncomingInvite(std::unique_ptr<SipStackEvent> &event);
    // Answers a request whose offer we refuse with the check's status.
    void RefuseOffer(const SipStackEvent &event, const OfferCheck &check);
    // The Warning value of a 488 (code and text), from our own host.
    std::string WarningValue(int code, const char *text) const;
    // Our answer with the call's o= session id and the given version.
    std::string BuildAnswer(unsigned long version);
    int OnReinvite(const SipStackEvent &event);
    int OnAnswered(const SipStackEvent &event);
    int OnCallEvent(const SipStackEvent &event);
    // What every event taken from the stack leaves behind: handles of
    // requests we do not keep, and the call's handle once it is released,
    // are destroyed.
    void AfterEvent(const SipStackEvent &event);
    Termination TerminateCall();
    bool IsCurrentDialog(const nua_handle_s *handle) const;
    void ForgetCall();
    // A call's negotiation begins: what it may change in the configuration
    // is kept, so that its end gives the station's values back.
    void BeginCallNegotiation();
    // The call is over: what its offer and answer set goes (send and receive
    // media, payload types, far address and port, the far end's jitter
    // wish), and the configuration gets the kept values back.
    void EndCallNegotiation();
    void SetFarAddress(const std::string &address);
    int NextId() { return ++lastId_; }

    // Presence.
    void SendOutSubscriptionRequests();
    void notify(presence &record) override;
    void stopOutSubscription(presence &record) override;
    bool IsSubscriptionHandle(const nua_handle_s *handle) const;

    initlive *config_;
    std::vector<SipIdentity> identities_;
    int sipPort_ = 5060;
    bool portGiven_ = false;
    std::string userAgent_;
    std::string calledHost_;
    std::string sipDomain_;
    int sipDomainPort_ = 5060;
    bool sipDomainPortGiven_ = false;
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

    // Call state. The ids are our own numbers for the stack's objects; the
    // handle is the call's dialog on the stack.
    int callId_ = -1;        // our INVITE's call
    int dialogId_ = -1;      // the current dialog
    int transactionId_ = -1; // the incoming INVITE
    bool inCall_ = false;    // an INVITE is out, a call rings or is up
    int lastId_ = 0;
    nua_handle_s *callHandle_ = nullptr;
    std::unique_ptr<SipStackEvent> pendingInvite_; // the INVITE we still answer
    bool answered_ = false;                        // our INVITE got its first 2xx
    bool callUp_ = false;                          // a 2xx was sent or received
    bool callEnding_ = false; // BYE, CANCEL or a refusal went out, or a final failure came in
    std::string remoteParty_;
    char farAddress_[kPartyTextBytes] = "";
    int farRtpPort_ = 0;
    std::string sdpText_;
    unsigned long sessionId_ = 0;  // o= session id of the call's SDP
    unsigned long sdpVersion_ = 0; // o= version of our last answer
    // Requests whose challenge we answered, so a second one is not answered
    // again (the credentials were refused).
    std::vector<const nua_handle_s *> challenged_;

    // Presence.
    std::vector<std::string> names_;
    std::vector<const char *> namePointers_;
    subscriptions subscriptions_{this};
    std::map<int, nua_handle_s *> subscriptionHandles_; // by subscription id
    PresenceStatus ownPresence_ = PresenceOffline;

    // The last event of the poll.
    int lastStatus_ = -1;
    std::string lastEventText_;

    // The configuration's values a call's negotiation may change.
    struct CallConfig {
        int encoder, netrate, channels, bitrate, ptime, opuscbr;
        int reqcodec, reqrate, reqbitrate, reqchannels, farvideoport;
    };
    std::optional<CallConfig> callConfig_; // held while a call negotiates
    SdpNegotiation sdp_;
    std::function<unsigned long()> sessionIdClock_;
    SipStack stack_;
};
