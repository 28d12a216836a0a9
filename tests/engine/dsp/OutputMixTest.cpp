/*
 * Feeds local and network samples through the output mixer and compares the result with gains
 * worked out in floating point. Levels are set in dB first; a mix call then picks the gain for
 * each source, adds the two and passes the sum through a limiter whose envelope carries over from
 * sample to sample. Tests therefore build their own mixers, so that no limiter state leaks between
 * cases. The record path is checked in the same way, with its fixed unity gain.
 */
#include "engine/dsp/OutputMix.h"

#include "engine/dsp/GainFactors.h"
#include "engine/dsp/Limiter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr int kRate = 48000;
// The hold level is given in 24-bit units; the shift by 8 brings it to the scale of the 32-bit
// samples.
constexpr int64_t kHold32 = kLimiterHoldLevel << 8;
// Allowance for peaks above the hold level: 2^26 is 1/32 of full scale.
constexpr int64_t kOneStep32 = int64_t{1} << 26;

std::vector<int32_t> Sine(double amplitude, int frames, int channels, double frequencyHz = 1000) {
    std::vector<int32_t> v(static_cast<size_t>(frames) * channels);
    for (int i = 0; i < frames; ++i) {
        // At 1000 Hz a cycle is 48 frames, so frame 12 lands on the crest and the peak really
        // reaches the amplitude asked for.
        const double s = amplitude * std::sin(2 * M_PI * frequencyHz * i / kRate);
        for (int c = 0; c < channels; ++c) {
            v[i * channels + c] = static_cast<int32_t>(std::lround(s));
        }
    }
    return v;
}

// The mix of one local and one network sample with the levels set as given.
struct MixCase {
    const char *name;
    double cueDb, leftReturnDb, rightReturnDb;
    bool filePlaying;
    int32_t local, network;
    double wantLeft, wantRight; // in units of the input, before the low 8 bits are cleared
};

TEST(OutputMix, GainsFollowTheCueTheReturnLevelsAndFilePlayout) {
    const double cue17 = std::pow(10, -17 / 20.0);
    const double ret6 = std::pow(10, -6 / 20.0);
    const int32_t x = 0x01000000;
    // At -200 dB the CUE counts as off and the local source takes the return levels, but at -150
    // dB it is still on and merely silent. Playing a file sends the local source to the return
    // levels even with the CUE on.
    const MixCase cases[] = {
        {"CUE on, no network", -17, 0, 0, false, x, 0, cue17, cue17},
        {"CUE on, network at return levels", -17, -6, 0, false, 0, x, ret6, 1},
        {"CUE off: local at return levels", -200, -6, 0, false, x, 0, ret6, 1},
        {"file playing: local at return levels", -17, 0, -6, true, x, 0, 1, ret6},
        {"CUE silent but on", -150, 0, 0, false, x, 0, 0, 0},
        {"return muted", -17, -100, -100, false, 0, x, 0, 0},
        {"both sources add", 0, 0, 0, false, x, x, 2, 2},
    };
    for (const auto &c : cases) {
        OutputMix mix;
        mix.InitLimiter();
        mix.SetCUELevel(c.cueDb);
        mix.SetReturnLevel(c.leftReturnDb, c.rightReturnDb);
        const std::vector<int32_t> local(2, c.local), network(2, c.network);
        std::vector<int32_t> stereo(2), mono(1);
        mix.StereoMixOutput(stereo.data(), local.data(), network.data(), 1, c.filePlaying);
        // The tolerance of 512 leaves room for two sources that each lose up to 256 when their low
        // 8 bits are cleared.
        EXPECT_NEAR(stereo[0], c.wantLeft * x, 512) << c.name;
        EXPECT_NEAR(stereo[1], c.wantRight * x, 512) << c.name;
        OutputMix monoMix;
        monoMix.SetCUELevel(c.cueDb);
        monoMix.SetReturnLevel(c.leftReturnDb, c.rightReturnDb);
        monoMix.MixOutput(mono.data(), local.data(), network.data(), 1, c.filePlaying);
        EXPECT_NEAR(mono[0], c.wantLeft * x, 512) << c.name << " (one channel uses the left)";
    }
}

TEST(OutputMix, MissingSourcesCountZeroAndTheMixMayRunInPlace) {
    OutputMix mix;
    mix.SetCUELevel(0);
    mix.SetReturnLevel(0, 0);
    std::vector<int32_t> block = {0x12345678, -0x12345678, 1000, -1000};
    // Q24 unity x sample >> 32 keeps the upper 24 bits, rounded down.
    const std::vector<int32_t> want = {0x12345600, -0x12345700, 768, -1024};
    mix.StereoMixOutput(block.data(), block.data(), nullptr, 2, false);
    EXPECT_EQ(block, want);
    // Filled with 99 so that the zeros must have been written by the call.
    std::vector<int32_t> out(4, 99);
    mix.StereoMixOutput(out.data(), nullptr, nullptr, 2, false);
    EXPECT_EQ(out, std::vector<int32_t>(4, 0));
}

