// The ring is heard: a private PulseAudio server with a null sink stands for
// the sound system, parec records the sink's monitor, and sox judges the
// recording: silence before the call, the ring tone within a second of it.
#include "app/RingSound.h"
#include "app/xplatform.h"
#include "tests/app/AppTestSupport.h"
#include "tests/support/PeerProcess.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <regex>
#include <string>

namespace {

using namespace std::chrono_literals;

constexpr int kRate = 48000; // of the recording; mono, 16 bits
// Two bytes a sample make 96000 bytes a second, so positions in the recording can be reckoned from
// its file size.
constexpr int kBytesPerSecond = kRate * 2;

// RMS of a stretch of the raw recording in dBFS, by sox.
double RmsDb(const std::string &raw, long fromByte, long bytes) {
    std::string output;
    // The suffix "s" makes sox count samples instead of seconds. With two bytes a sample, 96000
    // bytes become "48000s", one second.
    const std::string from = std::to_string(fromByte / 2) + "s";
    const std::string length = std::to_string(bytes / 2) + "s";
    EXPECT_TRUE(testsupport::RunTool("sox", {"-t", "raw", "-r", std::to_string(kRate), "-e",
                                             "signed", "-b", "16", "-c", "1", raw, "-n", "trim",
                                             from, length, "stat"},
                                     &output));
    std::smatch m;
    const std::regex rms("RMS\\s+amplitude:\\s+([0-9.eE+-]+)");
    if (!std::regex_search(output, m, rms)) {
        ADD_FAILURE() << output;
        // The failure is already recorded here, so the value only lets the caller go on.
        return 0;
    }
    const double amplitude = std::stod(m[1].str());
    // An amplitude of 0.1 gives -20 dBFS and 0.001 gives -60. Digital silence has amplitude 0,
    // whose logarithm is minus infinity, so a finite -200 is returned for it.
    return amplitude > 0 ? 20.0 * std::log10(amplitude) : -200.0;
}

// An error counts as size 0, so a caller that polls can start before the recorder has made its
// file.
long FileSize(const std::string &path) {
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    return error ? 0 : static_cast<long>(size);
}

TEST(RingTone, TheRingIsHeardWithinASecondOfTheCall) {
    testsupport::TempDir dir;
    const std::string socket = dir.File("pulse.sock");
    std::filesystem::create_directories(dir.File("home"));
    std::filesystem::create_directories(dir.File("runtime"));
    // The home and runtime folders move into the temporary folder before the server starts, which
    // keeps it away from the configuration and sockets of a sound server the user may be running.
    qputenv("HOME", QByteArray::fromStdString(dir.File("home")));
    qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(dir.File("runtime")));
    // "-n" skips the default start-up script, so the two modules given with "-L" are the ones
    // loaded. The idle time of -1 keeps the server up while no client is connected.
    testsupport::PeerProcess server(
        "pulseaudio",
        {"-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no", "--disable-shm=yes",
         "--log-target=stderr", "-L",
         "module-native-protocol-unix socket=" + socket + " auth-anonymous=1", "-L",
         "module-null-sink sink_name=ring"});
    std::string error;
    ASSERT_TRUE(server.Start(&error)) << error;
    // Points pactl, parec and this process's own playback at the private server.
    qputenv("PULSE_SERVER", QByteArray::fromStdString("unix:" + socket));
    // A started process is not yet a ready one: the sink has to be listed before its monitor can
    // be recorded.
    ASSERT_TRUE(server.WaitUntil(
        [] {
            std::string out;
            return testsupport::RunProgram("pactl", {"list", "short", "sinks"}, &out, 2s) == 0 &&
                   out.find("ring") != std::string::npos;
        },
        10s))
        << server.Log();

    const std::string raw = dir.File("monitor.raw");
    // The short latency makes the file grow in small steps, so its size is a close measure of the
    // time recorded.
    testsupport::PeerProcess recorder(
        "parec", {"-d", "ring.monitor", "--raw", "--format=s16le", "--rate=" + std::to_string(kRate),
                  "--channels=1", "--latency-msec=20", raw});
    ASSERT_TRUE(recorder.Start(&error)) << error;
    // A second of the quiet sink first.
    ASSERT_TRUE(recorder.WaitUntil([&] { return FileSize(raw) >= kBytesPerSecond; }, 10s))
        << recorder.Log() << server.Log();

    platform.SetRingSoundMaker(MakeResourceRingSound);
    // Taken directly before the call, this splits the recording into the quiet part and the part
    // that must ring.
    const long callAt = FileSize(raw);
    platform.CallStatus(1, QStringLiteral("Alice"), 34);
    // Waits for 144000 more bytes, a second and a half, so that the second judged below is
    // complete. Qt events are handled meanwhile.
    const bool recorded = apptest::ProcessEventsUntil(
        [&] { return FileSize(raw) >= callAt + 3 * kBytesPerSecond / 2; }, 10000);
    // The call and the recorder are ended before the assertion, which would leave the test at
    // once.
    platform.CallStatus(0, QStringLiteral("Alice"), 34);
    platform.ReleaseWindows();
    recorder.Stop();
    ASSERT_TRUE(recorded) << recorder.Log();

    // Leaves out the first quarter second, 24000 bytes. With callAt at 96000 or more, at least
    // three quarters of a second remain, ending exactly where the call begins.
    const double before = RmsDb(raw, kBytesPerSecond / 4, callAt - kBytesPerSecond / 4);
    const double after = RmsDb(raw, callAt, kBytesPerSecond);
    std::cout << "sink monitor before the call " << before << " dBFS, in the second after "
              << after << " dBFS\n";
    // In amplitude the limits are 0.001 and about 0.032. The gap leaves room for a ring that
    // starts late: a steady tone filling only half of the second loses about 3 dB.
    EXPECT_LT(before, -60.0) << "silence before the call";
    EXPECT_GT(after, -30.0) << "the ring tone" << server.Log();
}

} // namespace
