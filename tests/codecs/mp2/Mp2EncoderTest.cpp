// Layer II encoder: frame layout, hand-over, table choice, scale factors,
// select information, bit allocation and the quantiser.
#include "codecs/mp2/Mp2Encoder.h"
#include "codecs/mp2/Mp2Allocation.h"
#include "codecs/mp2/Mp2EncoderParams.h"
#include "codecs/mp2/Mp2EncoderTables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

using namespace mp2enc;

namespace {

// Collects every hand-over of one encoder.
struct Sink {
    Mp2Encoder *encoder = nullptr;
    // Each entry is a copy of the send buffer as it stood during one hand-over, so the chunks can
    // still be compared after the encoder has reused the buffer or been destroyed.
    std::vector<std::vector<uint8_t>> chunks;
    // Static, so that it can be passed as a plain function pointer; the context argument carries
    // the Sink. It reads mpegSendNRB for the length, which makes the chunk size a checked result
    // and not an assumption.
    static void Write(void *context) {
        auto *sink = static_cast<Sink *>(context);
        sink->chunks.emplace_back(sink->encoder->mpegSendBuf,
                                  sink->encoder->mpegSendBuf + sink->encoder->mpegSendNRB);
    }
};

// The encoder keeps the address of sink as its callback context, so a Rig must stay where it is
// once Init has run. Members are destroyed in reverse order, so the encoder goes first and its
// context outlives it.
struct Rig {
    Sink sink;
    std::unique_ptr<Mp2Encoder> encoder = std::make_unique<Mp2Encoder>();
    bool Init(int rateIndex, int bitRateIndex, int stereo) {
        // Must be set before MPegInit: initialising an encoder that is already open hands over its
        // pending frame from inside that call, and Write then dereferences this pointer.
        sink.encoder = encoder.get();
        return encoder->MPegInit(Sink::Write, &sink, rateIndex, bitRateIndex, stereo);
    }
};

// Time runs on from frame to frame, so consecutive calls give one unbroken tone: at 48 kHz, frame
// 1 starts at 1152 / 48000 = 0.024 s. The channel number is added as a phase in radians, which
// makes the two channels differ. Both channels are filled even for a mono encoder. The amplitude
// must not exceed 32767, or the cast to 16 bits would not keep the value.
void FillSine(Mp2Encoder &encoder, int frame, double hz, double rateHz, double amplitude) {
    for (int ch = 0; ch < 2; ++ch) {
        for (int i = 0; i < kFrameSamples; ++i) {
            const double t = (frame * kFrameSamples + i) / rateHz;
            encoder.mpegCVinBuffers[ch][i] =
                static_cast<int16_t>(std::lround(amplitude * std::sin(2 * M_PI * hz * t + ch)));
        }
    }
}

TEST(codecs_mp2enc_Frames, HeaderBytesAndFrameLengths) {
    // The frame length is 144 x bit rate / sampling rate, rounded down: 144 x 256000 / 48000 =
    // 768, and 144 x 128000 / 44100 = 417.96 gives 417. In the third header byte the high nibble
    // is the bit-rate index plus one and the low nibble starts with the sampling-rate code: index
    // 11 at 48 kHz gives C and 4, so 0xC4. The top two bits of the fourth byte are the mode, 3 for
    // mono, hence 0xC0.
    struct Case {
        int rateIndex;
        int bitRateIndex;
        int stereo;
        int framesize;
        uint8_t header[4];
    };
    const Case cases[] = {
        {1, 11, 1, 768, {0xFF, 0xFD, 0xC4, 0x00}},  // 48 kHz stereo 256 kbit/s
        {0, 7, 0, 417, {0xFF, 0xFD, 0x80, 0xC0}},   // 44.1 kHz mono 128: padding 0, mode 3
        {4, 7, 1, 384, {0xFF, 0xF5, 0x84, 0x00}},   // 24 kHz stereo 64: version bit 0
        {2, 13, 1, 1728, {0xFF, 0xFD, 0xE8, 0x00}}, // 32 kHz stereo 384
        {3, 0, 0, 52, {0xFF, 0xF5, 0x10, 0xC0}},    // 22.05 kHz mono 8 kbit/s
        {5, 13, 0, 1440, {0xFF, 0xF5, 0xE8, 0xC0}}, // 16 kHz mono 160
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "rate index " << c.rateIndex << " bit-rate index "
                                        << c.bitRateIndex << " stereo " << c.stereo);
        Rig rig;
        ASSERT_TRUE(rig.Init(c.rateIndex, c.bitRateIndex, c.stereo));
        EXPECT_EQ(rig.encoder->framesize, c.framesize);
        for (int frame = 0; frame < 4; ++frame) {
            FillSine(*rig.encoder, frame, 1000, rig.encoder->SampleRateHz(), 12000);
            rig.encoder->MPegConvert();
        }
        // Four conversions hand over three frames; the exit delivers the fourth, so it has to come
        // before the chunks are counted.
        rig.encoder->MPegExit();
        ASSERT_EQ(rig.sink.chunks.size(), 4u);
        for (const auto &chunk : rig.sink.chunks) {
            ASSERT_EQ(static_cast<int>(chunk.size()), c.framesize);
            EXPECT_EQ(std::vector<uint8_t>(chunk.begin(), chunk.begin() + 4),
                      std::vector<uint8_t>(c.header, c.header + 4));
        }
    }
}

