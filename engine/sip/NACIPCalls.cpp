// Calls: our INVITE, answering and declining incoming ones, re-INVITEs,
// hanging up, and what the call events of the status poll do.
#include "engine/sip/NACIP.h"

#include "engine/base/Trace.h"
#include "engine/base/initlive.h"
#include "engine/sip/SipAddressing.h"
#include "engine/sip/SipBody.h"
#include "engine/sip/SipEventTypes.h"

#include <sofia-sip/msg_header.h>
#include <sofia-sip/nua.h>
#include <sofia-sip/sip_header.h>
#include <sofia-sip/sip_status.h>
#include <sofia-sip/sip_tag.h>
#include <sofia-sip/su_string.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace {

constexpr const char *kSubject = "This is a N/ACIP call";
// Allow of our INVITEs and their answers, as the studio codecs expect it.
constexpr const char *kCallAllow =
    "INVITE, ACK, BYE, OPTIONS, CANCEL, INFO, UPDATE, REFER, NOTIFY, MESSAGE";
constexpr const char *kSdpType = "application/sdp";

// CallOff waits this many polls of kHangUpPollMs for the BYE's answer: 2 s.
constexpr int kHangUpPolls = 40;
constexpr int kHangUpPollMs = 50;

// The stack raises a shorter session expiry to its minimum (Min-SE) unless
// told otherwise [s].
constexpr int kStackMinSessionExpiresS = 120;

bool IsChallenge(int status) { return status == 401 || status == 407; }

// The SDP a message carries, as its headers and body tell.
SipSdpBody SdpBodyOf(const sip_t *sip) {
    if (sip == nullptr) {
        return SipSdpBody{};
    }
    std::string_view type;
    std::string boundary;
    if (sip->sip_content_type != nullptr && sip->sip_content_type->c_type != nullptr) {
        type = sip->sip_content_type->c_type;
        const char *b = msg_params_find(sip->sip_content_type->c_params, "boundary=");
        boundary = b != nullptr ? b : "";
        if (boundary.size() >= 2 && boundary.front() == '"' && boundary.back() == '"') {
            boundary = boundary.substr(1, boundary.size() - 2);
        }
    }
    const long declared =
        sip->sip_content_length != nullptr ? long(sip->sip_content_length->l_length) : -1;
    std::string_view body;
    if (sip->sip_payload != nullptr && sip->sip_payload->pl_data != nullptr) {
        body = std::string_view(sip->sip_payload->pl_data, sip->sip_payload->pl_len);
    }
    return FindSdpBody(type, boundary, declared, body);
}

// The far end's SDP of an answer: its audio stream and the connection
// address that applies to it (its own c=, else the session's).
struct FarAudio {
    bool usable = false;
    SdpSessionDescription sdp;
    size_t audioIndex = 0; // in sdp.media, when usable
    std::string address;

    int Port() const { return sdp.media[audioIndex].port; }
};

FarAudio ReadFarAudio(const sip_t *sip) {
    FarAudio far;
    const SipSdpBody body = SdpBodyOf(sip);
    std::string error;
    if (body.verdict != SipBodyVerdict::Sdp || !ParseSdp(body.sdp, &far.sdp, &error)) {
        if (!error.empty()) {
            TraceL(1, "far SDP refused: %s", error.c_str());
        }
        return far;
    }
    const SdpMediaDescription *audio = far.sdp.FirstMedia("audio");
    if (audio == nullptr) {
        return far;
    }
    far.audioIndex = size_t(audio - far.sdp.media.data());
    far.address = far.sdp.ConnectionFor(*audio);
    far.usable = !far.address.empty();
    return far;
}

