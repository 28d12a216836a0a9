// Construction, options, start of the stack, registration and the NAT check.
#include "engine/sip/NACIP.h"

#include "engine/base/Trace.h"
#include "engine/base/initlive.h"
#include "engine/sip/SipAddressing.h"
#include "engine/sip/SipLocalAddress.h"
#include "platform/stun/StunClient.h"

#include <sofia-sip/nua.h>
#include <sofia-sip/sip_header.h>
#include <sofia-sip/sip_tag.h>
#include <sofia-sip/su_alloc.h>
#include <sofia-sip/url.h>

#include <cerrno>
#include <ctime>

namespace {

// Fixed-size fields of the configuration's far ends: values of this length
// or more are taken as missing.
constexpr size_t kCredentialLimitChars = 256;
constexpr size_t kMaxStunServerChars = 511;
constexpr size_t kMaxLocalAddressChars = 127;

// Allow of our REGISTERs: what the studio codecs' registrars expect from us.
constexpr const char *kRegisterAllow =
    "INVITE, OPTIONS, ACK, BYE, CANCEL, INFO, NOTIFY, MESSAGE, UPDATE";

// How long a stopping stack may take to confirm [ms].
constexpr int kStackShutdownWaitMs = 500;

// Turns a null pointer into an empty string, so the code below has only one kind of missing value
// to test for.
std::string Text(const char *p) { return p != nullptr ? p : ""; }

} // namespace

// Tries the texts in Sofia's own parsers before a handle is made from them. The parsed objects
// live in the local home and are freed with it; only the verdict leaves.
bool NACIP::ParsesAsAddress(const std::string &from, const std::string &uri) {
    su_home_t home[1] = {SU_HOME_INIT(home)};
    const bool ok = sip_from_make(home, from.c_str()) != nullptr &&
                    url_make(home, uri.c_str()) != nullptr &&
                    sip_to_make(home, uri.c_str()) != nullptr;
    su_home_deinit(home);
    return ok;
}

bool NACIP::isipv4addr(const char *text) { return IsSipIPv4Literal(text); }

// The configuration pointer is kept and shared with sdp_, and ReadConfiguration uses it at once,
// so it must be non-null and outlive this object. The session id source is held as a callable that
// GetSDP and AnswerSdp ask for each new session.
NACIP::NACIP(initlive *config) : config_(config), sdp_(config) {
    sessionIdClock_ = [] { return static_cast<unsigned long>(std::clock()); };
    ReadConfiguration();
    if (hasStation_) {
        TraceL(2, "Nacip made");
    }
}

// Sets every value back to its default before reading, because reInit runs it again for a new
// station and nothing of the old one may remain. Without a server it stops early, with hasStation_
// false and the credentials empty.
void NACIP::ReadConfiguration() {
    const initlive *config = config_;
    const int extra = config->aliases != nullptr && config->aliascount > 0 ? config->aliascount : 0;
    // Entry 0 is our own identity and alias i sits at i + 1, so two aliases give three entries. A
    // null list or a negative count gives just the own one.
    identities_.assign(size_t(extra) + 1, SipIdentity{});
    configuredAddress_.clear();
    localAddress_.clear();
    hasStation_ = false;
    stunServer_.clear();
    calledUser_.clear();
    calledHost_.clear();
    sipDomain_.clear();
    sipDomainPort_ = 5060;
    sipDomainPortGiven_ = false;
    sipPort_ = 5060;
    portGiven_ = false;
    addressFamily_ = kSipFamilyIPv4;
    natChecked_ = false;
    publicRtpPort_ = 5004;
    registrationState_ = 0;

    const std::string local = CutText(config->localaddress, kMaxLocalAddressChars);
    // The wildcard address counts as not configured, so a usable address is looked up later
    // instead of being announced as it is.
    if (!local.empty() && local != "0.0.0.0") {
        // Kept apart from localAddress_: this one is what the stack binds, while the announced one
        // may still be replaced by a STUN result.
        configuredAddress_ = local;
        localAddress_ = local;
    }
    displayName_ = QuoteSipDisplayName(Text(config->displayname));

    const std::string server = Text(config->server);
    if (server.empty()) {
        TraceL(1, "Please setup\nserver first.");
        return;
    }
    hasStation_ = true;

    identities_[0].user = TextIfShorter(config->user, kCredentialLimitChars);
    identities_[0].password = TextIfShorter(config->password, kCredentialLimitChars);
    for (int i = 0; i < extra; ++i) {
        const SipExtraIdentityText t = ParseSipExtraIdentity(Text(config->aliases[i]));
        SipIdentity &id = identities_[size_t(i) + 1];
        id.user = TextIfShorter(t.user.c_str(), kCredentialLimitChars);
        id.password = TextIfShorter(t.password.c_str(), kCredentialLimitChars);
        const SipHostPort hp = ParseSipHostPort(t.registrar);
        id.host = hp.host;
        id.port = hp.port;
        id.portGiven = hp.portGiven;
    }
    stunServer_ = CutText(config->stunserver, kMaxStunServerChars);

    const SipStationAddress a = ParseSipStationAddress(server, Text(config->sipserver));
    calledUser_ = a.calledUser;
    calledHost_ = a.host.host;
    sipDomain_ = a.sipDomain;
    sipDomainPort_ = a.sipDomainPort;
    sipDomainPortGiven_ = a.sipDomainPortGiven;
    // Without a port in the station address 5060 stays in sipPort_, but portGiven_ stays false and
    // the URIs are written without a port.
    if (a.host.portGiven) {
        sipPort_ = a.host.port;
        portGiven_ = true;
    }
    if (a.host.family != 0) {
        addressFamily_ = a.host.family;
    }
    userAgent_ = BuildSipUserAgent(config->oemtype, config->useragent);
}