TEST(codecs_mp2enc_Frames, OneFrameLagAndFlush) {
    Rig rig;
    ASSERT_TRUE(rig.Init(1, 7, 1));
    // The returned value is a running total of bits since Init that already includes the pending
    // frame: 3072 after the first call, 6144 after the second, although one chunk fewer has been
    // handed over each time.
    const int64_t bits = rig.encoder->MPegConvert();
    EXPECT_EQ(bits, 384 * 8);
    EXPECT_TRUE(rig.sink.chunks.empty()) << "the first frame waits for the next one";
    EXPECT_EQ(rig.encoder->MPegConvert(), 2 * 384 * 8);
    ASSERT_EQ(rig.sink.chunks.size(), 1u);
    EXPECT_EQ(rig.sink.chunks[0].size(), 384u);
    rig.encoder->MPegConvert();
    EXPECT_EQ(rig.sink.chunks.size(), 2u);
    // Exit hands over the pending frame, then is a no-op.
    rig.encoder->MPegExit();
    ASSERT_EQ(rig.sink.chunks.size(), 3u);
    EXPECT_EQ(rig.sink.chunks[2].size(), 384u);
    EXPECT_EQ(rig.sink.chunks[2][0], 0xFF);
    rig.encoder->MPegExit();
    EXPECT_EQ(rig.sink.chunks.size(), 3u);
    EXPECT_FALSE(rig.encoder->bMPisinit);
    EXPECT_EQ(rig.encoder->MPegConvert(), 0) << "closed encoder encodes nothing";

    // Destroying an open encoder drops its pending frame without a call.
    ASSERT_TRUE(rig.Init(1, 7, 1));
    // The encoder was reopened after its exit, so the same object can carry several streams one
    // after another. The chunk count of 3 comes from the first stream and must not grow here.
    rig.encoder->MPegConvert();
    rig.encoder.reset();
    EXPECT_EQ(rig.sink.chunks.size(), 3u);
}

TEST(codecs_mp2enc_Frames, SilenceGivesFullFramesAtEveryRate) {
    for (int rate = 0; rate < 6; ++rate) {
        for (int stereo = 0; stereo < 2; ++stereo) {
            // Lowest, a middle and highest bit-rate index. Index 0 in stereo is the tightest case,
            // since two channels share the smallest frame. The input buffers are not written in
            // this test, so the encoder works on what they hold after Init.
            for (int bitRate : {0, 6, 13}) {
                SCOPED_TRACE(testing::Message() << rate << "/" << bitRate << "/" << stereo);
                Rig rig;
                ASSERT_TRUE(rig.Init(rate, bitRate, stereo));
                for (int frame = 0; frame < 3; ++frame) {
                    rig.encoder->MPegConvert();
                }
                rig.encoder->MPegExit();
                ASSERT_EQ(rig.sink.chunks.size(), 3u);
                for (const auto &chunk : rig.sink.chunks) {
                    EXPECT_EQ(static_cast<int>(chunk.size()), rig.encoder->framesize);
                }
            }
        }
    }
}

