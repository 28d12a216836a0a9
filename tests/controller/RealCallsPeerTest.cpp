// Real calls on loopback through the headless driver (the controller with
// the real engine on the virtual device, its connection timer and buttons
// as the live view runs them): kamailio registers the driver and relays its
// calls, baresip answers them and dumps what it heard, SIPp plays studios
// that refuse, ring, hang up or move their audio, and calls the driver;
// icecast2 takes a stream and goes away.
// Each case runs a fixed script in the driver while the test watches its
// printed codes and the peers.
#include "tests/controller/PlayoutCheck.h"
#include "tests/controller/RealCallsPeerSupport.h"
#include "tests/support/IcecastServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;
using namespace realcalls;
using testsupport::BandShareDb;
using testsupport::IcecastServer;

constexpr double kInputDbfs = -12.0;
constexpr const char *kOurUser = "orvi";
constexpr const char *kOurPassword = "orvi-secret";
constexpr const char *kStudioPassword = "studio-secret";

std::string Loopback(int port) { return "127.0.0.1:" + std::to_string(port); }

// The tone's level in dB relative to the driver's sine input.
double DbAgainstInput(const testsupport::SoxStat &stat) {
    const double inputRms = std::pow(10.0, kInputDbfs / 20.0) / std::sqrt(2.0);
    return 20.0 * std::log10(std::max(stat.Get("RMS     amplitude"), 1e-9) / inputRms);
}

// kamailio as registrar and proxy, baresip registered at it as the studio.
class RegisteredStudio : public ::testing::Test {
  protected:
    void SetUp() override {
        kamailio_.EnableProxy();
        std::string error;
        ASSERT_TRUE(kamailio_.Start(&error)) << error;
        baresip_.RegisterAt(Loopback(kamailio_.UdpPort()), kStudioPassword);
        baresip_.DumpReceivedAudio();
        ASSERT_TRUE(baresip_.Start(&error)) << error;
        // It may register before the test listens to its events.
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        while (kamailio_.ContactCount() == 0 && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(50ms);
        }
        ASSERT_EQ(kamailio_.ContactCount(), 1) << baresip_.Log() << kamailio_.Log();
    }

    // The driver as a SIP station registered as kOurUser that calls the
    // studio through kamailio.
    std::vector<std::string> StationArgs(int encoder, int rateHz, int channels) const {
        return {
            "--protocol",     "34",
            "--encoder",      std::to_string(encoder),
            "--rate",         std::to_string(rateHz),
            "--channels",     std::to_string(channels),
            "--answer-mode",  "255",
            "--user",         "Default user",
            "--server",       std::string(BaresipPeer::kUser) + "@" + Loopback(kamailio_.UdpPort()),
            "--sip-user",     kOurUser,
            "--sip-password", kOurPassword,
            "--display-name", "Orvi driver",
            "--local-port",   std::to_string(testsupport::FreeRtpPortPair()),
            "--input",        "sine:1000:" + std::to_string(kInputDbfs),
            "--trace",        dir_.File("trace.txt")};
    }

    // REGISTERs of our account that ask to be forgotten.
    int Unregistrations() const { return kamailio_.Unregistrations(kOurUser); }

    KamailioRegistrar kamailio_{{{kOurUser, kOurPassword}, {BaresipPeer::kUser, kStudioPassword}}};
    BaresipPeer baresip_;
    testsupport::TempDir dir_;
};

struct CodecCase {
    const char *name;
    int encoder;
    int rateHz;
    int channels;
};

