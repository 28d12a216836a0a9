/*
 * Tests a polyphase converter that slides a fixed, symmetric kernel over the input. The up
 * direction is told how many outputs to make and reports the input it consumed; the down direction
 * is given input and reports both what it consumed and what it wrote. Each reads frames ahead that
 * it does not consume, so a caller must present the unconsumed rest again, and the phase kept in
 * the instance joins one call to the next. The tests move from the kernel table through set-up to
 * conversion, where streams cut into pieces are compared with a single call.
 */
#include "engine/dsp/SampleRateConverter.h"

#include "engine/base/Trace.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// The prototype's zero spacing: peak x spacing is about the sum.
constexpr double kZeroSpacing = 522.354;

std::unique_ptr<srcconvinst> Up(int in, int out, int channels = 1) {
    auto conv = std::make_unique<srcconvinst>();
    InitSRCUni(conv.get(), in, out);
    // Set after the initialisation, which takes only the rates; the helpers below choose the mono
    // or stereo routine from this field.
    conv->channels = channels;
    return conv;
}

std::unique_ptr<srcconvinst> Down(int in, int out, int channels = 1) {
    auto conv = std::make_unique<srcconvinst>();
    InitSRCDown(conv.get(), in, out);
    conv->channels = channels;
    return conv;
}

// Up calls through exactly sized heap buffers, so a read past what
// SRCUniInputNeeded promised is an AddressSanitizer fault.
int UpCall(srcconvinst *conv, const std::vector<int32_t> &input, size_t offsetFrames,
           std::vector<int32_t> *output, int count) {
    const int ch = conv->channels;
    // Asked before the conversion, because the answer goes with the instance's present state and
    // the call moves that on. It includes frames that are read ahead but not consumed.
    const int needed = SRCUniInputNeeded(conv, count);
    if (offsetFrames + needed > input.size() / ch) {
        ADD_FAILURE() << "test input too short: " << offsetFrames + needed << " frames needed";
        // Zero consumed frames is a usable answer: the loops that call this helper count outputs,
        // so they still end after the failure is recorded.
        return 0;
    }
    std::vector<int32_t> in(input.begin() + offsetFrames * ch,
                            input.begin() + (offsetFrames + needed) * ch);
    std::vector<int32_t> out(static_cast<size_t>(count) * ch);
    const int consumed = ch == 2 ? DoSRCUnis(in.data(), out.data(), count, conv)
                                 : DoSRCUni(in.data(), out.data(), count, conv);
    output->insert(output->end(), out.begin(), out.end());
    // Callers advance their offset by this value and not by the frames needed, otherwise the
    // look-ahead frames would be lost to the next call.
    return consumed;
}

// A down call through exactly sized heap buffers; returns frames consumed.
int DownCall(srcconvinst *conv, const int32_t *input, int incount, std::vector<int32_t> *output) {
    const int ch = conv->channels;
    std::vector<int32_t> in(input, input + static_cast<size_t>(incount) * ch);
    // Must be asked before converting, for the buffer has to exist first and the check below
    // compares the promise with what was written.
    const int most = SRCDownMaxOutput(conv, incount);
    std::vector<int32_t> out(static_cast<size_t>(std::max(most, 0)) * ch);
    // -1 can never equal a valid promise, so a converter that left the count unset would fail the
    // check.
    int written = -1;
    const int consumed = ch == 2 ? DoSRCDownrs(in.data(), out.data(), incount, &written, conv)
                                 : DoSRCDownr(in.data(), out.data(), incount, &written, conv);
    EXPECT_EQ(written, most) << "the output size promised is exact";
    out.resize(static_cast<size_t>(written) * ch);
    output->insert(output->end(), out.begin(), out.end());
    return consumed;
}

std::vector<int32_t> RandomSignal(std::mt19937 &rng, size_t samples) {
    // Half of full scale, from -2^30 to 2^30 - 1.
    std::uniform_int_distribution<int32_t> dist(-0x40000000, 0x3FFFFFFF);
    std::vector<int32_t> v(samples);
    for (auto &s : v) {
        s = dist(rng);
    }
    return v;
}

unsigned Seed() {
    const unsigned seed = std::random_device{}();
    // Printed so that a failing run can be repeated by putting this number in place of the random
    // one.
    std::printf("seed %u\n", seed);
    return seed;
}

