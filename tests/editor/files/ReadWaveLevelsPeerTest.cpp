// The `levl` chunk that parsing gives a file without one: how much the file
// grows, that exiftool still walks every chunk, and the files that must not
// be written (failed, read-only, or with a last chunk running past the end).
#include "editor/files/readwavefile.h"

#include "tests/editor/files/WavFixtures.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using wavtest::ExiftoolChunks;
using wavtest::MakeWav;
using wavtest::RunTool;

// A file without levels grows by the levl chunk: its 128-byte header and one
// byte per channel per 256 frames and one for the incomplete rest, plus a
// pad byte after an odd chunk, before and after it. Parsing it again changes
// nothing.
TEST(ReadWaveLevels, FileWithoutLevelsGrowsByOneLevlChunkOnce) {
    struct Growth {
        const char *expression;
        int channels;
        int64_t total;
        int padBytes;
    };
    const Growth cases[] = {
        {"riff(fmt(channels=1, bits=16), data(s16(ramp(1000, 7))))", 1, 1000, 0},
        {"riff(fmt(channels=2, bits=24), data(s24(ramp(20000, 5))))", 2, 10000, 0},
        {"riff(fmt(channels=1, bits=16), data(s16(ramp(2560, 7))))", 1, 2560, 1},
        {"riff(fmt(channels=1, bits=24), data(s24(ramp(1001))))", 1, 1001, 1},
        {"riff(fmt(channels=1, bits=24), data(s24(ramp(1001)), pad=True))", 1, 1001, 0},
    };
    testsupport::TempDir dir;
    for (const Growth &g : cases) {
        SCOPED_TRACE(g.expression);
        const std::string file = dir.File("grow.wav");
        ASSERT_TRUE(MakeWav(file, g.expression));
        const int64_t before = wavtest::FileBytes(file);
        readwavefile reader(file.c_str());
        ASSERT_EQ(reader.ErrorCode(), WavReadOk);
        ASSERT_EQ(reader.Total(), g.total);
        const int64_t blocks = g.total / 256 + 1;
        EXPECT_EQ(reader.LevelBlocks(), blocks);
        EXPECT_EQ(wavtest::FileBytes(file) - before, 128 + g.channels * blocks + g.padBytes);
        EXPECT_EQ(wavtest::RiffSize(file), wavtest::FileBytes(file) - 8);

        const std::vector<uint8_t> withLevels = wavtest::Bytes(file);
        readwavefile again(file.c_str());
        EXPECT_EQ(again.LevelBlocks(), blocks);
        EXPECT_EQ(std::vector<uint8_t>(again.Levels(), again.Levels() + g.channels * blocks),
                  std::vector<uint8_t>(reader.Levels(), reader.Levels() + g.channels * blocks));
        EXPECT_EQ(wavtest::Bytes(file), withLevels);
    }
}

TEST(ReadWaveLevels, AppendedLevlIsWalkedByExiftoolAndAFileWithOneStaysAsItIs) {
    testsupport::TempDir dir;
    // Odd mono 24-bit data without its pad byte: exiftool cannot walk past it
    // until the reader pads it before appending the levl chunk.
    const std::string odd = dir.File("odd.wav");
    ASSERT_TRUE(MakeWav(odd, "riff(fmt(channels=1, bits=24), data(s24(ramp(2817, 11))))"));
    readwavefile reader(odd.c_str());
    ASSERT_EQ(reader.ErrorCode(), WavReadOk);
    EXPECT_EQ(ExiftoolChunks(odd), (std::vector<std::string>{"fmt ", "data", "levl"}));

    const std::string copy = dir.File("copy.wav");
    ASSERT_TRUE(RunTool("cp", {odd, copy}));
    reader.parseheader(odd.c_str());
    EXPECT_TRUE(RunTool("cmp", {odd, copy}));

    const std::string plain = wavtest::SoxSine(dir.File("plain.wav"), 2, "0.5");
    reader.parseheader(plain.c_str());
    EXPECT_EQ(ExiftoolChunks(plain), (std::vector<std::string>{"fmt ", "data", "levl"}));
}