// Registers, calls with each codec, hears the studio and is heard at the
// input's level, and hangs up with the microphone while staying registered.
TEST_F(RegisteredStudio, CallsInEachCodecCarryBothTonesAndHangUpWithTheMicrophone) {
    const CodecCase cases[] = {
        // The G.7xx encoders take the device's 48 kHz and decimate it
        // themselves, so their stations run at 48000.
        {"G.722", 9, 48000, 1},
        {"Opus", 20, 48000, 2},
        {"L16", 10, 48000, 2},
    };
    for (const CodecCase &c : cases) {
        SCOPED_TRACE(c.name);
        baresip_.ClearEvents();
        const std::string capture = dir_.File("capture-" + std::to_string(c.encoder) + ".wav");
        std::vector<std::string> args = StationArgs(c.encoder, c.rateHz, c.channels);
        args.insert(args.end(), {"--out", capture, "--script",
                                 "profile,press-connect,wait:1000,press-mic,wait:5000,"
                                 "release-mic,wait:1000,release-connect,wait:300"});
        const size_t dumpsBefore = baresip_.ReceivedDumps().size();
        const int unregistrationsBefore = Unregistrations();
        DriverRun driver(args);
        ASSERT_TRUE(driver.Start()) << driver.Output();

        ASSERT_TRUE(driver.WaitForLine("call 2 ", 5s))
            << driver.Output() << testsupport::ReadFile(dir_.File("trace.txt"));
        ASSERT_TRUE(driver.WaitForLine("call 5 ", 5s)) << driver.Output() << baresip_.Log();
        EXPECT_TRUE(
            driver.InOrder({"call 201 ", "call 2 ", "action press-mic", "call 25 ", "call 5 "}))
            << driver.Output();
        EXPECT_TRUE(baresip_.WaitForEvent("CALL_ESTABLISHED", 2000ms)) << baresip_.Log();

        // The microphone off hangs up; the registration stays.
        ASSERT_TRUE(driver.WaitForLine("action release-mic", 10s)) << driver.Output();
        EXPECT_TRUE(baresip_.WaitForEvent("CALL_CLOSED", 3000ms)) << baresip_.Log();
        ASSERT_TRUE(driver.WaitForLine("call 0 Mic off", 2s)) << driver.Output();
        EXPECT_TRUE(driver.InOrder({"action release-mic", "state 3"}))
            << driver.Output() << testsupport::ReadFile(dir_.File("trace.txt")) << baresip_.Log();
        EXPECT_EQ(Unregistrations(), unregistrationsBefore) << kamailio_.Log();
        EXPECT_EQ(driver.Finish(10s), 0) << driver.Output();

        // What baresip heard: our 1 kHz at the input's level.
        const std::vector<std::string> dumps = baresip_.ReceivedDumps();
        ASSERT_EQ(dumps.size(), dumpsBefore + 1) << baresip_.Log();
        testsupport::SoxStat heard;
        std::string error;
        ASSERT_TRUE(SoxStatOf(dumps.back(), 1.0, 3.0, &heard, &error)) << error;
        EXPECT_NEAR(DbAgainstInput(heard), 0.0, 1.5);
        // Nearly all of it around 1 kHz (a gap of a slowed-down sender counts
        // as extra zero crossings in sox's rough frequency, not here).
        double heardShareDb = -100;
        ASSERT_TRUE(BandShareDb(dumps.back(), 1.0, 3.0, 900, 1100, &heardShareDb, &error)) << error;
        EXPECT_GT(heardShareDb, -1.0);

        // What the driver played: baresip's 440 Hz. Its sine source sends
        // L16 in 4 ms packets about 4 % slower than real time (up to 13 %
        // on a busy machine): audio that never came cannot be played, and
        // the buffer's drift control adds its repeated blocks only after
        // two seconds off target, so the output has short holes (the count
        // is printed). A tone with holes keeps most of its energy in the
        // band (above -3 dB), wrongly decoded samples do not (byte-swapped
        // L16: -27 dB).
        testsupport::SoxStat played;
        ASSERT_TRUE(SoxStatOf(capture, 2.0, 3.0, &played, &error)) << error;
        EXPECT_GT(played.Get("RMS     amplitude"), 0.05);
        double shareDb = -100;
        ASSERT_TRUE(BandShareDb(capture, 2.0, 3.0, 380, 500, &shareDb, &error)) << error;
        EXPECT_GT(shareDb, -3.0);
        std::printf("%s: %d holes in 2-5 s of what the driver played\n", c.name,
                    playoutcheck::HolesIn(capture, 2.0, 3.0));
        if (c.encoder != 10) {
            // The 20 ms senders keep real time: no hole.
            EXPECT_EQ(playoutcheck::HolesIn(capture, 2.0, 3.0), 0);
        }
    }
}