TEST(codecs_mp2enc_Frames, InitRejectsIndexesOutsideTheTables) {
    Rig rig;
    // Valid sampling-rate indexes are 0 to 5 and valid bit-rate indexes 0 to 13; each call steps
    // just outside one end. The final Init shows that a refused call leaves the object usable.
    EXPECT_FALSE(rig.Init(6, 0, 0));
    EXPECT_FALSE(rig.Init(-1, 0, 0));
    EXPECT_FALSE(rig.Init(0, 14, 0));
    EXPECT_FALSE(rig.Init(0, -1, 0));
    EXPECT_FALSE(rig.encoder->bMPisinit);
    EXPECT_TRUE(rig.Init(0, 13, 0));
}

TEST(codecs_mp2enc_Frames, InitOnOpenEncoderFlushesFirst) {
    Rig rig;
    ASSERT_TRUE(rig.Init(1, 7, 1));
    rig.encoder->MPegConvert();
    ASSERT_TRUE(rig.Init(0, 7, 0));
    ASSERT_EQ(rig.sink.chunks.size(), 1u) << "the pending frame of the first stream";
    // The length identifies the stream: 384 bytes belongs to 64 kbit/s per channel at 48 kHz,
    // whereas a frame of the new 44.1 kHz mono stream would have 417. The old frame must therefore
    // go out before the new settings replace framesize.
    EXPECT_EQ(rig.sink.chunks[0].size(), 384u);
}

// Any state shared between Mp2Encoder objects, such as a static filter history or bit buffer,
// would make the interleaved streams differ from the ones encoded alone. The two encoders use
// different rates, modes and tones so that a mix-up shows in the bytes.
TEST(codecs_mp2enc_Instances, TwoEncodersFedAlternatelyMatchEachAlone) {
    auto run = [](Rig &rig, int frame, double hz) {
        FillSine(*rig.encoder, frame, hz, rig.encoder->SampleRateHz(), 9000);
        rig.encoder->MPegConvert();
    };
    Rig liveAlone, renderAlone, live, render;
    ASSERT_TRUE(liveAlone.Init(1, 11, 1));
    ASSERT_TRUE(renderAlone.Init(0, 7, 0));
    ASSERT_TRUE(live.Init(1, 11, 1));
    ASSERT_TRUE(render.Init(0, 7, 0));
    for (int frame = 0; frame < 6; ++frame) {
        run(liveAlone, frame, 440);
    }
    for (int frame = 0; frame < 6; ++frame) {
        run(renderAlone, frame, 3000);
    }
    for (int frame = 0; frame < 6; ++frame) {
        run(live, frame, 440);
        run(render, frame, 3000);
    }
    // No encoder has been closed, so six conversions give five chunks on each side and the sixth
    // frame stays pending. The comparison is byte for byte.
    EXPECT_EQ(live.sink.chunks, liveAlone.sink.chunks);
    EXPECT_EQ(render.sink.chunks, renderAlone.sink.chunks);
}