NACIP::~NACIP() {
    if (running_) {
        StopStack();
    }
    pendingInvite_.reset(); // a saved event goes before the stack it came from
}

// Only stores the value. StackSettings reads transport, DSCP, SRV and session timer when Init
// starts the stack, so set those before; direction and clear mode are read anew for each SDP.
void NACIP::setOption(LibOption option, int value) {
    switch (option) {
    case OptionSipTransport:
        // The number is cast straight to Transport, so anything outside 0 to 3 is ignored and the
        // former transport stays.
        if (value >= 0 && value <= 3) {
            transport_ = static_cast<Transport>(value);
        }
        break;
    case OptionSipIPv6:
        ipv6_ = value != 0;
        break;
    case OptionDefaultUser:
        fromDomain_ = value != 0;
        break;
    case OptionAnswerMode:
        directionMode_ = value;
        break;
    case OptionSipDscp:
        dscp_ = value;
        break;
    case OptionSipSrv:
        dnsSrv_ = value != 0;
        break;
    case OptionSessionTimer:
        sessionTimerS_ = value;
        break;
    case OptionSipDnsCache:
        dnsCache_ = value != 0;
        break;
    case OptionAcceptReInvite:
        acceptReinvite_ = value != 0;
        break;
    case OptionClearMode:
        clearMode_ = value != 0;
        break;
    default:
        break;
    }
}

// Needs the final localAddress_, so Init calls it after the address lookup and before anything is
// registered.
void NACIP::BuildIdentityTexts() {
    // A From without a user, for calls made unregistered. Register replaces it with the own
    // identity's From.
    callFrom_ = displayName_ + "<sip:" + SipUriHost(localAddress_) + ">";
    const std::string host = SipUriHost(calledHost_);
    // User 4711 with port 5070 given makes "sip:4711@host:5070"; without a given port the URI ends
    // at the host.
    calledUri_ = portGiven_ ? "sip:" + calledUser_ + "@" + host + ":" + std::to_string(sipPort_)
                            : "sip:" + calledUser_ + "@" + host;

    SipIdentity &own = identities_[0];
    // Aliases bring their own host and port, while the own identity takes them from the station
    // here. This has to come before the loop that builds the texts from them.
    own.host = fromDomain_ ? sipDomain_ : calledHost_;
    own.port = sipPort_;
    own.portGiven = portGiven_;
    // If the station gives port 5070 and the SIP server 5080, registration in the server's domain
    // uses 5080, while calledUri_ keeps 5070.
    if (fromDomain_ && sipDomainPortGiven_) {
        own.port = sipDomainPort_; // the SIP server's own port
        own.portGiven = true;
    }
    for (SipIdentity &id : identities_) {
        const std::string h = SipUriHost(id.host);
        id.from = displayName_ + "<sip:" + id.user + "@" + h + ">";
        id.registrar = id.portGiven ? "sip:" + h + ":" + std::to_string(id.port) : "sip:" + h;
    }
}

