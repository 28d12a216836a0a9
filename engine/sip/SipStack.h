// Our adaptor over the sofia-sip user agent (nua): it owns the event loop
// root and the stack, turns the stack's callbacks into a FIFO of events that
// carry the eXosip2-style numbers of SipEventTypes.h, and shuts the stack
// down within a bounded time.
//
// Threads: every call comes from the thread that called Start (the GUI
// thread). The stack runs its own thread from Start to Stop and talks to us
// only through messages that Poll and WaitForEvent deliver; the callback
// therefore runs on our thread too, inside those calls, and only maps the
// event and keeps it (nua_save_event) at the end of the FIFO.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

struct nua_s;
struct nua_handle_s;
struct su_root_s;
struct sip_s;
struct nua_saved_event;

// What the stack is started with.
struct SipStackSettings {
    // Where to listen and what to put in Via and Contact, e.g.
    // "sip:192.0.2.7:*;maddr=0.0.0.0;transport=udp": the host is the
    // announced address, maddr the bound one, '*' a port of the system's choice.
    std::string listenUrl;
    std::string userAgent;        // sent as it is in every request
    std::string contactUser;      // user part of our Contact; empty: none
    std::string contactDisplay;   // display name of our Contact, unquoted; empty: none
    bool sessionTimer = false;    // "Supported: timer" instead of no Supported header
    bool dnsNaptrSrv = false;     // NAPTR and SRV look-ups before plain address look-up
    int tos = 0;                  // IP TOS byte of signalling; 0: unmarked
    bool streamKeepAlive = false; // TCP and TLS: keep-alive every 75 s
    bool tls = false;             // verify servers against the trusted CA bundle and the host name
};

// One event taken from the stack.
struct SipStackEvent {
    int type = -1;       // SipEventType
    int status = -1;     // status of a response received from the network; -1 none
    int stackStatus = 0; // the status the stack gave (also for responses it made up)
    int nuaEvent = -1;   // the stack's own event number
    std::string phrase;  // the stack's phrase
    nua_handle_s *handle = nullptr;
    nua_saved_event *saved = nullptr; // owned; the message stays valid while the event lives

    SipStackEvent() = default;
    ~SipStackEvent();
    SipStackEvent(const SipStackEvent &) = delete;
    SipStackEvent &operator=(const SipStackEvent &) = delete;

    // The SIP message of the event (the response, or the incoming request);
    // null when there is none.
    const sip_s *Sip() const;
    // The saved event as NUTAG_WITH_SAVED takes it, to answer its request.
    nua_saved_event *const *Saved() const { return &saved; }
};

// The number an event of the stack is reported as; SipEventNone for events
// the endpoint does not report. `fromNetwork` tells a response that came over
// the wire from one the stack made up (time-out, transport error); `inDialog`
// that the request or answer belongs to a call; callState is the call state
// of a call-state event (-1 otherwise).
int SipEventNumberFor(int nuaEvent, int status, bool fromNetwork, bool inDialog, int callState);

class SipStack {
  public:
    SipStack() = default;
    ~SipStack();
    SipStack(const SipStack &) = delete;
    SipStack &operator=(const SipStack &) = delete;

    // Creates the root and the stack and learns the bound port. False, with a
    // reason, when the transport cannot be bound or the stack not created.
    bool Start(const SipStackSettings &settings, std::string *error);
    bool Running() const { return nua_ != nullptr; }
    nua_s *Nua() const { return nua_; }
    // The port the stack listens on (0 before Start).
    int BoundPort() const { return boundPort_; }

    // Keeps a handle, to be destroyed before the stack.
    void Adopt(nua_handle_s *handle);
    // Destroys a handle now (one we made, or one the stack made for a
    // request it received): drops its queued events and stops keeping it.
    // The stack ends what the handle still holds (a call gets BYE, a
    // subscription an un-SUBSCRIBE, a registration an un-REGISTER).
    void Destroy(nua_handle_s *handle);

    // Delivers what the stack has sent us, without waiting.
    void Poll();
    // Delivers messages until an event is queued or maxMs passed.
    bool WaitForEvent(int maxMs);
    // The oldest queued event, or null.
    std::unique_ptr<SipStackEvent> Pop();
    // True once after a TLS server was refused because its certificate does
    // not name the host we reached it by. The stack itself only closes that
    // connection; what was to go over it fails when its transaction times out.
    bool TakeTlsNameRefusal();

    // Drops queued events, destroys the handles, shuts the stack down (waiting
    // at most maxWaitMs for it to confirm) and frees stack and root.
    void Stop(int maxWaitMs);

    // The CA bundle that TLS servers are verified against; the system's by
    // default. Tests point it at their own CA.
    static void SetTrustedCaBundle(const std::string &path);
    static std::string TrustedCaBundle();

  private:
    friend struct SipStackCallbackAccess; // the stack's callback in SipStack.cpp
    void OnEvent(int event, int status, const char *phrase, nua_handle_s *nh, const sip_s *sip,
                 const void *tags); // tags: the stack's tag list
    bool PrepareCertificateFolder(std::string *error);

    su_root_s *root_ = nullptr;
    nua_s *nua_ = nullptr;
    int boundPort_ = 0;
    bool paramsAnswered_ = false;
    bool shutdownDone_ = false;
    unsigned tlsRefusalsSeen_ = 0;
    std::string certificateFolder_;
    std::deque<std::unique_ptr<SipStackEvent>> events_;
    std::vector<nua_handle_s *> handles_;
};