// ---- the prototype kernel ----

TEST(SrcKernel, IsSymmetricWithItsPeakSumAndZeroEnds) {
    int64_t sum = 0;
    for (int i = 0; i < kSrcKernelEntries; ++i) {
        sum += src_table_ori[i];
        EXPECT_EQ(src_table_ori[i], src_table_ori[kSrcKernelEntries - 1 - i]) << "entry " << i;
    }
    // The sum agrees with the peak times the zero spacing: 27658 x 522.354 is about 14,447,267.
    EXPECT_EQ(sum, 14447736);
    EXPECT_EQ(src_table_ori[0], 0);
    EXPECT_EQ(src_table_ori[kSrcKernelEntries - 1], 0);
    for (int i : {3839, 3840, 3841}) {
        EXPECT_EQ(src_table_ori[i], 27658) << "entry " << i;
    }
    const int32_t *maxAt = std::max_element(src_table_ori, src_table_ori + kSrcKernelEntries);
    EXPECT_EQ(*maxAt, 27658);
    EXPECT_LT(src_table_ori[3838], 27658);
    EXPECT_LT(src_table_ori[3842], 27658);
}

TEST(SrcKernel, CrossesZeroAboutEvery522Entries) {
    // The first crossings, right of the centre and mirrored to the left.
    EXPECT_GT(src_table_ori[4362], 0);
    EXPECT_LT(src_table_ori[4363], 0);
    EXPECT_GT(src_table_ori[3318], 0);
    EXPECT_LT(src_table_ori[3317], 0);

    // Every sign change right of the centre, skipping entries rounded to 0.
    std::vector<double> crossings;
    // Index of the last entry that was not 0. Comparing with it, rather than with the direct
    // neighbour, keeps a run of zeros from hiding a crossing or counting it twice.
    int lastIndex = kSrcKernelCentre;
    for (int i = kSrcKernelCentre + 1; i < kSrcKernelEntries; ++i) {
        if (src_table_ori[i] == 0) {
            continue;
        }
        if ((src_table_ori[i] > 0) != (src_table_ori[lastIndex] > 0)) {
            // Halfway between the two entries of opposite sign, as a distance from the centre.
            crossings.push_back((i + lastIndex) / 2.0 - kSrcKernelCentre);
        }
        lastIndex = i;
    }
    // The tails decay to single units after about six lobes.
    ASSERT_GE(crossings.size(), 6u);
    for (size_t k = 0; k < crossings.size(); ++k) {
        EXPECT_NEAR(crossings[k], (k + 1) * kZeroSpacing, 3.0) << "crossing " << k + 1;
    }
}

TEST(SrcKernel, StopBandIsAtLeast70dBDownBeyondOneAndAHalfTimesTheCutoff) {
    // Cutoff in cycles per entry: half the inverse zero spacing. The kernel is
    // symmetric, so its response is real: h[c] + 2 sum h[c + m] cos(2 pi f m).
    const double cutoff = 0.5 / kZeroSpacing;
    // The sum of the kernel is its response at frequency 0, so the levels below are relative to
    // the gain at DC.
    const double dc = 14447736.0;
    const double step = 1.0 / (4.0 * kSrcKernelEntries); // four points per side lobe
    double worst = -1000;
    double worstAt = 0;
    for (double f = 1.5 * cutoff; f <= 0.5; f += step) {
        // Cosines come from the recurrence cos((m + 1)x) = 2 cos(x) cos(mx) - cos((m - 1)x), which
        // saves a call to cos for each of the 3840 terms at every frequency.
        const double twoCos = 2.0 * std::cos(2.0 * M_PI * f);
        double previous = 1.0; // cos(0)
        double current = twoCos / 2.0;
        double response = src_table_ori[kSrcKernelCentre];
        for (int m = 1; m <= kSrcKernelCentre; ++m) {
            response += 2.0 * src_table_ori[kSrcKernelCentre + m] * current;
            const double next = twoCos * current - previous;
            previous = current;
            current = next;
        }
        // The tiny addend keeps the logarithm finite where the response is exactly 0.
        const double db = 20.0 * std::log10(std::fabs(response) / dc + 1e-300);
        if (db > worst) {
            worst = db;
            worstAt = f;
        }
    }
    std::printf("worst stop-band response %.1f dB\n", worst);
    EXPECT_LE(worst, -70.0) << "at " << worstAt / cutoff << " x the cutoff";
}