// In Comrex mode the microphone only mutes the call: no BYE, RTP keeps
// flowing with the tone gone, and the microphone on brings it back (code 4).
TEST_F(RegisteredStudio, ComrexModeMutesTheCallInsteadOfEndingIt) {
    std::vector<std::string> args = StationArgs(9, 48000, 1);
    args.insert(args.end(), {"--comp-mode", "3", "--script",
                             "profile,press-connect,wait:1000,press-mic,wait:3000,release-mic,"
                             "wait:3000,press-mic,wait:3000,release-connect,wait:300"});
    DriverRun driver(args);
    ASSERT_TRUE(driver.Start()) << driver.Output();
    ASSERT_TRUE(driver.WaitForLine("call 5 ", 8s)) << driver.Output() << baresip_.Log();

    // Muted: the call stays and its packets keep coming.
    ASSERT_TRUE(driver.WaitForLine("action release-mic", 5s)) << driver.Output();
    std::this_thread::sleep_for(500ms);
    BaresipAudioStream before;
    ASSERT_TRUE(baresip_.AudioStream(&before)) << baresip_.Log();
    std::this_thread::sleep_for(1500ms);
    BaresipAudioStream after;
    ASSERT_TRUE(baresip_.AudioStream(&after)) << baresip_.Log();
    // 20 ms packets: 75 in 1.5 s.
    EXPECT_GE(after.packetsReceived - before.packetsReceived, 60) << after.text;
    EXPECT_FALSE(baresip_.WaitForEvent("CALL_CLOSED", 0ms)) << baresip_.Log();
    EXPECT_EQ(driver.Count("call 0 "), 0) << driver.Output();

    // Unmuted with code 4; the call ends only with the connection.
    ASSERT_TRUE(driver.WaitForLine("action release-connect", 6s)) << driver.Output();
    EXPECT_TRUE(driver.InOrder(
        {"call 5 ", "action release-mic", "action press-mic", "call 4 ", "action release-connect"}))
        << driver.Output();
    EXPECT_TRUE(baresip_.WaitForEvent("CALL_CLOSED", 3000ms)) << baresip_.Log();
    EXPECT_EQ(driver.Finish(10s), 0) << driver.Output();

    // The dump holds loud, muted and loud again, 3 s each. Where each
    // stretch begins depends on how fast the call came up, so the dump is
    // read as a level profile of half seconds rather than at fixed times.
    const std::vector<std::string> dumps = baresip_.ReceivedDumps();
    ASSERT_EQ(dumps.size(), 1u) << baresip_.Log();
    std::string error;
    testsupport::SoxStat whole;
    ASSERT_TRUE(SoxStatOf(dumps.back(), 0.0, 60.0, &whole, &error)) << error;
    const double lengthS = whole.Get("Length (seconds)");
    std::vector<double> levelsDb;
    for (double from = 0.0; from + 0.5 <= lengthS; from += 0.25) {
        testsupport::SoxStat window;
        ASSERT_TRUE(SoxStatOf(dumps.back(), from, 0.5, &window, &error)) << error;
        levelsDb.push_back(DbAgainstInput(window));
    }
    ASSERT_GE(levelsDb.size(), 20u) << "dump of " << lengthS << " s";
    // The quietest window after the first loud one, and the loudest before
    // and after it.
    const auto firstLoud =
        std::find_if(levelsDb.begin(), levelsDb.end(), [](double db) { return db > -1.5; });
    ASSERT_NE(firstLoud, levelsDb.end()) << "the tone never arrived";
    const auto quietest = std::min_element(firstLoud, levelsDb.end());
    const double loudDb = *std::max_element(levelsDb.begin(), quietest);
    ASSERT_NE(quietest + 1, levelsDb.end()) << "the tone never came back";
    const auto back = std::max_element(quietest + 1, levelsDb.end());
    EXPECT_NEAR(loudDb, 0.0, 1.5);
    EXPECT_LE(*quietest, loudDb - 60.0);
    EXPECT_NEAR(*back, 0.0, 1.5);
    double backShareDb = -100;
    ASSERT_TRUE(BandShareDb(dumps.back(), 0.25 * double(back - levelsDb.begin()), 0.5, 900, 1100,
                            &backShareDb, &error))
        << error;
    EXPECT_GT(backShareDb, -1.0);
}

