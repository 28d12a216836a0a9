/*
 * Sends 32-bit samples through a meter and checks the VU positions that come out, from 0 at full
 * scale to 79 at the bottom. Measure moves an envelope over a block, and Read turns the level kept
 * for one reader into a position. Time constants are set before the first block, because the
 * release decides how far a loud block carries into the next. Reading changes state, so the order
 * of Measure and Read calls is part of what a test checks. The last tests tie the overload marks
 * to the input chain and pin the layout of a plain struct.
 */
#include "engine/dsp/LevelMetering.h"

#include "engine/dsp/ConnectionQuality.h"
#include "engine/dsp/InputChain.h"
#include "engine/dsp/VuPixels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <vector>

namespace {

constexpr int kRate = 48000;
constexpr int kBlock = 480; // 10 ms

// Fits int32_t for negative dB values only: 0 dB would give 2^31, one more than INT32_MAX, so the
// tests write full scale as INT32_MAX.
int32_t AtDb(double db) { return static_cast<int32_t>(std::pow(10.0, db / 20.0) * 2147483648.0); }

std::vector<int32_t> Constant(int32_t value, int frames = kBlock, int channels = 1) {
    return std::vector<int32_t>(static_cast<size_t>(frames) * channels, value);
}

// A meter as the controller's defaults set it: attack 0 ms, release 300 ms.
void SetDefaults(LevelMetering &meter) { meter.SetLevelTCs(kRate, 0, 300); }

// Starts from -1, which is no position, so a Read that wrote nothing could not pass for full
// scale. The call uses up the reader's kept peak, so a second call may give a different answer.
int CurrentLeft(LevelMetering &meter, int reader = 0) {
    int current[2] = {-1, -1};
    meter.Read(reader, nullptr, current);
    return current[0];
}

TEST(VuPixels, TablesMapFullScaleTo0AndTheBottomTo79) {
    EXPECT_EQ(PixVUTable()[0], 79);
    EXPECT_EQ(SmallPixVUTable()[0], 79);
    EXPECT_EQ(PixVUTable()[511], 0);
    // A higher index stands for a louder level, so positions may fall or stay equal but never
    // rise. Equal neighbours are expected, as 512 entries share 80 positions.
    for (int j = 1; j < kPixVUTableEntries; ++j) {
        ASSERT_LE(PixVUTable()[j], PixVUTable()[j - 1]) << j;
    }
    for (int l = 1; l < kSmallPixVUTableEntries; ++l) {
        ASSERT_LE(SmallPixVUTable()[l], SmallPixVUTable()[l - 1]) << l;
    }
    // The scale bends: down to -30 dB there are two positions per dB (-6 gives 12, -30 gives 60),
    // while the next 10 dB take just four more.
    struct Case {
        const char *name;
        // 64 bits wide because the magnitude of INT32_MIN is 2^31, which int32_t cannot hold.
        int64_t level;
        int position;
    } cases[] = {
        {"full scale", INT32_MAX, 0}, {"2^31, the magnitude of INT32_MIN", int64_t{1} << 31, 0},
        {"-6 dB", AtDb(-6), 12},      {"-30 dB", AtDb(-30), 60},
        {"-40 dB", AtDb(-40), 64},    {"just below the coarse table", 0x00FFFFFF, 65},
        {"-77 dB", AtDb(-77), 79},    {"silence", 0, 79},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(LevelToPixel(c.level), c.position) << c.name;
    }
}

TEST(LevelMetering, BlockLevelsGivePositions) {
    struct Case {
        const char *name;
        int32_t sample;
        int position;
    } cases[] = {
        {"full scale", INT32_MAX, 0}, {"INT32_MIN", INT32_MIN, 0}, {"-6 dB", AtDb(-6), 12},
        {"-40 dB", -AtDb(-40), 64},   {"silence", 0, 79},
    };
    for (const auto &c : cases) {
        // A new meter per case, since the envelope and hold of a louder case would otherwise carry
        // over into the next one.
        LevelMetering meter(4);
        SetDefaults(meter);
        meter.Measure(Constant(c.sample).data(), kBlock, 1);
        int current[2];
        int hold[2];
        meter.Read(0, hold, current);
        EXPECT_EQ(current[0], c.position) << c.name;
        EXPECT_EQ(current[1], c.position) << c.name << ": one channel feeds both";
        EXPECT_EQ(hold[0], c.position) << c.name;
    }
}

TEST(LevelMetering, EnvelopeJumpsToPeaksAndFallsWithTheRelease) {
    LevelMetering meter(1);
    SetDefaults(meter);
    EXPECT_EQ(meter.AttackDivisor(), 1);
    // The expected divisors fit rate x ms / 1000 + 1: 48000 x 300 / 1000 + 1 = 14401, and an
    // attack of 0 ms gives 1.
    EXPECT_EQ(meter.ReleaseDivisor(), 14401);
    std::vector<int32_t> block = Constant(0, kBlock);
    block[0] = INT32_MAX;
    meter.Measure(block.data(), kBlock, 1);
    EXPECT_EQ(CurrentLeft(meter), 0) << "one sample is enough";
    // 300 ms later the envelope has fallen by about 1/e (-8.7 dB): position 17.
    for (int i = 0; i < 30; ++i) {
        meter.Measure(Constant(0).data(), kBlock, 1);
    }
    // A block's level is its highest envelope, here the one at its first sample. For the last
    // block that lies 30 x 480 = 14400 samples after the peak, one release constant; 8.7 dB at two
    // positions per dB is 17.
    EXPECT_NEAR(CurrentLeft(meter), 17, 1);

    LevelMetering slow(1);
    slow.SetLevelTCs(kRate, 10, 300);
    EXPECT_EQ(slow.AttackDivisor(), 481);
    // 48 samples against a divisor of 481 lift the envelope only about a tenth of the way.
    slow.Measure(Constant(INT32_MAX, 48).data(), 48, 1);
    EXPECT_GT(CurrentLeft(slow), 0) << "a 10 ms attack needs longer than 1 ms";

    LevelMetering noRate(1);
    noRate.SetLevelTCs(0, 0, 300);
    EXPECT_EQ(noRate.AttackDivisor(), 1);
    // Without a rate the release divisor is 16000, not the 1 that the usual sum would give.
    EXPECT_EQ(noRate.ReleaseDivisor(), 16000);
    // The sum would give 48000 x -100 / 1000 + 1 = -4799, so the lower limit has to apply.
    noRate.SetLevelTCs(kRate, -100, 300);
    EXPECT_EQ(noRate.AttackDivisor(), 1) << "never a divisor below 1";
}

TEST(LevelMetering, ReaderSlotsKeepThePeakUntilTheirFirstReadThenShowTheLatestBlock) {
    LevelMetering meter(4);
    SetDefaults(meter);
    // The divisor becomes 49, so one block of 480 samples spans about ten time constants and the
    // envelope has settled by its end.
    meter.SetLevelTCs(kRate, 0, 1); // release within a block
    meter.Measure(Constant(INT32_MAX).data(), kBlock, 1);
    meter.Measure(Constant(AtDb(-30)).data(), kBlock, 1);
    EXPECT_EQ(CurrentLeft(meter, 0), 0) << "the loud block is kept until the first read";
    meter.Measure(Constant(AtDb(-30)).data(), kBlock, 1);
    EXPECT_EQ(CurrentLeft(meter, 0), 60) << "after a read the slot restarts";
    // A block's level is its highest envelope, so the block after a louder
    // one still starts from it.
    meter.Measure(Constant(AtDb(-6)).data(), kBlock, 1);
    // This block still measures as -6 dB, because it begins at the louder envelope; the second
    // quiet block is the one the read must show.
    meter.Measure(Constant(AtDb(-30)).data(), kBlock, 1);
    meter.Measure(Constant(AtDb(-30)).data(), kBlock, 1);
    EXPECT_EQ(CurrentLeft(meter, 0), 60) << "the restart flag stays set";
    // Reader 3 has not read yet, so its slot still holds the full-scale block from the start of
    // the test.
    EXPECT_EQ(CurrentLeft(meter, 3), 0) << "another reader keeps its own peak";
    int current[2];
    meter.Read(7, nullptr, current);
    EXPECT_EQ(current[0], kVuBottom) << "an unknown reader";
}

TEST(LevelMetering, HoldStaysOneSecondOfSamplesThenFollowsTheLevel) {
    LevelMetering meter(4);
    SetDefaults(meter);
    meter.SetLevelTCs(kRate, 0, 1);
    int hold[2];
    int current[2];
    meter.Measure(Constant(INT32_MAX).data(), kBlock, 1);
    // The counter starts at 48000 and loses 480 per block, the loud one too.
    for (int block = 1; block <= 99; ++block) {
        meter.Measure(Constant(AtDb(-30)).data(), kBlock, 1);
        meter.Read(0, hold, current);
        ASSERT_EQ(hold[0], 0) << "block " << block;
        if (block > 1) { // the first still starts from the loud envelope
            ASSERT_EQ(current[0], 60) << "block " << block;
        }
    }
    // After the loud block and 99 quiet ones the counter is at 48000 - 100 x 480 = 0 while the
    // hold still shows 0; it takes this further block to bring the hold down.
    meter.Measure(Constant(AtDb(-30)).data(), kBlock, 1);
    meter.Read(0, hold, current);
    EXPECT_EQ(hold[0], 60);
}

TEST(LevelMetering, ChannelsAreMeteredApartAndOverloadsMarkTheirHold) {
    LevelMetering meter(4);
    SetDefaults(meter);
    std::vector<int32_t> stereo(2 * kBlock);
    for (int i = 0; i < kBlock; ++i) {
        stereo[2 * i] = AtDb(-6);
        stereo[2 * i + 1] = AtDb(-40);
    }
    meter.Measure(stereo.data(), kBlock, 2);
    int hold[2];
    int current[2];
    // The caller passes the overload state per channel. The mark is added to the hold position and
    // leaves the current position alone.
    meter.Read(0, hold, current, true, false);
    EXPECT_EQ(current[0], 12);
    EXPECT_EQ(current[1], 64);
    EXPECT_EQ(hold[0], 12 + kOverloadMark);
    EXPECT_EQ(hold[1], 64);
}

TEST(LevelMetering, AnOverloadedInputIsMarkedForOneSecond) {
    // The input chain's overload hold drives the marks of the meter's holds.
    InputChain chain;
    InputEQ eq{};
    eq.chainon = 1;
    chain.InitPreProcessing(eq, 0, 0, kRate);
    LevelMetering meter(4);
    SetDefaults(meter);
    std::vector<int32_t> in(2 * kBlock, 0), record(2 * kBlock), sent(2 * kBlock);
    // Samples are interleaved, so index 10 is the left sample of frame 5.
    in[10] = INT32_MAX; // left only
    int blocksMarked = 0;
    // 150 blocks outlast the 100 that should be marked, so a mark that never ended would show up
    // in the count.
    for (int block = 0; block < 150; ++block) {
        chain.PreProcess(in.data(), kBlock, 2, record.data());
        chain.ChannelProcess(record.data(), kBlock, 2, 0, 2, sent.data());
        meter.Measure(sent.data(), kBlock, 2);
        int hold[2];
        int current[2];
        meter.Read(0, hold, current, chain.OverloadSamples(0) > 0, chain.OverloadSamples(1) > 0);
        EXPECT_EQ(hold[1] & kOverloadMark, 0);
        blocksMarked += (hold[0] & kOverloadMark) != 0;
        // The overload is present in the first block alone; later marks can come only from the
        // chain's own countdown.
        in[10] = 0;
    }
    EXPECT_EQ(blocksMarked, kRate / kBlock);
}

TEST(ConnectionQuality, FieldsKeepTheirOrder) {
    // The offsets rise in steps of 4 bytes without gaps, so reordering or widening a field breaks
    // at least one of these checks.
    EXPECT_EQ(offsetof(ConnectionQuality, jitterratio), 0u);
    EXPECT_EQ(offsetof(ConnectionQuality, errors), 4u);
    EXPECT_EQ(offsetof(ConnectionQuality, latency), 8u);
    EXPECT_EQ(offsetof(ConnectionQuality, duplicates), 12u);
    EXPECT_EQ(offsetof(ConnectionQuality, packetrate), 16u);
    EXPECT_EQ(offsetof(ConnectionQuality, buffers), 20u);
    EXPECT_EQ(offsetof(ConnectionQuality, underruns), 24u);
    EXPECT_EQ(offsetof(ConnectionQuality, bufferms), 28u);
}

} // namespace
