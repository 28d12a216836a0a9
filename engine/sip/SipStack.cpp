#include "engine/sip/SipStack.h"

#include "engine/base/Trace.h"
#include "engine/sip/SipEventTypes.h"

#include <sofia-sip/msg.h>
#include <sofia-sip/nta_tag.h>
#include <sofia-sip/nua.h>
#include <sofia-sip/sip_header.h>
#include <sofia-sip/sip_status.h>
#include <sofia-sip/sip_tag.h>
#include <sofia-sip/su.h>
#include <sofia-sip/su_log.h>
#include <sofia-sip/su_tag.h>
#include <sofia-sip/tport_tag.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <unistd.h>

namespace {

// The stack accepts these methods and answers others with 405. REFER,
// which it would take by itself, is left out (we transfer no calls), and so
// are MESSAGE and PRACK. SUBSCRIBE stays: the stack refuses unknown event
// packages with 489 by itself; a "presence" SUBSCRIBE reaches the endpoint
// (application method, allowed event), which refuses it with 489 too and
// reports it. The price is "Allow-Events: presence" in our answers.
constexpr const char *kStackAllow =
    "INVITE, ACK, BYE, CANCEL, OPTIONS, INFO, UPDATE, NOTIFY, SUBSCRIBE";

// Outbound (RFC 5626) processing off: it would rewrite our Contact from what
// the registrar saw and send OPTIONS keep-alives of its own.
constexpr const char *kOutboundOff =
    "no-validate no-options-keepalive no-natify no-use-rport no-gruuize";

// Keep-alive of connection-based transports [ms].
constexpr unsigned kStreamKeepAliveMs = 75000;

// How long Start waits for the stack to name its bound port [ms].
constexpr int kParamsWaitMs = 1000;

std::mutex &CaBundleMutex() {
    static std::mutex m;
    return m;
}

std::string &CaBundlePath() {
    static std::string path = "/etc/ssl/certs/ca-certificates.crt";
    return path;
}

// TLS connections the stack refused for the server's name, process-wide: the
// transport tells only its log (on the stack's thread).
std::atomic<unsigned> tlsNameRefusals{0};

// What the stack's transport logs when a TLS server's certificate, signed by
// a trusted CA, does not name the host we connected to: "...Peer Subject
// Mismatch (host)".
constexpr const char *kSubjectMismatch = "Peer Subject Mismatch (";

// The stack's own log lines go to our trace (level 3) instead of stderr; a
// TLS server refused for its name is an error of ours (level 1).
__attribute__((format(printf, 2, 0))) void SofiaLogToTrace(void * /*stream*/, char const *format,
                                                           va_list args) {
    char line[512];
    std::vsnprintf(line, sizeof line, format, args);
    size_t n = std::strlen(line);
    while (n > 0 && (line[n - 1] == '\n' || line[n - 1] == '\r')) {
        line[--n] = '\0';
    }
    if (n == 0) {
        return;
    }
    if (const char *at = std::strstr(line, kSubjectMismatch)) {
        const char *host = at + std::strlen(kSubjectMismatch);
        const size_t hostChars = std::strcspn(host, ")");
        TraceL(1, "TLS server certificate does not name %.*s: connection refused",
               static_cast<int>(hostChars), host);
        tlsNameRefusals.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    TraceL(3, "sofia: %s", line);
}

void InitSofiaOnce() {
    static std::once_flag once;
    std::call_once(once, [] {
        su_init();
        su_log_redirect(nullptr, SofiaLogToTrace, nullptr);
    });
}

using Clock = std::chrono::steady_clock;

int RemainingMs(Clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// Answers and requests by class: 1xx, 2xx, ... 6xx onto the six numbers
// that start at `proceeding`.
int ByClass(int status, int proceeding) {
    if (status < 200) {
        return proceeding;
    }
    const int cls = status / 100; // 2..6
    return proceeding + (cls > 6 ? 5 : cls - 1);
}

} // namespace

int SipEventNumberFor(int nuaEvent, int status, bool fromNetwork, bool inDialog, int callState) {
    // A response the stack made up because no answer came (time-out).
    const bool noAnswer = !fromNetwork && status == 408;
    switch (nuaEvent) {
    case nua_r_register:
    case nua_r_unregister:
        if (status < 200) {
            return SipEventNone;
        }
        return status < 300 ? SipRegistrationSuccess : SipRegistrationFailure;
    case nua_i_invite:
        return inDialog ? SipCallReinvite : SipCallInvite;
    case nua_r_invite:
        if (noAnswer) {
            return SipCallNoAnswer;
        }
        if (status == 180 || status == 183) {
            return SipCallRinging;
        }
        return status < 200 ? SipCallProceeding : ByClass(status, SipCallRinging);
    case nua_i_ack:
        return SipCallAck;
    case nua_i_cancel:
        return SipCallCancelled;
    case nua_i_bye:
        return SipCallClosed;
    case nua_i_state:
        return callState == nua_callstate_terminated ? SipCallReleased : SipEventNone;
    case nua_i_options:
    case nua_i_info:
    case nua_i_update:
    case nua_i_message:
    case nua_i_refer:
    case nua_i_method:
        return inDialog ? SipCallMessageNew : SipMessageNew;
    case nua_r_bye:
    case nua_r_cancel:
    case nua_r_info:
    case nua_r_update:
    case nua_r_prack:
    case nua_r_refer:
        return ByClass(status, SipCallMessageProceeding);
    case nua_r_options:
    case nua_r_message:
    case nua_r_method:
        return ByClass(status, inDialog ? SipCallMessageProceeding : SipMessageProceeding);
    case nua_r_subscribe:
    case nua_r_unsubscribe:
        return noAnswer ? SipSubscriptionNoAnswer : ByClass(status, SipSubscriptionProceeding);
    case nua_i_notify:
        return SipSubscriptionNotify;
    case nua_i_subscribe:
        return SipInSubscriptionNew;
    case nua_r_notify:
        return noAnswer ? SipNotificationNoAnswer : ByClass(status, SipNotificationProceeding);
    default:
        return SipEventNone; // stack-internal: errors, parameters, outbound, shutdown, ...
    }
}

SipStackEvent::~SipStackEvent() {
    if (saved != nullptr) {
        nua_saved_event_t s[1] = {saved};
        nua_destroy_event(s);
    }
}

const sip_s *SipStackEvent::Sip() const {
    if (saved == nullptr) {
        return nullptr;
    }
    nua_saved_event_t s[1] = {saved};
    const nua_event_data_t *data = nua_event_data(s);
    return data != nullptr && data->e_msg != nullptr ? sip_object(data->e_msg) : nullptr;
}

struct SipStackCallbackAccess {
    static void Callback(nua_event_t event, int status, char const *phrase, nua_t * /*nua*/,
                         nua_magic_t *magic, nua_handle_t *nh, nua_hmagic_t * /*hmagic*/,
                         sip_t const *sip, tagi_t tags[]) {
        static_cast<SipStack *>(magic)->OnEvent(event, status, phrase, nh, sip, tags);
    }
};

void SipStack::SetTrustedCaBundle(const std::string &path) {
    std::lock_guard<std::mutex> lock(CaBundleMutex());
    CaBundlePath() = path;
}

std::string SipStack::TrustedCaBundle() {
    std::lock_guard<std::mutex> lock(CaBundleMutex());
    return CaBundlePath();
}

SipStack::~SipStack() { Stop(0); }

void SipStack::OnEvent(int event, int status, const char *phrase, nua_handle_s *nh,
                       const sip_s *sip, const void *tagList) {
    const auto *tags = static_cast<const tagi_t *>(tagList);
    if (event == nua_r_shutdown) {
        shutdownDone_ = shutdownDone_ || status >= 200;
        return;
    }
    if (event == nua_r_get_params) {
        const tagi_t *t = tl_find(tags, ntatag_contact);
        const auto *contact =
            t != nullptr ? reinterpret_cast<const sip_contact_t *>(t->t_value) : nullptr;
        if (contact != nullptr && contact->m_url->url_port != nullptr) {
            boundPort_ = std::atoi(contact->m_url->url_port);
        }
        paramsAnswered_ = true;
        return;
    }
    TraceL(3, "stack event %s %d %s", nua_event_name(static_cast<nua_event_t>(event)), status,
           phrase != nullptr ? phrase : "");
    int callState = -1;
    if (event == nua_i_state) {
        const tagi_t *t = tl_find(tags, nutag_callstate);
        callState = t != nullptr ? static_cast<int>(t->t_value) : -1;
    }
    nua_saved_event_t saved[1] = {nullptr};
    if (nua_save_event(nua_, saved) == 0) {
        return;
    }
    auto e = std::make_unique<SipStackEvent>();
    e->saved = saved[0];
    const nua_event_data_t *data = nua_event_data(saved);
    // A response parsed from the network is complete; one the stack made up
    // after a time-out or transport error is not.
    bool fromNetwork = false;
    if (sip != nullptr && sip->sip_status != nullptr && data->e_msg != nullptr) {
        fromNetwork = msg_get_flags(data->e_msg, MSG_FLG_COMPLETE) != 0;
    }
    const bool isResponse = sip != nullptr && sip->sip_status != nullptr;
    bool inDialog = false;
    if (!isResponse && sip != nullptr) {
        inDialog = sip->sip_to != nullptr && sip->sip_to->a_tag != nullptr;
    } else if (nh != nullptr) {
        inDialog = nua_handle_has_active_call(nh) != 0;
    }
    e->type = SipEventNumberFor(event, status, fromNetwork, inDialog, callState);
    if (e->type == SipEventNone) {
        return; // the event is freed with e
    }
    e->status = isResponse && fromNetwork ? status : -1;
    e->stackStatus = status;
    e->nuaEvent = event;
    e->phrase = phrase != nullptr ? phrase : "";
    e->handle = nh;
    events_.push_back(std::move(e));
}

bool SipStack::PrepareCertificateFolder(std::string *error) {
    std::string base = "/tmp";
    if (const char *tmp = std::getenv("TMPDIR"); tmp != nullptr && *tmp != '\0') {
        base = tmp;
    }
    std::string templ = base + "/orvi-sip-tls-XXXXXX";
    std::vector<char> buffer(templ.begin(), templ.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data()) == nullptr) {
        *error = "cannot make the TLS certificate folder under " + base;
        return false;
    }
    certificateFolder_ = buffer.data();
    // The stack reads its trusted CAs from "cafile.pem" in that folder.
    std::error_code ec;
    std::filesystem::create_symlink(TrustedCaBundle(), certificateFolder_ + "/cafile.pem", ec);
    if (ec) {
        *error = "cannot link the CA bundle: " + ec.message();
        return false;
    }
    return true;
}

bool SipStack::Start(const SipStackSettings &s, std::string *error) {
    if (nua_ != nullptr) {
        return true;
    }
    InitSofiaOnce();
    root_ = su_root_create(this);
    if (root_ == nullptr) {
        *error = "cannot create the event loop";
        return false;
    }
    if (s.tls && !PrepareCertificateFolder(error)) {
        Stop(0);
        return false;
    }
    boundPort_ = 0;
    paramsAnswered_ = false;
    shutdownDone_ = false;
    tlsRefusalsSeen_ = tlsNameRefusals.load(std::memory_order_relaxed);
    nua_ = nua_create(
        root_, SipStackCallbackAccess::Callback, this, NUTAG_URL(s.listenUrl.c_str()),
        NUTAG_MEDIA_ENABLE(0), NUTAG_AUTOALERT(0), NUTAG_AUTOANSWER(0), NUTAG_AUTOACK(1),
        SIPTAG_USER_AGENT_STR(s.userAgent.c_str()), NUTAG_OUTBOUND(kOutboundOff),
        TAG_IF(!s.contactUser.empty(), NUTAG_M_USERNAME(s.contactUser.c_str())),
        TAG_IF(!s.contactDisplay.empty(), NUTAG_M_DISPLAY(s.contactDisplay.c_str())),
        SIPTAG_SUPPORTED_STR(s.sessionTimer ? "timer" : ""), SIPTAG_ALLOW_STR(kStackAllow),
        NUTAG_APPL_METHOD("SUBSCRIBE"), NUTAG_ALLOW_EVENTS("presence"), NUTAG_ENABLEMESSAGE(0),
        NTATAG_USE_NAPTR(s.dnsNaptrSrv), NTATAG_USE_SRV(s.dnsNaptrSrv),
        TAG_IF(s.tos != 0, TPTAG_TOS(s.tos)),
        TAG_IF(s.streamKeepAlive, TPTAG_KEEPALIVE(kStreamKeepAliveMs)),
        TAG_IF(s.tls, NUTAG_CERTIFICATE_DIR(certificateFolder_.c_str())),
        TAG_IF(s.tls, TPTAG_TLS_VERIFY_POLICY(TPTLS_VERIFY_SUBJECTS_OUT)), TAG_END());
    if (nua_ == nullptr) {
        *error = "cannot listen on " + s.listenUrl;
        Stop(0);
        return false;
    }
    // The stack binds port '*' itself; its Contact tells which one it got.
    nua_get_params(nua_, NTATAG_CONTACT(nullptr), TAG_END());
    const auto deadline = Clock::now() + std::chrono::milliseconds(kParamsWaitMs);
    while (!paramsAnswered_ && RemainingMs(deadline) > 0) {
        su_root_step(root_, RemainingMs(deadline));
    }
    return true;
}

bool SipStack::TakeTlsNameRefusal() {
    const unsigned now = tlsNameRefusals.load(std::memory_order_relaxed);
    if (now == tlsRefusalsSeen_) {
        return false;
    }
    tlsRefusalsSeen_ = now;
    return true;
}

void SipStack::Adopt(nua_handle_s *handle) {
    if (handle != nullptr) {
        handles_.push_back(handle);
    }
}

void SipStack::Destroy(nua_handle_s *handle) {
    if (handle == nullptr) {
        return;
    }
    handles_.erase(std::remove(handles_.begin(), handles_.end(), handle), handles_.end());
    events_.erase(std::remove_if(events_.begin(), events_.end(),
                                 [handle](const std::unique_ptr<SipStackEvent> &e) {
                                     return e->handle == handle;
                                 }),
                  events_.end());
    if (nua_ != nullptr) {
        nua_handle_destroy(handle);
    }
}

void SipStack::Poll() {
    if (root_ != nullptr) {
        su_root_step(root_, 0);
    }
}

bool SipStack::WaitForEvent(int maxMs) {
    if (root_ == nullptr) {
        return false;
    }
    const auto deadline = Clock::now() + std::chrono::milliseconds(maxMs);
    su_root_step(root_, 0);
    while (events_.empty() && RemainingMs(deadline) > 0) {
        su_root_step(root_, RemainingMs(deadline));
    }
    return !events_.empty();
}

std::unique_ptr<SipStackEvent> SipStack::Pop() {
    if (events_.empty()) {
        return nullptr;
    }
    std::unique_ptr<SipStackEvent> e = std::move(events_.front());
    events_.pop_front();
    return e;
}

void SipStack::Stop(int maxWaitMs) {
    events_.clear();
    if (nua_ != nullptr) {
        // Without handles the stack has no registration or call to end, so
        // its shutdown sends nothing and finishes at once.
        for (nua_handle_t *h : handles_) {
            nua_handle_destroy(h);
        }
        handles_.clear();
        nua_shutdown(nua_);
        const auto deadline = Clock::now() + std::chrono::milliseconds(maxWaitMs);
        while (!shutdownDone_ && RemainingMs(deadline) > 0) {
            su_root_step(root_, RemainingMs(deadline));
        }
        events_.clear();
        if (!shutdownDone_) {
            TraceL(1, "SIP stack shutdown not confirmed within %d ms", maxWaitMs);
        }
        nua_destroy(nua_);
        nua_ = nullptr;
    }
    handles_.clear();
    if (root_ != nullptr) {
        su_root_destroy(root_);
        root_ = nullptr;
    }
    if (!certificateFolder_.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(certificateFolder_, ec);
        certificateFolder_.clear();
    }
    boundPort_ = 0;
}
