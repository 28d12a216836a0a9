// The controller object: defaults, engine creation and reconfiguration,
// station hand-over, identities and destruction, against a scripted engine.
#include "controller/CLiveLib.h"

#include "engine/base/EngineOptions.h"
#include "engine/base/EngineTypes.h"
#include "platform/audio/VirtualAudioBackend.h"
#include "tests/controller/ControllerSignalLog.h"
#include "tests/controller/FakeEngine.h"
#include "tests/controller/VirtualDesk.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

using testsupport::ControllerSignalLog;
using testsupport::FakeEngineFactory;
using testsupport::FakeEngineScript;

// Every field not set here stays zero from the memset, so name is an empty string and clearMode
// and compMode are 0 unless a test changes them. Tests that compare with "" or 0 rely on that. The
// returned struct is a plain copy, so each caller can alter its own.
StationProfile Station(int protocol, const char *user = "someone", int rateHz = 48000) {
    StationProfile s;
    std::memset(&s, 0, sizeof(s));
    s.protocol = protocol;
    std::strcpy(s.user, user);
    std::strcpy(s.password, "secret");
    std::strcpy(s.server, "studio.example.org");
    s.sampleRate = rateHz;
    s.bitrate = 128000;
    s.encoder = EncoderL16;
    s.channels = 2;
    s.jitter = 60;
    s.frames = 3;
    return s;
}

// Compares whole strings, so "ReInit" is not counted as "Init". The Count of ControllerSignalLog
// differs: it matches the start of a line, so "LiveActive" there covers both true and false.
int Count(const std::vector<std::string> &calls, const std::string &call) {
    int n = 0;
    for (const auto &c : calls) {
        n += c == call ? 1 : 0;
    }
    return n;
}

// Member order matters. The controller's factory is given the address of script, so script is
// built first and destroyed last. The log is built on a finished controller and goes first, which
// disconnects its slots before the controller is destroyed. Signals emitted inside the
// controller's constructor are therefore not in the log.
class ControllerLifecycle : public ::testing::Test {
  protected:
    FakeEngineScript script;
    CLiveLib controller{nullptr, FakeEngineFactory(&script)};
    ControllerSignalLog log{&controller};
};

TEST_F(ControllerLifecycle, StartsWithTheDefaultsAndTheReceiveThreadRunning) {
    const initlive &c = controller.config;
    EXPECT_EQ(c.protocol, 32);
    EXPECT_EQ(c.encoder, 0);
    EXPECT_EQ(c.bitrate, 64000);
    EXPECT_EQ(c.jitter, 100u);
    EXPECT_EQ(c.netrate, 44100);
    EXPECT_EQ(c.channels, 1);
    EXPECT_EQ(c.audiorate, 48000);
    EXPECT_EQ(c.outrate, 48000);
    EXPECT_EQ(c.outchannels, 2);
    EXPECT_EQ(c.blockms, 20);
    EXPECT_EQ(c.state, 1);
    EXPECT_STREQ(c.streamtitle, "hello PC");
    EXPECT_EQ(c.station, nullptr);
    EXPECT_NE(c.sendfunc, nullptr);
    // No echo test login ships: all five texts are empty.
    for (const char *text : {c.server, c.user, c.password, c.mount, c.description}) {
        ASSERT_NE(text, nullptr);
        EXPECT_STREQ(text, "");
    }
    EXPECT_EQ(controller.engine, nullptr);
    EXPECT_EQ(controller.cueLevel, -100.0);
    EXPECT_EQ(controller.localPort, 5004);
    EXPECT_EQ(controller.ownPresence, 1);
    EXPECT_EQ(controller.lastVideoFrameTime, -1);
    EXPECT_EQ(controller.receiveBuffer.size(), 2047u); // the longest datagram the engine takes
    EXPECT_EQ(controller.inputEQ.gain[2], 205);
    EXPECT_EQ(controller.inputEQ.frequency[2], 100);
    EXPECT_EQ(controller.inputEQ.q[2], 60);
    EXPECT_EQ(controller.inputEQ.offset, -2);
    EXPECT_EQ(controller.inputEQ.chainon, 1);
    EXPECT_EQ(controller.inputEQ.eqon, 0);
    // Stops the test on a null thread, because the next lines dereference it.
    ASSERT_NE(controller.receiveThread, nullptr);
    EXPECT_TRUE(controller.receiveThread->isRunning());
    EXPECT_EQ(controller.receiveThread->interval(), 10);
    ASSERT_NE(controller.receiveThread->lock, nullptr);
}