// UDP stays unmarked, being the usual transport of a plain sip URI; TCP and TLS have to be named.
std::string NACIP::WithTransport(const std::string &uri) const {
    switch (transport_) {
    case Transport::Tcp:
        return uri + ";transport=tcp";
    case Transport::Tls:
        return uri + ";transport=tls";
    default:
        return uri;
    }
}

// Separates the address that is announced from the one that is bound. After a STUN result the URL
// names the public address, which this host does not own, and maddr gives the stack the one to
// bind. The port "*" lets the stack choose; Init reads the choice from BoundPort.
SipStackSettings NACIP::StackSettings() const {
    SipStackSettings s;
    const bool v6 = addressFamily_ == kSipFamilyIPv6;
    const std::string bind =
        configuredAddress_.empty() ? (v6 ? "::" : "0.0.0.0") : configuredAddress_;
    // Contact and Via carry the announced address with the bound port; the
    // stack binds maddr when that differs.
    std::string url =
        (transport_ == Transport::Tls ? "sips:" : "sip:") + SipUriHost(localAddress_) + ":*";
    if (bind != localAddress_) {
        url += ";maddr=" + SipUriHost(bind);
    }
    // TLS gets no parameter here, as the sips scheme already says it.
    if (transport_ == Transport::Udp) {
        url += ";transport=udp";
    } else if (transport_ == Transport::Tcp) {
        url += ";transport=tcp";
    }
    s.listenUrl = url;
    s.userAgent = userAgent_;
    s.contactUser = identities_[0].user;
    s.contactDisplay = PlainSipDisplayName(Text(config_->displayname));
    s.sessionTimer = sessionTimerS_ != 0;
    s.dnsNaptrSrv = dnsSrv_;
    // DSCP is the upper six bits of the TOS byte, so 46 becomes 184.
    s.tos = dscp_ != 0 ? dscp_ << 2 : 0;
    s.streamKeepAlive = transport_ == Transport::Tcp || transport_ == Transport::Tls;
    s.tls = transport_ == Transport::Tls;
    return s;
}

// Brings the endpoint up: settle the address, build the texts, start the stack, clear the call
// state. Returns 0 at once if already running, which is why Register can call it each time. On -1
// running_ stays false and a later call tries again.
int NACIP::Init() {
    if (running_) {
        return 0;
    }
    // Handles of a former stack mean nothing to the new one. Clearing them also makes Register
    // send a full first REGISTER instead of a refresh.
    for (SipIdentity &id : identities_) {
        id.handle = nullptr;
        id.registration = SipRegistration::None;
        id.challengeAnswered = false;
    }
    TraceL(2, "nacip connect");
    if (transport_ == Transport::Dtls) {
        TraceL(1, "SIP transport DTLS not supported");
        return -1;
    }
    // The option alone decides the family from here on, replacing what ReadConfiguration took from
    // the station address.
    addressFamily_ = ipv6_ ? kSipFamilyIPv6 : kSipFamilyIPv4;

    // The own user name decides between two ways: with one we register and announce the local
    // address, without one we call directly and may need the address seen from outside.
    const bool registering = !identities_[0].user.empty();
    if (!registering) {
        CheckIP(addressFamily_); // calls go out directly: announce what STUN found
    } else if (configuredAddress_.empty()) {
        localAddress_ = GuessSipLocalAddress(addressFamily_, sipDomain_);
    }
    BuildIdentityTexts();

    std::string error;
    // Cleared so that the code traced after a failure is not left over from an earlier call.
    errno = 0;
    if (!stack_.Start(StackSettings(), &error)) {
        const int code = errno;
        TraceL(1, "could not initialize transport layer,error:%d , probably already there", code);
        TraceL(1, "%s", error.c_str());
        return -1;
    }
    if (!registering) {
        TraceL(1, "localip=%s,srcport=%d", localAddress_.c_str(), stack_.BoundPort());
    }
    callId_ = -1;
    dialogId_ = -1;
    transactionId_ = -1;
    inCall_ = false;
    answered_ = false;
    callUp_ = false;
    EndCallNegotiation();
    running_ = true;
    return 0;
}

