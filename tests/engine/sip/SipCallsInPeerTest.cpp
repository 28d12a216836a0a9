// Calls to the endpoint, placed by SIPp acting as a studio: ringing and
// answering, the second caller, re-INVITEs, hang-ups from either side,
// CANCEL, offers we cannot use, and requests outside a call.
#include "engine/base/EngineTypes.h"
#include "engine/base/Trace.h"
#include "engine/sip/NACIP.h"
#include "engine/sip/SipEventTypes.h"
#include "tests/engine/sip/SipEndpointFixture.h"
#include "tests/support/FreePort.h"
#include "tests/support/SippPeer.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

// Compared as one string with the Allow header of our 200s, so the order and spacing of the
// methods matter.
constexpr const char *kCallAllow =
    "INVITE, ACK, BYE, OPTIONS, CANCEL, INFO, UPDATE, REFER, NOTIFY, MESSAGE";

// SetUp builds the endpoint but does not start it; the first Caller does. That gap lets a test set
// options before the stack runs. Callers are local to each test and may follow one another or
// overlap on the same running endpoint.
class CallsIn : public ::testing::Test {
  protected:
    void SetUp() override {
        SetTraceFileName(dir_.File("libtrace.txt").c_str());
        TraceLevel = 2;
        config_.server = "studio@127.0.0.1";
        config_.localAddress = "127.0.0.1";
        config_.displayName = "Reporter One";
        config_.sendPort = testsupport::FreeRtpPortPair();
        endpoint_ = std::make_unique<NACIP>(config_.Record());
    }
    // The endpoint is destroyed while tracing is still on and before the temporary directory with
    // its trace file goes away.
    void TearDown() override {
        endpoint_.reset();
        TraceLevel = 0;
    }

    // Starts the stack and SIPp calling it with the scenario.
    std::unique_ptr<SippPeer> Caller(const std::string &scenario,
                                     std::map<std::string, std::string> keys = {}) {
        // A test with several callers starts the stack once; later calls reuse it and its port.
        if (!endpoint_->Running()) {
            EXPECT_EQ(endpoint_->Init(), 0);
        }
        // The target port is asked of the endpoint, so this must come after Init has bound it.
        auto sipp = std::make_unique<SippPeer>(
            scenario, "127.0.0.1:" + std::to_string(endpoint_->BoundSipPort()), std::move(keys));
        std::string error;
        EXPECT_TRUE(sipp->Start(&error)) << error;
        return sipp;
    }

    std::vector<PolledEvent> PollUntil(int event, milliseconds timeout = seconds(5)) {
        return PollEvents(
            *endpoint_, [event](const PolledEvent &e) { return e.event == event; }, timeout);
    }

    // Polls the endpoint, as the controller would, until SIPp ends; SIPp's
    // exit code. The events polled meanwhile go to *seen.
    int PollWhileRunning(SippPeer &sipp, std::vector<PolledEvent> *seen = nullptr,
                         milliseconds timeout = seconds(5)) {
        // The predicate below never matches, so each pass polls for a full 20 ms slice and SIPp's
        // exit is noticed about one slice late at most. Events are gathered across slices in the
        // order they came.
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (sipp.Running() && std::chrono::steady_clock::now() < deadline) {
            const auto events = PollEvents(
                *endpoint_, [](const PolledEvent &) { return false; }, milliseconds(20));
            if (seen != nullptr) {
                seen->insert(seen->end(), events.begin(), events.end());
            }
        }
        return sipp.Wait(milliseconds(100));
    }

    // Polls for a while and expects nothing to be reported.
    void ExpectQuiet(milliseconds during) {
        // The predicate accepts whatever comes, so the first event ends the wait and fails the
        // check early. Success costs the whole duration.
        const auto events = PollEvents(
            *endpoint_, [](const PolledEvent &) { return true; }, during);
        // The streamed message is evaluated only when the check fails, so front() is not reached
        // on an empty list.
        EXPECT_TRUE(events.empty()) << events.front().event << " " << events.front().status;
    }

