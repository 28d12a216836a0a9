/*
 * Checks the gain factors, the limiter table, the band designs and the input chain against
 * computed numbers. Most chain tests send synthetic signals through InputChain in blocks; filter,
 * envelope and overload state carry over between calls, so a test sets up its own chain with
 * InitPreProcessing before PreProcess. ChannelProcess comes after that and selects what is sent.
 * Samples are 32 bits wide at the interface and 24 bits inside, which is why limiter levels appear
 * shifted by 8. ReferenceChain repeats the inner arithmetic for a bit-exact comparison, while the
 * other signal tests use levels and tolerances.
 */
#include "engine/dsp/InputChain.h"

#include "engine/dsp/EqDesign.h"
#include "engine/dsp/GainFactors.h"
#include "engine/dsp/Limiter.h"
#include "engine/base/Trace.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

// Also serves as a frame count: kRate frames are one second.
constexpr int kRate = 48000;
constexpr int kBlock = 256;
constexpr int32_t kFullScale = INT32_MAX;
// Where the limiter holds peaks, and one table step above it (the index is
// truncated, so a peak may sit up to one step of 2^18 high).
constexpr int64_t kHold32 = kLimiterHoldLevel << 8;
// The index step of 2^18 in 24-bit units, shifted left by 8 to the 32-bit scale.
constexpr int64_t kOneStep32 = int64_t{1} << 26;

// Sets the processing flag alone: DC removal, gain and limiter run, without an EQ band.
InputEQ ChainOnly() {
    InputEQ eq{};
    eq.chainon = 1;
    return eq;
}

// Leaves chainon at 0, so tests using it also show that the EQ flag alone makes the chain run. The
// band sits at index 2 with the ones before it unused: bands need not be filled from the front.
InputEQ LowCutAt(int frequencyHz, int offsetDb = 0) {
    InputEQ eq{};
    eq.eqon = 1;
    eq.offset = offsetDb;
    eq.frequency[2] = static_cast<uint16_t>(frequencyHz);
    eq.type[2] = BandLowCut;
    return eq;
}

std::vector<int32_t> Sine(double frequencyHz, double amplitude, int frames, int channels = 1) {
    std::vector<int32_t> v(static_cast<size_t>(frames) * channels);
    for (int i = 0; i < frames; ++i) {
        const double s = amplitude * std::sin(2 * M_PI * frequencyHz * i / kRate);
        for (int c = 0; c < channels; ++c) {
            v[i * channels + c] = static_cast<int32_t>(std::lround(s));
        }
    }
    return v;
}

// Runs the chain block by block, as the input thread does.
std::vector<int32_t> Process(InputChain &chain, const std::vector<int32_t> &in, int channels = 1) {
    std::vector<int32_t> out(in.size());
    const int frames = static_cast<int>(in.size()) / channels;
    for (int f = 0; f < frames; f += kBlock) {
        // The last block may be short: 48000 frames make 187 full blocks and one of 128.
        const int n = std::min(kBlock, frames - f);
        chain.PreProcess(in.data() + f * channels, n, channels, out.data() + f * channels);
    }
    return out;
}

// Skips the samples before `from`, where filters still settle. `from` must be below the size, or
// the mean has no samples to divide by.
double Rms(const std::vector<int32_t> &v, size_t from) {
    double sum = 0;
    for (size_t i = from; i < v.size(); ++i) {
        sum += double(v[i]) * v[i];
    }
    return std::sqrt(sum / double(v.size() - from));
}

