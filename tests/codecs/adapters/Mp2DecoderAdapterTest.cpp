// The Layer II decoder adapter on its own: frame lengths from each header,
// the 16-bit conversion, one frame per call from the receiver's buffer, the
// next header moved to the front, and hostile lengths and contents that must
// not make it read outside the valid bytes (the buffers here are exactly as
// long as the valid bytes, so the address sanitizer sees any overrun).
#include "codecs/adapters/Mp2DecoderAdapter.h"
#include "codecs/adapters/Mp2DecLog.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Header {
    unsigned char b[4];
};

// Header bytes: MPEG-1 Layer II without CRC, 128 kbit/s, 48 kHz, stereo.
constexpr Header kMpeg1At128k = {{0xFF, 0xFD, 0x84, 0x04}};

TEST(Mp2GetMfb, LengthFromEachHeadersOwnBitRateAndPadding) {
    const struct {
        Header h;
        int keptLength;
        int length, stereoMode, crc, rateHz;
    } cases[] = {
        {{{0xFF, 0xFD, 0x84, 0x04}}, 0, 384, 3, 0, 48000},  // MPEG-1, 128k, 48 kHz
        {{{0xFF, 0xFD, 0x86, 0x04}}, 0, 385, 3, 0, 48000},  // padding
        {{{0xFF, 0xFC, 0x84, 0x44}}, 0, 384, 2, 1, 48000},  // CRC, joint stereo
        {{{0xFF, 0xFD, 0x80, 0x84}}, 0, 417, 1, 0, 44100},  // 44.1 kHz, dual channel
        {{{0xFF, 0xFD, 0x82, 0xC4}}, 0, 418, 0, 0, 44100},  // padding, single channel
        {{{0xFF, 0xFD, 0xE8, 0x04}}, 0, 1728, 3, 0, 32000}, // 384k at 32 kHz: the longest
        {{{0xFF, 0xFD, 0xEA, 0x04}}, 0, 1729, 3, 0, 32000}, // ... with padding
        {{{0xFF, 0xF5, 0x84, 0x04}}, 0, 384, 3, 0, 24000},  // MPEG-2 LSF, 64k, 24 kHz
        {{{0xFF, 0xF5, 0x88, 0xC4}}, 0, 576, 0, 0, 16000},  // LSF 64k at 16 kHz
        {{{0xFF, 0xF5, 0x14, 0xC4}}, 0, 48, 0, 0, 24000},   // LSF 8k at 24 kHz: the shortest
        // Not Layer II: the length stays as it was.
        {{{0xFE, 0xFD, 0x84, 0x04}}, 321, 321, 3, 0, 0}, // no sync
        {{{0xFF, 0xFB, 0x84, 0x04}}, 321, 321, 3, 0, 0}, // Layer III
        {{{0xFF, 0xE5, 0x84, 0x04}}, 321, 321, 3, 0, 0}, // MPEG 2.5
        {{{0xFF, 0xFD, 0x04, 0x04}}, 321, 321, 3, 0, 0}, // free format
        {{{0xFF, 0xFD, 0xF4, 0x04}}, 321, 321, 3, 0, 0}, // bit-rate index 15
        {{{0xFF, 0xFD, 0x8C, 0x04}}, 321, 321, 3, 0, 0}, // rate code 3
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << int(c.h.b[0]) << ' ' << int(c.h.b[1]) << ' '
                                        << int(c.h.b[2]) << ' ' << int(c.h.b[3]));
        Mp2DecoderAdapter dec;
        dec.mp2framenrbyte = c.keptLength;
        EXPECT_EQ(dec.GetMfb(c.h.b), c.length);
        EXPECT_EQ(dec.StereoMode, c.stereoMode);
        EXPECT_EQ(dec.CRC, c.crc);
        EXPECT_EQ(dec.samplerate, c.rateHz);
    }
}