TEST_F(ControllerLifecycle, CreationFillsTheConfigurationAndReportsLiveActive) {
    // The settings are given before Startlivelib, since that call is what carries them into
    // config. Distinct values such as 6010, -6, -3 and -20 show which setting ended up where.
    WebUserAgent = "OrviLiveFL(_test_)";
    controller.localPort = 6010;
    controller.sipServer = "sip.example.org";
    controller.bindAddress = "192.0.2.7";
    controller.extraIdentities = {"a,reg1,c,u1,p1", "a,reg2,c,u2,p2"};
    controller.micGain = -6;
    controller.returnLevel = -3;
    controller.cueLevel = -20;
    controller.Startlivelib(0);

    ASSERT_NE(controller.engine, nullptr);
    EXPECT_EQ(script.created, 1);
    const initlive &c = controller.config;
    EXPECT_EQ(c.blockms, 20);
    EXPECT_EQ(c.inputmode, 1); // monoInput 0 becomes 1
    EXPECT_EQ(c.oemtype, 31);
    EXPECT_EQ(c.sendport, 6010);
    EXPECT_STREQ(c.useragent, "OrviLiveFL(_test_)");
    EXPECT_STREQ(c.sipserver, "sip.example.org");
    EXPECT_STREQ(c.localaddress, "192.0.2.7");
    ASSERT_EQ(c.aliascount, 2);
    EXPECT_STREQ(c.aliases[1], "a,reg2,c,u2,p2");
    EXPECT_EQ(c.levelrelease, 300);
    EXPECT_EQ(c.ebuacip, 0);

    // Settings changed later do not move what the running engine reads.
    controller.sipServer = "other.example.org";
    controller.extraIdentities.clear();
    EXPECT_STREQ(c.sipserver, "sip.example.org");
    EXPECT_STREQ(c.aliases[0], "a,reg1,c,u1,p1");

    // Looks at the last four calls only, so calls between "Init" and these settings are left open.
    // The levels are expected after "Init"; micGain -6 arrives as the pair -6 -6 and returnLevel
    // -3 as -3 -3. The iterator arithmetic needs at least four recorded calls.
    const std::vector<std::string> tail(script.calls.end() - 4, script.calls.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"SetProcessing 0", "SetCUELevel -20",
                                              "SetInputGain -6 -6", "SetReturnLevel -3 -3"}));
    EXPECT_EQ(script.calls.front(), "Init");
    // The status text is empty here, and the log joins name, space and text, hence the trailing
    // space in "UpdateStatusLabel ".
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"UpdateStatusLabel ", "LiveActive true"}));
}

TEST_F(ControllerLifecycle, OptionsFollowTheProtocolInOrder) {
    struct Row {
        int protocol;
        std::vector<std::pair<int, int>> options;
    };
    // Pairs expected for every protocol in the table, in sending order. The settings made in the
    // loop can be recognised by value: sipTransport 2 gives {0, 2} and sipDscp 46 gives {5, 46}.
    const std::vector<std::pair<int, int>> head = {{1, 1}, {2, 1},  {19, 1},
                                                   {0, 2}, {5, 46}, {7, 1}};
    // Appends a row's own pairs to a copy of head, leaving head unchanged for the next row.
    // recordMix 3 shows up as {8, 3} at the end of each row, while rtpTimeout 30 shows up only for
    // protocol 34, as {3, 30}.
    auto with = [&](std::vector<std::pair<int, int>> rest) {
        auto all = head;
        all.insert(all.end(), rest.begin(), rest.end());
        return all;
    };
    const Row rows[] = {
        {32, with({{8, 3}})},
        {34, with({{3, 30}, {8, 3}})},
        {37, with({{8, 3}})}, // the relay station's user becomes "Default user"
        {42, with({{17, 0}, {8, 3}})},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.protocol);
        // A new script and controller for each row keep one protocol's options out of the next
        // comparison, which checks the complete list.
        FakeEngineScript s;
        CLiveLib c(nullptr, FakeEngineFactory(&s));
        c.enableIPv6 = 1;
        c.sipTransport = 2;
        c.sipDscp = 46;
        c.sipSessionTimer = 1;
        c.rtpTimeout = 30;
        c.recordMix = 3;
        StationProfile station = Station(row.protocol, "Default User");
        station.clearMode = 1;
        c.NewProfile(&station);
        c.config.protocol = row.protocol; // the engine's Init copies it from the station
        c.Startlivelib(0);
        EXPECT_EQ(s.options, row.options);
    }
}