TEST(codecs_mp2enc_Tables, AllocationTableChoice) {
    struct Case {
        int rateIndex;
        int bitRateIndex;
        int stereo;
        int table;
        int sblimit;
    };
    // The choice depends on the bit rate per channel, so stereo counts half: 112 kbit/s in stereo
    // is 56 per channel and takes table A, as 80 kbit/s mono does. Up to 48 per channel the short
    // tables apply, D at 32 kHz and C otherwise. Above 80 the choice is B, except at 48 kHz, which
    // stays with A. The low sampling rates have a table of their own.
    const Case cases[] = {
        {1, 11, 1, kTableA, 27},  // 48 kHz stereo 256: 128 per channel
        {0, 11, 1, kTableB, 30},  // 44.1 kHz stereo 256
        {1, 1, 0, kTableC, 8},    // 48 kHz mono 48
        {2, 1, 0, kTableD, 12},   // 32 kHz mono 48
        {4, 7, 1, kTableLsf, 30}, // 24 kHz
        {0, 4, 0, kTableA, 27},   // 44.1 kHz mono 80
        {0, 6, 1, kTableA, 27},   // 44.1 kHz stereo 112: 56 per channel
        {2, 6, 1, kTableA, 27},   // 32 kHz stereo 112
        {2, 5, 0, kTableB, 30},   // 32 kHz mono 96
        {0, 0, 0, kTableC, 8},    // 44.1 kHz mono 32
        {2, 0, 0, kTableD, 12},   // 32 kHz mono 32
        {1, 13, 1, kTableA, 27},  // 48 kHz stereo 384
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.rateIndex << "/" << c.bitRateIndex << "/" << c.stereo);
        Mp2Encoder encoder;
        // A null callback is enough because the encoder never converts a frame here, so nothing is
        // pending to hand over.
        ASSERT_TRUE(encoder.MPegInit(nullptr, nullptr, c.rateIndex, c.bitRateIndex, c.stereo));
        EXPECT_EQ(encoder.AllocationTableId(), c.table);
        EXPECT_EQ(encoder.SubbandLimit(), c.sblimit);
    }
}

TEST(codecs_mp2enc_Tables, AllocationTablesHaveTheStandardsShape) {
    // Indexed by table id, in the order A, B, C, D, low sampling rates.
    const int limits[5] = {27, 30, 8, 12, 30};
    for (int id = 0; id < 5; ++id) {
        const AllocTable &table = AllocationTable(id);
        EXPECT_EQ(table.sblimit, limits[id]);
        for (int sb = 0; sb < table.sblimit; ++sb) {
            ASSERT_GE(table.nbal[sb], 2);
            EXPECT_EQ(table.classOf[sb][0], 0);
            // nbal is the width of the allocation field, so a 4-bit field has values 0 to 15.
            // Value 0 maps to class 0, meaning no samples are sent, and strictly rising classes
            // ensure that a larger allocation value never selects the same or an earlier quantiser
            // class.
            for (int v = 1; v < (1 << table.nbal[sb]); ++v) {
                EXPECT_GT(table.classOf[sb][v], table.classOf[sb][v - 1])
                    << "table " << id << " subband " << sb;
            }
        }
    }
}

TEST(codecs_mp2enc_Tables, SenderIndexMapping) {
    struct Case {
        int bitRate;
        int rateHz;
        int index;
    };
    // A request between two rates goes up to the next one: 40000 at 48 kHz gives 48 kbit/s, index
    // 1, and 100000 at 22.05 kHz gives 112 kbit/s, index 10. Requests outside the range are
    // clamped to index 0 or 13. The same index means different rates in the two families: 7 is 128
    // kbit/s at 44.1 kHz but 64 kbit/s at 24 kHz.
    const Case cases[] = {
        {256000, 48000, 11}, {128000, 44100, 7},  {40000, 48000, 1},   {24000, 32000, 0},
        {384000, 48000, 13}, {500000, 48000, 13}, {64000, 24000, 7},   {256000, 24000, 13},
        {24000, 16000, 2},   {8000, 22050, 0},    {100000, 22050, 10},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(BitRateIndexFor(c.bitRate, c.rateHz), c.index)
            << c.bitRate << " bit/s at " << c.rateHz << " Hz";
    }
    EXPECT_EQ(SamplingRateIndexFor(44100), 0);
    EXPECT_EQ(SamplingRateIndexFor(48000), 1);
    EXPECT_EQ(SamplingRateIndexFor(96000), 1);
    EXPECT_EQ(SamplingRateIndexFor(32000), 2);
    EXPECT_EQ(SamplingRateIndexFor(22050), 3);
    EXPECT_EQ(SamplingRateIndexFor(24000), 4);
    // An unsupported rate still gets an index: 96000 falls to 48 kHz and 8000 to 24 kHz, not to
    // the nearer 16 kHz.
    EXPECT_EQ(SamplingRateIndexFor(8000), 4);
    EXPECT_EQ(SamplingRateIndexFor(16000), 5);
}

