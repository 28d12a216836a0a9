// Calls from the endpoint to SIPp acting as the studio (and, before the
// call, as the registrar): what our INVITE carries, how the studio's
// answers reach the status poll, and hanging up and disconnecting.
#include "engine/sip/NACIP.h"
#include "engine/sip/SipEventTypes.h"
#include "engine/base/Trace.h"
#include "engine/base/initlive.h"
#include "tests/engine/sip/SipEndpointFixture.h"
#include "tests/support/SippPeer.h"
#include "tests/support/FreePort.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;
using Clock = std::chrono::steady_clock;

// Compared whole with the Allow header of our INVITE.
constexpr const char *kCallAllow =
    "INVITE, ACK, BYE, OPTIONS, CANCEL, INFO, UPDATE, REFER, NOTIFY, MESSAGE";

// SetUp only turns tracing on; each test builds its studio and endpoint through StartStudio,
// because the scenario, its keys and the session timer differ. TearDown drops the endpoint first,
// while the studio still exists to answer it.
class CallsOut : public ::testing::Test {
  protected:
    void SetUp() override {
        SetTraceFileName(dir_.File("libtrace.txt").c_str());
        TraceLevel = 2;
    }
    void TearDown() override {
        endpoint_.reset();
        TraceLevel = 0;
    }

    // SIPp as the studio, and the endpoint registered there.
    void StartStudio(const std::string &scenario, std::map<std::string, std::string> keys = {},
                     int sessionTimerS = 0) {
        keys.emplace("answer_c", "c=IN IP4 127.0.0.5");
        // Two calls for SIPp: the registration and the INVITE.
        studio_ = std::make_unique<SippPeer>(scenario, "", keys, 2);
        std::string error;
        ASSERT_TRUE(studio_->Start(&error)) << error;
        // Read after Start, because Start may move SIPp to a different port from the one it was
        // given.
        config_.server = "studio@127.0.0.1:" + std::to_string(studio_->Port());
        config_.user = "alice";
        config_.password = "al1ce-Secret";
        config_.displayName = "Reporter One";
        config_.sendPort = testsupport::FreeRtpPortPair();
        record_ = config_.Record();
        endpoint_ = std::make_unique<NACIP>(record_);
        // Has to be set before the INVITE is built; with the default of 0 the INVITE carries no
        // session timer headers.
        endpoint_->setOption(OptionSessionTimer, sessionTimerS);
        // The first Connect registers; the INVITE waits for the registration.
        ASSERT_EQ(endpoint_->Connect(), 0);
        const auto events = PollUntil(SipRegistrationSuccess);
        ASSERT_FALSE(events.empty()) << studio_->Log();
        // The poll also ends on a timeout, so the last event tells success from having seen
        // something else. The check above keeps back() off an empty list.
        ASSERT_EQ(events.back().event, SipRegistrationSuccess) << studio_->Log();
        // Shows that the first Connect placed no call, so a test's own Connect is what sends the
        // INVITE.
        EXPECT_TRUE(studio_->Received("INVITE").empty());
    }

    std::vector<PolledEvent> PollUntil(int event, milliseconds timeout = seconds(5)) {
        return PollEvents(
            *endpoint_, [event](const PolledEvent &e) { return e.event == event; }, timeout);
    }

    // Polls until SIPp ends; its exit code.
    int PollUntilStudioEnds(std::vector<PolledEvent> *seen = nullptr,
                            milliseconds timeout = seconds(5)) {
        const auto deadline = Clock::now() + timeout;
        while (studio_->Running() && Clock::now() < deadline) {
            const auto events = PollEvents(
                *endpoint_, [](const PolledEvent &) { return false; }, milliseconds(20));
            if (seen != nullptr) {
                seen->insert(seen->end(), events.begin(), events.end());
            }
        }
        return studio_->Wait(milliseconds(100));
    }