TEST_F(ControllerLifecycle, AWasapiDriverSetsTheMonitorDelayToZero) {
    // The driver name is matched anywhere in the text but with exact case: "xxWasapiyy" counts,
    // "wasapi" does not.
    const std::pair<const char *, bool> rows[] = {
        {"xxWasapiyy", true}, {"wasapi", false}, {"ALSA", false}};
    for (const auto &[driver, expected] : rows) {
        SCOPED_TRACE(driver);
        FakeEngineScript s;
        CLiveLib c(nullptr, FakeEngineFactory(&s));
        c.driverName = driver;
        c.Startlivelib(0);
        // The pair (9, 0) is looked for at the end of the list, so it has to be the last option
        // sent. The empty check comes first because back() on an empty vector is undefined.
        const bool set = !s.options.empty() && s.options.back() == std::make_pair(9, 0);
        EXPECT_EQ(set, expected);
    }
}

TEST_F(ControllerLifecycle, NewProfileWithoutAnEngineOnlyStores) {
    StationProfile station = Station(32, "someone", 32000);
    controller.NewProfile(&station);
    // Changes the caller's struct after the call. The stored name must still be "", which shows
    // that the controller keeps its own copy and that config.station points at that copy, not at
    // the caller's struct.
    std::strcpy(station.name, "changed afterwards");

    EXPECT_EQ(script.created, 0);
    EXPECT_EQ(controller.engine, nullptr);
    EXPECT_EQ(controller.config.station, &controller.profile);
    EXPECT_STREQ(controller.profile.name, "");
    EXPECT_EQ(controller.config.encoder, EncoderL16);
    EXPECT_EQ(controller.config.channels, 2);
    EXPECT_EQ(controller.config.bitrate, 128000);
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(ControllerLifecycle, StationRateSetsTheDeviceRatesAndKeepsTheNetworkRate) {
    // Station rates 32000 and 0 both give a device rate of 48000, while 44100 and 96000 are taken
    // over as they are. netrate keeps the station's figure in each case, even 0.
    const std::pair<int, int> rows[] = {{32000, 48000}, {0, 48000}, {44100, 44100}, {96000, 96000}};
    for (const auto &[stationHz, deviceHz] : rows) {
        SCOPED_TRACE(stationHz);
        StationProfile station = Station(32, "someone", stationHz);
        controller.NewProfile(&station);
        EXPECT_EQ(controller.config.audiorate, deviceHz);
        EXPECT_EQ(controller.config.outrate, deviceHz);
        EXPECT_EQ(controller.config.netrate, stationHz);
    }
}

TEST_F(ControllerLifecycle, NewProfileWithAnEngineReinitialisesOnceWithoutLiveActive) {
    controller.Startlivelib(0);
    // Drops the calls made during creation, so the "Init" count of 0 below means that no second
    // one followed. script.created is a separate counter and still holds the 1 from the first
    // start.
    script.calls.clear();
    log.Clear();
    StationProfile station = Station(34);
    controller.NewProfile(&station);

    EXPECT_EQ(script.created, 1);
    EXPECT_EQ(Count(script.calls, "ReInit"), 1);
    EXPECT_EQ(Count(script.calls, "Init"), 0);
    EXPECT_EQ(log.Count("LiveActive"), 0);
}

// What the station decides beside the configuration record comes with it
// when another station is chosen while the engine lives, and goes with it.
TEST_F(ControllerLifecycle, AStationChosenWithTheEngineAliveBringsItsDefaultUserAndClearMode) {
    controller.Startlivelib(0);
    // The rows run on one engine, so their order matters: the second must take back the 1s set by
    // the first. The third shows that "default user" is recognised whatever its case,
    // independently of clearMode.
    const struct {
        const char *user;
        int clearMode;
        int defaultUser;
    } rows[] = {{"Default User", 1, 1}, {"reporter", 0, 0}, {"default user", 0, 1}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.user);
        script.options.clear();
        StationProfile station = Station(34, row.user);
        station.clearMode = static_cast<uint8_t>(row.clearMode);
        controller.NewProfile(&station);
        // Both options are expected for each station, including those with value 0. Sending only
        // the 1s would leave the previous station's setting active in the engine.
        EXPECT_EQ(script.options,
                  (std::vector<std::pair<int, int>>{{OptionDefaultUser, row.defaultUser},
                                                    {OptionClearMode, row.clearMode}}));
    }
    EXPECT_EQ(script.created, 1) << "the same engine throughout";
}