// The From display name as the far end wrote it, else its user, else
// "Unknown".
std::string CallerName(const sip_t *sip) {
    const sip_from_t *from = sip != nullptr ? sip->sip_from : nullptr;
    std::string name;
    if (from != nullptr && from->a_display != nullptr && from->a_display[0] != '\0' &&
        std::strcmp(from->a_display, "\"\"") != 0) {
        name = from->a_display;
    } else if (from != nullptr && from->a_url->url_user != nullptr &&
               from->a_url->url_user[0] != '\0') {
        name = from->a_url->url_user;
    } else {
        name = "Unknown";
    }
    return name.substr(0, NACIP::kPartyTextBytes - 1);
}

} // namespace

void NACIP::SetFarAddress(const std::string &address) {
    std::snprintf(farAddress_, sizeof farAddress_, "%s", address.c_str());
}

bool NACIP::IsCurrentDialog(const nua_handle_s *handle) const {
    return handle != nullptr && handle == callHandle_ && dialogId_ != -1;
}

void NACIP::ForgetCall() {
    if (callHandle_ != nullptr) {
        challenged_.erase(std::remove(challenged_.begin(), challenged_.end(), callHandle_),
                          challenged_.end());
        stack_.Destroy(callHandle_);
    }
    callHandle_ = nullptr;
    pendingInvite_.reset();
    answered_ = false;
    callUp_ = false;
    callEnding_ = false;
    EndCallNegotiation();
}

void NACIP::BeginCallNegotiation() {
    const initlive &c = *config_;
    callConfig_ =
        CallConfig{c.encoder,  c.netrate, c.channels,   c.bitrate,     c.ptime,       c.opuscbr,
                   c.reqcodec, c.reqrate, c.reqbitrate, c.reqchannels, c.farvideoport};
}

void NACIP::EndCallNegotiation() {
    if (callConfig_) {
        initlive &c = *config_;
        const CallConfig &k = *callConfig_;
        c.encoder = k.encoder;
        c.netrate = k.netrate;
        c.channels = k.channels;
        c.bitrate = k.bitrate;
        c.ptime = k.ptime;
        c.opuscbr = k.opuscbr;
        c.reqcodec = k.reqcodec;
        c.reqrate = k.reqrate;
        c.reqbitrate = k.reqbitrate;
        c.reqchannels = k.reqchannels;
        c.farvideoport = k.farvideoport;
        callConfig_.reset();
    }
    sdp_.ResetCall();
    farAddress_[0] = '\0';
    farRtpPort_ = 0;
}

int NACIP::Connect() {
    if (Init() != 0) {
        return -1;
    }
    SipIdentity &own = identities_[0];
    if (own.user.empty() || own.handle != nullptr) {
        return Invite();
    }
    callFrom_ = own.from;
    return intRegister();
}

int NACIP::Invite() {
    if (!running_) {
        return -1;
    }
    remoteParty_ = calledUri_.substr(0, kPartyTextBytes - 1);
    TraceL(2, "invite to:%s from:%s", calledUri_.c_str(), callFrom_.c_str());
    if (!ParsesAsAddress(callFrom_, calledUri_)) {
        TraceL(1, "nacip build invite failed,error: %d", -1);
        return -1;
    }
    // One call at a time: what is left of an earlier one goes (the stack
    // ends it if it still holds something).
    ForgetCall();
    BeginCallNegotiation();
    sdpText_ = GetSDP(true);
    nua_handle_t *h = nua_handle(stack_.Nua(), nullptr, SIPTAG_TO_STR(calledUri_.c_str()),
                                 SIPTAG_FROM_STR(callFrom_.c_str()), TAG_END());
    if (h == nullptr) {
        TraceL(1, "send invite error: cid");
        return -1;
    }
    stack_.Adopt(h);
    const bool timer = sessionTimerS_ != 0;
    const std::string expires = std::to_string(sessionTimerS_);
    const std::string target = WithTransport(calledUri_);
    nua_invite(h, NUTAG_URL(target.c_str()), SIPTAG_SUBJECT_STR(kSubject),
               SIPTAG_CONTENT_TYPE_STR(kSdpType), SIPTAG_PAYLOAD_STR(sdpText_.c_str()),
               SIPTAG_ALLOW_STR(kCallAllow), TAG_IF(timer, SIPTAG_SUPPORTED_STR("timer")),
               TAG_IF(timer, SIPTAG_SESSION_EXPIRES_STR(expires.c_str())),
               TAG_IF(timer, NUTAG_SESSION_TIMER(unsigned(sessionTimerS_))),
               TAG_IF(timer && sessionTimerS_ < kStackMinSessionExpiresS,
                      NUTAG_MIN_SE(unsigned(sessionTimerS_))),
               TAG_END());
    callHandle_ = h;
    callId_ = NextId();
    dialogId_ = -1;
    inCall_ = true;
    return 0;
}