// The driver calls a SIPp studio straight (no registration: ready at once).
std::vector<std::string> DirectCallArgs(const SippPeer &studio, const std::string &script) {
    return {"--protocol",    "34",
            "--encoder",     "9",
            "--rate",        "48000",
            "--channels",    "1",
            "--answer-mode", "255",
            "--server",      "studio@" + Loopback(studio.Port()),
            "--local-port",  std::to_string(testsupport::FreeRtpPortPair()),
            "--input",       "sine:1000:" + std::to_string(kInputDbfs),
            "--script",      script};
}

struct RefusalCase {
    const char *name;
    std::string scenario; // a full path or a file in tests/engine/sip/sipp
    const char *code;     // the code line the refusal gives
    bool stateFiveUntilMicOff;
};

// A studio that refuses: busy keeps the call state "failed" (5) until the
// microphone goes off; a decline ends in "ready" (3) at once.
TEST(StudioRefuses, TheRefusalGivesItsCodeAndTheCallEnds) {
    const RefusalCase cases[] = {
        {"486", "studio_busy.xml", "call 11 studio", true},
        {"603", ControllerScenario("studio_declines.xml"), "call 0 sip:studio@", false},
    };
    for (const RefusalCase &c : cases) {
        SCOPED_TRACE(c.name);
        SippPeer studio(c.scenario, "");
        std::string error;
        ASSERT_TRUE(studio.Start(&error)) << error;
        DriverRun driver(DirectCallArgs(
            studio, "profile,press-connect,wait:300,press-mic,wait:2000,release-connect,wait:200"));
        ASSERT_TRUE(driver.Start()) << driver.Output();
        EXPECT_EQ(driver.Finish(10s), 0) << driver.Output();
        EXPECT_EQ(studio.Wait(5s), 0) << studio.Log();
        EXPECT_TRUE(driver.InOrder({"call 2 ", "action press-mic", "call 25 ", c.code}))
            << driver.Output();
        if (c.stateFiveUntilMicOff) {
            // Calling (5) from the INVITE on; the timer moves it no further.
            const std::string out = "\n" + driver.Output();
            const size_t refused = out.find(std::string("\n") + c.code);
            const size_t micOff = out.find("\nstate 3", refused);
            ASSERT_NE(micOff, std::string::npos) << out;
            EXPECT_TRUE(driver.InOrder({"call 25 ", "tick state 5", c.code})) << out;
            EXPECT_EQ(out.substr(refused, micOff - refused).find("tick state"), std::string::npos)
                << out;
        } else {
            // Ready (3) again as the code comes, before the microphone goes.
            EXPECT_TRUE(driver.InOrder({"call 25 ", "tick state 3", c.code})) << driver.Output();
        }
    }
}