TEST_F(ControllerLifecycle, ARelayStationRunsWithFixedSettingsAndTheRelayIdentity) {
    controller.SetDefaultOrviUser("relay-user", "relay-pass", "Relay Name");
    StationProfile station = Station(37, "someone", 32000);
    // A non-zero value, so that the 0 expected below can only come from the relay settings
    // replacing it. The 32000 rate above serves the same purpose against 48000.
    station.compMode = 3;
    controller.NewProfile(&station);

    const StationProfile &p = controller.profile;
    EXPECT_EQ(p.encoder, EncoderAACHE);
    EXPECT_EQ(p.bitrate, 48000);
    EXPECT_EQ(p.sampleRate, 48000);
    // Two 16-bit halves, each 100: 100 + 100 * 65536 = 6553700. The shift binds tighter than the
    // bitwise or, so no brackets are needed.
    EXPECT_EQ(p.jitter, 100u | 100u << 16);
    EXPECT_EQ(p.frames, 1);
    EXPECT_EQ(p.compMode, 0);
    // The profile holds only the marker name "Default user"; the real relay login appears in
    // config. Code that needs the login must read config, not the profile.
    EXPECT_STREQ(p.user, "Default user");
    EXPECT_STREQ(controller.config.user, "relay-user");
    EXPECT_STREQ(controller.config.password, "relay-pass");
    EXPECT_STREQ(controller.config.displayname, "Relay Name");
    EXPECT_EQ(controller.config.netrate, 48000);

    controller.config.protocol = 37; // as the engine's Init copies it
    controller.Startlivelib(0);
    EXPECT_STREQ(controller.config.user, "relay-user");
    // Unlike the start in the creation test, starting on protocol 37 emits no LiveActive at all,
    // neither true nor false.
    EXPECT_EQ(log.Count("LiveActive"), 0);
}

TEST_F(ControllerLifecycle, OnlyTheDefaultUserTakesTheDefaultIdentity) {
    controller.SetDefaultUser("me", "my-pass", "My Name");
    StationProfile station = Station(34, "DEFAULT USER");
    controller.NewProfile(&station);
    EXPECT_STREQ(controller.config.user, "me");
    EXPECT_STREQ(controller.config.password, "my-pass");
    EXPECT_STREQ(controller.config.displayname, "My Name");

    station = Station(34, "reporter");
    controller.NewProfile(&station);
    // The previous station had left "My Name" here, so null shows that the default display name is
    // withdrawn and not carried over to a station with its own login.
    EXPECT_EQ(controller.config.displayname, nullptr); // its own login comes from the station

    // New settings reach a default-user station at once.
    station = Station(34, "default user");
    controller.NewProfile(&station);
    controller.SetDefaultUser("me2", "pass2", "Name2");
    EXPECT_STREQ(controller.config.user, "me2");
    EXPECT_STREQ(controller.config.displayname, "Name2");
}

