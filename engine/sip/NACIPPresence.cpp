// Presence: the watched addresses, our SUBSCRIBEs after the first
// registration, our own state and the NOTIFY bodies that carry it.
#include "engine/sip/NACIP.h"

#include "engine/base/Trace.h"

#include <sofia-sip/nua.h>
#include <sofia-sip/sip_tag.h>

namespace {

// The watched address is cut to this length in the SUBSCRIBE's To.
constexpr size_t kMaxWatchedAddressChars = 251;
constexpr const char *kPresenceEvent = "presence";

} // namespace

void NACIP::SetSubscriptionNames(const char *const *names) {
    // Subscriptions to the old names end with their handles.
    for (const auto &entry : subscriptionHandles_) {
        stack_.Destroy(entry.second);
    }
    subscriptionHandles_.clear();
    names_.clear();
    for (const char *const *n = names; n != nullptr && *n != nullptr; ++n) {
        names_.emplace_back(*n);
    }
    namePointers_.clear();
    for (const std::string &name : names_) {
        namePointers_.push_back(name.c_str());
    }
    subscriptions_.init(namePointers_);
}

int NACIP::getPresence(presence **records) {
    if (records != nullptr) {
        *records = subscriptions_.records();
    }
    return subscriptions_.count();
}

void NACIP::setPresence(PresenceStatus status) {
    ownPresence_ = status;
    subscriptions_.markAllDue();
}

std::string NACIP::add_presence_body(const std::string &fromUri, PresenceStatus status) {
    return PresenceDocument(fromUri, status);
}

void NACIP::SendOutSubscriptionRequests() {
    if (!running_) {
        return;
    }
    const std::string expires = std::to_string(kSubscriptionExpiresS);
    for (int i = 0; i < subscriptions_.count(); ++i) {
        presence &record = subscriptions_.at(i);
        const std::string to =
            "sip:" + std::string(record.address).substr(0, kMaxWatchedAddressChars);
        // A record subscribed before (a registration that came back) starts
        // afresh.
        if (auto old = subscriptionHandles_.find(record.subscriptionId);
            old != subscriptionHandles_.end()) {
            stack_.Destroy(old->second);
            subscriptionHandles_.erase(old);
        }
        nua_handle_t *h = nullptr;
        if (ParsesAsAddress(callFrom_, to)) {
            h = nua_handle(stack_.Nua(), nullptr, SIPTAG_TO_STR(to.c_str()),
                           SIPTAG_FROM_STR(callFrom_.c_str()), TAG_END());
        }
        if (h == nullptr) {
            continue; // cannot be built: skipped without a report
        }
        stack_.Adopt(h);
        const std::string target = WithTransport(to);
        nua_subscribe(h, NUTAG_URL(target.c_str()), SIPTAG_EVENT_STR(kPresenceEvent),
                      SIPTAG_ACCEPT_STR(kPresenceContentType), SIPTAG_EXPIRES_STR(expires.c_str()),
                      TAG_END());
        record.subscriptionId = NextId();
        record.subscriptionState = 1;
        subscriptionHandles_[record.subscriptionId] = h;
        TraceL(2, "sent sub req:%s", to.c_str());
    }
}

void NACIP::notify(presence &record) {
    // A NOTIFY goes on the watcher's own subscription to us. This endpoint
    // does not take incoming subscriptions in (the stack refuses them with
    // 489), so no record has a watcher dialog and the NOTIFY cannot be built:
    // it is skipped without a report, as the records' other failures are.
    TraceL(3, "no watcher dialog to notify %s", record.address);
}

void NACIP::stopOutSubscription(presence &record) {
    const auto handle = subscriptionHandles_.find(record.subscriptionId);
    if (record.subscriptionState == 0 || handle == subscriptionHandles_.end()) {
        return;
    }
    TraceL(2, "Stop:%s", record.address);
    // Expires 0 on the subscription's dialog; the stack ends one it has not
    // established yet without a request. The handle goes when the stack stops.
    nua_unsubscribe(handle->second, SIPTAG_EXPIRES_STR("0"), TAG_END());
    record.subscriptionState = 0;
}

bool NACIP::IsSubscriptionHandle(const nua_handle_s *handle) const {
    for (const auto &entry : subscriptionHandles_) {
        if (entry.second == handle) {
            return true;
        }
    }
    return false;
}