    // Keeps order and repeats, so comparing the result with a list checks the exact sequence: an
    // extra, missing or swapped event fails the test.
    static std::vector<int> Numbers(const std::vector<PolledEvent> &events) {
        std::vector<int> n;
        for (const PolledEvent &e : events) {
            n.push_back(e.event);
        }
        return n;
    }

    std::string Trace() const { return testsupport::ReadFile(dir_.File("libtrace.txt")); }

    testsupport::TempDir dir_;
    EndpointConfig config_;
    std::unique_ptr<NACIP> endpoint_;
};

// One call is followed from ringing to release, and afterwards SIPp's message log is compared with
// what the endpoint reported. The expected lists together cover every event from the invite on.
TEST_F(CallsIn, AnsweredCallFollowsReinvitesUntilTheCallerHangsUp) {
    auto sipp = Caller("caller_reinvites_and_hangs_up.xml");
    const auto ringing = PollUntil(SipCallInvite);
    ASSERT_EQ(Numbers(ringing), std::vector<int>{SipCallInvite}) << sipp->Log();
    EXPECT_EQ(ringing[0].status, -1);
    EXPECT_EQ(endpoint_->RemoteParty(), "\"Studio B\"");
    EXPECT_TRUE(endpoint_->InCall());

    const char *address = nullptr;
    // The audio description's own c= wins over the session's.
    EXPECT_EQ(endpoint_->TakeCall(&address), 40000);
    ASSERT_NE(address, nullptr);
    EXPECT_STREQ(address, "127.0.0.2");

    // The first message event ends this poll. The one that heads the list after the release poll
    // is a second event, not the same one seen twice.
    const auto inCall = PollUntil(SipCallMessageNew);
    EXPECT_EQ(Numbers(inCall), (std::vector<int>{SipCallAck, SipCallReinvite, SipCallAck,
                                                 SipCallReinvite, SipCallAck, SipCallMessageNew}));
    // The second re-INVITE (a session refresh without SDP) keeps the address
    // the first one moved the audio to.
    EXPECT_STREQ(endpoint_->FarAddress(), "127.0.0.3");
    // The port moved along with the address, from 40000 in the first offer to 40002.
    EXPECT_EQ(endpoint_->FarPort(), 40002);
    const auto events = PollUntil(SipCallReleased);
    EXPECT_EQ(sipp->Wait(seconds(5)), 0) << sipp->Log();
    EXPECT_EQ(Numbers(events),
              (std::vector<int>{SipCallMessageNew, SipCallClosed, SipCallReleased}));
    // What the call negotiated went with it.
    EXPECT_STREQ(endpoint_->FarAddress(), "");
    EXPECT_EQ(endpoint_->FarPort(), 0);
    // The negotiated payload is reset to -1, not to 0, which is itself a valid RTP payload number.
    EXPECT_EQ(endpoint_->Sdp().SendPayload(), -1);
    EXPECT_FALSE(endpoint_->InCall());
    ASSERT_EQ(sipp->Wait(seconds(5)), 0) << sipp->Log();

    // Ringing, then three 200s carrying the same answer byte for byte.
    std::vector<SippMessage> oks;
    int ringings = 0;
    for (const SippMessage &m : sipp->Messages()) {
        if (m.sent) {
            continue;
        }
        ringings += m.Status() == 180 ? 1 : 0;
        // A 200 repeats the CSeq of its request, so this keeps the answers to INVITEs and drops
        // the one to the caller's BYE.
        if (m.Status() == 200 && m.Header("CSeq").find("INVITE") != std::string::npos) {
            oks.push_back(m);
        }
    }
    EXPECT_EQ(ringings, 1);
    ASSERT_EQ(oks.size(), 3u);
    // The last SDP can still be read after the call has ended, while the far address and port are
    // already cleared.
    EXPECT_EQ(oks[0].body, endpoint_->LastSdp());
    // The line end straight after the 9 makes sure it is the one payload type in the answer; a
    // list such as "9 8" would not match.
    EXPECT_NE(oks[0].body.find("m=audio " + std::to_string(config_.sendPort) + " RTP/AVP 9\r\n"),
              std::string::npos)
        << oks[0].body;
    for (const SippMessage &ok : oks) {
        EXPECT_EQ(ok.body, oks[0].body);
        EXPECT_EQ(ok.Header("Content-Type"), "application/sdp");
        EXPECT_EQ(ok.Header("Allow"), kCallAllow);
        // The comparison above checks the value; the count catches a second Allow header added
        // beside it.
        EXPECT_EQ(ok.HeaderCount("Allow"), 1);
    }
    EXPECT_NE(Trace().find("Received re-invite, sent reply:0"), std::string::npos);
}