// An engine made before any station points at the default identity; new
// settings replace those arrays, and the configuration must follow rather
// than point at released memory.
TEST_F(ControllerLifecycle, ReplacedIdentityNeverLeavesTheConfigurationDangling) {
    controller.SetDefaultUser("first", "p1", "n1");
    controller.Startlivelib(0);
    ASSERT_STREQ(controller.config.user, "first");
    // The new texts differ from the old ones, and the checks below read them through config's
    // pointers. A pointer still aimed at the old arrays would not reliably give the new text.
    controller.SetDefaultUser("second-and-longer", "p2", "n2");
    EXPECT_STREQ(controller.config.user, "second-and-longer");
    EXPECT_STREQ(controller.config.password, "p2");
}

TEST_F(ControllerLifecycle, PresenceSubscriptionsOnlyWithNames) {
    struct Row {
        QStringList names;
        std::vector<std::string> subscribed;
    };
    const Row rows[] = {
        {{}, {}},
        {{QString::fromUtf8("sip:anna@example.org"), QString::fromUtf8("sip:jörg@x")},
         {"sip:anna@example.org", "sip:jörg@x"}}};
    for (const Row &row : rows) {
        FakeEngineScript s;
        CLiveLib c(nullptr, FakeEngineFactory(&s));
        ControllerSignalLog spy(&c);
        // Has to be set before Startlivelib: the log's slot copies this list into the caller's
        // QStringList while the signal is being emitted.
        spy.subscriptionNames = row.names;
        c.presenceOn = true;
        c.ownPresence = 2;
        c.config.protocol = 34;
        c.config.server = "registrar.example.org";
        c.Startlivelib(0);

        EXPECT_EQ(spy.Count("getSubscriptionNames registrar.example.org"), 1);
        // The names are asked for in both rows, but an empty answer must suppress the subscription
        // and the presence call alike. LiveActive is still expected once either way.
        EXPECT_EQ(Count(s.calls, "SetSubscriptionNames"), row.names.isEmpty() ? 0 : 1);
        EXPECT_EQ(Count(s.calls, "setPresence 2"), row.names.isEmpty() ? 0 : 1);
        EXPECT_EQ(s.subscriptions, row.subscribed);
        EXPECT_EQ(spy.Count("LiveActive true"), 1);
    }
}

TEST_F(ControllerLifecycle, RestartModesTouchOnlyWhatTheyNeed) {
    StationProfile station = Station(32);
    station.encoder = EncoderFollowCaller;
    controller.NewProfile(&station);
    // Puts a concrete codec in config while the stored station still says EncoderFollowCaller.
    // Restart mode 1 must bring the station's value back, so the two have to differ beforehand.
    controller.config.encoder = EncoderL16;
    controller.Startlivelib(0);
    controller.micMuted = true;
    controller.returnMuted = 1;
    script.calls.clear();
    log.Clear();

    controller.Startlivelib(2);
    // With the microphone muted, mode 2 sends no "SetInputGain", whereas creation did.
    // "SetCUELevel -100" is the default cueLevel.
    EXPECT_EQ(script.calls,
              (std::vector<std::string>{"RestartEncoder", "SetProcessing 0", "SetCUELevel -100",
                                        "SetReturnLevel -100 -100"}));
    script.calls.clear();

    controller.Startlivelib(1);
    EXPECT_EQ(script.calls, (std::vector<std::string>{"RestartDecoder"}));
    EXPECT_EQ(controller.config.encoder, EncoderFollowCaller);
    EXPECT_TRUE(controller.micMuted);
    // The log was last cleared before mode 2, so this covers both restarts: neither emits a
    // signal.
    EXPECT_TRUE(log.Lines().empty());

    // SIP stations negotiate the codec themselves.
    station.protocol = 34;
    // Written straight into the controller's copy, because NewProfile would reinitialise the
    // running engine and refill config. With protocol 34, mode 1 must leave EncoderL16 alone,
    // where protocol 32 replaced it.
    controller.profile.protocol = 34;
    controller.config.encoder = EncoderL16;
    controller.Startlivelib(1);
    EXPECT_EQ(controller.config.encoder, EncoderL16);

    // Mode 0 with an engine clears the status text and the mute.
    std::strcpy(controller.statusText, "S\n  \nS");
    script.calls.clear();
    controller.Startlivelib(0);
    EXPECT_FALSE(controller.micMuted);
    EXPECT_STREQ(controller.statusText, "");
    // The gain goes out first, ahead of "ReInit", and no longer as muted.
    EXPECT_EQ(script.calls.front(), "SetInputGain 0 0");
    EXPECT_EQ(Count(script.calls, "ReInit"), 1);
    EXPECT_EQ(log.Count("UpdateStatusLabel"), 1);
}

