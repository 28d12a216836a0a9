// Chunk parsing over hand-made files (python3, make_wav.py), one table row
// per case: well-formed oddities, the reading rules' edge cases and
// malformed files, which must end with a code and never read outside what
// they hold (the suite also runs under ASan).
#include "editor/files/readwavefile.h"
#include "engine/base/Trace.h"
#include "tests/editor/files/WavFixtures.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using wavtest::MakeWav;
using wavtest::PartsOf;
using wavtest::RunTool;
using Parts = std::vector<std::pair<int64_t, int64_t>>;

// Marks a row that says nothing about level blocks. A real count cannot be negative, so -1 never
// hides an expectation.
constexpr int kNotChecked = -1;

// One file and what the reader must report for it. The expression is Python source that MakeWav
// turns into the file's bytes, and code is the plain number behind ErrorCode(). Refused files
// still state total and parts: the total is then 0, while parts parsed before the refusal stay, as
// in RecordingStillRunning with {5, 9}.
struct Case {
    const char *name;
    std::string expression;
    int32_t code;
    int64_t total;
    // Start and end frames in playlist order, not sorted: segments naming points 3 and 1 give
    // {300, 350} before {100, 120}.
    Parts parts;
    // Levels computed by the reader have total / 256 + 1 blocks, so 1000 frames give 4. Levels
    // taken from the file keep the count stored there: 768 frames with a levl chunk of 3 values
    // expect 3, not 4.
    int levelBlocks = kNotChecked;
    // Compared as the first bytes of Levels(), so a row must not list more values than channels
    // times blocks, or the comparison would run past the reader's levels.
    std::vector<uint8_t> levels = {}; // checked when not empty
};

// These two strings must stay above kCases, whose rows are built from them at start-up: globals of
// one file are initialized from top to bottom.
const std::string kMono16 = "fmt(channels=1, bits=16)";
const std::string kData1000 = "data(s16(ramp(1000, 7)))"; // 1000 mono 16-bit frames

// Chunks are joined as Python arguments inside riff(...). Bytes that must follow the RIFF chunk
// are added after this call, as FileEndsInsideASizeField does.
std::string Riff(const std::string &chunks) { return "riff(" + chunks + ")"; }

