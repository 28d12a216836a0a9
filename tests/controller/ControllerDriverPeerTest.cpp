// The real engine behind the controller, through the headless driver: a
// -12 dBFS 1 kHz tone from the virtual device comes back on the output by
// the local monitor at return level 0 dB; sox measures what was played.
#include "tests/support/PeerProcess.h"
#include "tests/support/SoxStat.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

using testsupport::ParseSoxStat;
using testsupport::RunProgram;
using testsupport::SoxStat;
using testsupport::TempDir;

constexpr double kInputDbfs = -12.0;

// Runs the driver for 3 s of audio and measures the left output channel.
SoxStat PlayThroughDriver(bool micOn, const TempDir &dir) {
    const std::string out = dir.File(micOn ? "mic-on.wav" : "mic-off.wav");
    const std::string script = std::string("profile,start,audio-on,") + (micOn ? "mic-on," : "") +
                               "wait:3000,audio-off,stop";
    std::string output;
    const int code = RunProgram(CONTROLLER_DRIVER,
                                {"--input", "sine:1000:" + std::to_string(kInputDbfs), "--out", out,
                                 "--cue-level", "-200", "--return-level", "0", "--script", script},
                                &output);
    EXPECT_EQ(code, 0) << output;
    EXPECT_NE(output.find("signal LiveActive true"), std::string::npos) << output;
    std::string soxOutput;
    EXPECT_EQ(RunProgram("sox", {out, "-n", "remix", "1", "stat"}, &soxOutput), 0) << soxOutput;
    return ParseSoxStat(soxOutput);
}

// The loudest half second of the left channel from 1 s on: the monitor's
// start and a block the real-time device lost on a loaded machine do not
// count against the level.
double SteadyRms(const std::string &wav) {
    double rms = 0.0;
    for (const char *from : {"1.0", "1.5", "2.0"}) {
        std::string soxOutput;
        EXPECT_EQ(
            RunProgram("sox", {wav, "-n", "remix", "1", "trim", from, "0.5", "stat"}, &soxOutput),
            0)
            << soxOutput;
        rms = std::max(rms, ParseSoxStat(soxOutput).Get("RMS     amplitude"));
    }
    return rms;
}

TEST(ControllerRealEngine, TheMonitorPlaysTheInputBackAtItsLevel) {
    TempDir dir;
    const SoxStat on = PlayThroughDriver(true, dir);
    ASSERT_TRUE(on.Has("RMS     amplitude"));
    // The virtual device runs input and output on two threads of their own;
    // on a loaded machine they drift against each other and the monitor
    // ring skips or repeats a little. The tone is judged by its share of the
    // energy, which such clicks hardly touch (sox's zero-crossing frequency
    // counts each of them).
    double shareDb = -100;
    std::string error;
    ASSERT_TRUE(testsupport::BandShareDb(dir.File("mic-on.wav"), 1.0, 2.0, 900, 1100, &shareDb,
                                         &error))
        << error;
    EXPECT_GT(shareDb, -1.0);
    const double inputRms = std::pow(10.0, kInputDbfs / 20.0) / std::sqrt(2.0);
    const double dB = 20.0 * std::log10(SteadyRms(dir.File("mic-on.wav")) / inputRms);
    EXPECT_NEAR(dB, 0.0, 1.0);
    EXPECT_GT(on.Get("Length (seconds)"), 2.5);
}

TEST(ControllerRealEngine, WithTheMicrophoneOffTheOutputIsSilent) {
    TempDir dir;
    const SoxStat off = PlayThroughDriver(false, dir);
    ASSERT_TRUE(off.Has("RMS     amplitude"));
    EXPECT_LT(off.Get("RMS     amplitude"), std::pow(10.0, -90.0 / 20.0));
}

} // namespace
