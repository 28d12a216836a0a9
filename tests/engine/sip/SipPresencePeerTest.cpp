// Presence against kamailio's presence server: our SUBSCRIBEs after the
// first registration (and not after its refreshes), the NOTIFYs of the
// watched stations, and what is left of the subscriptions at disconnect.
#include "engine/sip/NACIP.h"
#include "engine/sip/SipEventTypes.h"
#include "engine/base/Trace.h"
#include "tests/support/KamailioRegistrar.h"
#include "tests/engine/sip/SipEndpointFixture.h"
#include "tests/support/SippPeer.h"
#include "tests/support/FreePort.h"
#include "tests/support/PeerProcess.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <set>

namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

int Count(const std::vector<PolledEvent> &events, int event) {
    int n = 0;
    for (const PolledEvent &e : events) {
        n += e.event == event ? 1 : 0;
    }
    return n;
}

// Runs through registration, three subscriptions, one change of presence and the disconnect. Two
// polls collect the events, which are joined before counting because a NOTIFY may fall into
// either.
TEST(PresencePeer, SubscribesOnceAfterRegisteringAndTakesTheNotifies) {
    testsupport::TempDir dir;
    SetTraceFileName(dir.File("libtrace.txt").c_str());
    TraceLevel = 2;
    KamailioRegistrar kamailio(std::map<std::string, std::string>{{"alice", "al1ce-Secret"}});
    // Registrations last 2 s, so the stack refreshes them during the test.
    kamailio.EnablePresence(2);
    std::string error;
    ASSERT_TRUE(kamailio.Start(&error)) << error;
    const std::string at = "@127.0.0.1:" + std::to_string(kamailio.UdpPort());

    EndpointConfig c;
    c.server = "studio" + at;
    c.user = "alice";
    c.password = "al1ce-Secret";
    c.displayName = "Reporter One";
    c.sendPort = testsupport::FreeRtpPortPair();
    NACIP endpoint(c.Record());
    const std::vector<std::string> watched = {"bob" + at, "carol" + at, "dave" + at};
    // The list has no length and ends with a null pointer. Its entries point into watched, which
    // therefore stays unchanged for the rest of the test.
    const char *names[] = {watched[0].c_str(), watched[1].c_str(), watched[2].c_str(), nullptr};
    endpoint.SetSubscriptionNames(names);

    ASSERT_EQ(endpoint.Register(), 0);
    auto events = PollEvents(
        endpoint, [](const PolledEvent &e) { return e.event == SipRegistrationSuccess; },
        seconds(5));
    ASSERT_EQ(Count(events, SipRegistrationSuccess), 1) << kamailio.Log();
    presence *records = nullptr;
    // The pointer is fetched once and read again after later steps, even after ConnectOff, where
    // the change from 1 to 0 shows through it.
    ASSERT_EQ(endpoint.getPresence(&records), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_STREQ(records[i].address, watched[size_t(i)].c_str());
        // State 1 is expected as soon as the registration success is seen, without waiting for the
        // SUBSCRIBE to be answered.
        EXPECT_EQ(records[i].subscriptionState, 1);
        EXPECT_NE(records[i].subscriptionId, 0);
    }

    // Bob's station says it is available.
    SippPeer bob("publish_presence.xml", "127.0.0.1:" + std::to_string(kamailio.UdpPort()),
                 {{"service", "bob"}});
    ASSERT_TRUE(bob.Start(&error)) << error;
    int registrations = 1;
    int notifies = Count(events, SipSubscriptionNotify);
    const auto more = PollEvents(
        endpoint,
        [&](const PolledEvent &e) {
            registrations += e.event == SipRegistrationSuccess ? 1 : 0;
            notifies += e.event == SipSubscriptionNotify ? 1 : 0;
            return registrations >= 2 && notifies >= 4;
        },
        seconds(5));
    events.insert(events.end(), more.begin(), more.end());
    EXPECT_EQ(bob.Wait(seconds(2)), 0) << bob.Log();

    EXPECT_GE(Count(events, SipRegistrationSuccess), 2) << "no registration refresh";
    // This count is exact while its neighbours are minimums: a refresh that subscribed again would
    // bring more than three answers.
    EXPECT_EQ(Count(events, SipSubscriptionAnswered), 3);
    // One NOTIFY per subscription when it starts, one more for Bob.
    EXPECT_GE(Count(events, SipSubscriptionNotify), 4) << kamailio.Log();

    const auto subscribes = kamailio.Subscribes();
    std::set<std::string> targets;
    int initial = 0;
    for (const LoggedSubscribe &s : subscribes) {
        // A To tag marks a request inside an existing dialog, such as a renewal or an end. Only
        // requests without one start a subscription.
        if (!s.toTag.empty()) {
            continue;
        }
        ++initial;
        EXPECT_EQ(s.event, "presence");
        EXPECT_EQ(s.accept, "application/pidf+xml");
        EXPECT_EQ(s.expires, "300");
        EXPECT_EQ(s.fromUri, "sip:alice@127.0.0.1");
        targets.insert(s.requestUri);
    }
    EXPECT_EQ(initial, 3) << kamailio.Log();
    // A set hides duplicates, so it needs the count above: three initial requests and three
    // different targets mean one for each station.
    EXPECT_EQ(targets, (std::set<std::string>{"sip:" + watched[0], "sip:" + watched[1],
                                              "sip:" + watched[2]}));
    const auto answers = kamailio.NotifyAnswers();
    EXPECT_GE(answers.size(), 4u) << kamailio.Log();
    for (const int status : answers) {
        EXPECT_EQ(status, 200);
    }
    // Nothing of the answers or NOTIFYs reaches the records.
    for (int i = 0; i < 3; ++i) {
        // This holds for Bob too, although he has just published that he is available.
        EXPECT_EQ(records[i].status, PresenceOffline);
        EXPECT_EQ(records[i].subscriptionState, 1);
    }

    const auto start = std::chrono::steady_clock::now();
    endpoint.ConnectOff();
    EXPECT_LT(std::chrono::steady_clock::now() - start, milliseconds(3500));
    // Every subscription ends with an un-SUBSCRIBE on its dialog.
    int ended = 0;
    for (const LoggedSubscribe &s : kamailio.Subscribes()) {
        // Both conditions are needed: the tag ties the request to its subscription, and the expiry
        // of 0 ends it.
        ended += !s.toTag.empty() && s.expires == "0" ? 1 : 0;
    }
    EXPECT_EQ(ended, 3) << kamailio.Log();
    EXPECT_EQ(records[0].subscriptionState, 0);
    TraceLevel = 0;
}

// Checks 22 documents, eleven status values for each of two addresses. The second address contains
// &, < and >, which break the XML unless they are escaped.
TEST(PresencePeer, EveryOwnStateIsWellFormedXml) {
    testsupport::TempDir dir;
    std::vector<std::string> files = {"--noout"};
    int n = 0;
    for (const char *entity : {"sip:alice@studio.example", "sip:a&b<c>@studio.example"}) {
        for (int status = 0; status <= 10; ++status) {
            // The number runs on across both addresses, from state1.xml to state22.xml, so no
            // document overwrites another.
            files.push_back(dir.File("state" + std::to_string(++n) + ".xml"));
            testsupport::WriteFile(files.back(), PresenceDocument(entity, status));
        }
    }
    // One run for all; xmllint names each file it finds fault with.
    std::string out;
    EXPECT_EQ(testsupport::RunProgram("xmllint", files, &out), 0) << out;
    // With --noout xmllint prints nothing for a well-formed file, so any text here is a complaint,
    // even if the exit code is 0.
    EXPECT_EQ(out, "");
}

} // namespace
