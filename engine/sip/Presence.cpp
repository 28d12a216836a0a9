/*
 * Builds the XML document that describes a presence state and keeps the records of the watched
 * addresses. Setting a state marks the records as due, and the status poll then works them off
 * through the owner's notify. Ending subscriptions also goes through the owner, which holds the
 * handles.
 */
#include "engine/sip/Presence.h"

namespace {

// The studio codecs that watch us read these documents line by line, so the
// ids, the line breaks and the missing final line break of the open states
// stay as they are.
constexpr const char *kDocumentHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                      "<presence xmlns=\"urn:ietf:params:xml:ns:pidf\" "
                                      "xmlns:dm=\"urn:ietf:params:xml:ns:pidf:data-model\" "
                                      "xmlns:rpid=\"urn:ietf:params:xml:ns:pidf:rpid\" entity=\"";

// The RPID activity an open state publishes; null for "available".
const char *ActivityOf(int status) {
    // 7 and 8 share the texts of busy and away. A null result makes PresenceDocument leave out the
    // whole person element.
    switch (status) {
    case PresenceBusy:
    case 7:
        return "busy";
    case PresenceInTransit:
        return "in-transit";
    case PresenceAway:
    case 8:
        return "away";
    case PresenceOnThePhone:
        return "on-the-phone";
    case PresenceOutToLunch:
        return "meal";
    default:
        return nullptr;
    }
}

// Works in one pass over the input, so the ampersands it inserts are not escaped again: a&b<c
// becomes a&amp;b&lt;c.
std::string XmlEscaped(const std::string &text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

} // namespace

std::string PresenceDocument(const std::string &entity, int status) {
    const std::string uri = XmlEscaped(entity);
    std::string doc = kDocumentHead + uri + "\">\n";
    // A status below PresenceAvailable or above 8, such as 9, yields the closed document, which
    // carries no contact.
    const bool open = status >= PresenceAvailable && status <= 8;
    if (!open) {
        doc += "<tuple id=\"sg89ae\">\n"
               "<status><basic>closed</basic></status>\n"
               "<dm:person id=\"sg89aep\"><rpid:activities><rpid:permanent-absence/>"
               "</rpid:activities>\n"
               "</dm:person>\n"
               "</tuple>\n"
               "</presence>\n";
        return doc;
    }
    // Out to lunch differs from the other open states in its tuple id, its person id and an added
    // note.
    const bool lunch = status == PresenceOutToLunch;
    doc += lunch ? "<tuple id=\"7777\">\n" : "<tuple id=\"sg89ae\">\n";
    doc += "<status><basic>open</basic></status>\n";
    doc += "<contact priority=\"0.8\">" + uri + "</contact>\n";
    doc += "</tuple>\n";
    if (const char *activity = ActivityOf(status)) {
        doc += lunch ? "<dm:person id=\"78787878\">\n" : "<dm:person id=\"sg89aep\">\n";
        doc += std::string("<rpid:activities><rpid:") + activity + "/></rpid:activities>\n";
        if (lunch) {
            doc += "<rpid:note>Out to lunch</rpid:note>\n";
        }
        doc += "</dm:person>\n";
    }
    doc += "</presence>";
    return doc;
}

// Every record starts afresh, losing its subscription state. Only the pointers are stored, so the
// caller's strings must stay in place until the next init.
void subscriptions::init(const std::vector<const char *> &addresses) {
    records_.assign(addresses.size(), presence{});
    for (size_t i = 0; i < addresses.size(); ++i) {
        records_[i].address = addresses[i];
    }
}

void subscriptions::markAllDue() {
    for (presence &p : records_) {
        p.notifyDue = -1;
    }
}

// Handles at most one record per call, so three due records take three polls. The mark is cleared
// before notify runs, so a NOTIFY that is skipped is not tried again until markAllDue.
void subscriptions::checkToNotify() {
    for (presence &p : records_) {
        if (p.notifyDue < 0) {
            p.notifyDue = 0;
            owner_->notify(p);
            return;
        }
    }
}

void subscriptions::stopOutSubscriptions() {
    for (presence &p : records_) {
        // SendOutSubscriptionRequests sets state 1 and the owner's stopOutSubscription resets it
        // to 0, so a repeated call passes over records already stopped.
        if (p.subscriptionState == 1 || p.subscriptionState == 2) {
            owner_->stopOutSubscription(p);
        }
    }
}
