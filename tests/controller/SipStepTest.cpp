// The SIP step of the connection timer against scripted engine statuses:
// registration, placing, answering, refusing and ending calls, the
// time-outs and repeats counted in 100 ms ticks, presence and re-INVITEs.
#include "tests/controller/CallStateFixture.h"

#include <string>
#include <vector>

namespace {

using testsupport::CallStateFixture;
using testsupport::SipStatus;

using Lines = std::vector<std::string>;

class SipStep : public CallStateFixture {};

TEST_F(SipStep, RegistrationReadiesTheConnectionAndPlacesAWaitingCall) {
    for (const bool mic : {false, true}) {
        SCOPED_TRACE(mic ? "microphone on" : "microphone off");
        Connected(ProtocolSIP, CallRegistering);
        controller.micOn = mic;
        controller.registerFailures = 2;
        Status(SipStatus(200, 0), "Registrar");
        Tick();
        EXPECT_EQ(controller.registerFailures, 0);
        if (mic) {
            EXPECT_EQ(lines, (Lines{"remote -1", "call 2 Registrar", "call 25 ", "remote 3"}));
            EXPECT_EQ(controller.callState, CallCalling);
            EXPECT_EQ(Calls("Connect"), 1);
            EXPECT_EQ(controller.sipCountdown, 20000);
        } else {
            EXPECT_EQ(lines, (Lines{"remote -1", "call 2 Registrar"}));
            EXPECT_EQ(controller.callState, CallReady);
            EXPECT_EQ(Calls("Connect"), 0);
        }
        // A refreshed registration later changes nothing.
        Clear();
        Status(SipStatus(200, 0));
        Tick();
        EXPECT_EQ(Count("call 2 "), 0);
    }
}

TEST_F(SipStep, RegistrationFailuresGiveTheirCodesAndRepeatedOnesAreCounted) {
    const struct {
        int sipCode;
        const char *line;
    } cases[] = {{403, "call 3 r"}, {404, "call 3 r"}, {500, "call 18 r"}, {-1, "call 181 r"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.sipCode);
        Connected(ProtocolSIP, CallRegistering);
        Status(SipStatus(c.sipCode, 1), "r");
        Tick();
        EXPECT_EQ(lines, Lines{c.line});
        EXPECT_EQ(controller.callState, CallRegistering); // the live view disconnects
    }

    // Three refusals in a row: 3, 3, then 3 and 182.
    Connected(ProtocolSIP, CallRegistering);
    for (int i = 0; i < 3; ++i) {
        Status(SipStatus(403, 1), "r");
        Tick();
    }
    EXPECT_EQ(lines, (Lines{"call 3 r", "call 3 r", "call 3 r", "call 182 r"}));

    // Once registered, a failed refresh is shown but not counted.
    Connected(ProtocolSIP, CallReady);
    controller.registerFailures = 5;
    Status(SipStatus(408, 1), "r");
    Tick();
    EXPECT_TRUE(lines.empty());
    EXPECT_EQ(controller.registerFailures, 5);
}

TEST_F(SipStep, AnUnansweredRegistrationTimesOutOnceAndALateAnswerStillCounts) {
    Connected(ProtocolSIP, CallRegistering);
    controller.serverText = "sip.example.org";
    controller.sipCountdown = 10000;
    EXPECT_EQ(TicksWith("call 8 sip.example.org", 119), std::vector<int>{100});
    Status(SipStatus(200, 0)); // answered after 12 s
    Tick();
    EXPECT_EQ(lines.back(), "call 2 ");
    EXPECT_EQ(controller.callState, CallReady);
    EXPECT_EQ(Count("call 8 sip.example.org"), 1);
}

TEST_F(SipStep, APlacedCallBlinksThenTimesOutOnceAfterTwentySeconds) {
    Connected(ProtocolSIP, CallReady);
    ASSERT_EQ(controller.SendInvite(), 0);
    EXPECT_EQ(lines, (Lines{"call 25 ", "remote 3"}));
    EXPECT_EQ(controller.callState, CallCalling);
    Clear();
    idleStatus = SipStatus(-1, 5); // proceeding: no handling, but the far end's name
    const std::vector<int> blinks = TicksWith("call 7 ", 30);
    EXPECT_EQ(blinks, (std::vector<int>{5, 10, 15, 20, 25, 30}));
    Clear();
    const std::vector<int> timeout = TicksWith("call 6 ", 250 - 30);
    EXPECT_EQ(timeout, std::vector<int>{200 - 30});
    EXPECT_EQ(controller.callState, CallCalling); // until the microphone goes off
}

TEST_F(SipStep, AFailedInviteStopsTheEndpointAndReturnsToReady) {
    Connected(ProtocolSIP, CallReady);
    script.results["Connect"] = -6;
    EXPECT_EQ(controller.SendInvite(), -6);
    EXPECT_EQ(script.calls, (Lines{"Connect", "ConnectOff"}));
    EXPECT_EQ(controller.callState, CallReady);
}

TEST_F(SipStep, AnAnsweredCallStreams) {
    Connected(ProtocolSIP, CallCalling);
    Status(SipStatus(200, 7), "Studio A");
    Tick();
    EXPECT_EQ(lines, Lines{"call 5 Studio A"});
    EXPECT_EQ(controller.callState, CallStreaming);
    EXPECT_EQ(controller.silenceTime, 0);
}

TEST_F(SipStep, RefusalsNameTheCalleeAndLeaveTheStateToTheMicrophone) {
    const struct {
        int sipCode;
        int code; // 0: no code
    } cases[] = {{400, 17}, {403, 16}, {404, 14}, {406, 12}, {480, 9}, {486, 11},
                 {488, 12}, {603, 10}, {606, 12}, {500, 0},  {487, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.sipCode);
        Connected(ProtocolSIP, CallCalling);
        CLiveLib::timerRun.sipTicks = 0; // no calling blink in the way
        Status(SipStatus(c.sipCode, 9), "Studio A");
        Tick();
        EXPECT_EQ(lines,
                  c.code != 0 ? Lines{"call " + std::to_string(c.code) + " callee"} : Lines{});
        EXPECT_EQ(controller.callState, CallCalling);
    }
    // A global 606 is a refused format as well.
    Connected(ProtocolSIP, CallCalling);
    Status(SipStatus(606, 11), "Studio A");
    Tick();
    EXPECT_EQ(lines, Lines{"call 12 callee"});
    EXPECT_EQ(controller.callState, CallCalling);
}

TEST_F(SipStep, CallsEndedByTheFarEndReturnToReadyWithAFreshDecoder) {
    const struct {
        const char *what;
        int word;
    } cases[] = {{"declined (global 603)", SipStatus(603, 11)},
                 {"other global failure", SipStatus(600, 11)},
                 {"cancelled", SipStatus(487, 13)},
                 {"closed by BYE", SipStatus(-1, 21)}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Connected(ProtocolSIP, CallStreaming);
        controller.config.reqcodec = EncoderG722;
        Status(c.word, "Studio A");
        Tick();
        EXPECT_EQ(lines, (Lines{"remote -1", "call 0 Studio A", "ring 0 Studio A 34"}));
        EXPECT_EQ(controller.callState, CallReady);
        EXPECT_EQ(controller.config.reqcodec, -1);
        EXPECT_EQ(script.calls, Lines{"RestartDecoder"});
    }
}

TEST_F(SipStep, AnIncomingCallRingsAndRepeatsEveryFifthTick) {
    Connected(ProtocolSIP, CallReady);
    Status(SipStatus(-1, 2), "Caller");
    idleStatus = SipStatus(-1, 5);
    idleText = "Caller"; // the endpoint hands the far end's name out with every poll
    Tick();
    EXPECT_EQ(lines, (Lines{"remote 3", "ring 1 Caller 34", "call 1 Caller"}));
    EXPECT_EQ(controller.callState, CallRinging);
    Clear();
    EXPECT_EQ(TicksWith("call 1 Caller", 15), (std::vector<int>{5, 10, 15}));
    EXPECT_EQ(Count("ring 2 Caller 34"), 3);
}

TEST_F(SipStep, AutoAnswerShowsTheCallerWithoutRinging) {
    Connected(ProtocolSIP, CallReady);
    controller.autoAnswer = true;
    Status(SipStatus(-1, 2), "Caller");
    Tick();
    EXPECT_EQ(lines, (Lines{"remote 3", "call 19 Caller"}));
    EXPECT_EQ(controller.callState, CallRinging);
}

TEST_F(SipStep, AnInviteDuringACallIsNotOffered) {
    for (const int state : {CallRegistering, CallRinging, CallCalling, CallStreaming}) {
        SCOPED_TRACE(state);
        Connected(ProtocolSIP, state);
        Status(SipStatus(-1, 2), "Second caller");
        Tick();
        EXPECT_EQ(Count("ring 1 Second caller 34"), 0);
        EXPECT_EQ(controller.callState, state);
    }
}

TEST_F(SipStep, TheAckOfAnAnsweredIncomingCallStartsStreaming) {
    Connected(ProtocolSIP, CallRinging);
    Status(SipStatus(-1, 12), "Caller");
    Tick();
    EXPECT_EQ(lines, Lines{"call 4 Caller"});
    EXPECT_EQ(controller.callState, CallStreaming);
}

TEST_F(SipStep, AReinviteMovesTheDestinationToTheFarEndsNewAddress) {
    Connected(ProtocolSIP, CallStreaming);
    controller.destAddress = QHostAddress("192.0.2.1");
    controller.destPort = 5004;
    controller.config.sendaddress = "192.0.2.9";
    controller.config.sendport = 7010;
    Status(SipStatus(-1, 3));
    Tick();
    EXPECT_EQ(controller.destAddress, QHostAddress("192.0.2.9"));
    EXPECT_EQ(controller.destPort, 7010);
    EXPECT_EQ(controller.callState, CallStreaming);
    EXPECT_TRUE(lines.empty());
}

TEST_F(SipStep, PresenceIsShownOnIdlePollsAndNotifiesWhenThereAreEntries) {
    const struct {
        int word;
        int entries;
        bool shown;
    } cases[] = {{-1, 2, true},
                 {SipStatus(-1, 37), 3, true},
                 {-1, 0, false},
                 {SipStatus(200, 32), 2, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.word);
        Connected(ProtocolSIP, CallReady);
        presenceCount = c.entries;
        Status(c.word);
        Tick();
        EXPECT_EQ(lines, c.shown ? Lines{"presence " + std::to_string(c.entries)} : Lines{});
    }
}

TEST_F(SipStep, NothingIsPolledBeforeRegisteringOrWithoutAnEngine) {
    Connected(ProtocolSIP, CallConnecting);
    Tick(3);
    EXPECT_EQ(statusPolls, 0);
    controller.callState = CallReady;
    controller.Stoplivelib();
    Tick(3);
    EXPECT_EQ(statusPolls, 0);
}

TEST_F(SipStep, DismissDeclinesTheRingingCall) {
    Connected(ProtocolSIP, CallRinging);
    controller.CallDismiss();
    EXPECT_EQ(script.calls, Lines{"CallDecline"});
    EXPECT_EQ(lines, (Lines{"call 0 ", "ring 0  34"}));
    EXPECT_EQ(controller.callState, CallReady);

    // After the engine was deleted only the state and the display reset.
    controller.Stoplivelib();
    controller.callState = CallRinging;
    Clear();
    controller.CallDismiss();
    EXPECT_EQ(lines, (Lines{"call 0 ", "ring 0  34"}));
    EXPECT_EQ(controller.callState, CallReady);
}

} // namespace