// ---- set-up ----

TEST(SrcSetUp, ScalesTheUpKernelUpTo32kHzAndTracesIt) {
    testsupport::TempDir dir;
    // Name and level are global, so the file is chosen before tracing starts. Both are put back
    // before the file is read, or later tests would trace into this directory.
    SetTraceFileName(dir.File("libtrace.txt").c_str());
    TraceLevel = 1;
    auto scaled = Up(48000, 16000);
    auto copied = Up(44100, 48000);
    auto down = Down(16000, 16000);
    TraceLevel = 0;
    SetTraceFileName("libtrace.txt");

    const std::string trace = testsupport::ReadFile(dir.File("libtrace.txt"));
    EXPECT_NE(trace.find(" changing SRC\n"), std::string::npos) << trace;
    EXPECT_NE(trace.find(" copying original SRC\n"), std::string::npos) << trace;
    for (int i = 0; i < kSrcKernelEntries; ++i) {
        const int64_t p = src_table_ori[i];
        // The division truncates before the factor 4096 is applied, and that order shows in the
        // result. For the peak, 16000 x 27658 / 44100 gives 10034, which becomes 41,099,264.
        ASSERT_EQ(scaled->kernel[i], (16000 * p / 44100) * 4096) << i;
        ASSERT_EQ(copied->kernel[i], p * 4096) << i;
        // The down set-up copies the kernel unscaled even at 16000 Hz output, where the up set-up
        // scales it.
        ASSERT_EQ(down->kernel[i], p * 4096) << i;
    }
    EXPECT_EQ(scaled->phase, 0);
    EXPECT_EQ(scaled->inrate, 48000);
    EXPECT_EQ(scaled->outrate, 16000);
}

TEST(SrcSetUp, ClampsRatesItCannotStepThrough) {
    // A rate below 100 Hz would give a step of 0: the loops would never end.
    struct Case {
        int in, out, wantIn, wantOut;
    } cases[] = {
        {50, 48000, 8000, 48000},
        {48000, 0, 48000, 8000},
        {-44100, 1000000, 8000, 384000},
        {8000, 384000, 8000, 384000},
    };
    for (const auto &c : cases) {
        auto up = Up(c.in, c.out);
        auto down = Down(c.in, c.out);
        for (srcconvinst *conv : {up.get(), down.get()}) {
            EXPECT_EQ(conv->inrate, c.wantIn) << c.in << " -> " << c.out;
            EXPECT_EQ(conv->outrate, c.wantOut) << c.in << " -> " << c.out;
        }
        // Long enough for the steepest case: 500 outputs from 48000 to 8000 Hz consume 3000
        // frames, plus the look-ahead.
        std::vector<int32_t> input(4000, 1000), out;
        EXPECT_GT(UpCall(up.get(), input, 0, &out, 500), 0);
        EXPECT_GT(DownCall(down.get(), input.data(), 2000, &out), 0);
    }
}

// ---- conversion ----

TEST(SrcConvert, From48kTo44k1441OutputsConsume480Inputs) {
    for (int channels : {1, 2}) {
        auto conv = Up(48000, 44100, channels);
        std::vector<int32_t> input(600 * channels, 12345), out;
        // In steps of 100 Hz each output adds 480 to the phase and each input consumed takes off
        // 441. After 441 outputs both come to 211,680, so the phase is back at 0.
        EXPECT_EQ(UpCall(conv.get(), input, 0, &out, 441), 480) << channels;
        EXPECT_EQ(conv->phase, 0) << channels;
    }
}

TEST(SrcConvert, From48kTo16kConsumesThreePerOutputAtUnityGain) {
    auto conv = Up(48000, 16000);
    std::vector<int32_t> input(400, 0x20000000), out;
    for (int i = 0; i < 100; ++i) {
        // The phase adds 480 and loses 160 three times, so it is 0 before every call and each
        // output takes exactly three inputs.
        EXPECT_EQ(UpCall(conv.get(), input, 3 * i, &out, 1), 3) << "output " << i;
    }
    for (int32_t v : out) {
        EXPECT_NEAR(v / double(0x20000000), 1.0, 0.002);
    }
}