// What an offer writes into the configuration for its call (the codec we
// follow, its packet time, the codec we receive) is the station's again
// once the call is over.
TEST_F(CallsIn, TheCallersCodecAndPacketTimeHoldForItsCallOnly) {
    // record is a live view of the configuration the endpoint writes to, while station is a copy
    // taken before the call. Making both references would have the last checks compare the record
    // with itself.
    const initlive &record = config_.Current();
    const initlive station = record;
    // The key named media_c carries a packet time here instead of an address, so the session's c=
    // line is the one that gives the audio address.
    auto sipp = Caller("caller_waits_for_hang_up.xml",
                       {{"session_c", "c=IN IP4 127.0.0.2"}, {"media_c", "a=ptime:10"}});
    ASSERT_EQ(Numbers(PollUntil(SipCallInvite)), std::vector<int>{SipCallInvite}) << sipp->Log();
    ASSERT_EQ(endpoint_->TakeCall(nullptr), 40000);
    ASSERT_EQ(Numbers(PollUntil(SipCallAck)), std::vector<int>{SipCallAck}) << sipp->Log();
    EXPECT_EQ(record.encoder, EncoderG711A) << "we follow the caller's PCMA";
    EXPECT_EQ(record.ptime, 10);
    EXPECT_EQ(record.reqcodec, EncoderG711A);

    endpoint_->CallOff();
    EXPECT_EQ(sipp->Wait(seconds(5)), 0) << sipp->Log();
    // No events are polled between CallOff and these checks, so the station's values must be back
    // without help from the status poll.
    EXPECT_EQ(record.encoder, station.encoder);
    EXPECT_EQ(record.netrate, station.netrate);
    EXPECT_EQ(record.channels, station.channels);
    EXPECT_EQ(record.bitrate, station.bitrate);
    EXPECT_EQ(record.ptime, station.ptime);
    EXPECT_EQ(record.reqcodec, station.reqcodec);
    EXPECT_EQ(record.reqrate, station.reqrate);
}

TEST_F(CallsIn, ReinviteIsRefusedWhenTheOptionIsOff) {
    // Set before the first Caller, which starts the stack.
    endpoint_->setOption(OptionAcceptReInvite, 0);
    auto sipp = Caller("caller_reinvites_and_hangs_up.xml");
    ASSERT_EQ(Numbers(PollUntil(SipCallInvite)), std::vector<int>{SipCallInvite}) << sipp->Log();
    ASSERT_EQ(endpoint_->TakeCall(nullptr), 40000);
    const auto inCall = PollUntil(SipCallMessageNew);
    // The same scenario gave two re-invite events, each with its ACK, when the option was on. Here
    // just the ACK of the first answer is left.
    EXPECT_EQ(Numbers(inCall), (std::vector<int>{SipCallAck, SipCallMessageNew}));
    EXPECT_STREQ(endpoint_->FarAddress(), "127.0.0.2");
    EXPECT_EQ(endpoint_->FarPort(), 40000);
    const auto events = PollUntil(SipCallReleased);
    EXPECT_EQ(Numbers(events),
              (std::vector<int>{SipCallMessageNew, SipCallClosed, SipCallReleased}));
    ASSERT_EQ(sipp->Wait(seconds(5)), 0) << sipp->Log();
    int refusals = 0;
    for (const SippMessage &m : sipp->Messages()) {
        // The conditional binds more loosely than the && before it, so the whole test decides
        // between 1 and 0, and 603s we received from the caller's point of view are counted.
        refusals += !m.sent && m.Status() == 603 ? 1 : 0;
    }
    EXPECT_EQ(refusals, 1);
}