    static std::vector<int> Numbers(const std::vector<PolledEvent> &events) {
        std::vector<int> n;
        for (const PolledEvent &e : events) {
            n.push_back(e.event);
        }
        return n;
    }

    // The requests of the method the studio received, with their position in
    // the studio's message log.
    std::vector<std::pair<size_t, SippMessage>> Requests(const std::string &method) const {
        // The index counts all messages, sent ones included, so positions of different methods and
        // of the studio's answers can be compared with each other.
        std::vector<std::pair<size_t, SippMessage>> out;
        const auto all = studio_->Messages();
        for (size_t i = 0; i < all.size(); ++i) {
            if (!all[i].sent && all[i].IsRequest(method)) {
                out.emplace_back(i, all[i]);
            }
        }
        return out;
    }

    // The requests once the studio has received `count` of them (the stack
    // sends ACKs and the like on its own thread), or after 2 s.
    std::vector<std::pair<size_t, SippMessage>> AwaitRequests(const std::string &method,
                                                              size_t count) const {
        // Returns whatever was found when the time is up, possibly fewer than asked for, so the
        // caller still checks the size. It sleeps without polling the endpoint, which leaves the
        // event queue untouched.
        const auto deadline = Clock::now() + seconds(2);
        auto found = Requests(method);
        while (found.size() < count && Clock::now() < deadline) {
            std::this_thread::sleep_for(milliseconds(10));
            found = Requests(method);
        }
        return found;
    }

    std::string Trace() const { return testsupport::ReadFile(dir_.File("libtrace.txt")); }

    testsupport::TempDir dir_;
    EndpointConfig config_;
    initlive *record_ = nullptr;
    std::unique_ptr<SippPeer> studio_;
    std::unique_ptr<NACIP> endpoint_;
};

// The basic outgoing call: INVITE, ringing, answer, ACK, and a BYE that the studio challenges once
// before accepting it.
TEST_F(CallsOut, AnsweredCallThenHangUpThroughAChallengedBye) {
    StartStudio("studio_answers.xml");
    ASSERT_EQ(endpoint_->Connect(), 0); // registered: now the INVITE goes
    EXPECT_TRUE(endpoint_->InCall());
    // Until someone else is named, the remote party is the address we dialled.
    EXPECT_EQ(endpoint_->RemoteParty(), endpoint_->CalledUri());

    const auto events = PollUntil(SipCallAnswered);
    ASSERT_EQ(Numbers(events), (std::vector<int>{SipCallRinging, SipCallAnswered}))
        << studio_->Log();
    EXPECT_EQ(events[0].status, 180);
    EXPECT_EQ(events[1].status, 200);
    EXPECT_STREQ(endpoint_->FarAddress(), "127.0.0.5");
    EXPECT_EQ(endpoint_->FarPort(), 41000);
    // The answer's video port goes into the shared record, whereas the audio address and port are
    // read from the endpoint.
    EXPECT_EQ(record_->farvideoport, 41002);
    EXPECT_EQ(record_->reqcodec, 9); // the answer's G.722 is what we receive

    const auto invites = Requests("INVITE");
    ASSERT_EQ(invites.size(), 1u);
    const SippMessage &invite = invites[0].second;
    EXPECT_EQ(invite.Header("Subject"), "This is a N/ACIP call");
    EXPECT_EQ(invite.Header("Allow"), kCallAllow);
    EXPECT_EQ(invite.HeaderCount("Allow"), 1);
    EXPECT_EQ(invite.Header("Content-Type"), "application/sdp");
    EXPECT_EQ(invite.body, endpoint_->LastSdp());
    // StartStudio was called without a session timer, so neither the expiry header nor the timer
    // tag may appear.
    EXPECT_EQ(invite.HeaderCount("Session-Expires"), 0);
    EXPECT_EQ(invite.Header("Supported").find("timer"), std::string::npos);
    EXPECT_NE(invite.Header("From").find("sip:alice@127.0.0.1"), std::string::npos);
    EXPECT_NE(invite.startLine.find("sip:studio@127.0.0.1:" + std::to_string(studio_->Port())),
              std::string::npos);
    // The answered event can be polled before the studio has logged our ACK, hence the wait.
    const auto acks = AwaitRequests("ACK", 1);
    ASSERT_EQ(acks.size(), 1u);
    EXPECT_TRUE(acks[0].second.body.empty());

    const auto start = Clock::now();
    // Returns once the BYE has been answered, including the repeat with credentials, so the BYEs
    // can be looked up afterwards without waiting.
    endpoint_->CallOff();
    EXPECT_LT(Clock::now() - start, milliseconds(2000));
    EXPECT_FALSE(endpoint_->InCall());
    EXPECT_NE(Trace().find("EXOSIP_BYE_ANSWERED"), std::string::npos);
    const auto byes = Requests("BYE");
    ASSERT_EQ(byes.size(), 2u) << studio_->Log();
    // An absent header reads as an empty string: the first BYE goes out without credentials, and
    // they are added in reply to the challenge.
    EXPECT_EQ(byes[0].second.Header("Proxy-Authorization"), "");
    const std::string credentials = byes[1].second.Header("Proxy-Authorization");
    EXPECT_NE(credentials.find("username=\"alice\""), std::string::npos) << credentials;
    EXPECT_NE(credentials.find("realm=\"studio.test\""), std::string::npos) << credentials;
    // The user name may be traced, but the password must not reach the trace file.
    EXPECT_EQ(Trace().find("al1ce-Secret"), std::string::npos);

    // Removes the registration, which completes the second of SIPp's two calls and lets it exit
    // with 0.
    endpoint_->ConnectOff();
    EXPECT_EQ(studio_->Wait(seconds(5)), 0) << studio_->Log();
}