TEST_F(ControllerLifecycle, AStreamStationWithAnEngineOnlySetsTheGain) {
    controller.Startlivelib(0);
    // Changed directly in config, where the next start reads it. With this protocol, mode 0 on a
    // living engine must not send "ReInit", unlike protocol 32 in the restart test.
    controller.config.protocol = 0; // Icecast
    script.calls.clear();
    controller.Startlivelib(0);
    EXPECT_EQ(script.calls, (std::vector<std::string>{"SetInputGain 0 0"}));
}

TEST_F(ControllerLifecycle, StoplivelibDeletesTheEngineAndReports) {
    controller.Startlivelib(0);
    log.Clear();
    controller.Stoplivelib();
    EXPECT_EQ(controller.engine, nullptr);
    EXPECT_EQ(script.deleted, 1);
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"UpdateStatusLabel ", "LiveActive false"}));
}

TEST_F(ControllerLifecycle, CrossTalkCompensationReachesARunningEngine) {
    controller.SetXTalkCompensation(true);
    // No engine exists yet, so the setting is only stored. Once one runs, the same call must also
    // send it on at once, as checked at the end.
    EXPECT_EQ(controller.outputProcessing, 1);
    controller.Startlivelib(0);
    script.calls.clear();
    controller.SetXTalkCompensation(false);
    EXPECT_EQ(script.calls, (std::vector<std::string>{"SetProcessing 0"}));
}

// Destroying the controller while audio runs and a file plays: audio goes
// off first, then the receive thread ends, and only then the engine goes.
TEST(ControllerDestruction, StopsAudioThenTheReceiveThreadThenDeletesTheEngine) {
    // The test shares ownership of the backend, so its stream count can still be read after the
    // controller has been deleted.
    auto backend = std::make_shared<orviaudio::VirtualAudioBackend>();
    testsupport::InstallVirtualDesk(backend);

    FakeEngineScript script;
    std::vector<std::string> order;
    // Created with new so that the test picks the moment of destruction. script and order are
    // declared earlier and outlive it, as the callbacks write to them during the delete.
    auto *controller = new CLiveLib(nullptr, FakeEngineFactory(&script));
    QObject::connect(controller, &CLiveLib::DrawLED,
                     [&](int colour) { order.push_back("DrawLED " + std::to_string(colour)); });
    TimerThread *receive = controller->receiveThread;
    // Runs when the fake engine is deleted and notes whatever is still active at that moment. A
    // bare "engine deleted" in the final comparison therefore means that audio was off and
    // receiveThread was already null.
    script.onDelete = [&] {
        order.push_back(std::string("engine deleted") + (AudioIsOn ? ", audio on" : "") +
                        (controller->receiveThread != nullptr ? ", receive thread alive" : ""));
    };
    // There is no receiver object in this connect, so Qt calls the lambda directly on the thread
    // that emits finished, which is the ending receive thread.
    QObject::connect(receive, &QThread::finished, [&] { order.push_back("receive ended"); });

    controller->inputDevice = OrviAudioDevice(true);
    controller->outputDevice = OrviAudioDevice(true);
    controller->Startlivelib(0);
    ASSERT_EQ(controller->AudioOn(0, 0), 0) << controller->audioError().toStdString();
    controller->playing = true;
    backend->pump(512);
    // Makes sure the engine has really been asked for output before the delete; otherwise the test
    // would only cover an idle shutdown.
    ASSERT_GT(script.outputCalls, 0);

    delete controller;
    EXPECT_EQ(order, (std::vector<std::string>{"DrawLED 1", "receive ended", "engine deleted"}));
    EXPECT_EQ(backend->startedStreamCount(), 0);
    orviaudio::SetProcessAudioBackend(nullptr);
}

} // namespace