TEST(Mp2GetMfb, AHighRateFirstHeaderDoesNotSetTheLengthOfLaterLowRateFrames) {
    Mp2DecoderAdapter dec;
    const Header first = {{0xFF, 0xFD, 0xE4, 0x04}}; // 384 kbit/s, 48 kHz: 1152 bytes
    dec.mp2bitratehz = 384000;
    dec.MPDecInit(first.b);
    EXPECT_EQ(dec.mp2framenrbyte, 1152);
    const Header later = {{0xFF, 0xF5, 0x88, 0x04}}; // LSF 64 kbit/s, 16 kHz
    EXPECT_EQ(dec.GetMfb(later.b), 576);
}

TEST(Mp2SampleConversion, RoundsClipsAndShiftsTo16Bits) {
    const struct {
        mad_fixed_t in;
        int16_t out;
    } cases[] = {
        {0, 0},
        {MAD_F_ONE, 32767},
        {-MAD_F_ONE, -32768},
        {MAD_F_MAX, 32767},
        {MAD_F_MIN, -32768},
        {MAD_F_ONE / 2, 16384},
        {4095, 0},
        {4096, 1}, // half a step rounds up
        {-4096, 0},
        {-4097, -1},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(Mp2SampleTo16(c.in), c.out) << c.in;
    }
}

// A frame of silence: the header, then all bit allocations 0.
std::vector<unsigned char> SilentFrame(const Header &h) {
    Mp2DecoderAdapter probe;
    const int length = probe.GetMfb(h.b);
    std::vector<unsigned char> frame(static_cast<size_t>(length), 0);
    std::copy(h.b, h.b + 4, frame.begin());
    return frame;
}

// Heap bytes exactly as long as the data, for the sanitizer.
std::unique_ptr<unsigned char[]> Exact(const std::vector<unsigned char> &data) {
    auto bytes = std::make_unique<unsigned char[]>(data.size());
    std::copy(data.begin(), data.end(), bytes.get());
    return bytes;
}

class Mp2Decoding : public testing::Test {
  protected:
    void SetUp() override {
        FlushMp2DecLog();
        SetMp2DecLogFileName(dir_.File("mp2dec.txt").c_str());
    }
    void TearDown() override { SetMp2DecLogFileName("mp2dec.txt"); }
    std::string LogText() {
        FlushMp2DecLog();
        return testsupport::FileExists(dir_.File("mp2dec.txt"))
                   ? testsupport::ReadFile(dir_.File("mp2dec.txt"))
                   : std::string();
    }
    testsupport::TempDir dir_;
    int16_t out_[kMp2MaxOutputSamples];
};

TEST_F(Mp2Decoding, DecodesOneFramePerCallAndMovesTheNextHeaderToTheFront) {
    const Header mono = {{0xFF, 0xFD, 0x82, 0xC4}};   // 44.1 kHz, padded: 418 bytes
    const Header stereo = {{0xFF, 0xFD, 0x80, 0x04}}; // 417 bytes
    std::vector<unsigned char> data = SilentFrame(mono);
    const std::vector<unsigned char> second = SilentFrame(stereo);
    data.insert(data.end(), second.begin(), second.end());
    auto buf = Exact(data);

    Mp2DecoderAdapter dec;
    EXPECT_EQ(dec.DoMPDec(out_, buf.get(), int(data.size())), 0) << "not initialised";
    dec.MPDecInit(buf.get());
    EXPECT_EQ(dec.mp2framenrbyte, 418);
    std::fill(std::begin(out_), std::end(out_), int16_t(0x5A5A));
    ASSERT_EQ(dec.DoMPDec(out_, buf.get(), int(data.size())), kMp2SamplesPerChannel);
    EXPECT_EQ(dec.lastFrameBytes(), 418);
    EXPECT_EQ(out_[kMp2SamplesPerChannel - 1], 0);
    EXPECT_EQ(out_[kMp2SamplesPerChannel], 0x5A5A) << "mono fills one sample per slot";
    // The next header is at the front now, with its own length.
    EXPECT_TRUE(std::equal(stereo.b, stereo.b + 4, buf.get()));
    EXPECT_EQ(dec.mp2framenrbyte, 417);
    EXPECT_EQ(dec.StereoMode, 3);

    // The receiver steps on by the frame's length; the last frame of the
    // packet has no header behind it.
    ASSERT_EQ(dec.DoMPDec(out_, buf.get() + 418, 417), kMp2SamplesPerChannel);
    EXPECT_EQ(dec.lastFrameBytes(), 417);
    EXPECT_EQ(dec.mp2framenrbyte, 417);
    EXPECT_EQ(out_[2 * kMp2SamplesPerChannel - 1], 0) << "stereo fills both channels";
    EXPECT_EQ(LogText(), "");
}

