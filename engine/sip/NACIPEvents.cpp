// The status poll, the registration events and the end of the connection.
#include "engine/sip/NACIP.h"

#include "engine/base/Trace.h"
#include "engine/sip/SipAddressing.h"
#include "engine/sip/SipEventTypes.h"

#include <sofia-sip/msg_header.h>
#include <sofia-sip/nua.h>
#include <sofia-sip/sip_header.h>
#include <sofia-sip/sip_status.h>
#include <sofia-sip/su_string.h>

#include <algorithm>
#include <cstdio>

namespace {

// ConnectOff waits this many polls of kDisconnectPollMs for the answers to
// its un-REGISTERs: 3 s, after which the stack stops whatever is pending.
constexpr int kDisconnectPolls = 60;
constexpr int kDisconnectPollMs = 50;

bool IsChallenge(int status) { return status == 401 || status == 407; }

} // namespace

SipIdentity *NACIP::IdentityOf(const nua_handle_s *handle) {
    if (handle == nullptr) {
        return nullptr;
    }
    for (SipIdentity &id : identities_) {
        if (id.handle == handle) {
            return &id;
        }
    }
    return nullptr;
}

int NACIP::GetStatus(const char **remoteParty, char *eventText) {
    if (!running_) {
        return -1;
    }
    lastStatus_ = -1;
    lastEventText_.clear();
    const int event = TestEvent();
    if (remoteParty != nullptr) {
        *remoteParty = remoteParty_.c_str();
    }
    if (eventText != nullptr) {
        std::snprintf(eventText, kEventTextBytes, "%s", lastEventText_.c_str());
    }
    const uint32_t word =
        (static_cast<uint32_t>(lastStatus_) << 16) | (static_cast<uint32_t>(event) & 0xFFFFu);
    return static_cast<int>(word);
}

int NACIP::TestEvent() {
    if (!running_) {
        return -1;
    }
    stack_.Poll();
    subscriptions_.checkToNotify();
    if (transport_ == Transport::Tls && stack_.TakeTlsNameRefusal()) {
        const int refused = FailRegistrationsOverRefusedTls();
        if (refused != -1) {
            return refused;
        }
    }
    std::unique_ptr<SipStackEvent> e = stack_.Pop();
    if (e == nullptr) {
        return -1;
    }
    lastEventText_ = e->phrase.substr(0, kEventTextBytes - 1);
    lastStatus_ = e->status;
    TraceL(2, "event:%d", e->type);
    if (e->status >= 200 && e->status < 300) {
        challenged_.erase(std::remove(challenged_.begin(), challenged_.end(), e->handle),
                          challenged_.end());
    }
    int reported = e->type;
    switch (e->type) {
    case SipRegistrationSuccess:
    case SipRegistrationFailure:
        HandleRegistrationEvent(*e);
        break;
    case SipCallInvite:
        reported = OnIncomingInvite(e);
        break;
    case SipCallReinvite:
        reported = OnReinvite(*e);
        break;
    case SipCallAnswered:
        reported = OnAnswered(*e);
        break;
    case SipCallMessageNew:
        TraceL(2, "Received call message, sent reply:%d", e->stackStatus);
        break;
    case SipMessageNew:
        TraceL(2, "Received message, sent reply:%d", e->stackStatus);
        break;
    case SipInSubscriptionNew:
        // We offer no event package to watchers.
        nua_respond(e->handle, SIP_489_BAD_EVENT, NUTAG_WITH_SAVED(e->Saved()), TAG_END());
        break;
    case SipSubscriptionRequestFailure:
    case SipCallMessageRequestFailure:
        AnswerChallenge(*e); // our SUBSCRIBE or BYE goes again with credentials
        break;
    default:
        reported = OnCallEvent(*e);
        break;
    }
    if (e != nullptr) {
        AfterEvent(*e);
    }
    return reported;
}

void NACIP::HandleRegistrationEvent(const SipStackEvent &e) {
    SipIdentity *id = IdentityOf(e.handle);
    if (e.type == SipRegistrationSuccess) {
        if (id != nullptr) {
            id->challengeAnswered = false;
            if (e.nuaEvent == nua_r_unregister) {
                id->registration = SipRegistration::None;
                return;
            }
            id->registration = SipRegistration::Registered;
        }
        if (registrationState_ != 2) {
            // Our own Via, as the registrar saw it, tells the family we run on.
            const sip_t *sip = e.Sip();
            const char *viaHost =
                sip != nullptr && sip->sip_via != nullptr ? sip->sip_via->v_host : nullptr;
            addressFamily_ = isipv4addr(viaHost) ? kSipFamilyIPv4 : kSipFamilyIPv6;
            CheckIP(addressFamily_);
            TraceL(1, "Registered Ok,Sending subscriptions");
            SendOutSubscriptionRequests();
        }
        registrationState_ = 2;
        return;
    }
    TraceL(1, "regfailure,status code: %d", e.status);
    if (e.status == 404) {
        registrationState_ = 0;
    }
    if (id != nullptr) {
        id->registration = AnswerChallenge(e) ? SipRegistration::Pending : SipRegistration::Refused;
    }
}

int NACIP::FailRegistrationsOverRefusedTls() {
    // The refused connection took the pending REGISTERs with it; they fail
    // now, as a registration without an answer does, instead of when their
    // transactions time out.
    int reported = -1;
    for (SipIdentity &id : identities_) {
        if (id.handle == nullptr || id.registration != SipRegistration::Pending) {
            continue;
        }
        stack_.Destroy(id.handle);
        id.handle = nullptr;
        id.registration = SipRegistration::Refused;
        lastStatus_ = -1;
        TraceL(1, "regfailure,status code: %d", -1);
        reported = SipRegistrationFailure;
    }
    return reported;
}

