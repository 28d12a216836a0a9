// Sample formats against outside programs: sox writes plain PCM and float
// files, ffmpeg WAVE_FORMAT_EXTENSIBLE ones; the reader's total must equal
// `sox --i -s` and its samples ffmpeg's 32-bit decoding (float within one
// step: ffmpeg rounds where the reader truncates).
#include "editor/files/readwavefile.h"
#include "tests/editor/files/WavFixtures.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using wavtest::MakeWav;
using wavtest::RunTool;

// One sample encoding as each outside program names it. The sox options are passed on unchanged,
// and isFloat picks the expected format tag and the allowed difference.
struct Format {
    const char *name;
    std::vector<std::string> soxEncoding; // the plain file sox writes
    const char *extensibleCodec;          // ffmpeg's codec for the extensible copy
    bool isFloat;
};

// Variants point into this table, so it must live as long as the tests run.
const Format kFormats[] = {
    {"u8", {"-b", "8", "-e", "unsigned-integer"}, "pcm_u8", false},
    {"s16", {"-b", "16", "-e", "signed-integer"}, "pcm_s16le", false},
    {"s24", {"-b", "24", "-e", "signed-integer"}, "pcm_s24le", false},
    {"s32", {"-b", "32", "-e", "signed-integer"}, "pcm_s32le", false},
    {"f32", {"-b", "32", "-e", "floating-point"}, "pcm_f32le", true},
};

struct Variant {
    const Format *format;
    int channels;
    bool extensible;
};

// Five formats, mono or stereo, plain or extensible: 20 variants.
std::vector<Variant> AllVariants() {
    std::vector<Variant> variants;
    for (const Format &format : kFormats) {
        for (int channels : {1, 2}) {
            for (bool extensible : {false, true}) {
                // The address is valid later only because the outer loop binds format by
                // reference; a copy would leave every variant with a dangling pointer.
                variants.push_back({&format, channels, extensible});
            }
        }
    }
    return variants;
}

void PrintTo(const Variant &v, std::ostream *out) {
    *out << v.format->name << (v.channels == 1 ? " mono" : " stereo")
         << (v.extensible ? " extensible" : " plain");
}

// Carries only the parameter type. The plain TESTs below share its name but not this class: the
// table's tests are registered as SoxAndFfmpeg/ReadWaveFormat.
class ReadWaveFormat : public ::testing::TestWithParam<Variant> {};

// sox makes the file, ffmpeg rewrites it if the variant is extensible, and both programs then say
// what it holds before the reader is compared with them. Expectations come from the finished file,
// not from the sox arguments, because the extensible copy may have another rate and length.
TEST_P(ReadWaveFormat, TotalAndSamplesMatchSoxAndFfmpeg) {
    const Variant v = GetParam();
    testsupport::TempDir dir;
    const std::string plain = dir.File("plain.wav");
    // With -R sox repeats the same random numbers on each run, so a failing noise sample can be
    // reproduced.
    std::vector<std::string> sox = {"-R", "-n", "-r", "48000", "-c", std::to_string(v.channels)};
    sox.insert(sox.end(), v.format->soxEncoding.begin(), v.format->soxEncoding.end());
    // Noise near full scale over 19200 frames: several blocks, both signs.
    sox.insert(sox.end(), {"-t", "wavpcm", plain, "synth", "0.4", "whitenoise", "vol", "0.99"});
    ASSERT_TRUE(RunTool("sox", sox));
    std::string file = plain;
    if (v.extensible) {
        file = dir.File("extensible.wav");
        // ffmpeg writes WAVE_FORMAT_EXTENSIBLE above 16 bits or above 48 kHz.
        std::vector<std::string> args = {"-v", "error", "-y", "-i", plain};
        // These formats have at most 16 bits, so only a rate above 48 kHz makes ffmpeg write the
        // extensible header. Resampling roughly doubles the frames.
        if (std::string(v.format->name) == "u8" || std::string(v.format->name) == "s16") {
            args.insert(args.end(), {"-ar", "96000"});
        }
        args.insert(args.end(), {"-c:a", v.format->extensibleCodec, file});
        ASSERT_TRUE(RunTool("ffmpeg", args));
    }
    const std::vector<uint8_t> bytes = wavtest::Bytes(file);
    // Guards the two reads of the format tag, which stands at offset 20 when fmt is the first
    // chunk: 12 bytes of RIFF header, then 8 of chunk id and size.
    ASSERT_GT(bytes.size(), 22u);
    EXPECT_EQ(bytes[20] | (bytes[21] << 8), v.extensible        ? 0xFFFE
                                            : v.format->isFloat ? 3
                                                                : 1)
        << "the fixture is not the format it is meant to be";

    std::string soxSamples;
    // Both programs must read the file before the reader opens it, since parsing appends a levl
    // chunk and so changes the file. The option -s prints the samples per channel, which is the
    // reader's frame total.
    ASSERT_TRUE(RunTool("sox", {"--i", "-V1", "-s", file}, &soxSamples));
    const std::string decoded = dir.File("decoded.raw");
    ASSERT_TRUE(RunTool("ffmpeg", {"-v", "error", "-y", "-i", file, "-f", "s32le", decoded}));
    const std::vector<int32_t> expected = wavtest::ReadS32le(decoded);

    readwavefile reader(file.c_str());
    ASSERT_EQ(reader.ErrorCode(), WavReadOk);
    EXPECT_EQ(reader.Total(), std::atoll(soxSamples.c_str()));
    EXPECT_EQ(reader.Channels(), v.channels);
    EXPECT_EQ(reader.IsFloat(), v.format->isFloat);
    ASSERT_EQ(reader.StartFile(false), 0);
    const wavtest::Blocks blocks = wavtest::ReadBlocks(reader, WavChannelsAsStored);
    // Both sides hold interleaved samples, frames times channels. Stopping on a difference keeps
    // the index below inside both vectors.
    ASSERT_EQ(blocks.samples.size(), expected.size());
    const int64_t tolerance = v.format->isFloat ? 1 : 0;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // Subtracts in 64 bits, because two samples of opposite sign near full scale differ by
        // more than an int32_t can hold.
        ASSERT_LE(std::llabs(int64_t{blocks.samples[i]} - expected[i]), tolerance)
            << "sample " << i << ": " << blocks.samples[i] << " against ffmpeg's " << expected[i];
    }
}