// A part ends at its cue offset plus its segment length: offset 100 and length 20 give {100, 120}.
// Length 0xFFFFFF9C is -100 as a signed 32-bit number, so a part from 500 runs back to 400 and is
// swapped. Ten bytes of 4-byte frames count as 2 frames. When two rules apply, the bit depth is
// judged before the layout: 33 bits in 5 bytes end with 3, but 32 bits in 5 bytes with 6. The [8:]
// in LevlSizeBeyondTheFile cuts off the chunk's id and size so that a false size can be put in
// front.
const Case kCases[] = {
    // Reading rules.
    {"FmtOf18Bytes",
     Riff("fmt(channels=1, bits=16, extra=b'\\0\\0'), " + kData1000),
     0,
     1000,
     {{0, 1000}},
     4},
    {"FmtOf40BytesPlainPcm",
     Riff("fmt(channels=1, bits=16, extra=bytes(24)), " + kData1000),
     0,
     1000,
     {{0, 1000}},
     4},
    {"OddLevlUnpaddedThenParts",
     Riff(kMono16 + ", data(bytes(1536)), levl(1, [1, 2, 3]), cue_chunk((1, 10), (2, 20)), "
                    "plst_chunk((1, 10))"),
     0,
     768,
     {{10, 20}},
     3,
     {1, 2, 3}},
    {"OddLevlPaddedThenParts",
     Riff(kMono16 + ", data(bytes(1536)), levl(1, [1, 2, 3], pad=True), "
                    "cue_chunk((1, 10), (2, 20)), plst_chunk((1, 10))"),
     0,
     768,
     {{10, 20}},
     3,
     {1, 2, 3}},
    {"OddDataUnpaddedThenParts",
     Riff("fmt(channels=1, bits=24), data(s24(ramp(1001))), cue_chunk((1, 5), (2, 6)), "
          "plst_chunk((1, 1))"),
     0,
     1001,
     {{5, 6}},
     4},
    {"OddDataPaddedThenParts",
     Riff("fmt(channels=1, bits=24), data(s24(ramp(1001)), pad=True), "
          "cue_chunk((1, 5), (2, 6)), plst_chunk((1, 1))"),
     0,
     1001,
     {{5, 6}},
     4},
    {"OddJunkPaddedBeforeData",
     Riff(kMono16 + ", junk(3, pad=True), " + kData1000),
     0,
     1000,
     {{0, 1000}}},
    {"SegmentsWithoutCuePointsGiveTheWholeFile",
     Riff(kMono16 + ", " + kData1000 +
          ", cue_chunk((1, 100), (2, 200)), "
          "plst_chunk((5, 50), (9, 1))"),
     0,
     1000,
     {{0, 1000}}},
    {"OnlyMatchingSegmentsGiveParts",
     Riff(kMono16 + ", " + kData1000 +
          ", cue_chunk((1, 100), (2, 200), (3, 300), (4, 400)), "
          "plst_chunk((3, 50), (8, 1), (1, 20))"),
     0,
     1000,
     {{300, 350}, {100, 120}}},
    {"PartStoredBackwardsComesBackSwapped",
     Riff(kMono16 + ", " + kData1000 + ", cue_chunk((1, 500)), plst_chunk((1, 0xFFFFFF9C))"),
     0,
     1000,
     {{400, 500}}},
    {"RiffSizeIsNotUsed", "riff(" + kMono16 + ", " + kData1000 + ", size=0)", 0, 1000, {{0, 1000}}},
    {"PartialFrameAtTheEndIsNotCounted",
     Riff("fmt(channels=2, bits=16), data(bytes(10))"),
     0,
     2,
     {{0, 2}}},
    {"EmptyFile", "b''", 0, 0, {}},
    {"LevlBeforeFmtIsSkipped",
     Riff("levl(1, [9, 9, 9, 9]), " + kMono16 + ", data(bytes(2000))"),
     0,
     1000,
     {{0, 1000}},
     4,
     {0, 0, 0, 0}},
    // Refusals.
    {"NoChannels", Riff("fmt(channels=0, align=2), data(bytes(100))"), 6, 0, {}},
    {"BlockAlignZero", Riff("fmt(channels=2, align=0), data(bytes(100))"), 6, 0, {}},
    {"SixChannels", Riff("fmt(channels=6, bits=16), data(bytes(1200))"), 6, 0, {}},
    {"TwentyFourBitsInTwoBytes",
     Riff("fmt(channels=1, bits=24, align=2), data(bytes(100))"),
     6,
     0,
     {}},
    {"FloatInThreeBytes", Riff("fmt(tag=3, channels=1, bits=24), data(bytes(99))"), 6, 0, {}},
    {"FiveByteContainers", Riff("fmt(channels=1, bits=32, align=5), data(bytes(100))"), 6, 0, {}},
    {"RateTooLow", Riff("fmt(channels=1, rate=7999), data(bytes(100))"), 2, 0, {}},
    {"RateTooHigh", Riff("fmt(channels=1, rate=192001), data(bytes(100))"), 2, 0, {}},
    {"RateBeyond31Bits",
     Riff("fmt(channels=1, rate=0xFFFFFFFF, align=2), data(bytes(100))"),
     2,
     0,
     {}},
    {"SevenBits", Riff("fmt(channels=1, bits=7), data(bytes(100))"), 3, 0, {}},
    {"ThirtyThreeBits", Riff("fmt(channels=1, bits=33, align=5), data(bytes(100))"), 3, 0, {}},
    {"FmtWithoutBitsField",
     Riff("chunk('fmt ', struct.pack('<HHIIH', 1, 1, 48000, 96000, 2)), " + kData1000),
     3,
     0,
     {}},
    {"NotAWaveFile", "b'hello, this is not a wave file at all'", 2, 0, {}},
    {"RecordingStillRunning",
     Riff("fmt(channels=1, bits=24), cue_chunk((1, 5), (2, 9)), plst_chunk((1, 4)), "
          "data(b'', size=0), s24(ramp(500, 3))"),
     4,
     0,
     {{5, 9}}},
    {"NoDataChunk", Riff(kMono16), 4, 0, {}},
    {"DataBeyondTheFile", Riff(kMono16 + ", data(s16(ramp(100)), size=1000)"), 5, 0, {}},
    // Sizes that reach far beyond the file.
    {"CueSizeBeyondTheFile",
     Riff(kMono16 + ", " + kData1000 + ", cue_chunk((1, 5), (2, 9), size=0xFFFFFF00)"),
     0,
     1000,
     {{0, 1000}}},
    {"PlstSizeBeyondTheFile",
     Riff(kMono16 + ", " + kData1000 +
          ", cue_chunk((1, 5), (2, 9)), plst_chunk((1, 4), size=0xFFFFFFF0)"),
     0,
     1000,
     {{5, 9}}},
    {"LevlSizeBeyondTheFile",
     Riff(kMono16 + ", " + kData1000 +
          ", chunk('levl', levl(1, [3, 4, 5, 6])[8:], size=0xFFFFFFF0)"),
     0,
     1000,
     {{0, 1000}},
     4,
     {3, 4, 5, 6}},
    {"FileEndsInsideASizeField", Riff(kMono16 + ", " + kData1000) + " + b'JUNK\\x01'", 1, 0, {}},
    {"FileEndsInsideTheFmtFields",
     "b'RIFF\\x00\\x00\\x00\\x00WAVEfmt \\x10\\x00\\x00\\x00\\x01\\x00'",
     1,
     0,
     {}},
};