TEST(codecs_mp2enc_Filterbank, WindowSumsFitIn32Bits) {
    const int16_t *c = EnWindowI();
    int64_t worst = 0;
    for (int i = 0; i < 64; ++i) {
        int64_t sum = 0;
        // Each of the 64 sums takes eight coefficients spaced 64 apart. With a full-scale sample
        // of magnitude 32768 on each, the absolute coefficients may add up to at most 65535, since
        // 65536 x 32768 is already 2^31. The check itself is done in 64 bits so it cannot
        // overflow.
        for (int j = 0; j < 8; ++j) {
            sum += std::abs(c[i + 64 * j]) * int64_t{32768};
        }
        worst = std::max(worst, sum);
    }
    EXPECT_LT(worst, int64_t{1} << 31);
    EXPECT_EQ(c[0], 0);
    EXPECT_EQ(c[256], 18759) << "C[256] = 0.035780907 x 2^19";
}

TEST(codecs_mp2enc_ScaleFactors, IndexIsTheSmallestCoveringFactor) {
    struct Case {
        int32_t peak;
        int index;
    };
    // Three index steps halve the factor: index 0 is 16777216 and index 3 is 8388608. A peak equal
    // to a factor is covered by it, while one more needs the next larger factor, so 8388609 moves
    // to index 2. Small peaks stop at 63, and peaks above the largest factor stay at 0. INT32_MIN
    // + 1 is the lowest value whose magnitude still fits in 32 bits.
    const Case cases[] = {
        {8388608, 3},  {8388609, 2},  {0, 63},       {8, 63},        {9, 62},
        {-8388608, 3}, {16777216, 0}, {16777217, 0}, {INT32_MAX, 0}, {INT32_MIN + 1, 0},
    };
    for (const Case &c : cases) {
        int32_t samples[12] = {};
        // The peak stands alone among zeros in the middle of the block, so looking at just the
        // first or last sample would fail.
        samples[5] = c.peak;
        EXPECT_EQ(ScaleFactorIndex(samples, 1, 12), c.index) << c.peak;
    }
}

TEST(codecs_mp2enc_ScaleFactors, SelectPatterns) {
    struct Case {
        int i1, i2, i3;
        int select;
        int used[3];
        int sent;
    };
    // i1 to i3 are the indexes of the three parts of a frame. Close values are merged to the
    // smallest index, which is the largest factor: 10, 12, 14 becomes 10 three times and one
    // factor is sent. For 10, 5, 7 the last two parts share 5, so two are sent. Steps of 4, as in
    // 10, 14, 18, are kept apart and cost three.
    const Case cases[] = {
        {10, 10, 10, 2, {10, 10, 10}, 1}, {10, 12, 14, 2, {10, 10, 10}, 1},
        {10, 14, 18, 0, {10, 14, 18}, 3}, {10, 11, 10, 2, {10, 10, 10}, 1},
        {14, 10, 10, 3, {14, 10, 10}, 2}, {10, 10, 15, 2, {10, 10, 10}, 1},
        {13, 12, 11, 2, {11, 11, 11}, 1}, {12, 11, 13, 2, {11, 11, 11}, 1},
        {20, 12, 15, 0, {20, 12, 15}, 3}, {20, 22, 20, 2, {20, 20, 20}, 1},
        {20, 22, 21, 2, {20, 20, 20}, 1}, {10, 5, 7, 3, {10, 5, 5}, 2},
    };
    for (const Case &c : cases) {
        const SelectChoice choice = ChooseSelect(c.i1, c.i2, c.i3);
        SCOPED_TRACE(testing::Message() << c.i1 << "," << c.i2 << "," << c.i3);
        EXPECT_EQ(choice.select, c.select);
        EXPECT_EQ(std::vector<int>(choice.used, choice.used + 3),
                  std::vector<int>(c.used, c.used + 3));
        EXPECT_EQ(scaleFactorsPerSelect[choice.select], c.sent);
        // No part is quantised with a smaller scale factor than its own.
        EXPECT_LE(choice.used[0], c.i1);
        EXPECT_LE(choice.used[1], c.i2);
        EXPECT_LE(choice.used[2], c.i3);
    }
}