// The first call registers all identities; later calls on the same stack only refresh the own one
// through its handle. Without a user name it just starts the stack and returns 0.
int NACIP::Register() {
    if (Init() != 0) {
        return -1;
    }
    SipIdentity &own = identities_[0];
    if (own.registration != SipRegistration::None && own.handle != nullptr) {
        own.challengeAnswered = false;
        own.registration = SipRegistration::Pending;
        // The stack keeps the other headers of the first REGISTER.
        nua_register(own.handle, SIPTAG_EXPIRES_STR(std::to_string(kRegisterExpiresS).c_str()),
                     TAG_END());
        return 0;
    }
    if (!own.user.empty()) {
        callFrom_ = own.from;
        if (intRegister() != 0) {
            return -1;
        }
    }
    return 0;
}

// Sends one REGISTER for each identity. The first identity that cannot be used ends the loop with
// -1: REGISTERs already sent stay out, and registrationState_ does not change.
int NACIP::intRegister() {
    TraceL(2, "Int register");
    if (!running_) {
        return -1;
    }
    const std::string expires = std::to_string(kRegisterExpiresS);
    for (SipIdentity &id : identities_) {
        const std::string registrar = WithTransport(id.registrar);
        nua_handle_t *h = nullptr;
        // An alias without user or host fails here just like a text Sofia cannot parse, before a
        // handle is made for it.
        if (!id.user.empty() && !id.host.empty() && ParsesAsAddress(id.from, registrar)) {
            h = nua_handle(stack_.Nua(), nullptr, SIPTAG_FROM_STR(id.from.c_str()),
                           SIPTAG_TO_STR(id.from.c_str()), TAG_END());
        }
        TraceL(2, "register build");
        if (h == nullptr) {
            TraceL(1, "could not start registration");
            return -1;
        }
        stack_.Adopt(h);
        id.handle = h;
        id.challengeAnswered = false;
        // The Contact gets this identity's own user, so that calls to an alias can be told from
        // calls to the main identity.
        nua_register(h, NUTAG_REGISTRAR(registrar.c_str()), NUTAG_M_USERNAME(id.user.c_str()),
                     SIPTAG_EXPIRES_STR(expires.c_str()), SIPTAG_ALLOW_STR(kRegisterAllow),
                     TAG_END());
        id.registration = SipRegistration::Pending;
    }
    registrationState_ = 1;
    return 0;
}

// Runs once per configuration; only ReadConfiguration clears the flag. A second run would take the
// -1 written below for the local RTP port.
void NACIP::CheckIP(int family) {
    if (natChecked_) {
        return;
    }
    natChecked_ = true;
    const int localRtpPort = config_->sendport;
    config_->sendport = -1; // the far end's port goes here once a call is up
    publicRtpPort_ = localRtpPort;
    // First choice for the announced address. It stands, together with the local RTP port,
    // whenever the STUN part below is skipped or fails.
    if (configuredAddress_.empty()) {
        localAddress_ = GuessSipLocalAddress(family, sipDomain_);
    }
    StunAddress4 server;
    // The test handles IPv4 addresses only. The order matters: the server name is parsed only if
    // there is one.
    if (family != kSipFamilyIPv4 || stunServer_.empty() ||
        !StunParseServerName(stunServer_, &server)) {
        return;
    }
    TraceL(1, "Stunserver:%s ,Stun addr:0X%X , port:%d", stunServer_.c_str(), server.addr,
           server.port);
    // Asked from the RTP port itself, because a NAT maps each local port separately and the answer
    // for another port would not fit the audio.
    const StunNatResult nat = StunNatTypeTest(server, localRtpPort);
    TraceL(1, "NATtype,presPort=%d,hairpin=%d", nat.preservePort ? 1 : 0, nat.hairpin ? 1 : 0);
    switch (nat.type) {
    case StunNatType::ConeNat:
    case StunNatType::RestrictedNat:
    case StunNatType::PortRestrictedNat:
    case StunNatType::SymNat:
    case StunNatType::SymFirewall: {
        TraceL(1, "Nat detected, masquerading");
        StunAddress4 mapped, changed;
        if (!StunBindingTest(server, localRtpPort, &mapped, &changed)) {
            TraceL(1, "Nat detection failure");
            break;
        }
        const std::string mappedText = StunDottedAddress(mapped);
        TraceL(1, "mapped.addr is %s,mapped.port=%d", mappedText.c_str(), mapped.port);
        TraceL(1, "changed.addr is %s,changed.port=%d", StunDottedAddress(changed).c_str(),
               changed.port);
        // Address and port are one mapping and change together. Init builds the identity texts and
        // the listen URL after this, so From, Contact and SDP all show the public address, even if
        // a local one was configured.
        localAddress_ = mappedText;
        publicRtpPort_ = mapped.port;
        break;
    }
    case StunNatType::Open:
        TraceL(1, "No Nat detected");
        break;
    default:
        TraceL(1, "Nat detection failure");
        break;
    }
}

