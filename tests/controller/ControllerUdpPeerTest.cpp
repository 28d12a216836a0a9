// The controller's sockets against outside programs, through the headless
// driver (the real engine, the virtual device in real time): ffmpeg takes
// our RTP stream and decodes the tone, ffmpeg's own stream is heard on our
// output, and tshark sees the DSCP marking and the port we stepped to.
#include "tests/support/NetworkNamespace.h"
#include "tests/controller/UdpTestPeer.h"
#include "tests/support/FfmpegRtpReceiver.h"
#include "tests/support/FreePort.h"
#include "tests/support/PeerProcess.h"
#include "tests/support/SoxStat.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using testsupport::FfmpegRtpReceiver;
using testsupport::PeerProcess;
using testsupport::RunProgram;
using testsupport::SoxStat;
using testsupport::TempDir;
using namespace std::chrono_literals;

constexpr double kToneDbfs = -12.0;

// sox's figures of one stretch of the left channel of a file, counted from
// where the sound begins (leading silence cut off).
SoxStat Measure(const std::string &wav, const std::string &fromSeconds,
                const std::string &seconds) {
    std::string output;
    EXPECT_EQ(RunProgram("sox",
                         {wav, "-n", "remix", "1", "silence", "1", "0.02", "2%", "trim",
                          fromSeconds, seconds, "stat"},
                         &output),
              0)
        << output;
    return testsupport::ParseSoxStat(output);
}

// How much of that stretch lies around 1 kHz, in dB: a block the real-time
// device lost on a loaded machine clicks, which throws sox's zero-crossing
// frequency off but hardly this.
double ToneShareDb(const std::string &wav, const std::string &fromSeconds,
                   const std::string &seconds) {
    double shareDb = -100;
    std::string error;
    EXPECT_TRUE(testsupport::BandShareDb(
        wav, {"silence", "1", "0.02", "2%", "trim", fromSeconds, seconds}, 900, 1100, &shareDb,
        &error))
        << error;
    return shareDb;
}

double DbOfSine(double rms, double dbfs) {
    return 20.0 * std::log10(rms / (std::pow(10.0, dbfs / 20.0) / std::sqrt(2.0)));
}

struct SentFormat {
    const char *name;
    int encoder;
    int rateHz;
    const char *payloadType;
};

void PrintTo(const SentFormat &f, std::ostream *out) { *out << f.name; }

class ControllerSendsToFfmpeg : public ::testing::TestWithParam<SentFormat> {};

TEST_P(ControllerSendsToFfmpeg, TheToneArrivesAtItsLevel) {
    const SentFormat &f = GetParam();
    TempDir dir;
    const int port = testsupport::FreeRtpPortPair();
    const std::string sdp = dir.File("in.sdp");
    const std::string wav = dir.File("out.wav");
    testsupport::WriteFile(sdp, testsupport::AudioSdp(port, f.payloadType));
    // ffmpeg listens first, so the controller steps to port + 4.
    FfmpegRtpReceiver ffmpeg(sdp, port, wav);
    std::string error;
    ASSERT_TRUE(ffmpeg.Start(&error)) << error;

    std::string output;
    const int code =
        RunProgram(CONTROLLER_DRIVER,
                   {"--input", "sine:1000:" + std::to_string(kToneDbfs), "--protocol", "32",
                    "--encoder", std::to_string(f.encoder), "--rate", std::to_string(f.rateHz),
                    "--channels", "1", "--server", "127.0.0.1:" + std::to_string(port), "--script",
                    "profile,start,audio-on,mic-on,connect,wait:3000,disconnect,audio-off,stop"},
                   &output);
    ASSERT_EQ(code, 0) << output;
    EXPECT_NE(output.find("connect \n"), std::string::npos) << output;
    EXPECT_EQ(ffmpeg.Finish(), 0) << ffmpeg.Log();

    const SoxStat s = Measure(wav, "0.5", "2");
    ASSERT_TRUE(s.Has("RMS     amplitude")) << ffmpeg.Log();
    EXPECT_GT(ToneShareDb(wav, "0.5", "2"), -1.0) << f.name;
    EXPECT_NEAR(DbOfSine(s.Get("RMS     amplitude"), kToneDbfs), 0.0, 1.0) << f.name;
}

INSTANTIATE_TEST_SUITE_P(Formats, ControllerSendsToFfmpeg,
                         ::testing::Values(SentFormat{"PCMA", 7, 48000, "8"},
                                           SentFormat{"PCMU", 8, 48000, "0"},
                                           SentFormat{"L16mono", 10, 44100, "11"}),
                         [](const ::testing::TestParamInfo<SentFormat> &info) {
                             return std::string(info.param.name);
                         });

