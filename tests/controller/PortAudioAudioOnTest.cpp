// A 1 kHz sine through the audio units to an ALSA file PCM, measured by sox.
#include "controller/AudioUnits.h"

#include "platform/audio/PortAudioBackend.h"
#include "tests/platform/audio/AlsaLeakSuppressions.h"
#include "tests/platform/audio/AsoundrcHome.h"
#include "tests/support/PeerProcess.h"
#include "tests/support/SoxStat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

namespace {

// Plays 48000 frames of a 1 kHz sine, then silence, and says when it is done.
class SineSink : public AudioBlockSink {
  public:
    static constexpr int kRateHz = 48000;
    static constexpr int64_t kFrames = 48000;

    // The input's samples do not matter here: the call is counted, and returning bytes reports the
    // whole block as taken.
    int AudioInputBuffer(int *, int bytes, qlonglong) override {
        ++inputCalls;
        return bytes;
    }
    int AudioOutputBuffer(int *block, int bytes) override {
        // A frame is two 32-bit samples, 8 bytes: a block of 4096 bytes holds 512 frames.
        const int frames = bytes / 8;
        for (int i = 0; i < frames; ++i) {
            int32_t v = 0;
            if (played_ < kFrames) {
                // Half of full scale, which is the 0.5 sox has to find at the end. A period is 48
                // frames, so the first peak is at frame 12. played_ runs on from block to block,
                // which keeps the phase unbroken across their borders.
                v = static_cast<int32_t>(std::lround(
                    0.5 * 2147483647.0 * std::sin(6.283185307179586 * 1000.0 * played_ / kRateHz)));
                ++played_;
            }
            block[2 * i] = v;
            block[2 * i + 1] = v;
        }
        // Set once the last sine frame is in a block; the rest of that block and later ones are
        // silence.
        if (played_ >= kFrames) {
            done = true;
        }
        return bytes;
    }
    // Atomic because the test reads both while the units may still be calling the sink; played_ is
    // used by the output call alone.
    std::atomic<bool> done{false};
    std::atomic<int> inputCalls{0};

  private:
    int64_t played_ = 0;
};

OrviAudioDevice Pair(const char *name) {
    OrviAudioDevice device(false);
    device.name = QString::fromLatin1(name);
    device.channels.append(AudioChannel{0, QStringLiteral(" L")});
    device.channels.append(AudioChannel{1, QStringLiteral(" R")});
    return device;
}

TEST(PortAudioAudioOn, SinePlaysToAFilePcm) {
    // Made before the backend, so that the generated .asoundrc is in place when PortAudio looks
    // for devices.
    testsupport::AsoundrcHome home;
    orviaudio::PortAudioBackend backend;
    const auto outputs = backend.devices(orviaudio::Direction::Output);
    const bool listed = std::any_of(outputs.begin(), outputs.end(),
                                    [](const auto &d) { return d.name == "orvifile"; });
    if (!listed) {
        GTEST_SKIP() << "PortAudio lists no ALSA device of the generated .asoundrc; "
                        "nothing to play to on this machine";
    }
    // A global, so the test sets its starting state itself.
    AudioIsOn = false;
    SineSink sink;
    AudioUnits units(&sink, &backend);
    initlive config{};
    config.audiorate = 48000;
    config.outrate = 48000;
    int inputChannels = 0;
    ASSERT_EQ(units.AudioOn(Pair("orvinull"), Pair("orvifile"), &config, &inputChannels), 0)
        << units.lastError();
    // Both PCMs run unpaced: the sine is through in a moment.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The deadline keeps a stalled output from hanging the test; whether the sine got through is
    // asserted only after the units are off.
    while (!sink.done && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Off before sox opens the file, so that it is not measured while still being written.
    EXPECT_TRUE(units.AudioOff());
    ASSERT_TRUE(sink.done) << "the output unit did not ask for 48000 frames";
    EXPECT_GT(sink.inputCalls, 0);

    // sox's rough frequency needs one channel; the trim keeps the middle of
    // the sine.
    std::string output;
    // A raw file has no header, so sox must be told the format. The cut runs from 0.1 to 0.9 s,
    // inside the one second of sine and clear of the silence after it.
    ASSERT_EQ(
        testsupport::RunProgram("sox",
                                {"-t", "raw", "-e", "signed", "-b", "32", "-c", "2", "-r", "48000",
                                 home.RawFile(), "-n", "trim", "0.1", "0.8", "remix", "1", "stat"},
                                &output),
        0)
        << output;
    const testsupport::SoxStat stat = testsupport::ParseSoxStat(output);
    // The 20 Hz are narrow enough to show a wrong rate: samples made for 44100 Hz but read as
    // 48000 would give about 1088 Hz.
    EXPECT_NEAR(stat.Get("Rough   frequency"), 1000, 20);
    EXPECT_NEAR(stat.Get("Maximum amplitude"), 0.5, 0.01);
}

} // namespace
