#include "platform/audio/WavFile.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace {

using orviaudio::ParseWav;
using orviaudio::WavAudio;

// A little-endian WAV image; fields can be overridden to break it.
struct WavImage {
    uint16_t format = 1;
    uint16_t channels = 2;
    uint32_t rate = 48000;
    uint16_t bits = 16;
    int blockAlign = -1; // -1: channels x bits / 8
    std::vector<uint8_t> data;
    int64_t dataSizeDelta = 0; // added to the data chunk's size field
    bool withFmt = true;

    std::vector<uint8_t> Bytes() const {
        std::vector<uint8_t> out;
        auto put = [&](uint32_t v, int n) {
            for (int i = 0; i < n; ++i) {
                out.push_back(uint8_t(v >> (8 * i)));
            }
        };
        auto tag = [&](const char *t) { out.insert(out.end(), t, t + 4); };
        tag("RIFF");
        put(0, 4); // RIFF size is not checked
        tag("WAVE");
        if (withFmt) {
            tag("fmt ");
            put(16, 4);
            put(format, 2);
            put(channels, 2);
            put(rate, 4);
            put(rate * channels * bits / 8, 4);
            put(blockAlign >= 0 ? uint32_t(blockAlign) : uint32_t(channels * bits / 8), 2);
            put(bits, 2);
        }
        tag("LIST"); // an unknown chunk of odd size, with its pad byte
        put(3, 4);
        out.insert(out.end(), {'a', 'b', 'c', 0});
        tag("data");
        put(uint32_t(int64_t(data.size()) + dataSizeDelta), 4);
        out.insert(out.end(), data.begin(), data.end());
        return out;
    }
};

TEST(WavFile, ReadsSixteenAndTwentyFourBitsIntoTheHighBits) {
    WavImage sixteen;
    sixteen.data = {0x34, 0x12, 0xff, 0xff}; // 0x1234, -1
    WavAudio audio;
    std::string error;
    auto bytes = sixteen.Bytes();
    ASSERT_TRUE(ParseWav(bytes.data(), bytes.size(), &audio, &error)) << error;
    EXPECT_EQ(audio.channels, 2);
    EXPECT_EQ(audio.rateHz, 48000);
    EXPECT_EQ(audio.samples, (std::vector<int32_t>{0x12340000, -65536}));

    WavImage twentyFour;
    twentyFour.channels = 1;
    twentyFour.bits = 24;
    twentyFour.data = {0x56, 0x34, 0x12, 0x00, 0x00, 0x80};
    bytes = twentyFour.Bytes();
    ASSERT_TRUE(ParseWav(bytes.data(), bytes.size(), &audio, &error)) << error;
    EXPECT_EQ(audio.samples, (std::vector<int32_t>{0x12345600, INT32_MIN}));
}

TEST(WavFile, WritesWhatItReadsBack) {
    testsupport::TempDir dir;
    WavAudio audio;
    audio.channels = 3;
    audio.rateHz = 44100;
    audio.samples = {INT32_MIN, -1, 0, 1, INT32_MAX, 0x12345678};
    std::string error;
    ASSERT_TRUE(orviaudio::WriteWavFile(dir.File("a.wav"), audio, &error)) << error;
    WavAudio back;
    ASSERT_TRUE(orviaudio::ReadWavFile(dir.File("a.wav"), &back, &error)) << error;
    EXPECT_EQ(back.channels, 3);
    EXPECT_EQ(back.rateHz, 44100);
    EXPECT_EQ(back.samples, audio.samples);
}

TEST(WavFile, RejectsMalformedFilesWithAReason) {
    struct Case {
        const char *what;
        WavImage image;
        size_t cut; // bytes cut off the end
    };
    auto with = [](auto change) {
        WavImage image;
        image.data = {1, 2, 3, 4};
        change(image);
        return image;
    };
    const Case cases[] = {
        {"float samples", with([](WavImage &w) { w.format = 3; }), 0},
        {"no channels", with([](WavImage &w) { w.channels = 0; }), 0},
        {"12 bits", with([](WavImage &w) { w.bits = 12; }), 0},
        {"zero rate", with([](WavImage &w) { w.rate = 0; }), 0},
        {"block alignment wrong", with([](WavImage &w) { w.blockAlign = 3; }), 0},
        {"data past the end", with([](WavImage &w) { w.dataSizeDelta = 1000; }), 0},
        {"data size wraps", with([](WavImage &w) { w.dataSizeDelta = -5; }), 0},
        {"no format chunk", with([](WavImage &w) { w.withFmt = false; }), 0},
        {"cut inside the data", with([](WavImage &) {}), 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        auto bytes = c.image.Bytes();
        bytes.resize(bytes.size() - c.cut);
        WavAudio audio;
        std::string error;
        EXPECT_FALSE(ParseWav(bytes.data(), bytes.size(), &audio, &error));
        EXPECT_FALSE(error.empty());
    }
    const uint8_t notWav[] = "RIFX....WAVE";
    WavAudio audio;
    std::string error;
    EXPECT_FALSE(ParseWav(notWav, sizeof(notWav) - 1, &audio, &error));
    EXPECT_FALSE(orviaudio::ReadWavFile("/nonexistent/a.wav", &audio, &error));
}

// Files sox wrote (the fuzz seeds): plain 16 and 24 bits, and 32 bits in the
// extensible format with a fact chunk before the data.
TEST(WavFile, ReadsWhatSoxWrites) {
    const char *source = std::getenv("ORVI_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    const std::string folder = std::string(source) + "/tests/fuzz/corpus/fuzz_virtual_device_wav/";
    struct Case {
        const char *file;
        int channels;
        size_t frames;
    } cases[] = {{"stereo16.wav", 2, 16}, {"mono24.wav", 1, 16}, {"extensible32.wav", 3, 8}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        WavAudio audio;
        std::string error;
        ASSERT_TRUE(orviaudio::ReadWavFile(folder + c.file, &audio, &error)) << error;
        EXPECT_EQ(audio.channels, c.channels);
        EXPECT_EQ(audio.rateHz, 8000);
        ASSERT_EQ(audio.samples.size(), c.frames * c.channels);
        // sox's full-scale 1 kHz sine at 8 kHz: the third sample is sin(pi/4),
        // whatever the sample size, once the audio sits in the high bits.
        EXPECT_NEAR(audio.samples[2 * c.channels] / 2147483648.0, 0.7071, 0.003);
    }
}

} // namespace