// 180 and nothing more: code 6 once, 20 s after the INVITE; the live view
// then switches the microphone off, which cancels the INVITE.
TEST(StudioRings, NoAnswerGivesCodeSixOnceAfterTwentySecondsThenCancels) {
    SippPeer studio(ControllerScenario("studio_rings_unanswered.xml"), "");
    studio.SetTimeout(40s);
    std::string error;
    ASSERT_TRUE(studio.Start(&error)) << error;
    DriverRun driver(DirectCallArgs(
        studio, "profile,press-connect,wait:300,press-mic,wait:22500,release-connect,wait:200"));
    ASSERT_TRUE(driver.Start()) << driver.Output();
    ASSERT_TRUE(driver.WaitForLine("call 25 ", 5s)) << driver.Output();
    const auto invited = std::chrono::steady_clock::now();
    ASSERT_TRUE(driver.WaitForLine("call 6 ", 25s)) << driver.Output();
    const double afterS =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - invited).count();
    EXPECT_GT(afterS, 19.5);
    EXPECT_LT(afterS, 21.5);
    EXPECT_EQ(driver.Finish(10s), 0) << driver.Output();
    EXPECT_EQ(driver.Count("call 6 "), 1) << driver.Output();
    EXPECT_TRUE(driver.InOrder({"call 6 ", "state 3"})) << driver.Output();
    EXPECT_EQ(studio.Wait(5s), 0) << studio.Log();
    EXPECT_EQ(studio.Received("CANCEL").size(), 1u) << studio.Log();
}

// The studio answers, then hangs up itself: codes 5 then 0, ready (3).
TEST(StudioAnswers, AHangUpFromTheStudioEndsTheCall) {
    UdpCounter media;
    SippPeer studio(ControllerScenario("studio_answers_and_hangs_up.xml"), "",
                    {{"rtp_a", std::to_string(media.Port())}});
    std::string error;
    ASSERT_TRUE(studio.Start(&error)) << error;
    DriverRun driver(DirectCallArgs(
        studio, "profile,press-connect,wait:300,press-mic,wait:3500,release-connect,wait:200"));
    ASSERT_TRUE(driver.Start()) << driver.Output();
    EXPECT_EQ(driver.Finish(15s), 0) << driver.Output();
    EXPECT_EQ(studio.Wait(5s), 0) << studio.Log();
    EXPECT_TRUE(driver.InOrder({"call 25 ", "call 5 ", "call 0 ", "state 3"})) << driver.Output();
    EXPECT_TRUE(driver.InOrder({"call 0 ", "state 3", "action release-connect"}))
        << driver.Output();
    // Two seconds of 20 ms packets went to the answer's port.
    EXPECT_GT(media.Count(), 60);
}

// A re-INVITE from the studio with a new media port: our RTP follows it.
TEST(StudioAnswers, AReInviteMovesTheMediaToTheNewPort) {
    UdpCounter first;
    UdpCounter moved;
    SippPeer studio(
        ControllerScenario("studio_answers_and_moves_audio.xml"), "",
        {{"rtp_a", std::to_string(first.Port())}, {"rtp_b", std::to_string(moved.Port())}});
    std::string error;
    ASSERT_TRUE(studio.Start(&error)) << error;
    DriverRun driver(DirectCallArgs(studio, "profile,press-connect,wait:300,press-mic,wait:4500,"
                                            "release-mic,wait:500,release-connect,wait:200"));
    ASSERT_TRUE(driver.Start()) << driver.Output();
    EXPECT_EQ(driver.Finish(15s), 0) << driver.Output();
    EXPECT_EQ(studio.Wait(5s), 0) << studio.Log();
    EXPECT_GT(first.Count(), 60);
    // About two seconds at the new port, and the old one left at once
    // (a packet or two may have been on their way).
    EXPECT_GT(moved.Count(), 60);
    EXPECT_LE(first.CountSince(moved.FirstArrival() + 100ms), 0);
}