namespace {

NACIP::OfferCheck Refusal(int status, const char *phrase, const char *why,
                          std::string warning = std::string()) {
    TraceL(1, "offer refused: %s", why);
    NACIP::OfferCheck check;
    check.status = status;
    check.phrase = phrase;
    check.warning = std::move(warning);
    return check;
}

} // namespace

NACIP::OfferCheck NACIP::CheckOffer(const sip_t *sip) {
    const SipSdpBody body = SdpBodyOf(sip);
    switch (body.verdict) {
    case SipBodyVerdict::Truncated:
        return Refusal(SIP_400_BAD_REQUEST, "the body is shorter than its Content-Length");
    case SipBodyVerdict::BadMultipart:
        return Refusal(SIP_400_BAD_REQUEST, "a multipart body without its parts");
    case SipBodyVerdict::UnsupportedType:
        return Refusal(SIP_415_UNSUPPORTED_MEDIA, "no application/sdp body");
    case SipBodyVerdict::NoBody:
        return Refusal(SIP_488_NOT_ACCEPTABLE, "the INVITE carries no SDP",
                       WarningValue(399, "An INVITE without an SDP offer is not taken"));
    case SipBodyVerdict::Sdp:
        break;
    }
    SdpSessionDescription sdp;
    std::string error;
    if (!ParseSdp(body.sdp, &sdp, &error)) {
        return Refusal(SIP_400_BAD_REQUEST, error.c_str());
    }
    switch (ReadRemoteOffer(sdp)) {
    case SdpOfferVerdict::NoAudioStream:
        return Refusal(SIP_488_NOT_ACCEPTABLE, "no audio stream",
                       WarningValue(304, "Media type not available"));
    case SdpOfferVerdict::NoCommonFormat:
        return Refusal(SIP_488_NOT_ACCEPTABLE, "no audio format we may use",
                       WarningValue(305, "Incompatible media format"));
    case SdpOfferVerdict::Accepted:
        break;
    }
    OfferCheck check;
    const SdpMediaDescription &taken = sdp.media[size_t(sdp_.TakenLine())];
    check.address = sdp.ConnectionFor(taken);
    check.port = taken.port;
    return check;
}

std::string NACIP::WarningValue(int code, const char *text) const {
    const std::string agent = localAddress_.empty() ? std::string("-") : SipUriHost(localAddress_);
    return std::to_string(code) + " " + agent + " \"" + text + "\"";
}

void NACIP::RefuseOffer(const SipStackEvent &e, const OfferCheck &check) {
    const bool warn = !check.warning.empty();
    const bool accept = check.status == 415;
    nua_respond(e.handle, check.status, check.phrase, NUTAG_WITH_SAVED(e.Saved()),
                TAG_IF(warn, SIPTAG_WARNING_STR(check.warning.c_str())),
                TAG_IF(accept, SIPTAG_ACCEPT_STR(kSdpType)), TAG_END());
}