// 1024 stands for a gain of 1, and fractions are cut off: 6 dB is 2043.15 and becomes 2043. -60 dB
// would come to 1.02, so its 0 shows that muting is a case of its own and not a result of
// rounding.
TEST(GainFactors, InputGainsInQ10) {
    struct Case {
        double db;
        int offset;
        bool eqOn;
        int32_t factor;
    } cases[] = {
        {0, 0, false, 1024},  {-60, 0, false, 0},         {6, 0, false, 2043},
        {-59.9, 0, false, 1}, {0, -2, true, 813},         // 10^(-2/20) x 1024
        {0, -2, false, 1024},                             // the offset only counts with the EQ on
        {-60, 20, true, 0},                               // muted before the offset
        {-100, 0, false, 0},  {140, 0, false, INT32_MAX}, // too large for 32 bits: the largest
                                                          // factor
    };
    for (const auto &c : cases) {
        EXPECT_EQ(InputGainFactor(c.db, c.offset, c.eqOn), c.factor)
            << c.db << " dB, offset " << c.offset << (c.eqOn ? " on" : " off");
    }
}

TEST(GainFactors, CueAndReturnLevelsInQ24) {
    // A factor of 0 and the off flag are separate results: -150 and -199 are silent but not off,
    // -200 is off.
    EXPECT_EQ(CueLevelFactor(-150).factor, 0);
    EXPECT_FALSE(CueLevelFactor(-150).off);
    EXPECT_TRUE(CueLevelFactor(-200).off);
    EXPECT_FALSE(CueLevelFactor(-199).off);
    EXPECT_EQ(CueLevelFactor(-199).factor, 0);
    // By the formula -100 dB would still give 167, so the 0 is a cutoff. One step up, -99 dB gives
    // 188.
    EXPECT_EQ(CueLevelFactor(-100).factor, 0);
    EXPECT_EQ(CueLevelFactor(0).factor, 16777216);
    EXPECT_EQ(CueLevelFactor(-17).factor, static_cast<int32_t>(std::pow(10, -0.85) * 16777216));
    EXPECT_GT(CueLevelFactor(-99).factor, 0);
    EXPECT_EQ(ReturnLevelFactor(-100), 0);
    EXPECT_EQ(ReturnLevelFactor(0), 16777216);
    EXPECT_EQ(ReturnLevelFactor(6), static_cast<int32_t>(std::pow(10, 0.3) * 16777216));
    EXPECT_GT(ReturnLevelFactor(-99), 0);
    // 60 dB is 1000 x 2^24, which does not fit in 32 bits, so the factor stops at the largest
    // value.
    EXPECT_EQ(ReturnLevelFactor(60), INT32_MAX);
}

TEST(Limiter, TableHoldsPeaksAtItsLevelOverItsWholeRange) {
    // Entry k serves envelopes from (4k + 126) x 2^16. For k = 0 the quotient is 32247, and
    // scaling an envelope of 126 x 2^16 by it comes out just under 0x7C0000. The division comes
    // first, so its remainder is lost before the multiplication.
    EXPECT_EQ(kLimiterTable[0], (0x3E0000 / 126) * 65536);
    EXPECT_EQ(kLimiterTable[4095], (0x3E0000 / (4 * 4095 + 126)) * 65536);
    // A peak drives the envelope to itself; the table brings it to the hold
    // level, at most one index step high.
    for (int64_t e = kLimiterThreshold + 1; e < kLimiterThreshold + (int64_t{1} << 30);
         e += 12345) {
        const int64_t y = LimitSample(e, e);
        // Flooring the table costs up to 1/246 at its far end.
        ASSERT_GE(y, kLimiterHoldLevel - kLimiterHoldLevel / 240) << e;
        // One entry covers a span of envelopes. The first fits 126 x 2^16 but serves up to 130 x
        // 2^16, so the output can rise by 0x7C0000 x 4 / 126, about 258000, which stays under
        // 0x40000.
        ASSERT_LE(y, kLimiterHoldLevel + 0x40000) << e;
        const int64_t negative = LimitSample(-e, e);
        ASSERT_LE(negative, -(kLimiterHoldLevel - kLimiterHoldLevel / 240)) << e;
        // The extra 2 allows for rounding: results go down to an even number, which for negative
        // values is away from zero.
        ASSERT_GE(negative, -(kLimiterHoldLevel + 0x40000) - 2) << e;
    }
}