TEST_F(CallsIn, SecondCallerHearsBusyWhileRingingAndWhileUp) {
    // Only the session names an address: it applies to the audio.
    auto first = Caller("caller_waits_for_hang_up.xml",
                        {{"session_c", "c=IN IP4 127.0.0.7"}, {"media_c", "a=sendrecv"}});
    ASSERT_EQ(Numbers(PollUntil(SipCallInvite)), std::vector<int>{SipCallInvite}) << first->Log();
    // Kept so that each busy round can show that the refused caller did not replace the first
    // one's name.
    const std::string firstParty = endpoint_->RemoteParty();

    // The first pass runs while the call rings and takes it at its end, so the second pass meets
    // an established call.
    for (const char *phase : {"ringing", "up"}) {
        SCOPED_TRACE(phase);
        auto second = Caller("caller_hears_busy.xml");
        std::vector<PolledEvent> seen;
        EXPECT_EQ(PollWhileRunning(*second, &seen), 0) << second->Log();
        // A refused caller must leave no event, since the controller would otherwise see a second
        // call it cannot act on.
        EXPECT_TRUE(seen.empty()) << seen.front().event;
        EXPECT_EQ(endpoint_->RemoteParty(), firstParty);
        if (std::string(phase) == "ringing") {
            const char *address = nullptr;
            ASSERT_EQ(endpoint_->TakeCall(&address), 40000);
            EXPECT_STREQ(address, "127.0.0.7");
            EXPECT_EQ(Numbers(PollUntil(SipCallAck)), std::vector<int>{SipCallAck});
        }
    }

    // Our hang-up: BYE, and the wait ends on its answer.
    const auto start = std::chrono::steady_clock::now();
    // Blocks until the BYE is answered, so SIPp has to be running still. The one-second bound
    // shows that it returned on the answer.
    endpoint_->CallOff();
    EXPECT_LT(std::chrono::steady_clock::now() - start, milliseconds(1000));
    EXPECT_FALSE(endpoint_->InCall());
    EXPECT_EQ(first->Wait(seconds(5)), 0) << first->Log();
    EXPECT_NE(Trace().find("EXOSIP_BYE_ANSWERED"), std::string::npos);
    ExpectQuiet(milliseconds(200)); // the release of a call we ended is not reported
}

TEST_F(CallsIn, RingingCallIsDeclinedOrHungUpWith603) {
    // Both ways of refusing run against the same endpoint, one caller after the other, so the
    // second round also shows that the first left nothing behind.
    for (const bool decline : {true, false}) {
        SCOPED_TRACE(decline ? "CallDecline" : "CallOff");
        auto sipp = Caller("caller_is_declined.xml");
        ASSERT_EQ(Numbers(PollUntil(SipCallInvite)), std::vector<int>{SipCallInvite})
            << sipp->Log();
        const auto start = std::chrono::steady_clock::now();
        if (decline) {
            EXPECT_EQ(endpoint_->CallDecline(), 0);
        } else {
            endpoint_->CallOff(); // nothing to wait for after a refusal
        }
        // Far below the bounds used for answered calls, because a refusal involves no BYE whose
        // answer must be awaited.
        EXPECT_LT(std::chrono::steady_clock::now() - start, milliseconds(200));
        EXPECT_FALSE(endpoint_->InCall());
        EXPECT_EQ(PollWhileRunning(*sipp), 0) << sipp->Log();
        // With nothing ringing, TakeCall returns -1 in place of the caller's audio port.
        EXPECT_EQ(endpoint_->TakeCall(nullptr), -1);
        // Takes up what is still queued from this caller; otherwise the next round's list, which
        // allows the invite alone, would fail.
        PollEvents(
            *endpoint_, [](const PolledEvent &) { return false; }, milliseconds(100));
    }
    EXPECT_NE(Trace().find("Taking call, error2= 0"), std::string::npos);
}

