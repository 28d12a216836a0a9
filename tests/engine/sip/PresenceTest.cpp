// Our own presence documents, byte for byte, and the bookkeeping that sends
// the NOTIFYs one per status poll.
#include "engine/sip/Presence.h"
#include "engine/sip/NACIP.h"
#include "engine/base/Trace.h"
#include "tests/engine/sip/SipEndpointFixture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr const char *kHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<presence xmlns=\"urn:ietf:params:xml:ns:pidf\" "
    "xmlns:dm=\"urn:ietf:params:xml:ns:pidf:data-model\" "
    "xmlns:rpid=\"urn:ietf:params:xml:ns:pidf:rpid\" entity=\"sip:alice@studio.example\">\n";

// Complete through the closing presence tag and its line break, so nothing is appended to it,
// unlike the open pieces below. It has no contact element.
constexpr const char *kClosed = "<tuple id=\"sg89ae\">\n"
                                "<status><basic>closed</basic></status>\n"
                                "<dm:person id=\"sg89aep\"><rpid:activities>"
                                "<rpid:permanent-absence/></rpid:activities>\n"
                                "</dm:person>\n"
                                "</tuple>\n"
                                "</presence>\n";

// Stops before the closing presence tag so that a person element can follow the tuple. The id is a
// parameter because the lunch document uses 7777 where the others use sg89ae.
std::string OpenTuple(const char *id) {
    return std::string("<tuple id=\"") + id +
           "\">\n"
           "<status><basic>open</basic></status>\n"
           "<contact priority=\"0.8\">sip:alice@studio.example</contact>\n"
           "</tuple>\n";
}

// The activity becomes an element name, not text: "busy" gives <rpid:busy/>. It must therefore be
// a valid XML name.
std::string Person(const char *activity) {
    return std::string("<dm:person id=\"sg89aep\">\n<rpid:activities><rpid:") + activity +
           "/></rpid:activities>\n</dm:person>\n";
}

// The position in the expected list is the status number. Several statuses share a document: 0, 9
// and 10 are closed, 2 and 7 busy, 4 and 8 away.
TEST(PresenceDocument, EveryStatusGivesItsDocument) {
    const std::string open = OpenTuple("sg89ae");
    // Written out because Person() cannot produce it: the person id differs, the line breaks fall
    // elsewhere and a note follows the activity.
    const std::string lunch = OpenTuple("7777") +
                              "<dm:person id=\"78787878\">\n"
                              "<rpid:activities><rpid:meal/></rpid:activities>\n"
                              "<rpid:note>Out to lunch</rpid:note>\n"
                              "</dm:person>\n";
    // Open states end without a line break; closed ones with one.
    const std::vector<std::string> expected = {
        kClosed,
        open + "</presence>",
        open + Person("busy") + "</presence>",
        open + Person("in-transit") + "</presence>",
        open + Person("away") + "</presence>",
        open + Person("on-the-phone") + "</presence>",
        lunch + "</presence>",
        open + Person("busy") + "</presence>",
        open + Person("away") + "</presence>",
        kClosed,
        kClosed,
    };
    // The upper bound has to stay the last index of the eleven entries, since operator[] does not
    // check the range.
    for (int status = 0; status <= 10; ++status) {
        EXPECT_EQ(PresenceDocument("sip:alice@studio.example", status),
                  kHead + expected[size_t(status)])
            << "status " << status;
    }
    // The endpoint's own entry point must give the same bytes as PresenceDocument does for status
    // 6.
    EXPECT_EQ(NACIP::add_presence_body("sip:alice@studio.example", PresenceOutToLunch),
              kHead + lunch + "</presence>");
}

// The address appears twice, as a quoted attribute and as element text. Both places need the
// escapes: a bare quote would end the attribute and a bare < would open a tag.
TEST(PresenceDocument, EntityIsEscapedForXml) {
    const std::string doc = PresenceDocument("sip:a&b\"<c>@studio.example", PresenceAvailable);
    EXPECT_NE(doc.find("entity=\"sip:a&amp;b&quot;&lt;c&gt;@studio.example\">"), std::string::npos)
        << doc;
    EXPECT_NE(doc.find(">sip:a&amp;b&quot;&lt;c&gt;@studio.example</contact>"), std::string::npos);
}

// Records what the bookkeeping asks of the endpoint.
class FakeActions : public PresenceActions {
  public:
    // Leaves the record's due mark alone, so the bookkeeping has to clear it itself; otherwise the
    // same address would come up again at the next poll.
    void notify(presence &record) override { notified.push_back(record.address); }
    // Resets the state as part of the stop, which is what the check for 0 after a disconnect
    // relies on.
    void stopOutSubscription(presence &record) override {
        stopped.push_back(record.address);
        record.subscriptionState = 0;
    }
    std::vector<std::string> notified;
    std::vector<std::string> stopped;
};