TEST_F(CallsOut, ChallengedInviteGoesAgainWithCredentials) {
    StartStudio("studio_challenges_invite.xml");
    ASSERT_EQ(endpoint_->Connect(), 0);
    const auto events = PollUntil(SipCallAnswered);
    ASSERT_EQ(Numbers(events),
              (std::vector<int>{SipCallRequestFailure, SipCallRinging, SipCallAnswered}))
        << studio_->Log();
    // The challenge is reported as a request failure although the call goes on, so this event
    // alone does not mean the call is over.
    EXPECT_EQ(events[0].status, 407);
    const auto invites = Requests("INVITE");
    ASSERT_EQ(invites.size(), 2u);
    EXPECT_EQ(invites[0].second.Header("Proxy-Authorization"), "");
    const std::string credentials = invites[1].second.Header("Proxy-Authorization");
    EXPECT_NE(credentials.find("username=\"alice\""), std::string::npos) << credentials;
    // The credentials must be worked out from the nonce of this challenge, so its value has to
    // come back in the second INVITE.
    EXPECT_NE(credentials.find("nonce=\"7a6b5c4d3e\""), std::string::npos) << credentials;
    // The repeat carries the same offer, so the port and codecs the studio saw first still hold.
    EXPECT_EQ(invites[1].second.body, invites[0].second.body);
    EXPECT_TRUE(endpoint_->InCall());
    endpoint_->CallOff();
    // This studio does not challenge the BYE, so there is one, where the studio_answers scenario
    // sees two.
    ASSERT_EQ(Requests("BYE").size(), 1u);
    endpoint_->ConnectOff();
    EXPECT_EQ(studio_->Wait(seconds(5)), 0) << studio_->Log();
}