// Another station chosen while the engine lives (the microphone of an RTP
// station on): the next connection is the new station's, a SIP call, with
// its jitter buffer.
TEST(StationChange, TheNextConnectionTakesTheNewStationsProtocolAndJitter) {
    UdpCounter oldDestination;
    UdpCounter media;
    SippPeer studio(ControllerScenario("studio_answers_and_hangs_up.xml"), "",
                    {{"rtp_a", std::to_string(media.Port())}});
    std::string error;
    ASSERT_TRUE(studio.Start(&error)) << error;
    const std::string sip =
        "protocol=34+jitter=120+encoder=9+rate=48000+channels=1+server=studio@" +
        Loopback(studio.Port());
    DriverRun driver({"--protocol", "32", "--encoder", "9", "--rate", "48000", "--channels", "1",
                      "--jitter", "40", "--server", Loopback(oldDestination.Port()), "--local-port",
                      std::to_string(testsupport::FreeRtpPortPair()), "--input", "sine:1000:-12",
                      "--script",
                      "profile,start,quality,station:" + sip +
                          ",quality,press-connect,wait:300,press-mic,wait:3500,"
                          "release-connect,wait:200"});
    ASSERT_TRUE(driver.Start()) << driver.Output();
    EXPECT_EQ(driver.Finish(15s), 0) << driver.Output();
    EXPECT_EQ(studio.Wait(5s), 0) << studio.Log() << driver.Output();
    EXPECT_EQ(studio.Received("INVITE").size(), 1u) << studio.Log();
    // The studio hangs up after two seconds.
    EXPECT_TRUE(driver.InOrder({"action start", "quality bufferms 40 ", "action station:",
                                "quality bufferms 120 ", "call 25 ", "call 5 ", "call 0 "}))
        << driver.Output();
    EXPECT_EQ(oldDestination.Count(), 0); // nothing went the old station's way
    EXPECT_GT(media.Count(), 30);
}

// kamailio as registrar and proxy; SIPp calls the driver's user through it.
class StudioCallsUs : public ::testing::Test {
  protected:
    void SetUp() override {
        kamailio_.EnableProxy();
        std::string error;
        ASSERT_TRUE(kamailio_.Start(&error)) << error;
    }

    // A station that only takes calls, registered as kOurUser.
    std::vector<std::string> Args(bool autoAnswer, const std::string &script) const {
        return {"--protocol",     "34",
                "--encoder",      "9",
                "--rate",         "48000",
                "--channels",     "1",
                "--answer-mode",  "255",
                "--user",         "Default user",
                "--server",       "waitforcall",
                "--sip-user",     kOurUser,
                "--sip-password", kOurPassword,
                "--sip-server",   Loopback(kamailio_.UdpPort()),
                "--local-port",   std::to_string(testsupport::FreeRtpPortPair()),
                "--auto-answer",  autoAnswer ? "1" : "0",
                "--input",        "sine:1000:" + std::to_string(kInputDbfs),
                "--script",       script};
    }

    // SIPp's call to our user through kamailio, offering media at port.
    std::unique_ptr<SippPeer> Caller(int mediaPort) const {
        return std::make_unique<SippPeer>(
            ControllerScenario("caller_through_proxy.xml"), Loopback(kamailio_.UdpPort()),
            std::map<std::string, std::string>{{"service", kOurUser},
                                               {"rtp_a", std::to_string(mediaPort)}});
    }

    // Starts the driver, lets SIPp call its user once it registered, and
    // waits for both to end.
    void CallTheDriver(DriverRun &driver, const UdpCounter &media) {
        ASSERT_TRUE(driver.Start()) << driver.Output();
        ASSERT_TRUE(driver.WaitForLine("call 2 ", 2s)) << driver.Output() << kamailio_.Log();
        std::unique_ptr<SippPeer> caller = Caller(media.Port());
        std::string error;
        ASSERT_TRUE(caller->Start(&error)) << error;
        EXPECT_EQ(driver.Finish(15s), 0) << driver.Output();
        EXPECT_EQ(caller->Wait(5s), 0) << caller->Log() << kamailio_.Log();
    }