TEST(SrcConvert, DcGainFollowsTheOutputRateAboveThe32kHzScaling) {
    // Unscaled kernel: the gain at DC is 14447736 / (out / 100) / 32768.
    struct Case {
        int in, out;
        bool down;
        double gain;
    } cases[] = {
        {44100, 48000, false, 0.9186}, {44100, 48000, true, 0.9186},
        {16000, 48000, true, 0.9186},  {48000, 44100, false, 0.9998},
        {22050, 48000, true, 0.9186},  {48000, 22050, false, 1.0}, // scaled
        {48000, 8000, false, 1.0},                                 // scaled
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.in << " -> " << c.out << (c.down ? " down" : " up"));
        auto conv = c.down ? Down(c.in, c.out) : Up(c.in, c.out);
        const int32_t level = 0x10000000;
        std::vector<int32_t> input(20000, level), out;
        if (c.down) {
            DownCall(conv.get(), input.data(), 20000, &out);
        } else {
            UpCall(conv.get(), input, 0, &out, 1000);
        }
        ASSERT_FALSE(out.empty());
        for (int32_t v : out) {
            ASSERT_NEAR(v / double(level), c.gain, 0.003);
        }
    }
}

TEST(SrcConvert, SumsAreLimitedBeforeTheShiftInsteadOfWrapping) {
    // 8000 Hz output with the unscaled kernel has a gain of 5.5 at DC.
    for (int32_t level : {INT32_MAX, INT32_MIN, 0x20000000}) {
        auto conv = Down(8000, 8000);
        std::vector<int32_t> input(400, level), out;
        DownCall(conv.get(), input.data(), 400, &out);
        ASSERT_FALSE(out.empty());
        for (int32_t v : out) {
            // The limit is 0x3FFFFFF before the multiplication by 32, hence 0x7FFFFFE0. It is
            // symmetric, so the negative side stops short of INT32_MIN.
            ASSERT_EQ(v, level > 0 ? 0x7FFFFFE0 : -0x7FFFFFE0) << level;
        }
    }
}

TEST(SrcConvert, DownCallNeedsMoreThan30InputsAhead) {
    for (int channels : {1, 2}) {
        auto conv = Down(48000, 44100, channels);
        std::vector<int32_t> input(40 * channels, 777), out;
        EXPECT_EQ(DownCall(conv.get(), input.data(), 30, &out), 0);
        EXPECT_TRUE(out.empty());
        // A call that produces nothing must leave the phase alone, so that the same input can be
        // given again with more behind it.
        EXPECT_EQ(conv->phase, 0);
        // 31 inputs: one output, which consumes one input.
        EXPECT_EQ(DownCall(conv.get(), input.data(), 31, &out), 1);
        EXPECT_EQ(out.size(), static_cast<size_t>(channels));
    }
}

TEST(SrcConvert, LowOutputRatesKeepEnoughInputAheadForTheirTaps) {
    // At 8000 Hz output one output reads up to 96 input frames; a down call
    // stops before its taps would pass the end of what it was given.
    auto conv = Down(16000, 8000);
    // The taps are 80 entries apart, so up to 7680 / 80 = 96 of them fit: the current frame and 95
    // ahead.
    EXPECT_EQ(conv->lookahead, 95);
    std::vector<int32_t> input(96, 5), out;
    EXPECT_EQ(DownCall(conv.get(), input.data(), 95, &out), 0);
    EXPECT_TRUE(out.empty());
    EXPECT_GT(DownCall(conv.get(), input.data(), 96, &out), 0);
}