TEST_F(Mp2Decoding, FramesCutShortAreNotDecodedAndLogOneLineEach) {
    const std::vector<unsigned char> frame = SilentFrame(kMpeg1At128k);
    Mp2DecoderAdapter dec;
    dec.MPDecInit(frame.data());
    for (int valid : {383, 100, 4, 3, 0}) {
        std::vector<unsigned char> cut(frame.begin(), frame.begin() + valid);
        auto buf = Exact(cut);
        EXPECT_EQ(dec.DoMPDec(out_, buf.get(), valid), 0) << valid;
        EXPECT_EQ(dec.lastFrameBytes(), 0) << "the rest of the packet is dropped";
    }
    EXPECT_EQ(LogText(), "MAD_RECOVERABLE 1\nMAD_RECOVERABLE 1\nMAD_RECOVERABLE 1\n"
                         "MAD_RECOVERABLE 1\nMAD_RECOVERABLE 1\n");
}

TEST_F(Mp2Decoding, HeaderThatIsNotLayerIIKeepsTheLengthAndDecodesNothing) {
    std::vector<unsigned char> frame = SilentFrame(kMpeg1At128k);
    Mp2DecoderAdapter dec;
    dec.MPDecInit(frame.data());
    frame[1] = 0xFB; // Layer III
    auto buf = Exact(frame);
    EXPECT_EQ(dec.DoMPDec(out_, buf.get(), int(frame.size())), 0);
    EXPECT_EQ(dec.lastFrameBytes(), 384);
    EXPECT_EQ(dec.mp2framenrbyte, 384);
    EXPECT_EQ(LogText(), "") << "libmad counts a bad layer as recoverable: no line";
}

// The issue the per-frame length mends: a 384 kbit/s first header and then
// 16 kHz LSF frames. Each frame is cut by its own header.
TEST_F(Mp2Decoding, StreamSwitchingRatesDecodesEachFrameByItsOwnHeader) {
    const std::vector<unsigned char> first = SilentFrame({{0xFF, 0xFD, 0xE4, 0x04}});
    const std::vector<unsigned char> later = SilentFrame({{0xFF, 0xF5, 0x88, 0xC4}});
    std::vector<unsigned char> data = first;
    for (int i = 0; i < 3; ++i) {
        data.insert(data.end(), later.begin(), later.end());
    }
    auto buf = Exact(data);
    Mp2DecoderAdapter dec;
    dec.MPDecInit(buf.get());
    int offset = 0, frames = 0;
    while (int(data.size()) - offset >= kMp2HeaderBytes) {
        EXPECT_EQ(dec.DoMPDec(out_, buf.get() + offset, int(data.size()) - offset),
                  kMp2SamplesPerChannel);
        ASSERT_GT(dec.lastFrameBytes(), 0);
        offset += dec.lastFrameBytes();
        ++frames;
    }
    EXPECT_EQ(frames, 4);
    EXPECT_EQ(offset, int(data.size()));
    EXPECT_EQ(dec.samplerate, 16000);
    EXPECT_EQ(LogText(), "");
}