TEST(codecs_mp2enc_Allocation, TiesGoToChannelZeroThenTheLowerSubband) {
    const AllocTable &table = AllocationTable(kTableC);
    int32_t smr[kMaxChannels][kSubbands] = {};
    int select[kMaxChannels][kSubbands] = {};
    for (int ch = 0; ch < 2; ++ch) {
        for (int sb = 0; sb < kSubbands; ++sb) {
            // Equal need everywhere leaves the order of preference to the tie rule alone.
            smr[ch][sb] = 1000;
        }
    }
    // Room for the header, the allocation fields and exactly one first step
    // (12 grouped 5-bit words, 2 select bits, 3 scale factors of 6 bits).
    const int fields = (4 * 2 + 3 * 6) * 2;
    // The budget is 32 header bits, 52 bits of allocation fields (26 per channel), and 60 + 2 + 18
    // for one step: 164 in total. Select 0 is what makes the scale factors cost 18 bits. A return
    // value of 0 means that no bits are left over, so a second step cannot fit.
    AllocationInput in{&table, 2, 32 + fields + 60 + 2 + 18, smr, select};
    int alloc[kMaxChannels][kSubbands];
    EXPECT_EQ(AllocateBits(in, alloc), 0);
    EXPECT_EQ(alloc[0][0], 1);
    int total = 0;
    for (int ch = 0; ch < 2; ++ch) {
        for (int sb = 0; sb < kSubbands; ++sb) {
            total += alloc[ch][sb];
        }
    }
    EXPECT_EQ(total, 1);

    // A strictly needier entry wins over the earlier ones.
    smr[1][5] = 1001;
    // The input refers to the smr array and holds no copy, so the change is seen without
    // rebuilding it. The single affordable step moves from channel 0, subband 0 to channel 1,
    // subband 5.
    AllocateBits(in, alloc);
    EXPECT_EQ(alloc[1][5], 1);
    EXPECT_EQ(alloc[0][0], 0);
}

TEST(codecs_mp2enc_Allocation, NeverSpendsMoreThanTheFrame) {
    const unsigned seed = std::random_device{}();
    // Printed so that a failing random run can be repeated with the same seed.
    std::printf("seed %u\n", seed);
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> smrDist(-30000, 12000);
    std::uniform_int_distribution<int> selectDist(0, 3);
    for (int round = 0; round < 200; ++round) {
        const int tableId = static_cast<int>(rng() % 5);
        const AllocTable &table = AllocationTable(tableId);
        const int channels = 1 + static_cast<int>(rng() % 2);
        int32_t smr[kMaxChannels][kSubbands];
        int select[kMaxChannels][kSubbands];
        for (int ch = 0; ch < 2; ++ch) {
            for (int sb = 0; sb < kSubbands; ++sb) {
                smr[ch][sb] = smrDist(rng);
                select[ch][sb] = selectDist(rng);
            }
        }
        // Whole bytes from 52, the smallest frame length in the header test, up to 1751.
        const int frameBits = 8 * (52 + static_cast<int>(rng() % 1700));
        AllocationInput in{&table, channels, frameBits, smr, select};
        int alloc[kMaxChannels][kSubbands];
        const int left = AllocateBits(in, alloc);
        // The cost is rebuilt here without help from AllocateBits: 32 header bits, then an
        // allocation field per subband and channel even where nothing is allocated. A used subband
        // adds 2 select bits, its scale factors and twelve sample groups. A grouped class packs
        // three samples into one code word: with 5 bits and select 0 it costs 2 + 18 + 60 = 80.
        int used = 32;
        for (int sb = 0; sb < table.sblimit; ++sb) {
            for (int ch = 0; ch < channels; ++ch) {
                used += table.nbal[sb];
                const int a = alloc[ch][sb];
                ASSERT_LT(a, 1 << table.nbal[sb]);
                if (a > 0) {
                    const QuantClass &q = quantClasses[table.classOf[sb][a]];
                    used += 2 + 6 * scaleFactorsPerSelect[select[ch][sb]] +
                            12 * (q.grouped ? 1 : 3) * q.bitsPerCode;
                }
            }
        }
        for (int sb = table.sblimit; sb < kSubbands; ++sb) {
            EXPECT_EQ(alloc[0][sb], 0);
        }
        EXPECT_LE(used, frameBits);
        // Exact equality, not a bound, so a wrong cost in the allocator shows even if the frame
        // does not overflow.
        EXPECT_EQ(left, frameBits - used);
    }
}