TEST(InputChain, WithBothFlagsOffTheRecordBufferIsNotWritten) {
    InputChain chain;
    InputEQ off{};
    chain.InitPreProcessing(off, 0, 0, kRate);
    // Full-scale input would show up in both the record buffer and the overload count if it were
    // processed. With both flags off a caller cannot expect PreProcess to fill the record buffer.
    std::vector<int32_t> in(kBlock, kFullScale), record(kBlock, 0);
    chain.PreProcess(in.data(), kBlock, 1, record.data());
    EXPECT_EQ(record, std::vector<int32_t>(kBlock, 0));
    EXPECT_EQ(chain.OverloadSamples(0), 0) << "nothing is measured either";
}

TEST(InputChain, ConstantInputDecaysToZero) {
    // A half-scale or full-scale constant settles the DC state near 4x the
    // input: beyond 32 bits.
    for (int32_t level : {0x40000000, kFullScale, INT32_MIN, -0x12345678}) {
        InputChain chain;
        chain.InitPreProcessing(ChainOnly(), 0, 0, kRate);
        const auto out = Process(chain, std::vector<int32_t>(kRate, level));
        EXPECT_NE(out[0], 0) << "the step passes at first";
        // Each sample closes about 1/1024 of the remaining gap, so a full-scale 24-bit step needs
        // roughly 1024 x ln(2^23), near 16300 samples, to reach exactly zero. The check starts at
        // 24000.
        for (size_t i = kRate / 2; i < out.size(); ++i) {
            ASSERT_EQ(out[i], 0) << "level " << level << ", sample " << i;
        }
    }
}

TEST(InputChain, LimiterHoldsAFullScaleSineAtItsLevel) {
    // Even at 0 dB a full-scale sine exceeds the limiter threshold, so all three gains exercise
    // the limiter.
    for (double gainDb : {0.0, 6.0, 20.0}) {
        InputChain chain;
        chain.InitPreProcessing(ChainOnly(), gainDb, gainDb, kRate);
        const auto out = Process(chain, Sine(1000, kFullScale, kRate));
        int64_t peak = 0;
        int64_t trough = 0;
        // The first tenth of a second is left out while the envelope and the DC filter settle.
        for (size_t i = kRate / 10; i < out.size(); ++i) {
            peak = std::max<int64_t>(peak, out[i]);
            trough = std::min<int64_t>(trough, out[i]);
        }
        EXPECT_GE(peak, kHold32 - 0x10000) << gainDb << " dB";
        EXPECT_LE(peak, kHold32 + kOneStep32) << gainDb << " dB";
        EXPECT_LE(trough, -(kHold32 - 0x10000)) << gainDb << " dB";
        EXPECT_GE(trough, -(kHold32 + kOneStep32)) << gainDb << " dB";
    }
}

TEST(InputChain, HugeGainSaturatesAtTheInputsSignInsteadOfWrapping) {
    InputChain chain;
    // 48 dB is a gain of about 251, but the table ends near 129 times full scale. Beyond that the
    // factor stops falling, and a peak leaves the limiter at about 1.9 times full scale, so the
    // final clamp has to catch it.
    chain.InitPreProcessing(ChainOnly(), 48, 48, kRate);
    const auto in = Sine(1000, kFullScale, kRate / 4);
    const auto out = Process(chain, in);
    // 48 samples per period: the peaks are at 12 and 36.
    for (size_t i = 0; i < in.size(); ++i) {
        if (i % 48 == 12) {
            // The clamp works on 24 bits, so the positive end is 0x7FFFFF x 256 with its low byte
            // zero, while the negative end is exactly INT32_MIN.
            ASSERT_EQ(out[i], 0x7FFFFF00) << i;
        } else if (i % 48 == 36) {
            ASSERT_EQ(out[i], INT32_MIN) << i;
        }
        // Samples near the zero crossings are left out: the DC filter shifts the phase slightly,
        // so their sign may differ without any wrapping.
        if (std::abs(double(in[i])) > kFullScale / 8.0) {
            ASSERT_EQ(out[i] > 0, in[i] > 0) << "sample " << i << " wrapped";
        }
    }
}