// Every allocation at its largest in the shortest frames: libmad's reader
// runs far past the frame, which must not leave our staging.
TEST_F(Mp2Decoding, DamagedAllocationsInShortFramesStayInsideTheBuffers) {
    const Header shortest[] = {
        {{0xFF, 0xFD, 0x14, 0x04}}, // MPEG-1 32k, 48 kHz, 96 bytes, stereo
        {{0xFF, 0xFC, 0x14, 0x44}}, // with CRC, joint stereo
        {{0xFF, 0xF5, 0x14, 0x04}}, // LSF 8k, 24 kHz: 48 bytes
        {{0xFF, 0xF4, 0x18, 0x04}}, // LSF 8k, 16 kHz, CRC: 72 bytes
    };
    const unsigned seed = std::random_device{}();
    std::printf("seed %u\n", seed);
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937 rng(seed);
    for (const Header &h : shortest) {
        for (int fill : {0xFF, -1}) {
            std::vector<unsigned char> frame = SilentFrame(h);
            for (size_t i = 4; i < frame.size(); ++i) {
                frame[i] = static_cast<unsigned char>(fill >= 0 ? fill : rng());
            }
            auto buf = Exact(frame);
            Mp2DecoderAdapter dec;
            dec.MPDecInit(buf.get());
            const int samples = dec.DoMPDec(out_, buf.get(), int(frame.size()));
            EXPECT_TRUE(samples == 0 || samples == kMp2SamplesPerChannel);
            EXPECT_EQ(dec.lastFrameBytes(), int(frame.size()));
        }
    }
}

TEST(Mp2DecLog, QueueNeverBlocksDropsWhenFullAndWritesLinesInOrder) {
    testsupport::TempDir dir;
    FlushMp2DecLog();
    SetMp2DecLogFileName(dir.File("mp2dec.txt").c_str());
    const uint64_t droppedBefore = Mp2DecLogDropped();
    for (int i = 0; i < kMp2DecLogQueueLines + 5; ++i) {
        EXPECT_EQ(Mp2DecLogLine("MAD_RECOVERABLE %d", i), i < kMp2DecLogQueueLines);
    }
    EXPECT_EQ(Mp2DecLogDropped() - droppedBefore, 5u);
    EXPECT_EQ(FlushMp2DecLog(), kMp2DecLogQueueLines);
    std::string expected;
    for (int i = 0; i < kMp2DecLogQueueLines; ++i) {
        expected += "MAD_RECOVERABLE " + std::to_string(i) + "\n";
    }
    EXPECT_EQ(testsupport::ReadFile(dir.File("mp2dec.txt")), expected);

    // A line longer than the limit is cut, never spilled.
    EXPECT_TRUE(Mp2DecLogLine("%s", std::string(2000, 'x').c_str()));
    FlushMp2DecLog();
    EXPECT_EQ(testsupport::ReadFile(dir.File("mp2dec.txt")).size(),
              expected.size() + kMp2DecLogLineBytes);
    SetMp2DecLogFileName("mp2dec.txt");
}

TEST(Mp2DecLog, WriterThreadAppendsWhileADecoderExists) {
    testsupport::TempDir dir;
    FlushMp2DecLog();
    SetMp2DecLogFileName(dir.File("mp2dec.txt").c_str());
    {
        Mp2DecoderAdapter dec; // keeps the writer running
        Mp2DecLogLine("MAD_RECOVERABLE %d", 1);
        // The writer makes the file before it writes the line: wait for the
        // whole line.
        auto lineWritten = [&] {
            const std::string text = testsupport::ReadFile(dir.File("mp2dec.txt"));
            return !text.empty() && text.back() == '\n';
        };
        for (int i = 0; i < 100 && !lineWritten(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(kMp2DecLogWritePeriodMs / 4));
        }
        EXPECT_EQ(testsupport::ReadFile(dir.File("mp2dec.txt")), "MAD_RECOVERABLE 1\n");
        Mp2DecLogLine("MAD_RECOVERABLE %d", 2);
    }
    // The last decoder's end writes what was still queued.
    EXPECT_EQ(testsupport::ReadFile(dir.File("mp2dec.txt")),
              "MAD_RECOVERABLE 1\nMAD_RECOVERABLE 2\n");
    SetMp2DecLogFileName("mp2dec.txt");
}

} // namespace
