// The connection timer apart from the SIP step: the LED, the received
// format of "Follow caller" stations, the relay step with its keep-alives,
// call requests and watchdogs, and the SRT and stream-client steps. Every
// cadence is counted in 100 ms ticks.
#include "tests/controller/CallStateFixture.h"

#include <string>
#include <vector>

namespace {

using testsupport::CallStateFixture;

using Lines = std::vector<std::string>;
using Ticks = std::vector<int>;

// ---- LED ----

class LedStep : public CallStateFixture {
  protected:
    void SetUp() override {
        Connected(ProtocolRTP, CallStreaming, "192.0.2.1");
        ASSERT_EQ(controller.AudioOn(0, 0), 0) << controller.audioError().toStdString();
        Clear();
    }
    void Receive(int state) {
        controller.config.state = state;
        Tick();
    }
};

TEST_F(LedStep, EachChangeIsDrawnOnceAndGreyUnlessStreaming) {
    // Higher bits of the receive state word are not the LED's.
    for (const int state : {1, 1, 0, 0, 8 | 2, 2, 3, 0}) {
        Receive(state);
    }
    EXPECT_EQ(lines, (Lines{"remote -3", "led 0", "remote -3", "led 2", "remote -3", "led 3",
                            "remote -3", "led 0"}));

    Clear();
    controller.callState = CallReady;
    for (const int state : {2, 2, 3, 0}) {
        Receive(state);
    }
    EXPECT_EQ(lines, (Lines{"remote -3", "led 1", "remote -3", "led 1", "remote -3", "led 1"}));

    // Without audio the LED rests grey whatever the receiver says.
    Clear();
    controller.callState = CallStreaming;
    controller.AudioOff();
    Clear();
    Receive(3);
    Receive(2);
    EXPECT_EQ(lines, (Lines{"remote -3", "led 1"}));
}

TEST_F(LedStep, LostInputEndsTheCallUnlessListening) {
    Receive(0);
    Clear();
    Receive(4);
    Receive(4);
    EXPECT_EQ(lines, (Lines{"remote -3", "led 4", "call 20 "}));

    // A listening connection waits for its next sender instead.
    Receive(0);
    controller.listening = true;
    Clear();
    Receive(4);
    EXPECT_EQ(Count("call 20 "), 0);
}

// ---- Received format ----

class FormatStep : public CallStateFixture {};

TEST_F(FormatStep, FollowCallerStationsTakeOverTheReceivedFormatOnce) {
    const struct {
        const char *what;
        int protocol;
        int encoder;
        int received; // codec the receiver found
        int receivedRateHz;
        bool follows;
        int netrateHz; // send rate afterwards, when it follows
    } cases[] = {
        {"RTP, G.722 at 16 kHz", ProtocolRTP, EncoderFollowCaller, EncoderG722, 16000, true, 48000},
        {"multicast, G.711 A-law", ProtocolMulticastReceive, EncoderFollowCaller, EncoderG711A,
         8000, true, 48000},
        {"SRT send, Opus", ProtocolSRTSend, EncoderFollowCaller, EncoderOpusAudio, 24000, true,
         24000},
        {"SIP never follows this way", ProtocolSIP, EncoderFollowCaller, EncoderG722, 16000, false,
         0},
        {"a fixed codec stays", ProtocolRTP, EncoderL16, EncoderG722, 16000, false, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        CLiveLib::timerRun = CLiveLib::ConnectionTimerRun();
        UseStation(c.protocol, "192.0.2.1", c.encoder);
        controller.Startlivelib(0);
        CopyStationIntoConfig(&controller.config);
        controller.InitTimer(100);
        const int encoderBefore = controller.config.encoder;
        const int netrateBefore = controller.config.netrate;
        controller.config.reqcodec = c.received;
        controller.config.reqrate = c.receivedRateHz;
        controller.config.reqbitrate = 64000;
        controller.config.reqchannels = 1;
        Clear();

        controller.config.decoderflags = 1;
        Tick(3);
        EXPECT_EQ(lines, Lines{"call 202 "});
        if (c.follows) {
            EXPECT_EQ(controller.config.encoder, c.received);
            EXPECT_EQ(controller.config.netrate, c.netrateHz);
            EXPECT_EQ(controller.config.bitrate, 64000);
            EXPECT_EQ(controller.config.channels, 1);
            EXPECT_EQ(Calls("RestartEncoder"), 1);
        } else {
            EXPECT_EQ(controller.config.encoder, encoderBefore);
            EXPECT_EQ(controller.config.netrate, netrateBefore);
            EXPECT_EQ(Calls("RestartEncoder"), 0);
        }
        // The next decoder opened (a new call) is announced again.
        controller.config.decoderflags = 0;
        Tick();
        controller.config.decoderflags = 1;
        Tick();
        EXPECT_EQ(Count("call 202 "), 2);
    }
}

// ---- Relay ----

class RelayStep : public CallStateFixture {
  protected:
    void SetUp() override {
        Connected(ProtocolVemla, CallReady, "relay.example.org");
        CLiveLib::timerRun.relayStarted = true; // the program's first relay tick is past
        idleStatus = 0;
    }
};

TEST_F(RelayStep, TheFirstRelayTickOfTheRunOnlyPressesConnect) {
    CLiveLib::timerRun.relayStarted = false;
    Tick();
    EXPECT_EQ(lines, Lines{"call 15 "});
    EXPECT_EQ(statusPolls, 0);
    EXPECT_TRUE(script.calls.empty());
    Tick();
    EXPECT_EQ(statusPolls, 1);

    // Later connections of the same run never see it again.
    Connected(ProtocolVemla, CallReady, "relay.example.org");
    Tick(5);
    EXPECT_EQ(Count("call 15 "), 0);
}

TEST_F(RelayStep, KeepAlivesGoOutOnTheFirstTickThenEveryTwentyFirst) {
    EXPECT_EQ(TicksWithCall("KeepAlive 0", 64), (Ticks{1, 22, 43, 64}));
    EXPECT_EQ(Calls("KeepAlive 1"), 0);
    EXPECT_TRUE(lines.empty());
}

TEST_F(RelayStep, CallRequestsDependOnTheKeepAliveTimeLeft) {
    const struct {
        int leftMs;
        Ticks requests;
    } cases[] = {{1500, {1, 7, 13, 19}}, {300, {4, 10, 16}}, {0, {1, 7, 13, 19}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.leftMs);
        Connected(ProtocolVemla, CallCalling, "relay.example.org");
        controller.keepAliveCountdown = c.leftMs;
        EXPECT_EQ(TicksWithCall("KeepAlive 1", 19), c.requests);
        EXPECT_EQ(Calls("KeepAlive 0"), 0);
    }
}

TEST_F(RelayStep, AnUnansweredCallBlinksAndEndsAfterTwentySeconds) {
    controller.callState = CallCalling;
    EXPECT_EQ(TicksWith("call 7 ", 24), (Ticks{6, 12, 18, 24}));
    Clear();
    Tick(200 - 24);
    EXPECT_EQ(Count("call 0 "), 0);
    // From then on every tick says so, until the microphone goes off.
    Tick(3);
    EXPECT_EQ(Count("call 0 "), 3);
    EXPECT_EQ(controller.callState, CallCalling);
}

TEST_F(RelayStep, MediaAnswersTheCallAndItsSilenceEndsIt) {
    controller.callState = CallCalling;
    Status(2);
    Tick();
    EXPECT_EQ(lines, Lines{"call 5 "});
    EXPECT_EQ(controller.callState, CallStreaming);
    Clear();
    // Datagrams clear the silence (the receive thread does it).
    for (int i = 0; i < 40; ++i) {
        controller.silenceTime = 0;
        Tick();
    }
    EXPECT_TRUE(lines.empty());
    Tick(29); // 3000 ms without a datagram
    EXPECT_TRUE(lines.empty());
    Tick(2);
    EXPECT_EQ(lines, (Lines{"call 0 ", "ring 0  34", "call 0 ", "ring 0  34"}));
}

TEST_F(RelayStep, AHelloRingsUntilTheHellosStop) {
    Status(1, "Anna");
    Tick();
    EXPECT_EQ(lines, (Lines{"ring 1 Anna 37", "call 1 Anna"}));
    EXPECT_EQ(controller.callState, CallRinging);
    Clear();

    // Hellos once a second keep it ringing; the repeats name the caller.
    for (int second = 0; second < 3; ++second) {
        Tick(9);
        Status(1, "Anna");
        Tick();
    }
    EXPECT_EQ(controller.callState, CallRinging);
    EXPECT_EQ(Count("call 1 Anna"), 5); // every sixth tick over 30 ticks
    EXPECT_EQ(Count("ring 2 Anna 34"), 5);
    EXPECT_EQ(Count("call 0 "), 0);
    Clear();

    // Without hellos for more than 2 s it stops ringing.
    Tick(20);
    EXPECT_EQ(controller.callState, CallRinging);
    Tick();
    EXPECT_EQ(controller.callState, CallReady);
    EXPECT_EQ(Count("call 0 "), 1);
    EXPECT_EQ(Count("ring 0 Anna 34"), 1);
    // Keep-alives went on all the while.
    EXPECT_GE(Calls("KeepAlive 0"), 1);
}

TEST_F(RelayStep, NothingIsPolledWithoutAnEngine) {
    controller.Stoplivelib();
    Tick(3);
    EXPECT_EQ(statusPolls, 0);
}

// ---- SRT and stream client ----

class OtherSteps : public CallStateFixture {};

TEST_F(OtherSteps, SrtRelaysAStatusTextOnlyWhenTheEngineHasOne) {
    for (const int protocol : {ProtocolSRTSend, ProtocolSRTReceive}) {
        SCOPED_TRACE(protocol);
        Connected(protocol, CallStreaming, "192.0.2.1:9000");
        Tick(5); // the engine has no SRT status: -1
        EXPECT_TRUE(lines.empty());
        Status(0, "peer gone");
        Tick();
        EXPECT_EQ(lines, Lines{"call 21 peer gone"});
        controller.callState = CallIdle;
        Status(0, "peer gone");
        Tick();
        EXPECT_EQ(lines.size(), 1u);
    }
}

TEST_F(OtherSteps, AStreamWhoseServerIsLostReleasesTheConnectionOnce) {
    for (const int protocol : {ProtocolIcecast, ProtocolShoutcast}) {
        SCOPED_TRACE(protocol);
        Connected(protocol, CallStreaming, "icecast.example.org:8000");
        Tick(5);
        EXPECT_TRUE(lines.empty());
        Status(0);
        Status(0);
        Tick(3);
        EXPECT_EQ(lines, Lines{"call 8 icecast.example.org:8000"});
    }
}

TEST_F(OtherSteps, RtpAndVideoSipConnectionsHaveNoProtocolStep) {
    for (const int protocol : {ProtocolRTP, ProtocolSIPVideo, ProtocolRTPVideo}) {
        SCOPED_TRACE(protocol);
        Connected(protocol, CallStreaming, "192.0.2.1");
        Tick(5);
        EXPECT_EQ(statusPolls, 0);
        EXPECT_TRUE(lines.empty());
    }
}

} // namespace