// googletest finds this overload through the namespace of Case and prints the row's name in
// failures instead of the struct's raw bytes.
void PrintTo(const Case &c, std::ostream *out) { *out << c.name; }

class ReadWaveEdgeCase : public ::testing::TestWithParam<Case> {};

// Runs one row from fixture to samples. The constructor already parses, so code, total, parts and
// levels can be checked at once. Each row makes its own file, because a successful parse may
// append a levl chunk to it.
TEST_P(ReadWaveEdgeCase, EndsWithItsCodeTotalPartsAndLevels) {
    const Case &c = GetParam();
    testsupport::TempDir dir;
    const std::string file = dir.File("case.wav");
    // Stops the row here if the fixture was not made; otherwise the reader's code would describe a
    // missing file and not the case.
    ASSERT_TRUE(MakeWav(file, c.expression));
    readwavefile reader(file.c_str());
    // These checks do not stop the test, so one run shows every difference and refused files also
    // reach the block reading below.
    EXPECT_EQ(reader.ErrorCode(), c.code);
    EXPECT_EQ(reader.Total(), c.total);
    EXPECT_EQ(PartsOf(reader), c.parts);
    if (c.levelBlocks != kNotChecked) {
        EXPECT_EQ(reader.LevelBlocks(), c.levelBlocks);
    }
    if (!c.levels.empty()) {
        // Must stop the test on null, since the next statement does pointer arithmetic on
        // Levels().
        ASSERT_NE(reader.Levels(), nullptr);
        EXPECT_EQ(std::vector<uint8_t>(reader.Levels(), reader.Levels() + c.levels.size()),
                  c.levels);
    }
    // Whatever was parsed, reading blocks stays inside the data.
    reader.StartFile(false);
    // Stereo output gives two samples per frame for mono and stereo files alike, so one formula
    // fits all rows: 1000 frames give 2000 samples, the 2 whole frames of the 10-byte file give 4,
    // and a refused file gives none.
    const wavtest::Blocks blocks = wavtest::ReadBlocks(reader, WavChannelsStereo);
    EXPECT_EQ(blocks.samples.size(), 2 * static_cast<std::size_t>(c.code == 0 ? c.total : 0));
}

INSTANTIATE_TEST_SUITE_P(Table, ReadWaveEdgeCase, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case> &info) {
                             // googletest builds the test's name from this, so row names must be
                             // unique and hold only letters, digits or underscores.
                             return info.param.name;
                         });

