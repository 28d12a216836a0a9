// Layer II encoder's psychoacoustic model: integer levels, level addition,
// the transform, the tables and the silence case.
#include "codecs/mp2/Mp2Psycho.h"
#include "codecs/mp2/Mp2PsychoTables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

using namespace mp2enc;

namespace {

TEST(codecs_mp2enc_Levels, IntegerLevelOfAnEnergy) {
    EXPECT_EQ(LevelOf(0), -110);
    EXPECT_EQ(LevelOf(1), -20000);
    // Levels are in hundredths of a dB, and a doubling counts as 301: 2^30 gives 30 x 301 = 9030.
    // Energies 0 and 1 have fixed values of their own that do not follow this pattern.
    EXPECT_EQ(LevelOf(2), 301);
    EXPECT_EQ(LevelOf(3), 451);
    EXPECT_EQ(LevelOf(uint64_t{1} << 30), 9030);
    EXPECT_EQ(LevelOf(UINT32_MAX), 301 * 31 + 300);
    // Within a few hundredths of a dB of 10 log10 across the range.
    for (uint64_t a : {uint64_t{7}, uint64_t{1000}, uint64_t{123456789}, uint64_t{3} << 40}) {
        // The integer level is approximate between powers of two: for 3 it is 451 where the exact
        // value is 477, so the tolerance of 30 is nearly used up.
        EXPECT_NEAR(LevelOf(a), 1000.0 * std::log10(static_cast<double>(a)), 30.0) << a;
    }
}

TEST(codecs_mp2enc_Levels, AddingLevels) {
    // Two equal levels add 301, a doubling of energy. A much weaker level changes nothing, and the
    // result does not depend on the order of the arguments.
    EXPECT_EQ(AddDbi(6000, 6000), 6301);
    EXPECT_EQ(AddDbi(6000, -5000), 6000);
    EXPECT_EQ(AddDbi(-5000, 6000), 6000);
    EXPECT_EQ(AddDbi(-20000, -20000), -19699);
    EXPECT_EQ(AddDbi(5000, 4000), 5000 + 41); // 10 dB apart: +0.41 dB
    EXPECT_EQ(AddDbi(4000, 5000), 5000 + 41);
}

TEST(codecs_mp2enc_Psycho, TransformIsTheHartleyTransformOfTheWindowedBlock) {
    const unsigned seed = std::random_device{}();
    std::printf("seed %u\n", seed);
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> dist(-32768, 32767);
    std::vector<int16_t> block(kFftSize);
    for (int i = 0; i < kFftSize; ++i) {
        // A tone between two transform lines (37.3 periods) spreads over many of them, and each
        // 97th sample is full-range noise. The other samples reach at most 20000 + 4096, so they
        // fit in 16 bits.
        block[i] = static_cast<int16_t>(
            i % 97 == 0 ? dist(rng)
                        : 20000 * std::sin(2 * M_PI * 37.3 * i / kFftSize) + dist(rng) / 8);
    }
    std::vector<int32_t> h(kFftSize);
    Mp2Psycho::Transform(block.data(), h.data());
    const PsychoTables &t = Psycho();
    std::vector<double> x(kFftSize);
    for (int i = 0; i < kFftSize; ++i) {
        // The windowing is done in integers and its rounding down goes into x, so the reference
        // sum starts from rounded samples and not from exact products.
        x[i] = (static_cast<int32_t>(block[i]) * t.window[i]) >> 19;
    }
    double worst = 0;
    double peak = 0;
    for (int k = 0; k < kFftSize; ++k) {
        double sum = 0;
        for (int n = 0; n < kFftSize; ++n) {
            // Direct evaluation with cos + sin as the kernel, one full sum per output line. It is
            // slow but independent of any fast algorithm.
            const double a = 2 * M_PI * n * k / kFftSize;
            sum += x[n] * (std::cos(a) + std::sin(a));
        }
        worst = std::max(worst, std::fabs(sum - h[k]));
        peak = std::max(peak, std::fabs(sum));
    }
    // The error limit is relative to the strongest line, 0.1 percent, because integer rounding
    // hits weak lines proportionally harder.
    EXPECT_LT(worst, peak * 1e-3) << "peak " << peak;
}

TEST(codecs_mp2enc_Psycho, TablesOfEverySamplingFrequency) {
    struct Case {
        int index;
        int entries;    // the standard's lines, entry 0 not counted
        int boundaries; // critical band boundaries
    };
    // These indexes skip 3, so they are not the 0 to 5 sampling-rate indexes that MPegInit takes.
    const Case cases[] = {{0, 130, 26}, {1, 126, 26}, {2, 132, 25},
                          {4, 132, 24}, {5, 132, 24}, {6, 132, 22}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "table " << c.index);
        const PsychoBandTable *table = PsychoBands(c.index);
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(table->entryCount - 1, c.entries);
        EXPECT_EQ(table->boundaryCount, c.boundaries);
        EXPECT_EQ(table->entries[0].line, 0);
        EXPECT_EQ(table->entries[0].bark, 0);
        // Entry 0 is a zero lead-in, so the ordering check begins with entries 1 and 2.
        for (int i = 2; i < table->entryCount; ++i) {
            EXPECT_GT(table->entries[i].line, table->entries[i - 1].line) << i;
            EXPECT_GT(table->entries[i].bark, table->entries[i - 1].bark) << i;
        }
        EXPECT_LT(table->entries[table->entryCount - 1].line, kFftLines);
        for (int i = 1; i < table->boundaryCount; ++i) {
            EXPECT_GT(table->boundaries[i], table->boundaries[i - 1]) << i;
        }
    }
    EXPECT_EQ(PsychoBands(3), nullptr);
    EXPECT_EQ(PsychoBands(7), nullptr);
    // Spot values at 44.1 kHz, line 1 (43.07 Hz): 0.425 Bark, 45.05 dB.
    EXPECT_EQ(PsychoBands(0)->entries[1].bark, 42);
    // Both values are in hundredths: 0.425 Bark is stored as 42, rounded down, and 45.05 dB as
    // 4505.
    EXPECT_EQ(PsychoBands(0)->entries[1].hear, 4505);
}