TEST(SrcConvert, TwoChannelsConvertLikeEachChannelAlone) {
    std::mt19937 rng(Seed());
    const std::vector<int32_t> left = RandomSignal(rng, 6000), right = RandomSignal(rng, 6000);
    std::vector<int32_t> both;
    for (size_t i = 0; i < left.size(); ++i) {
        both.push_back(left[i]);
        both.push_back(right[i]);
    }
    for (bool down : {false, true}) {
        // Each instance carries its own phase, so the stereo run and the two mono runs need
        // separate ones to start alike.
        auto make = [&](int ch) { return down ? Down(44100, 48000, ch) : Up(22050, 44100, ch); };
        auto stereo = make(2), monoL = make(1), monoR = make(1);
        std::vector<int32_t> outS, outL, outR;
        if (down) {
            DownCall(stereo.get(), both.data(), 6000, &outS);
            DownCall(monoL.get(), left.data(), 6000, &outL);
            DownCall(monoR.get(), right.data(), 6000, &outR);
        } else {
            UpCall(stereo.get(), both, 0, &outS, 5000);
            UpCall(monoL.get(), left, 0, &outL, 5000);
            UpCall(monoR.get(), right, 0, &outR, 5000);
        }
        // Checked before the loop, which indexes the stereo output by the mono length.
        ASSERT_EQ(outS.size(), 2 * outL.size());
        ASSERT_FALSE(outL.empty());
        for (size_t i = 0; i < outL.size(); ++i) {
            ASSERT_EQ(outS[2 * i], outL[i]) << i << (down ? " down" : " up");
            ASSERT_EQ(outS[2 * i + 1], outR[i]) << i << (down ? " down" : " up");
        }
    }
}

// The arithmetic of the stepped phase (rates in units of 100 Hz), written out
// plainly; for multiples of 100 Hz the converter must match it bit for bit.
std::vector<int32_t> SteppedReference(const std::vector<int32_t> &kernel, int in, int out,
                                      const std::vector<int32_t> &input, int count) {
    // The kernel advances by stepOut entries per input frame, and the phase is the output's place
    // between two inputs in the same units.
    const int stepIn = in / 100;
    const int stepOut = out / 100;
    int phase = 0;
    size_t pos = 0;
    std::vector<int32_t> result;
    for (int n = 0; n < count; ++n) {
        int64_t sum = 0;
        if (stepOut - phase <= 7679) {
            for (int k = 0; stepOut - phase + k * stepOut < 7680; ++k) {
                // Each product is shifted before it is added. Shifting the finished sum instead
                // would round once, not per tap, and the low bits would differ. From 48000 to
                // 44100 Hz the first output reads entries 441, 882 and so on.
                sum += (int64_t(kernel[stepOut - phase + k * stepOut]) * input[pos + k]) >> 32;
            }
        }
        phase += stepIn;
        // May run several times when the input rate is higher, or not at all when it is lower.
        // From 48000 to 44100 Hz the phase goes from 0 to 480 and back to 39, one input is
        // consumed, and the next output starts at entry 441 - 39 = 402.
        while (phase >= stepOut) {
            phase -= stepOut;
            ++pos;
        }
        // The limit comes before the factor 32, so the product stays within int32_t.
        result.push_back(int32_t(std::clamp<int64_t>(sum, -0x3FFFFFF, 0x3FFFFFF) * 32));
    }
    return result;
}

TEST(SrcConvert, MatchesTheSteppedPhaseForMultiplesOf100Hz) {
    std::mt19937 rng(Seed());
    const std::vector<int32_t> input = RandomSignal(rng, 20000);
    const int pairs[][2] = {{48000, 44100}, {44100, 48000}, {48000, 16000},
                            {8000, 48000},  {32000, 9600},  {96000, 44100}};
    for (const auto &p : pairs) {
        auto conv = Up(p[0], p[1]);
        // The reference uses the converter's own kernel, scaled or not, so this test covers the
        // stepping and the arithmetic but not the scaling.
        std::vector<int32_t> kernel(conv->kernel, conv->kernel + kSrcKernelEntries);
        std::vector<int32_t> out;
        UpCall(conv.get(), input, 0, &out, 1000);
        EXPECT_EQ(out, SteppedReference(kernel, p[0], p[1], input, 1000)) << p[0] << " -> " << p[1];
    }
}