TEST(ControllerHearsFfmpeg, AListeningConnectionPlaysWhatFfmpegSends) {
    TempDir dir;
    const int port = testsupport::FreeLoopbackPort(testsupport::PortKind::Udp);
    const std::string wav = dir.File("heard.wav");
    PeerProcess driver(
        CONTROLLER_DRIVER,
        {"--input",
         "silence",
         "--out",
         wav,
         "--protocol",
         "32",
         "--encoder",
         "7",
         "--rate",
         "48000",
         "--channels",
         "1",
         "--server",
         ":" + std::to_string(port),
         "--cue-level",
         "-200",
         "--return-level",
         "0",
         "--script",
         "profile,start,audio-on,mic-on,connect,wait:6000,disconnect,audio-off,stop"});
    std::string error;
    ASSERT_TRUE(driver.Start(&error)) << error;
    ASSERT_TRUE(driver.WaitUntil([&] { return testsupport::UdpPortBound(port); }, 10s))
        << driver.Log();
    std::string ffmpegOutput;
    const int sent =
        RunProgram("ffmpeg",
                   {"-nostdin", "-v", "error", "-re", "-f", "lavfi", "-i",
                    "sine=frequency=1000:sample_rate=8000", "-t", "3", "-c:a", "pcm_alaw", "-ar",
                    "8000", "-ac", "1", "-f", "rtp", "rtp://127.0.0.1:" + std::to_string(port)},
                   &ffmpegOutput, 20s);
    EXPECT_EQ(sent, 0) << ffmpegOutput;
    EXPECT_EQ(driver.Wait(20s), 0) << driver.Log();

    // 3 s of tone: the middle of it, past the jitter buffer's start.
    const SoxStat s = Measure(wav, "0.5", "1.5");
    ASSERT_TRUE(s.Has("RMS     amplitude")) << driver.Log();
    EXPECT_GT(ToneShareDb(wav, "0.5", "1.5"), -1.0);
    // The level of the tone itself: the loudest of eight quarter seconds, so
    // blocks the real-time device lost on a loaded machine count little.
    double rms = 0.0;
    for (const char *from : {"0.5", "0.75", "1.0", "1.25", "1.5", "1.75", "2.0", "2.25"}) {
        rms = std::max(rms, Measure(wav, from, "0.25").Get("RMS     amplitude"));
    }
    // ffmpeg's sine is at 1/8 of full scale; the converter up to the 48000 Hz
    // device gives 44100/48000 of it.
    const double expectedDbfs = 20.0 * std::log10(0.125 * 44100.0 / 48000.0);
    EXPECT_NEAR(DbOfSine(rms, expectedDbfs), 0.0, 1.0);
}

// tshark on the loopback interface, inside a network namespace where port
// 5004 is ours (or on this machine's loopback when none can be made).
TEST(ControllerOnTheWire, TheStreamIsMarkedAndSentFromTheSteppedPort) {
    if (!testsupport::InNetworkNamespace()) {
        std::string why;
        if (testsupport::RunCurrentTestInNamespace(testsupport::LoopbackOnly(), &why) ==
            testsupport::NamespaceOutcome::Ran) {
            return;
        }
        std::cerr << why << "\nrunning on this machine's loopback instead\n";
    }
    testsupport::UdpTestPeer receiver("127.0.0.1", 5004);
    ASSERT_TRUE(receiver.Ok()) << "port 5004 is taken on this machine";

    PeerProcess tshark("tshark", {"-i", "lo", "-f", "udp port 5004", "-d", "udp.port==5004,rtp",
                                  "-T", "fields", "-e", "udp.srcport", "-e", "ip.dsfield.dscp",
                                  "-e", "rtp.p_type", "-c", "5", "-a", "duration:15"});
    std::string error;
    ASSERT_TRUE(tshark.Start(&error)) << error;
    const bool capturing = tshark.WaitUntil(
        [&] {
            const std::string log = tshark.Log();
            return log.find("Capture started") != std::string::npos ||
                   log.find("Capturing on") != std::string::npos;
        },
        10s);
    if (!capturing) {
        GTEST_SKIP() << "tshark cannot capture on lo here: " << tshark.Log();
    }

    std::string output;
    const int code =
        RunProgram(CONTROLLER_DRIVER,
                   {"--input", "sine:1000:-12", "--protocol", "32", "--encoder", "7", "--rate",
                    "48000", "--channels", "1", "--qos", "128", "--server", "127.0.0.1", "--script",
                    "profile,start,audio-on,mic-on,connect,wait:800,disconnect,"
                    "audio-off,stop"},
                   &output);
    ASSERT_EQ(code, 0) << output;
    EXPECT_EQ(tshark.Wait(15s), 0) << tshark.Log();

    int lines = 0;
    std::istringstream in(tshark.Log());
    std::string line;
    while (std::getline(in, line)) {
        if (line.find('\t') == std::string::npos) {
            continue; // tshark's own messages
        }
        EXPECT_EQ(line, "5008\t46\t8");
        ++lines;
    }
    EXPECT_EQ(lines, 5) << tshark.Log();
}

} // namespace