TEST(InputChain, LowCutRemovesRumbleAndKeepsTheVoice) {
    struct Case {
        double frequencyHz;
        double minRatio, maxRatio;
    } cases[] = {
        {20, 0.0, 0.06}, // about (20/100)^2
        {50, 0.15, 0.35},
        {1000, 0.95, 1.05},
        {5000, 0.98, 1.02},
    };
    for (const auto &c : cases) {
        InputChain chain;
        chain.InitPreProcessing(LowCutAt(100), 0, 0, kRate);
        // A quarter of full scale stays below the limiter threshold, so the ratio shows the
        // filters alone.
        const auto in = Sine(c.frequencyHz, 0x20000000, kRate);
        const auto out = Process(chain, in);
        const double ratio = Rms(out, kRate / 2) / Rms(in, kRate / 2);
        EXPECT_GE(ratio, c.minRatio) << c.frequencyHz << " Hz";
        EXPECT_LE(ratio, c.maxRatio) << c.frequencyHz << " Hz";
    }
    // The same record with the EQ flag off only removes DC.
    InputChain plain;
    InputEQ eq = LowCutAt(100);
    // The band stays in the record but must be ignored. The DC filter alone has its corner near
    // 48000 / (2 pi x 1024), about 7.5 Hz, and passes 20 Hz at about 0.94.
    eq.eqon = 0;
    eq.chainon = 1;
    plain.InitPreProcessing(eq, 0, 0, kRate);
    const auto in = Sine(20, 0x20000000, kRate);
    EXPECT_GT(Rms(Process(plain, in), kRate / 2) / Rms(in, kRate / 2), 0.9);
}

// The chain's per-sample arithmetic written out plainly for one channel with
// one low-cut band, to hold the implementation to it bit for bit.
std::vector<int32_t> ReferenceChain(const std::vector<int32_t> &in, int64_t q, int64_t f,
                                    int64_t gain) {
    // s is the DC state, b and l are the two states of the low-cut filter, and e is the limiter's
    // envelope. They are 64 bits wide because s settles near 4 times the 32-bit input.
    int64_t s = 0, b = 0, l = 0, e = 0;
    std::vector<int32_t> out;
    // In C++ the remainder takes the sign of v, so it is made positive first: -5 gives 11 and
    // becomes -16, not 0.
    auto r16 = [](int64_t v) { return v - (((v % 16) + 16) % 16); }; // down to a multiple of 16
    for (int32_t x : in) {
        // Goes down to 24 bits and subtracts the DC estimate, s / 1024. Adding the result back to
        // s makes the estimate follow the input slowly.
        int64_t y = (int64_t(x) >> 8) - (s >> 10);
        s += y;
        // The order counts for bit equality: h uses both old states, b then takes in h, and l
        // takes in the new b.
        const int64_t h = y - l - r16((q * b) >> 28);
        b += r16((f * h) >> 28);
        l += r16((f * b) >> 28);
        y = (h * gain) >> 10;
        // The envelope jumps to a higher peak at once and otherwise falls by 1/8192 per sample, a
        // time constant of about 170 ms at 48000 Hz.
        e = std::abs(y) > e ? std::abs(y) : e - (e >> 13);
        if (e > 0x7E0000) {
            // Envelopes beyond the table use its last entry, so louder input is no longer held at
            // the level.
            const int64_t k = std::min<int64_t>((e - 0x7E0000) >> 18, 4095);
            const int64_t factor = (0x3E0000 / (4 * k + 126)) * 65536;
            y = ((factor * y) >> 31);
            // Rounds down to an even number, also below zero: -3 becomes -4.
            y -= ((y % 2) + 2) % 2;
        }
        // Clamping before the multiplication by 256 keeps the result within 32 bits.
        out.push_back(int32_t(std::clamp<int64_t>(y, -0x800000, 0x7FFFFF) * 256));
    }
    return out;
}