TEST(codecs_mp2enc_Quantiser, SilenceIsTheMiddleStep) {
    for (int q = 1; q < kClasses; ++q) {
        // The two finest classes have B = 0 after truncation: one step above.
        const int code = static_cast<int>(QuantiseSample(0, 20, q));
        // With an odd number of steps, integer division gives the centre code: 3 steps have codes
        // 0 to 2 and silence is 1. Class 0 is skipped because it carries no samples.
        EXPECT_NEAR(code, quantClasses[q].steps / 2, q >= 16 ? 1 : 0) << "class " << q;
    }
}

TEST(codecs_mp2enc_Quantiser, CodeWordsStayInsideTheirField) {
    // Samples at, just inside and beyond the scale factor, on both sides,
    // including magnitudes above the largest scale factor (2.0).
    for (int q = 1; q < kClasses; ++q) {
        // Codes run from 0 to steps - 1, which is less than the field could hold: 3 steps end at
        // 2, although two bits could also hold 3.
        const uint32_t top = static_cast<uint32_t>(quantClasses[q].steps - 1);
        for (int sf : {0, 3, 30, 48, 62, 63}) {
            const int32_t f = scalefactori[sf];
            // The list is 64-bit so that all the values share one type; each fits in 32 bits when
            // it is cast back. INT32_MIN is included because its magnitude has no positive 32-bit
            // counterpart.
            for (int64_t s : {int64_t{f}, int64_t{f} - 1, -int64_t{f}, int64_t{f} * 3 / 4,
                              -int64_t{f} * 3 / 4, int64_t{INT32_MAX}, int64_t{INT32_MIN}}) {
                const uint32_t code = QuantiseSample(static_cast<int32_t>(s), sf, q);
                EXPECT_LE(code, top) << "class " << q << " sf " << sf << " sample " << s;
            }
        }
    }
}

TEST(codecs_mp2enc_Quantiser, SampleAtItsScaleFactorTakesTheTopStep) {
    // Rounding would give the 3-step class the code 3, outside its field.
    EXPECT_EQ(QuantiseSample(scalefactori[48], 48, 1), 2u);
    // Class 3 has seven steps, so its top code is 6. The negative end needs no such limit, since
    // the lowest step is code 0.
    EXPECT_EQ(QuantiseSample(scalefactori[48], 48, 3), 6u);
    EXPECT_EQ(QuantiseSample(-scalefactori[48], 48, 1), 0u);
}

TEST(codecs_mp2enc_Quantiser, RisesWithTheSample) {
    for (int q = 1; q < kClasses; ++q) {
        uint32_t previous = 0;
        // The step of 997 does not divide the range, so the samples fall at varying places within
        // the quantiser steps. Starting previous at 0 lets the first code pass whatever it is.
        for (int32_t s = -scalefactori[12]; s <= scalefactori[12]; s += 997) {
            const uint32_t code = QuantiseSample(s, 12, q);
            EXPECT_GE(code, previous) << "class " << q << " sample " << s;
            previous = code;
        }
    }
}

} // namespace
