// The microphone switch against a scripted engine on the virtual device:
// placing, answering and requesting calls, the Comrex mute, the stations
// that only take calls, what stays running when the microphone goes off,
// and the texts the live view shows.
#include "tests/controller/CallStateFixture.h"

#include <string>
#include <vector>

namespace {

using testsupport::CallStateFixture;
using testsupport::SipStatus;

using Lines = std::vector<std::string>;

// Adds one starting point to the shared fixture: a station already connected with its microphone
// on. Switch-off tests begin here, so the lines and engine calls they compare hold only what the
// switch-off did.
class MicSwitch : public CallStateFixture {
  protected:
    // The microphone switched on while connected; what it did is cleared.
    void MicOnWhile(int protocol, int state, const char *server = "callee@sip.example.org") {
        // The protocol and state must be ones in which Mic(true) returns an empty text, since the
        // ASSERT checks for that. A failed ASSERT leaves only this helper: Clear is then skipped
        // and the calling test runs on with the old lines still recorded.
        Connected(protocol, state, server);
        ASSERT_EQ(controller.Mic(true), QString());
        Clear();
    }
};

TEST_F(MicSwitch, SecondSwitchOnChangesNothing) {
    Connected(ProtocolRTP, CallStreaming, "192.0.2.1");
    // A value other than -1, so the check below proves that switching on resets the time.
    controller.lastVideoFrameTime = 1234;
    EXPECT_EQ(controller.Mic(true), QString());
    EXPECT_EQ(lines, (Lines{"video on", "call 4 "}));
    EXPECT_TRUE(controller.micOn);
    EXPECT_TRUE(AudioIsOn);
    EXPECT_EQ(controller.lastVideoFrameTime, -1);
    Clear();
    // An ignored switch-on returns the same empty text as a successful one. Only the empty lines
    // and the empty engine log show that nothing was started again.
    EXPECT_EQ(controller.Mic(true), QString());
    EXPECT_TRUE(lines.empty());
    EXPECT_TRUE(script.calls.empty());
}

TEST_F(MicSwitch, ComrexModeMutesAndUnmutesWhileConnected) {
    MicOnWhile(ProtocolRTP, CallStreaming, "192.0.2.1");
    // Set after the microphone is already on, so the mode affects only the switching below.
    controller.config.compmode = 3;
    controller.micGain = -6;

    EXPECT_EQ(controller.Mic(false), QString());
    // The whole engine log is compared: muting is a single gain call for both channels, with no
    // restart and no hang-up. micOn stays true while muted, so micMuted is the only flag here that
    // tells the two states apart.
    EXPECT_EQ(script.calls, Lines{"SetInputGain -100 -100"});
    EXPECT_TRUE(controller.micOn);
    EXPECT_TRUE(controller.micMuted);
    EXPECT_TRUE(AudioIsOn);
    EXPECT_EQ(controller.callState, CallStreaming);
    EXPECT_TRUE(lines.empty());
    Clear();

    EXPECT_EQ(controller.Mic(true), QString());
    // The gain comes back from micGain, not from a fixed value: -6 set above gives "-6 -6" here.
    EXPECT_EQ(script.calls, Lines{"SetInputGain -6 -6"});
    EXPECT_EQ(lines, Lines{"call 4 "});
    EXPECT_FALSE(controller.micMuted);

    // Disconnected, the microphone switches as usual.
    controller.callState = CallIdle;
    // compmode is still 3, yet with the call state idle this is a full switch-off: the audio stops
    // and the engine is deleted instead of being muted.
    EXPECT_EQ(controller.Mic(false), QString());
    EXPECT_FALSE(controller.micOn);
    EXPECT_FALSE(AudioIsOn);
    EXPECT_EQ(controller.engine, nullptr);
}

TEST_F(MicSwitch, StationsThatOnlyTakeCallsReleaseSilentlyButAnswerARingingCall) {
    // Two keywords in two spellings each: the server name is matched without regard to case,
    // unlike the user name in the test of calling oneself.
    for (const char *server : {"waitforcall", "WaitForCall", "autoanswer", "AUTOANSWER"}) {
        SCOPED_TRACE(server);
        Connected(ProtocolSIP, CallReady, server);
        // "SilentOff" comes back after the controller has already switched itself off again, so
        // micOn and the audio are both down. No engine call is made on the way.
        EXPECT_EQ(controller.Mic(true), "SilentOff");
        EXPECT_EQ(lines, Lines{"ring 0  34"});
        EXPECT_FALSE(controller.micOn);
        EXPECT_FALSE(AudioIsOn);
        EXPECT_TRUE(script.calls.empty());

        // Only the call state changes between the two halves, so it alone decides whether the same
        // station releases the microphone or answers with TakeCall.
        controller.callState = CallRinging;
        Clear();
        EXPECT_EQ(controller.Mic(true), QString());
        EXPECT_EQ(Calls("TakeCall"), 1);
        EXPECT_TRUE(controller.micOn);
        EXPECT_EQ(controller.callState, CallRinging); // streams after the ACK
        controller.Mic(false);
    }
}

TEST_F(MicSwitch, ACallToOneselfIsRefusedCaseSensitively) {
    Connected(ProtocolSIP, CallReady, "alice@sip.example.org");
    controller.config.user = "alice";
    EXPECT_EQ(controller.Mic(true), "You can not call yourself");
    EXPECT_EQ(Calls("Connect"), 0);
    // The live view switches the microphone off in answer.
    EXPECT_TRUE(controller.micOn);
    EXPECT_TRUE(AudioIsOn);
    controller.Mic(false);

    // Differs from the user name only in the capital letter, which is enough to make it another
    // party: the call goes out.
    Connected(ProtocolSIP, CallReady, "Alice@sip.example.org");
    controller.config.user = "alice";
    EXPECT_EQ(controller.Mic(true), QString());
    EXPECT_EQ(Calls("Connect"), 1);
    EXPECT_EQ(controller.callState, CallCalling);
}

TEST_F(MicSwitch, PlacingACallRestoresTheStationsOwnFormat) {
    Connected(ProtocolSIP, CallReady);
    // An earlier call followed the caller.
    controller.config.encoder = EncoderG722;
    // Only the working config is overwritten. The 48000 Hz, 2 channels and 128000 expected below
    // must therefore come from the station's own settings, not from what config held before the
    // call.
    controller.config.netrate = 16000;
    controller.config.channels = 1;
    controller.config.bitrate = 64000;
    EXPECT_EQ(controller.Mic(true), QString());
    EXPECT_EQ(controller.config.encoder, EncoderL16);
    EXPECT_EQ(controller.config.netrate, 48000);
    EXPECT_EQ(controller.config.channels, 2);
    EXPECT_EQ(controller.config.bitrate, 128000);
    // The restart has to be first in the log: the encoder must already run in the restored format
    // when Connect places the call.
    EXPECT_EQ(script.calls.front(), "RestartEncoder");
    EXPECT_EQ(Calls("Connect"), 1);
    EXPECT_EQ(lines, (Lines{"ring 0  34", "video on", "call 25 ", "remote 3"}));
}

TEST_F(MicSwitch, WhileRegisteringTheRegistrationPlacesTheCall) {
    Connected(ProtocolSIP, CallRegistering);
    // Success is reported although no call has gone out yet. The wish to call is kept until the
    // 200 answer to the registration is handled, and only then does Connect reach the engine.
    EXPECT_EQ(controller.Mic(true), QString());
    EXPECT_EQ(Count("call 4 "), 1);
    EXPECT_EQ(Calls("Connect"), 0);
    Status(SipStatus(200, 0));
    Tick();
    EXPECT_EQ(Calls("Connect"), 1);
    EXPECT_EQ(controller.callState, CallCalling);
}

TEST_F(MicSwitch, SipResultsBecomeTexts) {
    const struct {
        const char *what;
        int state;
        // Used as the key into the scripted results, which are looked up by the full logged call.
        // A call without arguments is logged under its bare name, and one not listed returns 0.
        const char *failingCall; // engine call that returns -1, if any
        const char *text;
    } cases[] = {
        {"call placed", CallReady, nullptr, ""},
        {"INVITE not sent", CallReady, "Connect", "Connect error: -1"},
        {"ringing call answered", CallRinging, nullptr, ""},
        {"answer failed", CallRinging, "TakeCall", "Connect error: -1"},
        {"streaming already", CallStreaming, nullptr, "Connect error: -1"},
        {"calling already", CallCalling, nullptr, "Connect error: -1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Drops the -1 of the row before. The two "already" rows have no failing engine call, so
        // their -1 comes from the controller itself.
        script.results.clear();
        if (c.failingCall != nullptr) {
            script.results[c.failingCall] = -1;
        }
        Connected(ProtocolSIP, c.state);
        // An empty QString equals a null one, so the "" rows stand for success.
        EXPECT_EQ(controller.Mic(true), QString::fromLatin1(c.text));
        EXPECT_TRUE(controller.micOn); // the live view switches it off on a text
        controller.Mic(false);
    }
}

TEST_F(MicSwitch, WithoutAnOwnIdentityAHostlessStationOnlyWaits) {
    const auto check = [this](int protocol, int state, const char *server, const char *user,
                              const char *sipServer) {
        Connected(protocol, state, server);
        controller.config.user = user;
        controller.sipServer = sipServer;
        return controller.CheckNACIP();
    };
    // The one combination that gives true: SIP, ready, no host in the server name, no user, but a
    // SIP server. Each line below changes exactly one of these five and must turn the answer to
    // false.
    EXPECT_TRUE(check(ProtocolSIP, CallReady, "callee", "", "sip.example.org"));
    EXPECT_FALSE(check(ProtocolSIP, CallReady, "callee@host", "", "sip.example.org"));
    EXPECT_FALSE(check(ProtocolSIP, CallReady, "callee", "me", "sip.example.org"));
    EXPECT_FALSE(check(ProtocolSIP, CallReady, "callee", "", ""));
    EXPECT_FALSE(check(ProtocolSIP, CallRegistering, "callee", "", "sip.example.org"));
    EXPECT_FALSE(check(ProtocolRTP, CallReady, "callee", "", "sip.example.org"));

    // Not just a repeated check: the lambda also sets the station up again, since the last line
    // above left it on RTP.
    ASSERT_TRUE(check(ProtocolSIP, CallReady, "callee", "", "sip.example.org"));
    // Unlike "SilentOff", this text leaves the microphone and the audio on, so switching off is
    // left to the caller.
    EXPECT_EQ(controller.Mic(true), "MicOff");
    EXPECT_TRUE(controller.micOn);
    EXPECT_TRUE(AudioIsOn);
    EXPECT_EQ(Calls("Connect"), 0);
}

TEST_F(MicSwitch, SwitchingOffASipCallHangsUpAndKeepsTheRegistration) {
    for (const bool autoAnswer : {false, true}) {
        SCOPED_TRACE(autoAnswer ? "auto-answer" : "no auto-answer");
        controller.autoAnswer = autoAnswer;
        // Starts from a ringing call because Mic(true) answers it without an error. Starting from
        // CallStreaming would return "Connect error: -1" and fail the helper's ASSERT, so the
        // streaming state is set by hand afterwards.
        MicOnWhile(ProtocolSIP, CallRinging);
        controller.callState = CallStreaming; // the ACK came
        EXPECT_EQ(controller.Mic(false), QString());
        EXPECT_EQ(Calls("CallOff"), 1);
        EXPECT_EQ(Calls("ConnectOff"), 0);
        Lines expected{"call 0 Mic off", "ring 0  34"};
        // The expected order matters: the audio stops after the call is cleared and before the
        // video goes off.
        if (!autoAnswer) {
            expected.push_back("led 1"); // audio stopped
        }
        expected.push_back("video off");
        EXPECT_EQ(lines, expected);
        EXPECT_EQ(controller.callState, CallReady);
        EXPECT_FALSE(controller.micOn);
        EXPECT_NE(controller.engine, nullptr);
        // With auto-answer the next call is answered without an audio start.
        EXPECT_EQ(bool(AudioIsOn), autoAnswer);
        controller.AudioOff();
    }
    // Not yet registered: nothing to hang up.
    controller.autoAnswer = false;
    MicOnWhile(ProtocolSIP, CallRegistering);
    EXPECT_EQ(controller.Mic(false), QString());
    EXPECT_EQ(Calls("CallOff"), 0);
    EXPECT_EQ(controller.callState, CallRegistering);
}

TEST_F(MicSwitch, SwitchingOffKeepsAudioOnlyWhereReceivedAudioStillPlays) {
    const struct {
        const char *what;
        bool listening;
        bool receiveOnly;
        bool keepsAudio;
    } cases[] = {{"plain RTP", false, false, false},
                 {"listening", true, false, true},
                 {"multicast receive", false, true, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        MicOnWhile(ProtocolRTP, CallStreaming, "192.0.2.1");
        // Set once the microphone is on, so the flags bear only on the switch-off. The engine
        // stays in every row because the station is still connected.
        controller.listening = c.listening;
        controller.receiveOnly = c.receiveOnly;
        EXPECT_EQ(controller.Mic(false), QString());
        EXPECT_EQ(bool(AudioIsOn), c.keepsAudio);
        EXPECT_NE(controller.engine, nullptr);
        EXPECT_FALSE(controller.micOn);
        controller.AudioOff();
        controller.listening = false;
        controller.receiveOnly = false;
    }
}

TEST_F(MicSwitch, SwitchingOffWhileDisconnectedDeletesTheEngineUnlessAFilePlays) {
    for (const bool playing : {false, true}) {
        SCOPED_TRACE(playing ? "file playing" : "nothing playing");
        // No connection here: Mic(true) itself creates the engine, so Mic(false) may delete it,
        // unless a playing file still needs it.
        UseStation(ProtocolRTP, "192.0.2.1");
        ASSERT_EQ(controller.Mic(true), QString());
        ASSERT_NE(controller.engine, nullptr);
        controller.playing = playing;
        EXPECT_EQ(controller.Mic(false), QString());
        EXPECT_EQ(controller.engine != nullptr, playing);
        EXPECT_EQ(bool(AudioIsOn), playing);
        // Cleared before the teardown: the row with a file playing leaves audio and engine
        // running, and the next test state must not inherit them.
        controller.playing = false;
        controller.AudioOff();
        controller.Stoplivelib();
    }
}

TEST_F(MicSwitch, AFailedStartUndoesWhatItStartedAndSaysWhy) {
    // The camera of a video station cannot start.
    UseStation(ProtocolRTP, "192.0.2.1");
    videoResult = 1;
    EXPECT_EQ(controller.Mic(true), "Can not start video input, Maybe not connected ?");
    EXPECT_EQ(Count("video off"), 1);
    EXPECT_FALSE(AudioIsOn);
    EXPECT_FALSE(controller.micOn);
    EXPECT_EQ(controller.engine, nullptr);

    // The audio devices cannot start.
    videoResult = 0;
    controller.inputDevice = Device("Gone");
    EXPECT_EQ(controller.Mic(true), "Can not start audio I/O.\nPlease check the sample-rate or "
                                    "connections.\nInput: Gone\nOutput: Desk");
    EXPECT_FALSE(AudioIsOn);
    EXPECT_FALSE(controller.micOn);
    EXPECT_EQ(controller.engine, nullptr);

    // A connection's engine and a listening connection's audio stay.
    controller.inputDevice = Device(kDevice);
    Connected(ProtocolRTP, CallStreaming, "192.0.2.1");
    // Audio runs before the microphone is switched on, so the failed start may undo only its own
    // steps and must leave this audio and the engine alone.
    ASSERT_EQ(controller.AudioOn(0, 0), 0);
    videoResult = 1;
    EXPECT_FALSE(controller.Mic(true).isEmpty());
    EXPECT_NE(controller.engine, nullptr);
    EXPECT_TRUE(AudioIsOn);
    EXPECT_FALSE(controller.micOn);
}

TEST_F(MicSwitch, CallForwardingFollowsTheMicrophoneWhileDisconnected) {
    UseStation(ProtocolRTP, "192.0.2.1");
    controller.callForwardOn = true;
    controller.callForwardNumber = "+4930123";
    controller.callForwardOffNumber = "#21#";
    controller.Mic(true);
    controller.Mic(false);
    EXPECT_EQ(Count("forward +4930123"), 1);
    EXPECT_EQ(Count("forward #21#"), 1);

    // Not while connected, nor while a file plays.
    Connected(ProtocolRTP, CallStreaming, "192.0.2.1");
    controller.Mic(true);
    controller.Mic(false);
    // Idle again, so that the playing file is now the only reason left not to forward.
    controller.callState = CallIdle;
    controller.playing = true;
    controller.Mic(true);
    controller.Mic(false);
    EXPECT_EQ(Count("forward +4930123"), 0);
    EXPECT_EQ(Count("forward #21#"), 0);
    controller.playing = false;
}

TEST_F(MicSwitch, RelayMicrophoneRequestsAcceptsAndEndsCalls) {
    // Ready: the call is requested; the relay step sends the requests.
    Connected(ProtocolVemla, CallReady, "relay.example.org");
    // Any non-null address will do: it shows that requesting a call clears the previous one.
    controller.config.sendaddress = "192.0.2.7";
    EXPECT_EQ(controller.Mic(true), QString());
    EXPECT_EQ(controller.callState, CallCalling);
    EXPECT_EQ(controller.config.sendaddress, nullptr);
    EXPECT_EQ(Count("active on"), 1);
    EXPECT_EQ(Calls("ReInit"), 1);
    EXPECT_EQ(Count("call 4 "), 0);
    Clear();
    EXPECT_EQ(controller.Mic(false), QString());
    EXPECT_EQ(lines, (Lines{"active off", "ring 0  34", "video off", "led 1"}));
    // The call was only requested, never accepted, but it is still withdrawn with CallOff.
    EXPECT_EQ(Calls("CallOff"), 1);
    EXPECT_EQ(controller.callState, CallReady); // still connected to the relay
    EXPECT_NE(controller.engine, nullptr);

    // Ringing: the call is accepted and streams.
    Connected(ProtocolVemla, CallRinging, "relay.example.org");
    EXPECT_EQ(controller.Mic(true), QString());
    EXPECT_EQ(lines, (Lines{"video on", "active on", "ring 0  34", "call 4 "}));
    // A relay call streams as soon as it is accepted, whereas an answered SIP call stays in
    // CallRinging until the ACK.
    EXPECT_EQ(controller.callState, CallStreaming);
    controller.Mic(false);

    // Testing the microphone with the cue: it opens without a call.
    Connected(ProtocolVemla, CallReady, "relay.example.org");
    controller.micWithCue = true;
    EXPECT_EQ(controller.Mic(true), QString());
    EXPECT_EQ(controller.callState, CallReady);
    EXPECT_EQ(Count("call 4 "), 1);
    Clear();
    controller.Mic(false);
    // No call was requested with the cue on, so there is none to hang up.
    EXPECT_EQ(Calls("CallOff"), 0);
}

} // namespace