int NACIP::OnIncomingInvite(std::unique_ptr<SipStackEvent> &e) {
    nua_handle_t *h = e->handle;
    if (inCall_) {
        // A call rings or is up: the second caller hears busy.
        nua_respond(h, SIP_486_BUSY_HERE, NUTAG_WITH_SAVED(e->Saved()), TAG_END());
        return SipEventNone;
    }
    // What is left of an earlier call goes before this one is negotiated.
    ForgetCall();
    remoteParty_ = CallerName(e->Sip());
    BeginCallNegotiation();
    const OfferCheck check = CheckOffer(e->Sip());
    if (check.status != 0) {
        // The caller learns at once, and nothing rings.
        EndCallNegotiation();
        RefuseOffer(*e, check);
        dialogId_ = -1;
        transactionId_ = -1;
        lastStatus_ = 400;
        return SipCallRequestFailure;
    }
    transactionId_ = NextId();
    dialogId_ = NextId();
    nua_respond(h, SIP_180_RINGING, NUTAG_WITH_SAVED(e->Saved()), TAG_END());
    SetFarAddress(check.address);
    farRtpPort_ = check.port;

    callHandle_ = h;
    stack_.Adopt(h);
    callId_ = -1;
    inCall_ = true; // a ringing call counts: a second caller hears busy
    pendingInvite_ = std::move(e);
    return SipCallInvite;
}

int NACIP::OnReinvite(const SipStackEvent &e) {
    if (e.handle != callHandle_) {
        nua_respond(e.handle, SIP_481_NO_TRANSACTION, NUTAG_WITH_SAVED(e.Saved()), TAG_END());
        return SipEventNone;
    }
    if (!acceptReinvite_) {
        nua_respond(e.handle, SIP_603_DECLINE, NUTAG_WITH_SAVED(e.Saved()), TAG_END());
        return SipEventNone;
    }
    // A re-INVITE without SDP (a session refresh) keeps everything; one with
    // an offer keeps the call's format and follows the new address, port and
    // direction, or is refused and changes nothing (RFC 3261 section 14.2).
    const SipSdpBody body = SdpBodyOf(e.Sip());
    if (body.verdict != SipBodyVerdict::NoBody) {
        OfferCheck check;
        SdpSessionDescription sdp;
        std::string error;
        if (body.verdict == SipBodyVerdict::UnsupportedType) {
            check = Refusal(SIP_415_UNSUPPORTED_MEDIA, "no application/sdp body in a re-INVITE");
        } else if (body.verdict != SipBodyVerdict::Sdp || !ParseSdp(body.sdp, &sdp, &error)) {
            check = Refusal(SIP_400_BAD_REQUEST, "a re-INVITE's body is not read");
        } else if (sdp_.ReadReoffer(sdp) != SdpOfferVerdict::Accepted) {
            check = Refusal(SIP_488_NOT_ACCEPTABLE, "a re-INVITE without the call's format",
                            WarningValue(305, "Incompatible media format"));
        }
        if (check.status != 0) {
            RefuseOffer(e, check);
            return SipEventNone;
        }
        const SdpMediaDescription &taken = sdp.media[size_t(sdp_.TakenLine())];
        SetFarAddress(sdp.ConnectionFor(taken));
        farRtpPort_ = taken.port;
        // The o= version counts up only when the answer changed.
        std::string answer = BuildAnswer(sdpVersion_);
        if (answer != sdpText_) {
            answer = BuildAnswer(++sdpVersion_);
        }
        sdpText_ = answer;
    }
    const bool timer = sessionTimerS_ != 0;
    nua_respond(e.handle, SIP_200_OK, NUTAG_WITH_SAVED(e.Saved()),
                SIPTAG_CONTENT_TYPE_STR(kSdpType), SIPTAG_PAYLOAD_STR(sdpText_.c_str()),
                SIPTAG_ALLOW_STR(kCallAllow), TAG_IF(timer, SIPTAG_SUPPORTED_STR("timer")),
                TAG_END());
    TraceL(2, "Received re-invite, sent reply:%d", 0);
    return SipCallReinvite;
}

