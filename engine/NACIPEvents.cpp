// The status poll, the registration events and the end of the connection.
#include "engine/NACIP.h"

#include "engine/SipAddressing.h"
#include "engine/SipEventTypes.h"
#include "engine/Trace.h"

#include <sofia-sip/msg_header.h>
#include <sofia-sip/nua.h>
#include <sofia-sip/sip_header.h>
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
    std::unique_ptr<SipStackEvent> e = stack_.Pop();
    if (e == nullptr) {
        return -1;
    }
    lastEventText_ = e->phrase.substr(0, kEventTextBytes - 1);
    lastStatus_ = e->status;
    TraceL(2, "event:%d", e->type);
    switch (e->type) {
    case SipRegistrationSuccess:
    case SipRegistrationFailure:
        HandleRegistrationEvent(*e);
        break;
    default:
        break; // reported as it is
    }
    return e->type;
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

bool NACIP::AnswerChallenge(const SipStackEvent &e) {
    SipIdentity *id = IdentityOf(e.handle);
    const sip_t *sip = e.Sip();
    if (id == nullptr || sip == nullptr || e.status < 0 || !IsChallenge(e.stackStatus)) {
        return false;
    }
    const msg_auth_t *challenge =
        e.stackStatus == 401 ? sip->sip_www_authenticate : sip->sip_proxy_authenticate;
    if (challenge == nullptr || challenge->au_scheme == nullptr) {
        return false;
    }
    const char *stale = msg_params_find(challenge->au_params, "stale=");
    const bool isStale = stale != nullptr && su_casematch(stale, "true");
    if (id->challengeAnswered && !isStale) {
        return false; // the registrar refused our credentials: left to the user
    }
    const char *realm = msg_params_find(challenge->au_params, "realm=");
    std::string quotedRealm = realm != nullptr ? realm : "\"\"";
    if (quotedRealm.empty() || quotedRealm[0] != '"') {
        quotedRealm = "\"" + quotedRealm + "\"";
    }
    // "<scheme>:<realm>:<user>:<password>"; held only for this call.
    std::string credentials =
        std::string(challenge->au_scheme) + ":" + quotedRealm + ":" + id->user + ":" + id->password;
    nua_authenticate(id->handle, NUTAG_AUTH(credentials.c_str()), TAG_END());
    std::fill(credentials.begin(), credentials.end(), '\0');
    id->challengeAnswered = true;
    return true;
}

int NACIP::ConnectOff() {
    TraceL(1, "Begin of Connect Off");
    if (!running_) {
        return 0;
    }
    // No presence subscriptions or call are kept yet, so only the
    // registrations remain to be ended. A refused registration holds nothing
    // at the registrar, and the stack sends nothing for it.
    TraceL(1, "cid=%d,did=%d", callId_, dialogId_);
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
    dialogId_ = -1;

    for (int poll = 0; poll < kDisconnectPolls && pending; ++poll) {
        if (!stack_.WaitForEvent(kDisconnectPollMs)) {
            TraceL(2, "No event");
            continue;
        }
        std::unique_ptr<SipStackEvent> e = stack_.Pop();
        SipIdentity *id = IdentityOf(e->handle);
        if (e->nuaEvent != nua_r_unregister || id == nullptr) {
            TraceL(2, "event:%d", e->type);
            continue;
        }
        if (e->type == SipRegistrationFailure && AnswerChallenge(*e)) {
            continue; // the un-REGISTER goes again with credentials
        }
        // Any final answer ends the wait for this identity: withdrawn, or
        // refused for good.
        id->registration = SipRegistration::None;
        TraceL(2, "EXOSIP_REGISTRATION_TERMINATED");
        pending = false;
        for (const SipIdentity &other : identities_) {
            pending = pending || other.registration == SipRegistration::Pending;
        }
    }
    TraceL(1, "End of Connect Off");
    StopStack();
    return 0;
}