TEST_F(CallsOut, SessionTimerOptionAsksForTimerAndExpiry) {
    StartStudio("studio_answers.xml", {}, 90);
    ASSERT_EQ(endpoint_->Connect(), 0);
    // Compares just the last event; the ringing before it is covered by the first test.
    ASSERT_EQ(Numbers(PollUntil(SipCallAnswered)).back(), SipCallAnswered) << studio_->Log();
    const auto invites = Requests("INVITE");
    ASSERT_EQ(invites.size(), 1u);
    const SippMessage &invite = invites[0].second;
    EXPECT_EQ(invite.Header("Session-Expires"), "90");
    EXPECT_EQ(invite.HeaderCount("Session-Expires"), 1);
    EXPECT_NE(invite.Header("Supported").find("timer"), std::string::npos);
    // The timer tag has to share the one Supported header with whatever else the stack lists
    // there, not come in a second one.
    EXPECT_EQ(invite.HeaderCount("Supported"), 1) << invite.Header("Supported");
    // No CallOff comes first: ConnectOff ends the running call itself before it unregisters.
    endpoint_->ConnectOff();
    EXPECT_EQ(studio_->Wait(seconds(5)), 0) << studio_->Log();
}

TEST_F(CallsOut, UnspecifiedAnswerAddressMeansTheCalledHost) {
    StartStudio("studio_answers.xml", {{"answer_c", "c=IN IP4 0.0.0.0"}});
    ASSERT_EQ(endpoint_->Connect(), 0);
    ASSERT_EQ(Numbers(PollUntil(SipCallAnswered)).back(), SipCallAnswered) << studio_->Log();
    EXPECT_STREQ(endpoint_->FarAddress(), "127.0.0.1");
    endpoint_->ConnectOff();
    EXPECT_EQ(studio_->Wait(seconds(5)), 0) << studio_->Log();
}

TEST_F(CallsOut, BusyStudioIsARequestFailure) {
    StartStudio("studio_busy.xml");
    ASSERT_EQ(endpoint_->Connect(), 0);
    const auto events = PollUntil(SipCallRequestFailure);
    ASSERT_EQ(Numbers(events), std::vector<int>{SipCallRequestFailure}) << studio_->Log();
    // The studio's own status comes through unchanged here, unlike the 400 reported for an answer
    // without SDP.
    EXPECT_EQ(events[0].status, 486);
    EXPECT_NE(Trace().find("call failure,status code: 486"), std::string::npos);
    // Left for the controller's hang-up, which then has nothing to end.
    EXPECT_TRUE(endpoint_->InCall());
    endpoint_->CallOff();
    EXPECT_FALSE(endpoint_->InCall());
    endpoint_->ConnectOff();
    EXPECT_EQ(studio_->Wait(seconds(5)), 0) << studio_->Log();
    // Counted after SIPp has exited, when its message log is complete. Every final answer to an
    // INVITE needs an ACK, refusals included.
    EXPECT_EQ(Requests("ACK").size(), 1u);
}

TEST_F(CallsOut, AnswerWithoutSdpIsAckedThenEnded) {
    StartStudio("studio_answers_without_sdp.xml");
    ASSERT_EQ(endpoint_->Connect(), 0);
    const auto events = PollUntil(SipCallRequestFailure);
    ASSERT_EQ(Numbers(events), (std::vector<int>{SipCallRinging, SipCallRequestFailure}))
        << studio_->Log();
    // The studio did answer the call; 400 is the endpoint's own status for an answer it cannot
    // use.
    EXPECT_EQ(events[1].status, 400);
    // Our BYE is answered, and the call is released.
    const auto rest = PollUntil(SipCallReleased);
    EXPECT_EQ(Numbers(rest), (std::vector<int>{SipCallMessageAnswered, SipCallReleased}));
    const auto acks = Requests("ACK");
    const auto byes = Requests("BYE");
    ASSERT_EQ(acks.size(), 1u);
    ASSERT_EQ(byes.size(), 1u);
    // Both positions come from the same message log. The answer must be acknowledged before the
    // dialog it set up is ended, or the studio would go on repeating its 200.
    EXPECT_LT(acks[0].first, byes[0].first);
    EXPECT_TRUE(acks[0].second.body.empty());
    endpoint_->ConnectOff();
    EXPECT_EQ(studio_->Wait(seconds(5)), 0) << studio_->Log();
}