// A block of a stereo file holds at most 8192 frames, which is 16384 samples, so 10000 frames
// leave 1808 for the second block. Reading must stop there although the file goes on with the levl
// chunk, whose bytes would otherwise come out as sound.
TEST(ReadWaveBlocks, TenThousandStereoFramesGiveBlocksOf8192And1808ThenAnEmptyOne) {
    testsupport::TempDir dir;
    const std::string file = dir.File("ramp.wav");
    // Left counts up by 1, right by 3; parsing appends a levl chunk after the data.
    ASSERT_TRUE(MakeWav(file, "riff(fmt(channels=2, bits=16), data(s16(interleave("
                              "ramp(10000), ramp(10000, 3)))))"));
    readwavefile reader(file.c_str());
    ASSERT_EQ(reader.ErrorCode(), WavReadOk);
    ASSERT_EQ(reader.StartFile(false), 0);
    const wavtest::Blocks blocks = wavtest::ReadBlocks(reader, WavChannelsAsStored);
    // The closing 0 is the empty block by which the reader reports the end of the data.
    EXPECT_EQ(blocks.frames, (std::vector<int>{8192, 1808, 0}));
    ASSERT_EQ(blocks.samples.size(), 20000u);
    for (int i = 0; i < 10000; ++i) {
        // The ramp starts at the lowest 16-bit value, and 16-bit samples are scaled to 32 bits by
        // 65536: frame 0 gives -32768 * 65536, exactly INT32_MIN.
        ASSERT_EQ(blocks.samples[2 * i], (i - 32768) * 65536) << i;
        ASSERT_EQ(blocks.samples[2 * i + 1], ((3 * i) % 65536 - 32768) * 65536) << i;
    }
}

// The frames per block follow the channels of the file, not those of the output: the stereo file
// gives 8192 even when mixed to mono, the mono file 16384 even when doubled to stereo.
TEST(ReadWaveBlocks, ChannelModesKeepTheFrameCount) {
    testsupport::TempDir dir;
    const std::string stereo = dir.File("stereo.wav");
    // Both channels at half of full scale (16384 of 32768).
    ASSERT_TRUE(MakeWav(stereo, "riff(fmt(channels=2, bits=16), data(s16([16384] * 40000)))"));
    readwavefile reader(stereo.c_str());
    ASSERT_EQ(reader.StartFile(false), 0);
    wavtest::Blocks mono = wavtest::ReadBlocks(reader, WavChannelsMono);
    EXPECT_EQ(mono.frames, (std::vector<int>{8192, 8192, 3616, 0}));
    // 16384 * 65536 is 1 << 30. Two equal channels must keep that value in mono; their plain sum
    // would be 1 << 31, which does not fit an int32_t.
    EXPECT_EQ(mono.samples, std::vector<int32_t>(20000, 1 << 30));

    const std::string monoFile = dir.File("mono.wav");
    ASSERT_TRUE(MakeWav(monoFile, "riff(fmt(channels=1, bits=24), data(s24(ramp(20000, 1, 0, "
                                  "16777216, -8388608))))"));
    // The same reader takes the second file, so the layout of the stereo file must be replaced
    // completely. Playback then needs a new StartFile.
    reader.parseheader(monoFile.c_str());
    ASSERT_EQ(reader.StartFile(false), 0);
    const wavtest::Blocks doubled = wavtest::ReadBlocks(reader, WavChannelsStereo);
    EXPECT_EQ(doubled.frames, (std::vector<int>{16384, 3616, 0}));
    ASSERT_EQ(doubled.samples.size(), 40000u);
    for (int i = 0; i < 20000; ++i) {
        // 24-bit samples are scaled by 256, so the lowest one, -8388608, becomes exactly
        // INT32_MIN. Both output channels carry the same mono sample.
        ASSERT_EQ(doubled.samples[2 * i], (i - 8388608) * 256) << i;
        ASSERT_EQ(doubled.samples[2 * i + 1], (i - 8388608) * 256) << i;
    }
}