INSTANTIATE_TEST_SUITE_P(SoxAndFfmpeg, ReadWaveFormat, ::testing::ValuesIn(AllVariants()),
                         [](const ::testing::TestParamInfo<Variant> &info) {
                             // Gives names such as s24StereoExtensible, without the spaces of
                             // PrintTo, which googletest does not accept in test names.
                             return std::string(info.param.format->name) +
                                    (info.param.channels == 1 ? "Mono" : "Stereo") +
                                    (info.param.extensible ? "Extensible" : "Plain");
                         });

// Samples in containers wider than their bits are left-justified: 20-bit
// samples in 3 bytes are read as 24-bit ones whose low 4 bits are 0, in the
// plain and in the extensible form.
TEST(ReadWaveFormat, TwentyBitSamplesInThreeByteContainersReadAsTheirValues) {
    testsupport::TempDir dir;
    // Includes both ends of the 20-bit range, 524287 and -524288, and small values of both signs
    // to catch a wrong sign extension.
    const std::vector<int> values = {0, 1, -1, 524287, -524288, 12345, -54321, 7};
    std::string list;
    for (int v : values) {
        // A factor of 16 moves a value up 4 bits: -524288 becomes -8388608, the lowest 24-bit
        // number. Python allows the comma left after the last element.
        list += std::to_string(v * 16) + ","; // shifted into the container's top 20 bits
    }
    for (const char *format :
         {"fmt(channels=2, bits=20, align=6)", "fmt_ext(channels=2, bits=20, container=24)"}) {
        const std::string file = dir.File("twenty.wav");
        ASSERT_TRUE(MakeWav(file, std::string("riff(") + format + ", data(s24([" + list + "])))"));
        readwavefile reader(file.c_str());
        ASSERT_EQ(reader.ErrorCode(), WavReadOk) << format;
        // Eight values over two channels make 4 frames.
        EXPECT_EQ(reader.Total(), 4);
        ASSERT_EQ(reader.StartFile(false), 0);
        const wavtest::Blocks blocks = wavtest::ReadBlocks(reader, WavChannelsAsStored);
        ASSERT_EQ(blocks.samples.size(), values.size()) << format;
        for (std::size_t i = 0; i < values.size(); ++i) {
            // The container's factor 16 times the 24-to-32-bit factor 256 is 4096, so 1 reads as
            // 4096 and -524288 as exactly INT32_MIN.
            EXPECT_EQ(blocks.samples[i], values[i] * 4096) << format << " sample " << i;
        }
    }
}

// An extensible float file: the tag alone (0xFFFE) would read it as integers.
TEST(ReadWaveFormat, ExtensibleFloatIsDecidedByItsSubFormat) {
    testsupport::TempDir dir;
    const std::string file = dir.File("float.wav");
    ASSERT_TRUE(MakeWav(file, "riff(fmt_ext(channels=1, bits=32, sub='float'), "
                              "data(f32([0.5, -0.5, 1.0, -1.0, 0.25])))"));
    readwavefile reader(file.c_str());
    ASSERT_EQ(reader.ErrorCode(), WavReadOk);
    EXPECT_TRUE(reader.IsFloat());
    ASSERT_EQ(reader.StartFile(false), 0);
    // Full scale 1.0 stands for 1 << 31, so 0.5 gives 1 << 30 and 0.25 gives 1 << 29. Plus 1.0
    // does not fit and is held at INT32_MAX, while -1.0 fits as INT32_MIN.
    EXPECT_EQ(wavtest::ReadBlocks(reader, WavChannelsAsStored).samples,
              (std::vector<int32_t>{1 << 30, -(1 << 30), INT32_MAX, INT32_MIN, 1 << 29}));

    ASSERT_TRUE(MakeWav(file, "riff(fmt_ext(channels=1, bits=32, sub='pcm'), data(s32([5, -5])))"));
    reader.parseheader(file.c_str());
    // Only the sub-format differs from the file before, and the reader is the same, so the float
    // flag must be cleared by the new parse. The integers 5 and -5 must then come back unscaled.
    EXPECT_FALSE(reader.IsFloat());
    ASSERT_EQ(reader.StartFile(false), 0);
    EXPECT_EQ(wavtest::ReadBlocks(reader, WavChannelsAsStored).samples,
              (std::vector<int32_t>{5, -5}));
}

} // namespace