TEST(codecs_mp2enc_Psycho, UnknownTableIndexIsReported) {
    Mp2Psycho psycho;
    testing::internal::CaptureStderr();
    // Both messages are expected from one call, so Init must go on to the second lookup after the
    // first has failed.
    EXPECT_FALSE(psycho.Init(3, 64));
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_NE(printed.find("Internal error (read_cbound())"), std::string::npos);
    EXPECT_NE(printed.find("Internal error (read_freq_band())"), std::string::npos);
}

TEST(codecs_mp2enc_Psycho, SilenceGivesTheLowestSignalOverTheThresholdInQuiet) {
    // One rate on each side of the 95 kbit/s limit; at 128 the lowered threshold raises both
    // bounds below by 1200.
    for (int bitRate : {64, 128}) {
        Mp2Psycho psycho;
        ASSERT_TRUE(psycho.Init(1, bitRate));
        static int16_t samples[kMaxChannels][kFrameSamples] = {};
        int sfMin[kMaxChannels][kSubbands];
        int32_t smr[kMaxChannels][kSubbands];
        for (auto &row : sfMin) {
            for (int &v : row) {
                // 63 is the index of the smallest scale factor, which is what silent samples give.
                v = 63;
            }
        }
        psycho.Run(samples, 1, 27, sfMin, smr);
        // The signal level is that of an empty subband (L(1)); the mask is at
        // least the quietest threshold in quiet of the subband (lowered by
        // 12 dB above 95 kbit/s per channel), raised a little by the faint
        // noise components of silence.
        const PsychoBandTable *table = PsychoBands(1);
        const int lowering = bitRate > 95 ? 1200 : 0;
        for (int sb = 0; sb < 27; ++sb) {
            int quietest = 1 << 30;
            for (int i = 1; i < table->entryCount; ++i) {
                if (table->entries[i].line >> 4 == sb) {
                    quietest = std::min(quietest, table->entries[i].hear - lowering);
                }
            }
            // Guards the bounds below: a subband without a table entry would leave the start value
            // in place.
            ASSERT_NE(quietest, 1 << 30);
            EXPECT_LE(smr[0][sb], -20000 - quietest) << "subband " << sb;
            // The ratio is signal minus mask, so a mask raised by noise lowers it; up to 30 dB of
            // that is accepted.
            EXPECT_GE(smr[0][sb], -20000 - quietest - 3000) << "subband " << sb;
        }
    }
}

TEST(codecs_mp2enc_Psycho, LoudToneIsWellAboveItsMask) {
    Mp2Psycho psycho;
    ASSERT_TRUE(psycho.Init(1, 128));
    static int16_t samples[kMaxChannels][kFrameSamples];
    int sfMin[kMaxChannels][kSubbands];
    int32_t smr[kMaxChannels][kSubbands];
    for (int frame = 0; frame < 2; ++frame) {
        for (int i = 0; i < kFrameSamples; ++i) {
            // The phase runs on across the two frames, and the second Run overwrites smr, so the
            // checks below see the result for a tone already under way.
            samples[0][i] = static_cast<int16_t>(
                16000 * std::sin(2 * M_PI * 3000.0 * (frame * kFrameSamples + i) / 48000.0));
        }
        for (int &v : sfMin[0]) {
            v = 63;
        }
        psycho.Run(samples, 1, 27, sfMin, smr);
    }
    // 3 kHz lies in subband 4 (750 Hz per subband at 48 kHz).
    for (int sb = 0; sb < 27; ++sb) {
        if (sb == 4) {
            EXPECT_GT(smr[0][sb], 2000);
        } else if (sb > 8) {
            EXPECT_LT(smr[0][sb], smr[0][4] - 3000) << "subband " << sb;
        }
    }
}

} // namespace