TEST(ReadWaveBlocks, ASlotStillInUseStopsTheRingAndSeekingMovesTheStart) {
    testsupport::TempDir dir;
    const std::string file = dir.File("long.wav");
    // Long enough that the ring fills before the data ends: 8 blocks of 16384 take 131072 of the
    // 200000 frames.
    ASSERT_TRUE(MakeWav(file, "riff(fmt(channels=1, bits=16), data(s16(ramp(200000))))"));
    readwavefile reader(file.c_str());
    ASSERT_EQ(reader.StartFile(false), 0);
    // The slots belong to the reader and are used again, so these pointers are only borrowed and
    // nothing here frees them.
    WavBuf *held[readwavefile::kSlots];
    for (WavBuf *&slot : held) {
        slot = reader.GetBuf(WavChannelsAsStored);
        ASSERT_NE(slot, nullptr);
        ASSERT_EQ(slot->count, 16384);
    }
    // A full ring is reported by null, unlike the end of the data, which comes as a block with
    // count 0.
    EXPECT_EQ(reader.GetBuf(WavChannelsAsStored), nullptr); // all 8 are held
    // Zero hands the slot back. The release order keeps the user's earlier accesses to the samples
    // before the handover when another thread refills the slot.
    held[0]->inuse.store(0, std::memory_order_release);
    WavBuf *ninth = reader.GetBuf(WavChannelsAsStored);
    ASSERT_EQ(ninth, held[0]);
    // The ninth block starts at frame 131072, twice 65536, where the ramp is at its lowest value
    // again: INT32_MIN.
    EXPECT_EQ(ninth->samples[0],
              static_cast<int32_t>(int64_t{(8 * 16384) % 65536 - 32768} * 65536));

    // All eight slots are still marked in use here, so without this restart the reads below would
    // get null. The old pointers must not be used afterwards.
    ASSERT_EQ(reader.StartFile(false), 0); // empties the ring
    ASSERT_EQ(reader.GoToSample(199990), 0);
    const wavtest::Blocks tail = wavtest::ReadBlocks(reader, WavChannelsAsStored);
    EXPECT_EQ(tail.frames, (std::vector<int>{10, 0}));
    // 199990 is 3382 above three full ramps of 65536, so the expected 16-bit value is 3382 - 32768
    // = -29386.
    EXPECT_EQ(tail.samples[0], ((199990 % 65536) - 32768) * 65536);
    // At 2 bytes per frame this position would be byte 1 << 63, one more than an int64_t can hold.
    ASSERT_EQ(reader.GoToSample(uint64_t{1} << 62), 0); // past the end: nothing to read
    EXPECT_EQ(wavtest::ReadBlocks(reader, WavChannelsAsStored).frames, (std::vector<int>{0}));
}

// Files made by sox: a 6-channel file is refused, one cut short with
// `head -c` has a data chunk beyond its end.
TEST(ReadWaveRefusals, SixChannelsAndACutFileEndWithTheirCodes) {
    testsupport::TempDir dir;
    const std::string six = dir.File("six.wav");
    ASSERT_TRUE(RunTool("sox", {"-R", "-n", "-r", "48000", "-c", "6", "-b", "16", six, "synth",
                                "0.1", "sine", "440"}));
    readwavefile reader(six.c_str());
    EXPECT_EQ(reader.ErrorCode(), WavUnsupportedLayout);
    EXPECT_EQ(reader.Total(), 0);

    const std::string whole = dir.File("whole.wav");
    ASSERT_TRUE(RunTool("sox", {"-R", "-n", "-r", "48000", "-c", "2", "-b", "16", whole, "synth",
                                "1", "sine", "440"}));
    const std::string cut = dir.File("cut.wav");
    ASSERT_TRUE(RunTool("sh", {"-c", "head -c 100000 '" + whole + "' > '" + cut + "'"}));
    const std::vector<uint8_t> before = wavtest::Bytes(cut);
    const std::string trace = dir.File("trace.txt");
    SetTraceFileName(trace.c_str());
    TraceLevel = 1;
    reader.parseheader(cut.c_str());
    // TraceLevel is global, so it goes back to 0 at once; later tests in this process would
    // otherwise keep tracing.
    TraceLevel = 0;
    // The same reader ended with WavUnsupportedLayout before, so this also shows that a new parse
    // replaces the old code.
    EXPECT_EQ(reader.ErrorCode(), WavDataBeyondFile);
    EXPECT_EQ(reader.Total(), 0);
    EXPECT_EQ(wavtest::Bytes(cut), before); // nothing written into a file that failed
    // One second of 48000 frames at 4 bytes is 192000 bytes. The cut leaves 100000 bytes, of which
    // 44 come before the samples, so 99956 remain.
    EXPECT_NE(testsupport::ReadFile(trace).find(
                  "Can not load file.datachunk size=192000,according to filesize:99956"),
              std::string::npos)
        << testsupport::ReadFile(trace);
}

} // namespace