TEST(ReadWaveLevels, FilesThatFailedToParseAreNeverWritten) {
    testsupport::TempDir dir;
    const std::string running = dir.File("running.wav");
    // A recording still being written: data size 0, samples behind it.
    ASSERT_TRUE(MakeWav(running, "riff(fmt(channels=2, bits=24), data(b'', size=0), "
                                 "s24(ramp(6000, 9)))"));
    const std::vector<uint8_t> before = wavtest::Bytes(running);
    readwavefile reader(running.c_str());
    EXPECT_EQ(reader.ErrorCode(), WavDataEmpty);
    reader.WriteLevels();
    EXPECT_EQ(wavtest::Bytes(running), before);
}

// A chunk appended behind a chunk that claims more bytes than the file holds
// (a cut metadata chunk, an ID3 tag glued to the end) would never be found
// again, and each parse would append another: such files keep their levels
// in memory.
TEST(ReadWaveLevels, FilesWhoseLastChunkRunsPastTheirEndAreNotAppendedTo) {
    testsupport::TempDir dir;
    for (const char *tail : {"chunk('LIST', b'INFOISFT', size=4000)",
                             "b'TAG' + b'Interview at the harbour'.ljust(125, b' ')"}) {
        SCOPED_TRACE(tail);
        const std::string file = dir.File("tail.wav");
        ASSERT_TRUE(MakeWav(file, std::string("riff(fmt(channels=1, bits=16), "
                                              "data(s16(ramp(3000, 9))), ") +
                                      tail + ")"));
        const std::vector<uint8_t> before = wavtest::Bytes(file);
        readwavefile reader(file.c_str());
        ASSERT_EQ(reader.ErrorCode(), WavReadOk);
        EXPECT_EQ(reader.LevelBlocks(), 3000 / 256 + 1);
        reader.parseheader(file.c_str());
        EXPECT_EQ(wavtest::Bytes(file), before);
    }
}

// The reader takes chunks without a RIFF header in front of them; offset 4
// of such a file is not a RIFF size and is never patched.
TEST(ReadWaveLevels, FilesWithoutARiffHeaderAtTheStartKeepTheirFirstChunk) {
    testsupport::TempDir dir;
    for (const char *expression : {"fmt(channels=1, bits=16) + data(s16(ramp(3000, 9)))",
                                   "b'WAVE' + riff(fmt(channels=1, bits=16), "
                                   "data(s16(ramp(3000, 9))))"}) {
        SCOPED_TRACE(expression);
        const std::string file = dir.File("headless.wav");
        ASSERT_TRUE(MakeWav(file, expression));
        const std::vector<uint8_t> head = wavtest::Bytes(file);
        readwavefile reader(file.c_str());
        ASSERT_EQ(reader.ErrorCode(), WavReadOk);
        const std::vector<uint8_t> after = wavtest::Bytes(file);
        ASSERT_GT(after.size(), head.size());
        EXPECT_TRUE(std::equal(head.begin(), head.begin() + 12, after.begin()));
        reader.parseheader(file.c_str());
        EXPECT_EQ(reader.ErrorCode(), WavReadOk);
        EXPECT_EQ(wavtest::Bytes(file), after); // the appended levels are found
    }
}

// A file the reader may not write: levels are computed and kept in memory,
// nothing fails.
void ExpectLevelsInMemoryOnly(const std::string &path) {
    const std::vector<uint8_t> contents = wavtest::Bytes(path);
    readwavefile reader(path.c_str());
    ASSERT_EQ(reader.ErrorCode(), WavReadOk);
    EXPECT_EQ(reader.Total(), 4800);
    EXPECT_EQ(reader.LevelBlocks(), 4800 / 256 + 1);
    ASSERT_NE(reader.Levels(), nullptr);
    EXPECT_GT(reader.Levels()[0], 0);
    EXPECT_EQ(wavtest::Bytes(path), contents);
}

TEST(ReadWaveLevels, ASealedFileIsReadButNotWritten) {
    testsupport::TempDir dir;
    const std::string file = wavtest::SoxSine(dir.File("source.wav"), 1, "0.1");
    wavtest::SealedFile sealed(wavtest::Bytes(file));
    ExpectLevelsInMemoryOnly(sealed.Path());
}

TEST(ReadWaveLevels, AReadOnlyFileIsReadButNotWritten) {
    if (geteuid() == 0) {
        GTEST_SKIP() << "root writes read-only files; the sealed-file test covers the writes";
    }
    testsupport::TempDir dir;
    const std::string file = wavtest::SoxSine(dir.File("readonly.wav"), 1, "0.1");
    ASSERT_EQ(chmod(file.c_str(), 0444), 0);
    ExpectLevelsInMemoryOnly(file);
}

} // namespace
