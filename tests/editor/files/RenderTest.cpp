// The renderer in-process: sizes, fades, cursor, file choice, channels and
// the faults of lists whose parts or rates do not match their files.
#include "editor/files/RenderFades.h"
#include "editor/files/RenderSizes.h"
#include "editor/files/publish.h"
#include "engine/base/EngineTypes.h"
#include "tests/editor/files/RenderFixtures.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace rendertest;

namespace {

uint32_t Le32(const std::vector<uint8_t> &bytes, std::size_t at) {
    uint32_t v;
    std::memcpy(&v, bytes.data() + at, 4);
    return v;
}

// Frame index as the sample: a render's first sample names where it started.
int16_t Ramp(int64_t frame, int) { return static_cast<int16_t>(frame % 32768); }
int16_t Constant(int64_t, int) { return 16384; }
int16_t StereoPair(int64_t, int channel) { return channel == 0 ? 1000 : 3000; }

class Renders : public ::testing::Test {
  protected:
    testsupport::TempDir dir;
};

TEST_F(Renders, EdgeCasesOfSizesCursorFileIndexAndChannels) {
    const std::string mono = dir.File("mono.wav");
    WriteWav16(mono, 48000, 1, 240000, &Ramp);
    const std::string stereo = dir.File("stereo.wav");
    WriteWav16(stereo, 48000, 2, 48000, &StereoPair);

    {   // L16 of part 48000..96000: 96000 data bytes, RIFF 36 more; with
        // levels a further 187 + 128 and a 315-byte chunk.
        List list;
        list.Add(mono, {{48000, 96000}});
        initpublish record = Record(list, EncoderL16);
        const Rendered plain = Render(&record, "", false);
        EXPECT_EQ(record.totalsamples, 48000u);
        ASSERT_EQ(plain.header.size(), 44u);
        EXPECT_EQ(Le32(plain.header, 40), 96000u);
        EXPECT_EQ(Le32(plain.header, 4), 96036u);
        EXPECT_EQ(plain.data.size(), 96000u);
        EXPECT_EQ(plain.extension, ".wav");
        initpublish again = Record(list, EncoderL16);
        const Rendered levels = Render(&again, "", true);
        EXPECT_EQ(Le32(levels.header, 4), 96036u + 187 + 128);
        EXPECT_EQ(levels.levels.size(), 315u);
        EXPECT_EQ(levels.data.size(), 96000u);
    }
    {   // Cursor 2000 ms on the part 0..240000: from frame 96000, 144000 frames.
        List list;
        list.Add(mono, {{0, 240000}});
        initpublish record = Record(list, kRenderCodecNone);
        record.cursorMs = 2000;
        const std::vector<int32_t> raw = RenderRaw(&record);
        EXPECT_EQ(record.totalsamples, 144000u);
        ASSERT_EQ(raw.size(), 144000u);
        EXPECT_EQ(raw[0] >> 16, 96000 % 32768);
    }
    {   // File index 1 renders the second file only; the total counts the
        // second and later files.
        List list;
        list.Add(stereo);
        list.Add(mono);
        list.Add(stereo);
        initpublish record = Record(list, kRenderCodecNone);
        record.fileIndex = 1;
        const std::vector<int32_t> raw = RenderRaw(&record);
        EXPECT_EQ(record.totalsamples, 240000u + 48000u);
        EXPECT_EQ(record.channels, 2);
        EXPECT_EQ(raw.size(), 240000u * 2);
    }
    {   // Channels 0 over mono and stereo: stereo, the mono file on both sides.
        List list;
        list.Add(mono, {{100, 200}});
        list.Add(stereo, {{0, 100}});
        initpublish record = Record(list, kRenderCodecNone);
        const std::vector<int32_t> raw = RenderRaw(&record);
        EXPECT_EQ(record.channels, 2);
        ASSERT_EQ(raw.size(), 400u);
        EXPECT_EQ(raw[0], raw[1]);
        EXPECT_EQ(raw[0] >> 16, 100);
        EXPECT_EQ(raw[200] >> 16, 1000);
        EXPECT_EQ(raw[201] >> 16, 3000);
    }
}

TEST_F(Renders, FadeCurvesOnAConstantSource) {
    const std::string constant = dir.File("constant.wav");
    WriteWav16(constant, 48000, 1, 96000, &Constant);
    const double full = 16384.0 * 65536.0;
    struct Case {
        int32_t fadeIn;
        int64_t frame;
        double gain;
        double tolerance;
    };
    const Case cases[] = {
        {MakeFadeCode(1000, FadeQuadratic), 0, 0.0, 1e-6},
        {MakeFadeCode(1000, FadeQuadratic), 24000, 0.25, 1e-4},
        {MakeFadeCode(1000, FadeLogarithmic), 0, 0.001, 1e-4},
        {MakeFadeCode(1000, FadeLogarithmic), 48000 - 1, 1.0, 1e-3},
        {MakeFadeCode(1000, FadeLinear), 12000, 0.25, 1e-4},
        {MakeFadeCode(1000, FadeLinear), 60000, 1.0, 1e-6}, // after the fade
    };
    for (const Case &c : cases) {
        List list;
        list.Add(constant);
        initpublish record = Record(list, kRenderCodecNone);
        record.fadeIn = c.fadeIn;
        const std::vector<int32_t> raw = RenderRaw(&record);
        ASSERT_EQ(raw.size(), 96000u);
        EXPECT_NEAR(raw[static_cast<std::size_t>(c.frame)] / full, c.gain, c.tolerance)
            << "curve " << (c.fadeIn >> 24) << " frame " << c.frame;
    }
    {   // Fade-out: the last frames reach entry 0 (silence), the start of
        // the list is untouched; a fade longer than the list starts at 0.
        List list;
        list.Add(constant, {{0, 4800}});
        initpublish record = Record(list, kRenderCodecNone);
        record.fadeOut = MakeFadeCode(1000, FadeLinear); // 48000 frames > 4800
        const std::vector<int32_t> raw = RenderRaw(&record);
        ASSERT_EQ(raw.size(), 4800u);
        EXPECT_NEAR(raw[0] / full, 47999.0 / 48000.0, 1e-4);
        EXPECT_LT(raw[4799], raw[0]);
    }
    {   // Overlapping fades: the fade-out goes on where it would be in the
        // block after the fade-in, and reaches silence at the end.
        List list;
        list.Add(constant, {{0, 40000}});
        initpublish record = Record(list, kRenderCodecNone);
        record.fadeIn = MakeFadeCode(500, FadeLinear);  // 24000 frames
        record.fadeOut = MakeFadeCode(500, FadeLinear); // from 16000
        const std::vector<int32_t> raw = RenderRaw(&record);
        ASSERT_EQ(raw.size(), 40000u);
        EXPECT_EQ(raw[39999], 0);
        EXPECT_NEAR(raw[30000] / full, 1.0, 1e-6);
        EXPECT_NEAR(raw[36000] / full, 3999.0 / 24000.0, 1e-4);
    }
}

TEST(RenderFades, OneHourFadeKeepsASmallTableWithTheGainsOfEveryPosition) {
    const int64_t n = 3600LL * 48000;
    for (int32_t curve : {FadeLinear, FadeQuadratic, FadeLogarithmic}) {
        RenderFade fade;
        fade.Build(n, curve);
        EXPECT_LE(fade.Entries(), 65536u);
        EXPECT_LE(n >> fade.Shift(), 65535);
        // The entry of a position is the value of the last position sharing it.
        for (int64_t j : {int64_t{0}, n / 3, n / 2 + 7, n - 1}) {
            const int64_t last = std::min(n - 1, (((j >> fade.Shift()) + 1) << fade.Shift()) - 1);
            double expected = static_cast<double>(last);
            if (curve == FadeQuadratic) {
                const float f = static_cast<float>(last);
                expected = std::floor(f * f / static_cast<float>(n));
            } else if (curve == FadeLogarithmic) {
                expected = std::floor(std::pow(10.0, (60.0 * last / n - 60.0) / 20.0) * n);
            }
            EXPECT_EQ(fade.EntryAt(j), static_cast<int32_t>(expected)) << curve << " " << j;
        }
    }
    RenderFade small;
    small.Build(48000, FadeQuadratic);
    EXPECT_EQ(small.Shift(), 0);
    EXPECT_EQ(small.EntryAt(24000), 12000);
}

TEST(RenderSizes, SixtyFourBitSizesAndRefusalOfWhatA32BitFieldCannotHold) {
    uint32_t bytes = 0;
    // 10 s at 48 kHz stereo: 1920000 bytes; a 32-bit product overflows here.
    ASSERT_TRUE(PcmDataBytes(480000, 48000, 48000, 2, 0, &bytes));
    EXPECT_EQ(bytes, 1920000u);
    ASSERT_TRUE(PcmDataBytes(441000, 44100, 48000, 2, 0, &bytes));
    EXPECT_EQ(bytes, 480000u * 4);
    // 6.3 hours of stereo at 48 kHz: over 4 GiB.
    EXPECT_FALSE(PcmDataBytes(1100000000, 48000, 48000, 2, 0, &bytes));
    EXPECT_FALSE(PcmDataBytes(1073741815, 48000, 48000, 2, 0, &bytes)); // RIFF + 36 overflows
    EXPECT_TRUE(PcmDataBytes(1073741814, 48000, 48000, 2, 0, &bytes));
    EXPECT_EQ(MpegFrameCount(480000, 48000, 48000), 417u);
    EXPECT_EQ(MpegFrameCount(480000 - 480000 % 1152, 48000, 48000), 416u);
    EXPECT_EQ(MpegFrameCount(4000000000u, 44100, 48000), 4000000000ull * 48000 / 44100 / 1152 + 1);
    EXPECT_TRUE(MpegBwfFits(1000, 768, 100));
    EXPECT_FALSE(MpegBwfFits(6000000, 768, 100));
}

TEST_F(Renders, PartsPastTheEndOrReversedNeitherStopTheListNorBreakTheHeader) {
    const std::string a = dir.File("a.wav");
    const std::string b = dir.File("b.wav");
    WriteWav16(a, 48000, 1, 10000, &Ramp);
    WriteWav16(b, 48000, 1, 20000, &Ramp);
    List list;
    list.Add(a, {{0, 15000}});            // past the end: stops at 10000
    list.Add(b, {{5000, 1000}, {0, 100}}); // reversed mid-list: empty
    list.Add(a, {{2000, 3000}});
    initpublish record = Record(list, EncoderL16);
    const Rendered out = Render(&record, "");
    EXPECT_EQ(record.totalsamples, 10000u + 100 + 1000);
    ASSERT_EQ(out.header.size(), 44u);
    EXPECT_EQ(Le32(out.header, 40), out.data.size());
    ASSERT_EQ(out.data.size(), 11100u * 2);
    // Every file rendered: the last sample is a's frame 2999.
    int16_t last;
    std::memcpy(&last, out.data.data() + out.data.size() - 2, 2);
    EXPECT_EQ(last, 2999);
    int16_t bStart;
    std::memcpy(&bStart, out.data.data() + 10000 * 2, 2);
    EXPECT_EQ(bStart, 0);

    // The same list pulled raw: no null before its end.
    initpublish raw = Record(list, kRenderCodecNone);
    EXPECT_EQ(RenderRaw(&raw).size(), 11100u);
}

TEST_F(Renders, EmptyListsAndUnreadableFilesRenderNothing) {
    List none;
    initpublish record = Record(none, EncoderL16);
    filepublish empty(&record);
    int size = -1;
    char extension[5] = {};
    EXPECT_EQ(empty.GetHeaderForFiles(&size, extension, false), nullptr);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(empty.GetDataForFiles(0), nullptr);

    List missing;
    missing.Add(dir.File("missing.wav"));
    initpublish record2 = Record(missing, EncoderL16);
    record2.totalsamples = 77;
    const Rendered out = Render(&record2, "");
    EXPECT_EQ(record2.totalsamples, 0u);
    EXPECT_TRUE(out.header.empty());
    EXPECT_TRUE(out.data.empty());

    filepublish nothing(nullptr);
    EXPECT_EQ(nothing.GetStatus(), nullptr);
}

} // namespace