// Before the stack runs, the whole configuration is read again. On a running stack only the called
// user changes: host, port and registrations stay, since the stack and its handles were set up
// with them. An empty server changes nothing.
int NACIP::reInit() {
    const std::string server = Text(config_->server);
    if (server.empty()) {
        TraceL(1, "Please setup\nserver first.");
        return -1;
    }
    if (!running_) {
        // Nothing registered or called yet: the new station whole, as a new
        // endpoint would take it.
        ReadConfiguration();
        return 0;
    }
    if (callConfig_) {
        BeginCallNegotiation(); // the new station's values come back after the call
    }
    calledUser_ = SipCalledUser(server, Text(config_->sipserver));
    const std::string host = SipUriHost(calledHost_);
    calledUri_ = portGiven_ ? "sip:" + calledUser_ + "@" + host + ":" + std::to_string(sipPort_)
                            : "sip:" + calledUser_ + "@" + host;
    return 0;
}

void NACIP::StopStack() {
    // Saved events and handles belong to the stack: let go of them first.
    pendingInvite_.reset();
    callHandle_ = nullptr;
    challenged_.clear();
    subscriptionHandles_.clear();
    // The subscriptions stay in the list; only their state and id are cleared, as their handles go
    // with the stack.
    for (int i = 0; i < subscriptions_.count(); ++i) {
        subscriptions_.at(i).subscriptionState = 0;
        subscriptions_.at(i).subscriptionId = 0;
    }
    stack_.Stop(kStackShutdownWaitMs);
    for (SipIdentity &id : identities_) {
        id.handle = nullptr;
        id.registration = SipRegistration::None;
        id.challengeAnswered = false;
    }
    // Init may start a new stack from here on, with fresh handles and registrations.
    running_ = false;
}

namespace {

// Sets what offer and answer have in common. Port, version and modes keep their defaults until the
// caller fills them in.
SdpLocalSession LocalSession(const std::string &user, unsigned long sessionId,
                             const std::string &address, const std::string &userAgent) {
    SdpLocalSession local;
    local.user = user;
    local.sessionId = sessionId;
    local.address = address;
    local.sessionName = userAgent;
    return local;
}

} // namespace

// Builds an offer for a new session: it draws a new session id and sets the version back to 0.
// Port and address are those CheckIP settled, so Init should have run before.
std::string NACIP::GetSDP(bool withJitterLines) {
    sessionId_ = sessionIdClock_();
    sdpVersion_ = 0;
    SdpLocalSession local =
        LocalSession(identities_[0].user, sessionId_, localAddress_, userAgent_);
    local.rtpPort = publicRtpPort_;
    local.directionMode = directionMode_;
    local.clearMode = clearMode_;
    return sdp_.GetSDP(local, withJitterLines);
}

// Keeps the current session id, so GetSDP or AnswerSdp must have drawn one. The same id with a
// higher version tells the far end that a known session has changed. Direction and clear mode are
// not set here; ReadRemoteOffer hands them to sdp_ with the offer.
std::string NACIP::BuildAnswer(unsigned long version) {
    SdpLocalSession local =
        LocalSession(identities_[0].user, sessionId_, localAddress_, userAgent_);
    local.version = version;
    local.rtpPort = publicRtpPort_;
    return sdp_.GetAnswerSDP(local);
}

// The first answer of a session, with a new id and version 0. Later answers within it go through
// BuildAnswer with a version of their own.
std::string NACIP::AnswerSdp() {
    sessionId_ = sessionIdClock_();
    sdpVersion_ = 0;
    return BuildAnswer(sdpVersion_);
}

void NACIP::GetAudioSDP(std::string *text, int rate, int encoderType, int bitrate, int channels) {
    sdp_.GetAudioSDP(text, publicRtpPort_, rate, encoderType, bitrate, channels, clearMode_);
}

// The modes are passed at the time of reading, so an option changed between two offers counts for
// the second.
SdpOfferVerdict NACIP::ReadRemoteOffer(const SdpSessionDescription &sdp) {
    return sdp_.ReadOffer(sdp, directionMode_, clearMode_);
}

bool NACIP::ReadRemoteAnswer(const SdpSessionDescription &sdp) { return sdp_.ReadAnswer(sdp); }