    KamailioRegistrar kamailio_{{{kOurUser, kOurPassword}}};
};

// The call rings (code 1, the platform's display state 1) until the
// microphone answers it; after the ACK: code 4, state 10, RTP to the offer.
TEST_F(StudioCallsUs, TheCallRingsUntilTheMicrophoneAnswersIt) {
    UdpCounter media;
    DriverRun driver(Args(false, "profile,press-connect,wait:2500,press-mic,wait:3000,"
                                 "release-mic,wait:500,release-connect,wait:200"));
    ASSERT_NO_FATAL_FAILURE(CallTheDriver(driver, media));

    EXPECT_TRUE(driver.InOrder({"call 2 ", "call 1 ", "action press-mic", "call 4 "}))
        << driver.Output();
    // The display is called at once; the codes reach the view queued.
    EXPECT_TRUE(driver.InOrder({"hook callstatus 1 ", "call 1 ", "action press-mic"}))
        << driver.Output();
    EXPECT_TRUE(driver.InOrder({"action press-mic", "tick state 10", "action release-mic"}))
        << driver.Output();
    EXPECT_EQ(driver.Count("call 19 "), 0) << driver.Output();
    // Nearly three seconds of 20 ms packets at the offered port.
    EXPECT_GT(media.Count(), 100);
}

// With auto-answer the call is answered at once: code 19, no ringing.
TEST_F(StudioCallsUs, AutoAnswerTakesTheCallWithoutRinging) {
    UdpCounter media;
    DriverRun driver(Args(true, "profile,press-connect,wait:4000,release-mic,wait:500,"
                                "release-connect,wait:200"));
    ASSERT_NO_FATAL_FAILURE(CallTheDriver(driver, media));

    EXPECT_TRUE(driver.InOrder({"call 2 ", "call 19 ", "tick state 10", "action release-mic"}))
        << driver.Output();
    EXPECT_EQ(driver.Count("call 1 "), 0) << driver.Output();
    EXPECT_EQ(driver.Count("hook callstatus 1 "), 0) << driver.Output();
    EXPECT_GT(media.Count(), 100);
}

// A streaming station whose server goes away mid-stream: code 8 with the
// server, once, and the connect button released (the stream stops).
TEST(StreamingStation, ALostServerGivesCodeEightOnceAndDisconnects) {
    IcecastServer icecast("source-secret");
    std::string error;
    ASSERT_TRUE(icecast.Start(&error)) << error;
    const std::string server = Loopback(icecast.Port());
    DriverRun driver(
        {"--protocol", "0",
         "--encoder",  "0",
         "--rate",     "48000",
         "--channels", "2",
         "--server",   server,
         "--user",     "source",
         "--mount",    "live",
         "--password", "source-secret",
         "--input",    "sine:1000:-12",
         "--script",   "profile,press-connect,press-mic,wait:6000,release-mic,release-connect"});
    ASSERT_TRUE(driver.Start()) << driver.Output();
    const auto deadline = std::chrono::steady_clock::now() + 4s;
    while (!icecast.HasSource("/live") && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(100ms);
    }
    ASSERT_TRUE(icecast.HasSource("/live")) << driver.Output() << icecast.Log();
    icecast.Kill();
    ASSERT_TRUE(driver.WaitForLine("call 8 ", 3s)) << driver.Output();
    EXPECT_EQ(driver.Finish(10s), 0) << driver.Output();
    EXPECT_EQ(driver.Count("call 8 "), 1) << driver.Output();
    // The text is the server; the live view's box puts its words before it.
    EXPECT_EQ(driver.Count("call 8 " + server), 1) << driver.Output();
    // The button's release disconnects before the script's own.
    EXPECT_TRUE(driver.InOrder({"call 8 ", "state 0", "action release-mic"})) << driver.Output();
}

} // namespace