TEST(InputChain, FollowsTheFixedPointArithmeticExactly) {
    // Every run draws new input; the printed seed is what is needed to repeat a failing one.
    const unsigned seed = std::random_device{}();
    std::printf("seed %u\n", seed);
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int32_t> sample(INT32_MIN, INT32_MAX);
    std::vector<int32_t> in(4096);
    for (auto &x : in) {
        // The magnitudes lie between 0x10000000 and about 0x50000000, so the sum cannot overflow,
        // and the random sign makes large jumps that drive the filter hard.
        x = sample(rng) / 4 + (sample(rng) > 0 ? 0x30000000 : -0x30000000);
    }
    // With the -2 dB offset the second round has a gain of about 3.16, enough to take the larger
    // samples over the limiter threshold.
    for (double gainDb : {0.0, 12.0}) {
        InputChain chain;
        chain.InitPreProcessing(LowCutAt(120, -2), gainDb, gainDb, kRate);
        const int64_t q = ToQ28(1.4f);
        // 6.283 and the cast to float are part of the arithmetic under test; a more exact 2 pi
        // could change the low bits of the coefficient and break the equality.
        const int64_t f = ToQ28(static_cast<float>(6.283 * 120 / kRate));
        EXPECT_EQ(Process(chain, in), ReferenceChain(in, q, f, InputGainFactor(gainDb, -2, true)))
            << gainDb << " dB, seed " << seed;
    }
}

TEST(InputChain, MutedGainSilencesAndTheOffsetCountsWithTheEq) {
    InputChain chain;
    chain.InitPreProcessing(LowCutAt(100, -2), 0, 0, kRate);
    EXPECT_EQ(chain.GainFactor(0), 813);
    // The offset given at initialisation stays in force: 6 dB becomes 4 dB on the left. -60 dB
    // mutes the right.
    chain.SetInputGain(6, -60);
    EXPECT_EQ(chain.GainFactor(0), InputGainFactor(6, -2, true));
    EXPECT_EQ(chain.GainFactor(1), 0);
    const auto out = Process(chain, Sine(1000, 0x20000000, 4096, 2), 2);
    // Odd indexes are the right channel. A factor of 0 gives exact zeros, so no tolerance is
    // needed.
    for (size_t i = 1; i < out.size(); i += 2) {
        ASSERT_EQ(out[i], 0);
    }
}

TEST(InputChain, InitTracesTheCoefficientsOfEveryBandInUse) {
    testsupport::TempDir dir;
    SetTraceFileName(dir.File("libtrace.txt").c_str());
    // The trace level and file name are global. They are put back before the first check, so a
    // failure here does not affect later tests.
    TraceLevel = 1;
    InputEQ eq = LowCutAt(100);
    eq.type[0] = BandLowPass2;
    eq.frequency[0] = 12000;
    eq.q[0] = 7;
    InputChain chain;
    chain.InitPreProcessing(eq, 0, 0, kRate);
    TraceLevel = 0;
    SetTraceFileName("libtrace.txt");
    const std::string trace = testsupport::ReadFile(dir.File("libtrace.txt"));
    // A low-cut band traces its two filter coefficients in place of a biquad: 1.4, and 6.283 x 100
    // / 48000 = 0.01309.
    EXPECT_NE(trace.find(" a0=1.400000,a1=0.013090,a2=0.000000,b1=0.000000,b2=0.000000\n"),
              std::string::npos)
        << trace;
    // q is given in tenths. At a quarter of the rate with q 0.7 the leading coefficient is 1 / (2
    // + 1/0.7), about 0.29; one decimal is compared.
    EXPECT_NE(trace.find(" a0=0.2"), std::string::npos) << trace;
    EXPECT_EQ(std::count(trace.begin(), trace.end(), '\n'), 2) << "band 2 is off";
}