TEST(SrcConvert, AStreamCutIntoRandomCallsEqualsOneCall) {
    const unsigned seed = Seed();
    std::mt19937 rng(seed);
    const int pairs[][2] = {{48000, 44100}, {44100, 48000}, {22050, 48000},
                            {48000, 8000},  {11025, 44100}, {48000, 22050}};
    for (const auto &p : pairs) {
        for (int channels : {1, 2}) {
            SCOPED_TRACE(testing::Message() << p[0] << " -> " << p[1] << ", " << channels
                                            << " channels, seed " << seed);
            constexpr int kFrames = 12000;
            const std::vector<int32_t> input = RandomSignal(rng, kFrames * channels);

            // Up: the same outputs asked for in one call or in pieces.
            auto whole = Up(p[0], p[1], channels);
            std::vector<int32_t> oneCall, pieces;
            // As many outputs as the input carries, less the look-ahead.
            const int total = static_cast<int>(int64_t(kFrames - 100) * p[1] / p[0]);
            const int consumedOnce = UpCall(whole.get(), input, 0, &oneCall, total);
            auto cut = Up(p[0], p[1], channels);
            size_t offset = 0;
            std::uniform_int_distribution<int> size(1, 700);
            for (int done = 0; done < total;) {
                const int n = std::min(size(rng), total - done);
                // The next piece starts at the first frame not consumed; frames that were only
                // read ahead are read again.
                offset += UpCall(cut.get(), input, offset, &pieces, n);
                done += n;
            }
            EXPECT_EQ(offset, static_cast<size_t>(consumedOnce));
            EXPECT_EQ(pieces, oneCall);

            // Down: all the input in one call, or in pieces with the
            // unconsumed rest presented again.
            auto downWhole = Down(p[0], p[1], channels);
            std::vector<int32_t> downOnce, downPieces;
            DownCall(downWhole.get(), input.data(), kFrames, &downOnce);
            auto downCut = Down(p[0], p[1], channels);
            size_t start = 0;
            size_t end = 0;
            while (end < kFrames) {
                // A piece can be as short as one frame. If the frames on hand do not exceed the
                // look-ahead, the call consumes nothing and the window from start to end simply
                // grows.
                end = std::min<size_t>(kFrames, end + size(rng));
                start += DownCall(downCut.get(), input.data() + start * channels,
                                  static_cast<int>(end - start), &downPieces);
            }
            // Both runs end with the same frames on hand, so the last output must fall in the same
            // place.
            EXPECT_EQ(downPieces, downOnce);
        }
    }
}

TEST(SrcConvert, RatesOffThe100HzGridKeepTheirSpeed) {
    // 60 s of 22050 Hz in blocks of 1024 frames, down to 48000 Hz: 2,880,000
    // outputs less the last 30 frames kept for look-ahead, not the 2,886,545
    // of a step truncated to 220.
    constexpr int kInFrames = 22050 * 60;
    constexpr int kBlock = 1024;
    auto down = Down(22050, 48000);
    std::vector<int32_t> pending;
    // The extra 64 frames cover what is carried over from the previous block, which stays below
    // 40.
    std::vector<int32_t> out(SRCDownMaxOutput(down.get(), kBlock + 64));
    std::vector<int32_t> block(kBlock, 0x1000000);
    int64_t outputs = 0;
    for (int fed = 0; fed < kInFrames; fed += kBlock) {
        // The last block is shorter: 1291 blocks of 1024 leave 1016 frames.
        const int n = std::min(kBlock, kInFrames - fed);
        pending.insert(pending.end(), block.begin(), block.begin() + n);
        int written = 0;
        const int consumed = DoSRCDownr(pending.data(), out.data(),
                                        static_cast<int>(pending.size()), &written, down.get());
        // Only consumed frames go; the rest is the look-ahead for the next call and has to stay at
        // the front.
        pending.erase(pending.begin(), pending.begin() + consumed);
        outputs += written;
    }
    // 30 input frames held back are worth about 65 outputs at this ratio, which is within the
    // tolerance.
    EXPECT_NEAR(outputs, 2880000, 100);
    EXPECT_LT(pending.size(), 40u);

    // The up direction consumes exactly 60 s for 60 s of output.
    auto up = Up(22050, 48000);
    // 4800 outputs take exactly 2205 input frames, so each call ends at phase 0 and the size asked
    // for once fits every call.
    std::vector<int32_t> input(SRCUniInputNeeded(up.get(), 4800), 0x1000000);
    std::vector<int32_t> upOut(4800);
    int64_t consumed = 0;
    for (int i = 0; i < 600; ++i) {
        consumed += DoSRCUni(input.data(), upOut.data(), 4800, up.get());
    }
    // 600 calls x 2205 frames = 1,323,000, which is 60 s at 22050 Hz. A step cut to whole units of
    // 100 Hz would consume fewer.
    EXPECT_EQ(consumed, kInFrames);
    EXPECT_EQ(up->phase, 0);
}

} // namespace