TEST_F(CallsOut, HangUpBeforeTheAnswerCancels) {
    StartStudio("studio_rings.xml");
    ASSERT_EQ(endpoint_->Connect(), 0);
    // The hang-up waits for ringing because SIP allows a CANCEL only after a provisional answer to
    // the INVITE.
    ASSERT_EQ(Numbers(PollUntil(SipCallRinging)), std::vector<int>{SipCallRinging})
        << studio_->Log();
    const auto start = Clock::now();
    endpoint_->CallOff();
    EXPECT_LT(Clock::now() - start, milliseconds(2000));
    ASSERT_EQ(Requests("CANCEL").size(), 1u) << studio_->Log();
    // CallOff returns without using up the INVITE's final answer. The cancelled INVITE ends with
    // 487, which reaches the status poll as a request failure.
    const auto events = PollUntil(SipCallRequestFailure, seconds(2));
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().status, 487);
    endpoint_->ConnectOff();
    EXPECT_EQ(studio_->Wait(seconds(5)), 0) << studio_->Log();
}

TEST_F(CallsOut, DisconnectDuringACallSendsByeThenUnregisters) {
    StartStudio("studio_answers.xml");
    ASSERT_EQ(endpoint_->Connect(), 0);
    ASSERT_EQ(Numbers(PollUntil(SipCallAnswered)).back(), SipCallAnswered) << studio_->Log();

    const auto start = Clock::now();
    EXPECT_EQ(endpoint_->ConnectOff(), 0);
    // The bound is wider than for CallOff because both the challenged BYE and the un-REGISTER have
    // to fit in.
    EXPECT_LT(Clock::now() - start, milliseconds(3500));
    EXPECT_FALSE(endpoint_->Running());
    EXPECT_EQ(studio_->Wait(seconds(5)), 0) << studio_->Log();

    const auto byes = Requests("BYE");
    const auto registers = Requests("REGISTER");
    ASSERT_EQ(byes.size(), 2u) << studio_->Log(); // challenged once
    ASSERT_EQ(registers.size(), 2u);
    // The first REGISTER is the registration made by StartStudio; an expiry of 0 in the second
    // removes it.
    EXPECT_EQ(registers[1].second.Header("Expires"), "0");
    // The un-REGISTER leaves after the studio answered the BYE.
    const auto all = studio_->Messages();
    // 0 can stand for not found: the search starts at the second BYE, which has at least the first
    // one ahead of it in the log.
    size_t byeAnswer = 0;
    for (size_t i = byes[1].first; i < all.size(); ++i) {
        // The CSeq check keeps out 200s to other requests, and starting at the second BYE leaves
        // out the challenge to the first.
        if (all[i].sent && all[i].Status() == 200 &&
            all[i].Header("CSeq").find("BYE") != std::string::npos) {
            byeAnswer = i;
            break;
        }
    }
    ASSERT_NE(byeAnswer, 0u);
    EXPECT_GT(registers[1].first, byeAnswer);
}

// The studio of these tests: when another program holds the free port SIPp
// was given, it moves to a fresh one instead of failing the test.
TEST(SippStart, APortTakenBeforeTheStartMovesToAFreshOne) {
    SippPeer studio("studio_answers.xml", "", {{"answer_c", "c=IN IP4 127.0.0.5"}});
    // The port is already chosen when the object is built, which leaves a gap before Start in
    // which another program can take it.
    const int first = studio.Port();
    const int holder = testsupport::BoundLoopbackSocket(testsupport::PortKind::Udp, first);
    ASSERT_GE(holder, 0);
    // Held by this process only: SIPp must not inherit it.
    fcntl(holder, F_SETFD, FD_CLOEXEC);
    std::string error;
    EXPECT_TRUE(studio.Start(&error)) << error;
    // A changed port shows that Start really met the conflict and moved, and did not just succeed
    // on the old one.
    EXPECT_NE(studio.Port(), first) << studio.Log();
    // Closed last, so the port stays taken during the whole of Start, retries included.
    close(holder);
}

} // namespace