// The band designs are traced, not applied; their responses still have to be
// the ones their names promise.
TEST(EqDesign, BandTypesHaveTheirResponses) {
    // Evaluates the transfer function on the unit circle, with the a values as numerator and the b
    // values as denominator behind a leading 1. Its magnitude is the gain at that frequency.
    auto response = [](const BandCoefficients &c, double frequencyHz) {
        const std::complex<double> z1 = std::polar(1.0, -2 * M_PI * frequencyHz / kRate);
        const std::complex<double> z2 = z1 * z1;
        return std::abs((double(c.a0) + double(c.a1) * z1 + double(c.a2) * z2) /
                        (1.0 + double(c.b1) * z1 + double(c.b2) * z2));
    };
    const double v = std::pow(10.0, 6.0 / 20); // 6 dB
    struct Case {
        int32_t type;
        int gainTenths;
        double atDc, atCentre, atNyquist;
    } cases[] = {
        {BandLowPass1, 0, 1, std::sqrt(0.5), 0},
        {BandHighPass1, 0, 0, std::sqrt(0.5), 1},
        {BandLowPass2, 0, 1, 1, 0}, // q 1: 0 dB at the corner
        {BandHighPass2, 0, 0, 1, 1},
        {BandPass, 0, 0, 1, 0},
        {BandNotch, 0, 1, 0, 1},
        {BandPeaking, 60, 1, v, 1},
        {BandPeaking, -60, 1, 1 / v, 1},
        {BandLowShelf, 60, v, -1, 1}, // -1: between the two ends
        {BandHighShelf, -60, 1, -1, 1 / v},
    };
    for (const auto &c : cases) {
        const BandCoefficients k = DesignBand(c.type, 1000, c.gainTenths, 10, kRate);
        EXPECT_NEAR(response(k, 0), c.atDc, 1e-3) << "type " << c.type;
        if (c.atCentre >= 0) {
            EXPECT_NEAR(response(k, 1000), c.atCentre, 1e-2) << "type " << c.type;
        } else {
            // A shelf's corner lies between its end gains. Taking max and min covers boost and
            // cut, where the higher end changes sides.
            EXPECT_LT(response(k, 1000), std::max(c.atDc, c.atNyquist)) << "type " << c.type;
            EXPECT_GT(response(k, 1000), std::min(c.atDc, c.atNyquist)) << "type " << c.type;
        }
        EXPECT_NEAR(response(k, kRate / 2), c.atNyquist, 1e-3) << "type " << c.type;
    }
    const BandCoefficients none = DesignBand(BandLowPass2, 30000, 0, 10, kRate);
    EXPECT_EQ(none.a0, 0.0f) << "above half the rate nothing is designed";
    // A rate of 0 must give zero coefficients instead of a division by zero.
    EXPECT_EQ(DesignBand(BandLowCut, 100, 0, 0, 0).a1, 0.0f) << "no rate";
}

// ---- overload and channel selection ----

struct OverloadCase {
    const char *name;
    // For a mono send, inputmode 1 takes the left input, 2 the right and 3 the sum.
    int inputmode, channels;
    int32_t left, right;
    bool wantLeft, wantRight;
};

