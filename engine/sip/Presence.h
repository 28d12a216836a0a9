// Presence of the stations we watch and of ourselves: the record of one
// watched SIP address, the PIDF/RPID document of our own state, and the
// bookkeeping that sends our NOTIFYs one per status poll.
//
// Threads: GUI thread only, inside the SIP endpoint's calls.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A party's presence state; the values are shared with the station chooser
// and the presence menu. 7 and 8 publish like busy and away; 9 and above like
// offline.
enum PresenceStatus : int32_t {
    PresenceOffline = 0,
    PresenceAvailable = 1,
    PresenceBusy = 2,
    PresenceInTransit = 3,
    PresenceAway = 4,
    PresenceOnThePhone = 5,
    PresenceOutToLunch = 6,
    PresenceNotReported = 10,
};

// One watched party.
struct presence {
    const char *address; // "user@host", owned by the endpoint's name list
    int32_t watcherCallId;
    int32_t watcherDialogId; // the party's subscription to us; NOTIFYs go on it
    int32_t watcherTransactionId;
    int32_t watcherNotificationId;
    int32_t watcherActive;        // the party subscribes to us
    int32_t notifyDue;            // -1: a NOTIFY with our state is due
    int32_t subscriptionDialogId; // our subscription to the party
    int32_t subscriptionId;       // our SUBSCRIBE; 0 when none
    int32_t subscriptionState;    // 0 none, 1 sent, 2 active
    int32_t status;               // PresenceStatus of the party
};

// The body our NOTIFYs carry for `status`, with `entity` (our URI) as the
// presentity. Characters that XML reserves are escaped in the entity.
std::string PresenceDocument(const std::string &entity, int status);
constexpr const char *kPresenceContentType = "application/pidf+xml";

// What the bookkeeping asks of the endpoint.
class PresenceActions {
  public:
    virtual ~PresenceActions() = default;
    // Builds and sends one NOTIFY with our state to the record's watcher.
    virtual void notify(presence &record) = 0;
    // Ends our subscription to the record's party with an un-SUBSCRIBE.
    virtual void stopOutSubscription(presence &record) = 0;
};

class subscriptions {
  public:
    explicit subscriptions(PresenceActions *owner) : owner_(owner) {}

    // One zeroed record per address, in order; the addresses must outlive
    // the records.
    void init(const std::vector<const char *> &addresses);
    int count() const { return static_cast<int>(records_.size()); }
    presence *records() { return records_.empty() ? nullptr : records_.data(); }
    presence &at(int index) { return records_.at(size_t(index)); }

    // Marks a NOTIFY due for every record.
    void markAllDue();
    // Sends the NOTIFY of the first record that has one due; at most one per
    // call, so NOTIFYs leave one per status poll.
    void checkToNotify();
    // Ends every subscription that was sent (state 1) or is active (state 2):
    // the answers to our SUBSCRIBEs do not reach the records, so a sent one
    // may well be active at the far end.
    void stopOutSubscriptions();

  private:
    PresenceActions *owner_;
    std::vector<presence> records_;
};