int NACIP::OnAnswered(const SipStackEvent &e) {
    // Only the first 2xx of our INVITE counts; the stack absorbs
    // retransmissions and answers its own session refreshes.
    if (e.handle != callHandle_ || answered_) {
        return SipEventNone;
    }
    answered_ = true;
    callUp_ = true;
    dialogId_ = NextId();
    const FarAudio far = ReadFarAudio(e.Sip());
    if (!far.usable) {
        // The stack has ACKed the 200; a call we cannot send to ends here.
        nua_bye(callHandle_, TAG_END());
        callEnding_ = true;
        EndCallNegotiation();
        lastStatus_ = 400;
        return SipCallRequestFailure;
    }
    if (const SdpMediaDescription *video = far.sdp.FirstMedia("video")) {
        config_->farvideoport = video->port;
    }
    const std::string port = std::to_string(far.Port());
    TraceL(2, "SDP address: %s,port: %s", far.address.c_str(), port.c_str());
    if (!ReadRemoteAnswer(far.sdp)) {
        // Our audio stream was refused (port 0): nothing to send to.
        TraceL(1, "answer refused our audio stream");
        nua_bye(callHandle_, TAG_END());
        callEnding_ = true;
        EndCallNegotiation();
        lastStatus_ = 400;
        return SipCallRequestFailure;
    }
    SetFarAddress(far.address == "0.0.0.0" ? calledHost_ : far.address);
    farRtpPort_ = far.Port();
    return SipCallAnswered;
}

int NACIP::OnCallEvent(const SipStackEvent &e) {
    switch (e.type) {
    case SipCallRequestFailure:
    case SipCallServerFailure:
    case SipCallGlobalFailure:
    case SipCallRedirected:
        if (e.handle != callHandle_) {
            return SipEventNone;
        }
        if (e.type == SipCallRequestFailure) {
            TraceL(1, "call failure,status code: %d", e.status);
        }
        // Unless the INVITE goes again with credentials, the call is over:
        // a hang-up has nothing left to end.
        if (!(IsChallenge(e.stackStatus) && AnswerChallenge(e))) {
            callEnding_ = true;
            EndCallNegotiation();
        }
        return e.type;
    case SipCallAck:
        if (e.handle != callHandle_) {
            return SipEventNone;
        }
        if (dialogId_ == -1) {
            dialogId_ = NextId();
        } else {
            inCall_ = true;
        }
        return SipCallAck;
    case SipCallCancelled:
        if (e.handle != callHandle_) {
            return SipEventNone;
        }
        // The stack answered the INVITE with 487; nothing rings any more.
        pendingInvite_.reset();
        callEnding_ = true;
        inCall_ = false;
        EndCallNegotiation();
        return SipCallCancelled;
    case SipCallClosed:
    case SipCallReleased:
        if (e.handle == callHandle_) {
            callEnding_ = true; // the stack has answered the BYE
            EndCallNegotiation();
        }
        if (!IsCurrentDialog(e.handle)) {
            return SipEventNone;
        }
        inCall_ = false;
        return e.type;
    default:
        return e.type;
    }
}

void NACIP::AfterEvent(const SipStackEvent &e) {
    nua_handle_t *h = e.handle;
    if (h == nullptr) {
        return;
    }
    if (h == callHandle_) {
        if (e.type == SipCallReleased) {
            ForgetCall();
        }
        return;
    }
    if (IdentityOf(h) != nullptr || IsSubscriptionHandle(h)) {
        return;
    }
    // A request outside our call and subscriptions (OPTIONS, a refused
    // INVITE, a SUBSCRIBE, ...): the stack has answered it or holds our
    // answer, and nothing more comes of it.
    challenged_.erase(std::remove(challenged_.begin(), challenged_.end(), h), challenged_.end());
    stack_.Destroy(h);
}