TEST_F(CallsIn, CallerCancelsWhileRinging) {
    auto sipp = Caller("caller_cancels.xml");
    ASSERT_EQ(Numbers(PollUntil(SipCallInvite)), std::vector<int>{SipCallInvite}) << sipp->Log();
    // The cancellation arrives as its own event ahead of the release, and no closed event comes
    // between them.
    const auto events = PollUntil(SipCallReleased);
    EXPECT_EQ(Numbers(events), (std::vector<int>{SipCallCancelled, SipCallReleased}));
    EXPECT_FALSE(endpoint_->InCall());
    EXPECT_EQ(sipp->Wait(seconds(5)), 0) << sipp->Log();
    EXPECT_EQ(endpoint_->TakeCall(nullptr), -1); // nothing rings any more
}

TEST_F(CallsIn, OfferWithoutUsableAudioGets488AtOnce) {
    struct Case {
        const char *scenario;
        const char *party;   // what the From header names
        const char *warning; // of the 488
    };
    for (const Case &c : {Case{"caller_offers_without_sdp.xml", "studiob",
                               "399 127.0.0.1 \"An INVITE without an SDP offer is not taken\""},
                          Case{"caller_offers_video_only.xml", "Unknown",
                               "304 127.0.0.1 \"Media type not available\""}}) {
        SCOPED_TRACE(c.scenario);
        auto sipp = Caller(c.scenario);
        const auto events = PollUntil(SipCallRequestFailure);
        ASSERT_EQ(Numbers(events), std::vector<int>{SipCallRequestFailure}) << sipp->Log();
        // The controller sees 400 while the caller is sent 488, so the polled status is not the
        // one on the wire.
        EXPECT_EQ(events[0].status, 400);
        EXPECT_EQ(endpoint_->RemoteParty(), c.party);
        // The scenario fails on a 180: nothing rang before the refusal.
        EXPECT_EQ(sipp->Wait(seconds(5)), 0) << sipp->Log();
        for (const SippMessage &m : sipp->Messages()) {
            if (!m.sent && m.Status() == 488) {
                EXPECT_EQ(m.Header("Warning"), c.warning);
            }
        }
        EXPECT_FALSE(endpoint_->InCall());
        // Both ids are back at -1, so nothing later can address the refused dialog or its
        // transaction.
        EXPECT_EQ(endpoint_->DialogId(), -1);
        EXPECT_EQ(endpoint_->TransactionId(), -1);
        ExpectQuiet(milliseconds(100));
    }
    // The next caller is not turned away.
    auto sipp = Caller("caller_cancels.xml");
    EXPECT_EQ(Numbers(PollUntil(SipCallInvite)), std::vector<int>{SipCallInvite});
    // Lets the cancelled call run to its end before SIPp's exit code is asked for.
    PollUntil(SipCallReleased);
    EXPECT_EQ(sipp->Wait(seconds(5)), 0) << sipp->Log();
}

TEST_F(CallsIn, RequestsOutsideACallAreAnsweredByTheStack) {
    // The scenario checks the answers: OPTIONS 200, SUBSCRIBE 489, MESSAGE
    // 405, INFO 200, UPDATE 481, REFER 405.
    auto sipp = Caller("out_of_dialog_requests.xml");
    std::vector<PolledEvent> events;
    EXPECT_EQ(PollWhileRunning(*sipp, &events), 0) << sipp->Log();
    // SIPp can exit on the last answer before the matching event has been polled, so a short extra
    // poll collects the rest.
    const auto late = PollEvents(
        *endpoint_, [](const PolledEvent &) { return false; }, milliseconds(100));
    events.insert(events.end(), late.begin(), late.end());
    // Six requests give three events; the other three are answered without being reported.
    EXPECT_EQ(Numbers(events),
              (std::vector<int>{SipMessageNew, SipInSubscriptionNew, SipMessageNew}));
    EXPECT_NE(Trace().find("Received message, sent reply:200"), std::string::npos);
    EXPECT_FALSE(endpoint_->InCall());
}

} // namespace