TEST(OutputMix, LimiterHoldsLoudMixesAndNeverWraps) {
    for (double returnDb : {0.0, 20.0, 40.0}) {
        OutputMix mix;
        mix.InitLimiter();
        // Both sources get the same gain, so the unlimited sum is 2, 20 or 200 times full scale.
        mix.SetCUELevel(returnDb);
        mix.SetReturnLevel(returnDb, returnDb);
        const auto local = Sine(INT32_MAX, kRate / 4, 2);
        const auto network = Sine(INT32_MAX, kRate / 4, 2);
        std::vector<int32_t> out(local.size());
        mix.StereoMixOutput(out.data(), local.data(), network.data(), kRate / 4, false);
        int64_t peak = 0;
        for (size_t i = 0; i < out.size(); ++i) {
            // A sum that wrapped would come out with the opposite sign. Zero crossings have no
            // sign to compare and are skipped.
            if (local[i] != 0) {
                ASSERT_EQ(out[i] > 0, local[i] > 0) << returnDb << " dB, sample " << i;
            }
            peak = std::max<int64_t>(peak, out[i]);
        }
        if (returnDb < 30) {
            EXPECT_GE(peak, kHold32 - kHold32 / 240) << returnDb << " dB";
            EXPECT_LE(peak, kHold32 + kOneStep32) << returnDb << " dB";
        } else {
            EXPECT_EQ(peak, 0x7FFFFF00) << "beyond the table the sample saturates";
        }
    }
}

TEST(OutputMix, ChannelsShareOneEnvelope) {
    // A loud left channel pulls the quiet right one down by the same factor.
    const int frames = 480;
    std::vector<int32_t> local(2 * frames);
    for (int i = 0; i < frames; ++i) {
        local[2 * i] = 0x7FFFFF00;
        // 1/8 of full scale, which the gain of 10 lifts to 1.25. Alone it would need only mild
        // limiting, so a factor below 0.2 must come from the left channel.
        local[2 * i + 1] = 0x10000000;
    }
    OutputMix loud;
    loud.InitLimiter();
    loud.SetCUELevel(20);
    std::vector<int32_t> out(local.size());
    loud.StereoMixOutput(out.data(), local.data(), nullptr, frames, false);
    // Output divided by what the gain of 10 would give unlimited, read at the last frame, when the
    // limiter has had the whole block to settle.
    const double leftFactor = out[2 * (frames - 1)] / (10.0 * 0x7FFFFF00);
    const double rightFactor = out[2 * (frames - 1) + 1] / (10.0 * 0x10000000);
    EXPECT_LT(rightFactor, 0.2);
    EXPECT_NEAR(leftFactor, rightFactor, 0.001);
}

TEST(OutputMix, RecordLevelAppliesUnityThroughItsOwnLimiter) {
    OutputMix mix;
    mix.InitLimiter();
    EXPECT_EQ(mix.RecordFactor(0), kLevelUnity);
    EXPECT_EQ(mix.RecordFactor(1), kLevelUnity);
    std::vector<int32_t> in = {0x12345678, -0x12345678, 0x100, -0x100};
    std::vector<int32_t> out(4);
    // The count here is in samples, while the stereo form below takes frames.
    mix.ApplyRecAudioLevel(out.data(), in.data(), 4);
    EXPECT_EQ(out, (std::vector<int32_t>{0x12345600, -0x12345700, 0x100, -0x100}));

    // Full scale comes back at the hold level; the stereo form shares the
    // envelope, so the quiet channel is scaled with the loud one.
    const auto sine = Sine(INT32_MAX, kRate / 10, 2);
    std::vector<int32_t> stereo = sine;
    for (size_t i = 1; i < stereo.size(); i += 2) {
        // Far below the hold level, so this channel would pass unchanged if it had its own
        // envelope.
        stereo[i] /= 16;
    }
    std::vector<int32_t> limited(stereo.size());
    mix.StereoApplyRecAudioLevel(limited.data(), stereo.data(), kRate / 10);
    int64_t peak = 0, quietPeak = 0;
    for (size_t i = 0; i < limited.size(); i += 2) {
        peak = std::max<int64_t>(peak, limited[i]);
        quietPeak = std::max<int64_t>(quietPeak, limited[i + 1]);
    }
    EXPECT_GE(peak, kHold32 - kHold32 / 240);
    EXPECT_LE(peak, kHold32 + kOneStep32);
    // The quiet peak must lie below its input, which shows the shared reduction, yet above 90 % of
    // it, since full scale needs little reduction to reach the hold level.
    EXPECT_LT(quietPeak, INT32_MAX / 16);
    EXPECT_GT(quietPeak, INT32_MAX / 16 * 0.9);
}

TEST(OutputMix, CrossTalkSwitchIsKept) {
    OutputMix mix;
    EXPECT_FALSE(mix.CrossTalk());
    mix.SetCrossTalk(1);
    EXPECT_TRUE(mix.CrossTalk());
    mix.SetCrossTalk(0);
    EXPECT_FALSE(mix.CrossTalk());
}

} // namespace