TEST(InputChain, OverloadIndicatorsFollowTheChannelsThatAreSent) {
    const int32_t hot = INT32_MIN; // beyond the threshold, and |x| overflows 32 bits
    // The largest level that does not count as overload; the case with 0x72FF0001, one unit
    // higher, does.
    const int32_t justUnder = 0x72FF0000;
    const OverloadCase cases[] = {
        {"stereo send, left hot", 0, 2, hot, 0, true, false},
        {"stereo send from two inputs, right hot", 2, 2, 0, hot, false, true},
        {"mono send of the right input, right hot", 2, 1, 0, hot, true, true},
        {"mono send of the right input, left hot", 2, 1, hot, 0, false, false},
        {"mono send of the left input, left hot", 1, 1, hot, 0, true, true},
        {"mono sum, right hot", 3, 1, 0, 0x72FF0001, false, true},
        {"at the threshold", 0, 2, justUnder, -justUnder, false, false},
    };
    for (const auto &c : cases) {
        InputChain chain;
        chain.InitPreProcessing(ChainOnly(), 0, 0, kRate);
        std::vector<int32_t> block(2 * kBlock, 0), record(2 * kBlock), sent(2 * kBlock);
        // Indexes 20 and 21 are the left and right sample of frame 10. A single hot sample in a
        // block is enough.
        block[20] = c.left;
        block[21] = c.right;
        chain.PreProcess(block.data(), kBlock, 2, record.data());
        // The input mode is passed only here, so the indicators are read after both calls. A mono
        // send of one input lights both sides or neither; a mono sum keeps the sides apart.
        chain.ChannelProcess(record.data(), kBlock, 2, c.inputmode, c.channels, sent.data());
        EXPECT_EQ(chain.OverloadSamples(0), c.wantLeft ? kRate : 0) << c.name;
        EXPECT_EQ(chain.OverloadSamples(1), c.wantRight ? kRate : 0) << c.name;
    }
}

TEST(InputChain, OverloadHoldsForOneSecondOfSamples) {
    InputChain chain;
    chain.InitPreProcessing(ChainOnly(), 0, 0, kRate);
    std::vector<int32_t> block(kBlock, 0), record(kBlock);
    block[0] = kFullScale;
    chain.PreProcess(block.data(), kBlock, 1, record.data());
    EXPECT_EQ(chain.OverloadSamples(0), kRate);
    EXPECT_EQ(chain.OverloadSamples(1), kRate) << "one channel lights both";
    block[0] = 0;
    int blocks = 0;
    // The bound of 1000 blocks ends the loop if the count never runs down.
    while (chain.OverloadSamples(0) > 0 && blocks < 1000) {
        chain.PreProcess(block.data(), kBlock, 1, record.data());
        ++blocks;
    }
    // Rounds 48000 / 256 = 187.5 up to 188 blocks. The hot block itself leaves the full count, so
    // only the silent blocks after it reduce it.
    EXPECT_EQ(blocks, (kRate + kBlock - 1) / kBlock);
    EXPECT_EQ(chain.OverloadSamples(1), 0);
}

TEST(InputChain, ChannelSelectionOfAMonoSend) {
    InputChain chain;
    // Four stereo frames; the last two have sums beyond the 32-bit range at either end. Channel
    // selection needs no InitPreProcessing.
    const std::vector<int32_t> record = {100, 200, -5, 7, INT32_MAX, INT32_MAX, INT32_MIN, -1};
    struct Case {
        int inputmode, channels;
        std::vector<int32_t> want;
    } cases[] = {
        {0, 2, record},
        {1, 2, record},
        {1, 1, {100, -5, INT32_MAX, INT32_MIN}},
        {2, 1, {200, 7, INT32_MAX, -1}},
        {3, 1, {300, 2, INT32_MAX, INT32_MIN}}, // the sum saturates
        {4, 1, {100, -5, INT32_MAX, INT32_MIN}},
    };
    for (const auto &c : cases) {
        // The filler differs from every expected value, so a sample that was not written shows up.
        std::vector<int32_t> block(record.size(), 0x55);
        chain.ChannelProcess(record.data(), 4, 2, c.inputmode, c.channels, block.data());
        // A mono send is compared over its four samples; the rest of the buffer is cut off and not
        // checked.
        block.resize(c.want.size());
        EXPECT_EQ(block, c.want) << "mode " << c.inputmode << ", " << c.channels << " channels";
    }
}

} // namespace