TEST(Subscriptions, DueNotifiesLeaveOnePerPollInOrder) {
    FakeActions actions;
    subscriptions subs(&actions);
    subs.init({"bob@a", "carol@a", "dave@a"});
    // Freshly loaded names are not due, so this poll sends nothing.
    subs.checkToNotify();
    EXPECT_TRUE(actions.notified.empty());

    subs.markAllDue();
    subs.checkToNotify();
    EXPECT_EQ(actions.notified, (std::vector<std::string>{"bob@a"}));
    subs.checkToNotify();
    EXPECT_EQ(actions.notified, (std::vector<std::string>{"bob@a", "carol@a"}));
    subs.markAllDue(); // a second change before the third went out
    // Three polls serve bob, carol and dave, and the fourth finds nothing due. The search starts
    // at the front of the list again, so bob goes before dave, who was still waiting. Due is a
    // mark and not a count: dave gets one NOTIFY for both changes.
    subs.checkToNotify();
    subs.checkToNotify();
    subs.checkToNotify();
    subs.checkToNotify();
    EXPECT_EQ(actions.notified,
              (std::vector<std::string>{"bob@a", "carol@a", "bob@a", "carol@a", "dave@a"}));
}

TEST(Subscriptions, DisconnectEndsSentAndActiveSubscriptionsOnly) {
    FakeActions actions;
    subscriptions subs(&actions);
    subs.init({"bob@a", "carol@a", "dave@a"});
    // carol stays in the state that init gave her and must not show up among the stopped ones.
    subs.at(0).subscriptionState = 1;
    subs.at(2).subscriptionState = 2;
    subs.stopOutSubscriptions();
    EXPECT_EQ(actions.stopped, (std::vector<std::string>{"bob@a", "dave@a"}));
    for (int i = 0; i < subs.count(); ++i) {
        EXPECT_EQ(subs.at(i).subscriptionState, 0);
    }
}

TEST(Subscriptions, EndpointKeepsItsOwnCopyOfTheNamesAndNotifiesPerPoll) {
    testsupport::TempDir dir;
    SetTraceFileName(dir.File("libtrace.txt").c_str());
    TraceLevel = 3;
    EndpointConfig c;
    c.server = "studio@127.0.0.1";
    c.localAddress = "127.0.0.1";
    NACIP endpoint(c.Record());
    {
        // The strings and the pointer list end with this block, so the addresses read below must
        // be the endpoint's copies. The nullptr marks the end of the list, as no count is passed.
        std::vector<std::string> names = {"bob@studio.example", "carol@studio.example"};
        const char *list[] = {names[0].c_str(), names[1].c_str(), nullptr};
        endpoint.SetSubscriptionNames(list);
    }
    presence *records = nullptr;
    // The returned pointer leads to the endpoint's live records: the checks below see notifyDue
    // change without fetching it again.
    ASSERT_EQ(endpoint.getPresence(&records), 2);
    EXPECT_STREQ(records[1].address, "carol@studio.example");
    EXPECT_EQ(records[0].status, PresenceOffline);

    ASSERT_EQ(endpoint.Init(), 0);
    endpoint.setPresence(PresenceBusy);
    EXPECT_EQ(endpoint.OwnPresence(), PresenceBusy);
    // Setting the presence only marks the records, with -1 for due and 0 for done. Each TestEvent
    // call then clears one mark, in list order.
    EXPECT_EQ(records[0].notifyDue, -1);
    EXPECT_EQ(records[1].notifyDue, -1);
    EXPECT_EQ(endpoint.TestEvent(), -1);
    EXPECT_EQ(records[0].notifyDue, 0);
    EXPECT_EQ(records[1].notifyDue, -1);
    EXPECT_EQ(endpoint.TestEvent(), -1);
    EXPECT_EQ(records[1].notifyDue, 0);
    // No watcher subscribed to us, so there is no dialog to notify on.
    const std::string trace = testsupport::ReadFile(dir.File("libtrace.txt"));
    // The marks are cleared even without a dialog, so the trace is what shows that carol's turn
    // was really reached.
    EXPECT_NE(trace.find("no watcher dialog to notify carol@studio.example"), std::string::npos);

    // A null output pointer is allowed and just asks for the count.
    EXPECT_EQ(endpoint.getPresence(nullptr), 2);
    // A null list empties the subscriptions, after which getPresence also sets the caller's
    // pointer to null.
    endpoint.SetSubscriptionNames(nullptr);
    EXPECT_EQ(endpoint.getPresence(&records), 0);
    EXPECT_EQ(records, nullptr);
    endpoint.ConnectOff();
    TraceLevel = 0;
}

} // namespace