bool NACIP::AnswerChallenge(const SipStackEvent &e) {
    const sip_t *sip = e.Sip();
    if (e.handle == nullptr || sip == nullptr || e.status < 0 || !IsChallenge(e.stackStatus)) {
        return false;
    }
    SipIdentity *id = IdentityOf(e.handle);
    const bool registration = id != nullptr;
    if (!registration) {
        // Calls and subscriptions go out with identity 0's credentials.
        if (e.handle != callHandle_ && !IsSubscriptionHandle(e.handle)) {
            return false;
        }
        id = &identities_[0];
        if (id->user.empty()) {
            return false;
        }
    }
    const msg_auth_t *challenge =
        e.stackStatus == 401 ? sip->sip_www_authenticate : sip->sip_proxy_authenticate;
    if (challenge == nullptr || challenge->au_scheme == nullptr) {
        return false;
    }
    const char *stale = msg_params_find(challenge->au_params, "stale=");
    const bool isStale = stale != nullptr && su_casematch(stale, "true");
    const bool answered = registration ? id->challengeAnswered
                                       : std::find(challenged_.begin(), challenged_.end(),
                                                   e.handle) != challenged_.end();
    if (answered && !isStale) {
        return false; // the far end refused our credentials: left to the user
    }
    const char *realm = msg_params_find(challenge->au_params, "realm=");
    std::string quotedRealm = realm != nullptr ? realm : "\"\"";
    if (quotedRealm.empty() || quotedRealm[0] != '"') {
        quotedRealm = "\"" + quotedRealm + "\"";
    }
    // "<scheme>:<realm>:<user>:<password>"; held only for this call.
    std::string credentials =
        std::string(challenge->au_scheme) + ":" + quotedRealm + ":" + id->user + ":" + id->password;
    nua_authenticate(e.handle, NUTAG_AUTH(credentials.c_str()), TAG_END());
    std::fill(credentials.begin(), credentials.end(), '\0');
    if (registration) {
        id->challengeAnswered = true;
    } else if (!answered) {
        challenged_.push_back(e.handle);
    }
    return true;
}

bool NACIP::UnregisterAll() {
    // A refused registration holds nothing at the registrar, and the stack
    // sends nothing for it.
    bool pending = false;
    for (SipIdentity &id : identities_) {
        if (id.handle == nullptr || id.registration == SipRegistration::None ||
            id.registration == SipRegistration::Refused) {
            id.registration = SipRegistration::None;
            continue;
        }
        id.challengeAnswered = false;
        id.registration = SipRegistration::Pending;
        nua_unregister(id.handle, TAG_END());
        pending = true;
    }
    registrationState_ = 0;
    TraceL(1, "Unregister");
    return pending;
}

int NACIP::ConnectOff() {
    TraceL(1, "Begin of Connect Off");
    if (!running_) {
        return 0;
    }
    subscriptions_.stopOutSubscriptions();
    TraceL(1, "cid=%d,did=%d", callId_, dialogId_);
    const nua_handle_s *call = callHandle_;
    const Termination ended = TerminateCall();
    // A BYE (or CANCEL) goes out while the registrations still hold, which
    // proxies may need to route it; they are withdrawn after its answer.
    bool byePending = ended == Termination::Bye || ended == Termination::Cancel;
    bool unregisterPending = byePending ? false : UnregisterAll();
    dialogId_ = -1;

    for (int poll = 0; poll < kDisconnectPolls && (byePending || unregisterPending); ++poll) {
        if (!stack_.WaitForEvent(kDisconnectPollMs)) {
            TraceL(2, "No event");
            continue;
        }
        std::unique_ptr<SipStackEvent> e = stack_.Pop();
        SipIdentity *id = IdentityOf(e->handle);
        const bool byeAnswer = call != nullptr && e->handle == call &&
                               (e->nuaEvent == nua_r_bye || e->nuaEvent == nua_r_cancel ||
                                (e->nuaEvent == nua_r_invite && e->stackStatus >= 300));
        if (e->nuaEvent == nua_r_unregister && id != nullptr) {
            if (e->type == SipRegistrationFailure && AnswerChallenge(*e)) {
                continue; // the un-REGISTER goes again with credentials
            }
            // Any final answer ends the wait for this identity: withdrawn, or
            // refused for good.
            id->registration = SipRegistration::None;
            TraceL(2, "EXOSIP_REGISTRATION_TERMINATED");
            unregisterPending = false;
            for (const SipIdentity &other : identities_) {
                unregisterPending =
                    unregisterPending || other.registration == SipRegistration::Pending;
            }
        } else if (byePending && byeAnswer && e->stackStatus >= 200) {
            if (IsChallenge(e->stackStatus) && AnswerChallenge(*e)) {
                AfterEvent(*e);
                continue; // the BYE goes again with credentials
            }
            // Answered, refused or timed out: the call is over either way.
            TraceL(2, "EXOSIP_BYE_ANSWERED");
            byePending = false;
            unregisterPending = UnregisterAll();
        } else {
            TraceL(2, "event:%d", e->type);
        }
        AfterEvent(*e);
    }
    TraceL(1, "End of Connect Off");
    StopStack();
    return 0;
}