NACIP::Termination NACIP::TerminateCall() {
    Termination ended = Termination::None;
    if (callHandle_ != nullptr && !callEnding_) {
        callEnding_ = true;
        challenged_.erase(std::remove(challenged_.begin(), challenged_.end(), callHandle_),
                          challenged_.end());
        if (pendingInvite_ != nullptr) {
            nua_respond(callHandle_, SIP_603_DECLINE, NUTAG_WITH_SAVED(pendingInvite_->Saved()),
                        TAG_END());
            pendingInvite_.reset();
            ended = Termination::Decline;
        } else if (callUp_) {
            nua_bye(callHandle_, TAG_END());
            ended = Termination::Bye;
        } else if (callId_ != -1) {
            nua_cancel(callHandle_, TAG_END());
            ended = Termination::Cancel;
        }
    }
    inCall_ = false;
    EndCallNegotiation();
    return ended;
}

int NACIP::SendCallAnswer200Ok() {
    TraceL(2, "Taking call, tid= %d", transactionId_);
    if (!running_ || pendingInvite_ == nullptr || callHandle_ == nullptr) {
        TraceL(1, "Taking call, error1= %d", -1);
        return -1;
    }
    sdpText_ = AnswerSdp();
    const bool timer = sessionTimerS_ != 0;
    nua_respond(callHandle_, SIP_200_OK, NUTAG_WITH_SAVED(pendingInvite_->Saved()),
                SIPTAG_CONTENT_TYPE_STR(kSdpType), SIPTAG_PAYLOAD_STR(sdpText_.c_str()),
                SIPTAG_ALLOW_STR(kCallAllow), TAG_IF(timer, SIPTAG_SUPPORTED_STR("timer")),
                TAG_END());
    pendingInvite_.reset();
    callUp_ = true;
    TraceL(2, "Taking call, error2= %d", 0);
    return 0;
}

int NACIP::TakeCall(const char **address) {
    const int result = SendCallAnswer200Ok();
    if (address != nullptr) {
        *address = farAddress_;
    }
    return result != 0 ? -1 : farRtpPort_;
}

int NACIP::CallDecline() {
    TraceL(2, "Taking call, tid= %d", transactionId_);
    int result = -1;
    if (running_ && pendingInvite_ != nullptr && callHandle_ != nullptr) {
        nua_respond(callHandle_, SIP_603_DECLINE, NUTAG_WITH_SAVED(pendingInvite_->Saved()),
                    TAG_END());
        pendingInvite_.reset();
        callEnding_ = true;
        EndCallNegotiation();
        result = 0;
    }
    TraceL(2, "Taking call, error2= %d", result);
    inCall_ = false;
    return result;
}

void NACIP::CallOff() {
    if (!running_) {
        return;
    }
    const Termination ended = TerminateCall();
    if (ended == Termination::None) {
        TraceL(1, "call terminate error: %d,cid=%d,did=%d", -1, callId_, dialogId_);
        return;
    }
    dialogId_ = -1;
    if (ended == Termination::Decline) {
        return; // a refusal has no answer to wait for
    }
    const nua_handle_s *call = callHandle_;
    for (int poll = 0; poll < kHangUpPolls; ++poll) {
        if (!stack_.WaitForEvent(kHangUpPollMs)) {
            TraceL(2, "No event");
            continue;
        }
        std::unique_ptr<SipStackEvent> e = stack_.Pop();
        const bool answer = e->handle == call && e->stackStatus >= 200 &&
                            (e->nuaEvent == nua_r_bye || e->nuaEvent == nua_r_cancel);
        if (answer && IsChallenge(e->stackStatus) && AnswerChallenge(*e)) {
            AfterEvent(*e);
            continue; // the BYE goes again with credentials
        }
        if (answer) {
            TraceL(2, "EXOSIP_BYE_ANSWERED");
            AfterEvent(*e);
            return;
        }
        TraceL(2, "event:%d", e->type);
        AfterEvent(*e);
    }
}
