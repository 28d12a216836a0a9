// Every chunk layout against its offset table: each row names an offset, a
// width and a value (a little-endian number or a text); every byte that no
// row names must be zero.
#include "editor/files/WavLayout.h"

#include "tests/editor/files/SampleRenderRecord.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// A text row leaves value at 0, since text wins when it is set. A row with value 0 and no text
// states that its bytes must be zero, and it may be wider than 8 bytes.
struct Row {
    int offset;
    int size;
    uint64_t value;
    const char *text = nullptr; // compared instead of value, zero-filled to size
};

// Both sides of a comparison pass through this, so that a failure prints the bytes of the whole
// field instead of a single differing number.
std::string Hex(const uint8_t *bytes, int size) {
    std::string out;
    // Room for two digits, the space and the terminating zero.
    char two[4];
    for (int i = 0; i < size; ++i) {
        std::snprintf(two, sizeof two, "%02x ", bytes[i]);
        out += two;
    }
    return out;
}

// skipFrom/skipTo: bytes left unchecked (the UMID's processor-time bytes).
void ExpectLayout(const uint8_t *bytes, int size, const std::vector<Row> &rows, int skipFrom = -1,
                  int skipTo = -1) {
    // Records which bytes some row has covered, so that the last loop can demand zero from the
    // others. A field the table forgets therefore fails as soon as the builder writes something
    // other than zero there.
    std::vector<bool> named(static_cast<std::size_t>(size), false);
    for (const Row &row : rows) {
        // A row past the end stops the check here, before its bytes are read.
        ASSERT_LE(row.offset + row.size, size) << "row at " << row.offset;
        std::vector<uint8_t> expected(static_cast<std::size_t>(row.size), 0);
        if (row.text != nullptr) {
            // The length comes from strlen, so a text row cannot hold a zero byte in its middle. A
            // text as long as its field is compared without a terminator, as with the 10-character
            // date at offset 340.
            std::memcpy(expected.data(), row.text,
                        std::min<std::size_t>(std::strlen(row.text), expected.size()));
        } else {
            // The limit of 8 keeps the shift below 64 bits, where it would be undefined. Wider
            // rows keep zeros in the rest.
            for (int i = 0; i < row.size && i < 8; ++i) {
                expected[static_cast<std::size_t>(i)] = static_cast<uint8_t>(row.value >> (8 * i));
            }
        }
        EXPECT_EQ(Hex(bytes + row.offset, row.size), Hex(expected.data(), row.size))
            << "at offset " << row.offset;
        for (int i = 0; i < row.size; ++i) {
            named[static_cast<std::size_t>(row.offset + i)] = true;
        }
    }
    for (int i = 0; i < size; ++i) {
        // With the default bounds of -1 the skipped range is empty and every unnamed byte is
        // checked.
        if (!named[static_cast<std::size_t>(i)] && !(i >= skipFrom && i < skipTo)) {
            EXPECT_EQ(bytes[i], 0) << "unnamed byte " << i;
        }
    }
}

// Puts the first character in the lowest byte, so that an id row matches the text in file order:
// "RIFF" becomes 0x46464952. The cast to uint8_t comes first so that a char above 127 is not
// sign-extended into the higher bytes.
constexpr uint32_t Id(const char *id) {
    return static_cast<uint32_t>(static_cast<uint8_t>(id[0])) |
           (static_cast<uint32_t>(static_cast<uint8_t>(id[1])) << 8) |
           (static_cast<uint32_t>(static_cast<uint8_t>(id[2])) << 16) |
           (static_cast<uint32_t>(static_cast<uint8_t>(id[3])) << 24);
}

TEST(WavLayout, RecordingHeaderIs656BytesOfBextFmtAndData) {
    uint8_t header[kRecordingHeaderBytes];
    // The builder has to write the zeros too: a byte it leaves alone stays 0xEE and fails, either
    // in its row or as an unnamed byte.
    std::memset(header, 0xEE, sizeof header);
    const WavClock start{2024, 3, 5, 7, 8, 9, 321};
    // The low half, 2, is expected at offset 358 and the high half, 1, at 362, so swapped halves
    // would be noticed.
    const uint64_t timeReference = (uint64_t{1} << 32) + 2; // both halves used
    BuildRecordingHeader(header, 2, 48000, start, timeReference);
    ExpectLayout(header, kRecordingHeaderBytes,
                 {{0, 4, Id("RIFF")},
                  {4, 4, 0},
                  {8, 4, Id("WAVE")},
                  {12, 4, Id("bext")},
                  {16, 4, 604},
                  {340, 10, 0, "2024-03-05"},
                  {350, 8, 0, "07:08:09"},
                  {358, 4, 2},
                  {362, 4, 1},
                  {366, 2, 0},
                  {622, 2, 0},
                  {624, 4, Id("fmt ")},
                  {628, 4, 16},
                  {632, 2, 1},
                  {634, 2, 2},
                  {636, 4, 48000},
                  {640, 4, 48000 * 2 * 3},
                  {644, 2, 6},
                  {646, 2, 24},
                  {648, 4, Id("data")},
                  {652, 4, 0}});
    uint8_t mono[kRecordingHeaderBytes];
    BuildRecordingHeader(mono, 1, 44100, start, 0);
    // Only the fields that depend on channels and rate are checked again, with offsets counted
    // from 634. One 24-bit channel takes 3 bytes a frame, so the byte rate is 132300.
    ExpectLayout(mono + 634, 14,
                 {{0, 2, 1}, {2, 4, 44100}, {6, 4, 44100 * 3}, {10, 2, 3}, {12, 2, 24}});
}

TEST(WavLayout, PcmHeaderCountsAFollowingLevelChunkInTheRiffSize) {
    uint8_t header[kPcmHeaderBytes];
    BuildPcmHeader(header, 1, 48000, 96000, 0);
    // The RIFF size is the 96000 data bytes plus the 44-byte header without its first 8 bytes,
    // which gives 96036.
    ExpectLayout(header, kPcmHeaderBytes,
                 {{0, 4, Id("RIFF")},
                  {4, 4, 96036},
                  {8, 4, Id("WAVE")},
                  {12, 4, Id("fmt ")},
                  {16, 4, 16},
                  {20, 2, 1},
                  {22, 2, 1},
                  {24, 4, 48000},
                  {28, 4, 96000},
                  {32, 2, 2},
                  {34, 2, 16},
                  {36, 4, Id("data")},
                  {40, 4, 96000}});
    // 187 level blocks of a mono file and the 128-byte levl header.
    BuildPcmHeader(header, 2, 44100, 1000, 2 * 187 + 128);
    // The level chunk's bytes are added to the RIFF size: 1036 + 374 + 128 = 1538.
    ExpectLayout(header + 4, 4, {{0, 4, 1036 + 2 * 187 + 128}});
    ExpectLayout(header + 22, 14,
                 {{0, 2, 2}, {2, 4, 44100}, {6, 4, 44100 * 4}, {10, 2, 4}, {12, 2, 16}});
}

TEST(WavLayout, LevelHeaderOfRecorderAndOfOtherWriters) {
    uint8_t header[kLevlHeaderBytes];
    const WavClock created{2024, 12, 31, 23, 59, 58, 7};
    BuildLevlHeader(header, 2, 750, 375, 123, &created);
    // These rows hold for both kinds of writer. The size 870 is 750 level bytes, two channels of
    // 375 blocks, plus the 128-byte header without its first 8 bytes.
    const std::vector<Row> common = {{0, 4, Id("levl")}, {4, 4, 870},  {8, 4, 0},
                                     {12, 4, 1},         {16, 4, 1},   {20, 4, 256},
                                     {24, 4, 2},         {28, 4, 375}, {36, 4, 128}};
    std::vector<Row> recorder = common;
    recorder.push_back({32, 4, 123});
    // The time text has 23 characters, so the last 5 bytes of its field must be zero.
    recorder.push_back({40, 28, 0, "2024:12:31:23:59:58:007"});
    ExpectLayout(header, kLevlHeaderBytes, recorder);

    // The same buffer is used again on purpose of the check: it still holds the time text, and
    // without a row for offset 40 those bytes must now be zero.
    BuildLevlHeader(header, 2, 750, 375, 0xFFFFFFFF, nullptr);
    std::vector<Row> others = common;
    others.push_back({32, 4, 0xFFFFFFFF});
    ExpectLayout(header, kLevlHeaderBytes, others);
}

TEST(WavLayout, MpegBroadcastWaveHeaderFieldByField) {
    const initpublish render = SampleRenderRecord();
    char history[kCodingHistoryMaxChars + 1];
    const int length = MpegBwfCodingHistory(history, 48000, 2, 48000, 2);
    ASSERT_STREQ(history, "A=PCM,F=48000,W=16,M=stereo\r\nA=PCM,F=48000,W=16,M=stereo,T=Orvi by "
                          "Brantwell \r\n");
    // The history is counted in whole pairs of bytes. Its 79 characters give e = 78, so the bext
    // chunk grows from 604 to 682 bytes and stays even, and the chunks after it move by 78.
    const int e = length & ~1;
    uint8_t header[kMpegBwfHeaderMaxBytes];
    const uint32_t frames = 100;
    const uint32_t frameBytes = 128000 * 3 / 1000; // 384
    ASSERT_EQ(BuildMpegBwfHeader(header, render, 2, frames, history), 712 + e);
    // 13:14:15 is 47655 seconds, and times 48000 that is 2287440000. This is more than an int
    // holds, hence the unsigned factor, but it still fits 32 bits, so the upper half at offset 362
    // is 0.
    const uint32_t timeReference = (13 * 3600 + 14 * 60 + 15) * 48000u;
    const int f = 624 + e;
    // The 32 bytes from offset 308 are one reference made of 2 + 3 + 12 + 6 characters and 9
    // zeros. After the history come e + 2 - length zeros: one for an odd length, as here, and two
    // for an even one. The fact chunk counts samples, 100 * 1152, while the data chunk counts
    // bytes, 100 * 384.
    ExpectLayout(header, 712 + e,
                 {{0, 4, Id("RIFF")},
                  {4, 4, 704 + e + frames * frameBytes},
                  {8, 4, Id("WAVE")},
                  {12, 4, Id("bext")},
                  {16, 4, static_cast<uint64_t>(604 + e)},
                  {20, 256, 0, "Interview at the harbour"},
                  {276, 32, 0, "Anna Reporter"},
                  {308, 2, 0, "CH"},
                  {310, 3, 0, "SR"},
                  {313, 12, 0, "SERIAL000042"},
                  {325, 6, 0, "131415"},
                  {331, 9, 0},
                  {340, 10, 0, "2024-02-29"},
                  {350, 8, 0, "13:14:15"},
                  {358, 4, timeReference},
                  {362, 4, 0},
                  {366, 2, 1},
                  // Extended UMID.
                  {368, 10, 0, "\x06\x0A\x2B\x34\x01\x01\x01\x01\x01\x01"},
                  {378, 6, 0, "\x09\x13\x33\x01\x12\x34"},
                  {384, 4, timeReference},
                  {388, 3, 0, "\x69\x03\x06"}, // MJD 60369 in BCD, low pair first
                  {391, 1, 0x80},
                  {420, 2, 0, "CH"},
                  {424, 3, 0, "SR"},
                  {428, 3, 0, "SR"},
                  {622, length, 0, history},
                  {622 + length, e + 2 - length, 0},
                  {f, 4, Id("fmt ")},
                  {f + 4, 4, 40},
                  {f + 8, 2, 0x50},
                  {f + 10, 2, 2},
                  {f + 12, 4, 48000},
                  {f + 16, 4, 16000},
                  {f + 20, 2, frameBytes},
                  {f + 22, 2, 0},
                  {f + 24, 2, 22},
                  {f + 26, 2, 2},
                  {f + 28, 4, 128000},
                  {f + 32, 2, 1}, // stereo
                  {f + 34, 2, 0},
                  {f + 36, 2, 0},
                  {f + 38, 2, 0x10},
                  {f + 40, 8, 0},
                  {672 + e, 4, Id("fact")},
                  {676 + e, 4, 4},
                  {680 + e, 4, frames * 1152},
                  {684 + e, 4, Id("mext")},
                  {688 + e, 4, 12},
                  {692 + e, 2, 3},
                  {694 + e, 2, frameBytes},
                  {696 + e, 8, 0},
                  {704 + e, 4, Id("data")},
                  {708 + e, 4, frames * frameBytes}},
                 392, 394); // bytes 24 and 25 of the UMID: the processor-time counter
}

TEST(WavLayout, MpegHeaderOfAMonoRenderWithoutTextsUsesTheDefaults) {
    initpublish render = SampleRenderRecord();
    render.description = nullptr;
    render.originator = "An originator of 31 characters."; // the longest that fits
    render.country = nullptr;
    render.organisation = "A";
    char history[kCodingHistoryMaxChars + 1];
    MpegBwfCodingHistory(history, 44100, 1, 48000, 1);
    EXPECT_STREQ(history,
                 "A=PCM,F=44100,W=16,M=mono\r\nA=PCM,F=48000,W=16,M=mono,T=Orvi by Brantwell \r\n");
    uint8_t header[kMpegBwfHeaderMaxBytes];
    const int size = BuildMpegBwfHeader(header, render, 1, 3, history);
    // The part of the size that depends on the history is worked out from the result, as 712 is
    // the size with an empty one.
    const int e = size - 712;
    EXPECT_EQ(std::string(reinterpret_cast<char *>(header + 20)), "Description");
    EXPECT_EQ(std::string(reinterpret_cast<char *>(header + 276), 31),
              "An originator of 31 characters.");
    // Only offset 310 is named, so the two country bytes and the other two organisation bytes must
    // be zero. A missing country does not move the organisation forward.
    ExpectLayout(header + 308, 5, {{2, 1, 'A'}}); // no country, one organisation character
    EXPECT_EQ(header[368 + 10], 0x08);            // UMID: mono
    EXPECT_EQ(header[624 + e + 32], 8);           // fwHeadMode: single channel
    EXPECT_EQ(header[624 + e + 10], 1);

    // An originator of 32 characters or a description of 256 does not fit
    // its field: it is left empty, never cut.
    const std::string longOriginator(32, 'o');
    // Both texts are exactly as long as their fields, 32 and 256 bytes, which leaves no room for a
    // terminating zero.
    const std::string longDescription(256, 'd');
    render.originator = longOriginator.c_str();
    render.description = longDescription.c_str();
    // The buffer still holds the texts of the build before, so the zeros below show that the
    // fields are cleared and not just skipped.
    BuildMpegBwfHeader(header, render, 1, 3, history);
    EXPECT_EQ(header[20], 0);
    EXPECT_EQ(header[276], 0);
}

TEST(WavLayout, CodingHistoryOfThirtyAndThirtyOneCharactersGivesTheSameSizes) {
    const initpublish render = SampleRenderRecord();
    uint8_t header[kMpegBwfHeaderMaxBytes];
    const std::string thirty(30, 'h');
    // The size is 712 + 30, and the bext chunk is 604 + 30 = 634. Two zero bytes follow an even
    // history.
    ASSERT_EQ(BuildMpegBwfHeader(header, render, 2, 0, thirty.c_str()), 742);
    ExpectLayout(header + 16, 4, {{0, 4, 634}});
    ExpectLayout(header + 622, 32, {{0, 30, 0, thirty.c_str()}, {30, 2, 0}});

    const std::string thirtyOne(31, 'h');
    // 31 rounds down to 30, so the sizes are the same. The extra character takes one of the two
    // zero bytes and the other still ends the text.
    ASSERT_EQ(BuildMpegBwfHeader(header, render, 2, 0, thirtyOne.c_str()), 742);
    ExpectLayout(header + 16, 4, {{0, 4, 634}});
    ExpectLayout(header + 622, 32, {{0, 31, 0, thirtyOne.c_str()}, {31, 1, 0}});
    // The next chunk starts at 622 + 32 = 654, whichever of the two lengths was used.
    ExpectLayout(header + 654, 4, {{0, 4, Id("fmt ")}});
}

TEST(WavLayout, ModifiedJulianDateAndItsBcdDigits) {
    struct Case {
        int year, month, day, mjd;
        uint8_t bcd[3];
    };
    // The first two rows are neighbouring days across a change of year. 2100 is not a leap year,
    // so 1 March is day 59 after 1 January, 88069 + 59 = 88128. The digits are stored in pairs
    // from the low end: 51544 gives 44, 15, 05.
    const Case cases[] = {{2000, 1, 1, 51544, {0x44, 0x15, 0x05}},
                          {1999, 12, 31, 51543, {0x43, 0x15, 0x05}},
                          {2024, 2, 29, 60369, {0x69, 0x03, 0x06}},
                          {2100, 3, 1, 88128, {0x28, 0x81, 0x08}}};
    for (const Case &c : cases) {
        EXPECT_EQ(ModifiedJulianDate(c.year, c.month, c.day), c.mjd) << c.year << "-" << c.month;
        uint8_t bcd[3];
        PutMjdBcd(bcd, c.mjd);
        EXPECT_EQ(Hex(bcd, 3), Hex(c.bcd, 3)) << c.mjd;
    }
}

TEST(WavLayout, ThreePartsBecomeSixCuePointsAndThreeSegments) {
    // The first part starts at 0 and the last is one frame long, which covers both small limits.
    const PublishPart parts[3] = {MakePublishPart(0, 1000), MakePublishPart(4800, 9600),
                                  MakePublishPart(20000, 20001)};
    CuePoint points[6];
    PlstSegment segments[3];
    PartsToCuePoints(parts, 3, 1, points, segments);
    std::vector<uint8_t> cue(CueChunkBytes(6));
    std::vector<uint8_t> plst(PlstChunkBytes(3));
    BuildCueChunk(cue.data(), points, 6);
    BuildPlstChunk(plst.data(), segments, 3);
    // Each part takes two cue points of 24 bytes. The first 8 bytes are id and size, and the next
    // 4 are the count.
    ASSERT_EQ(cue.size(), 8u + 4 + 48 * 3);
    ASSERT_EQ(plst.size(), 8u + 4 + 12 * 3);

    std::vector<Row> cueRows = {{0, 4, Id("cue ")}, {4, 4, 4 + 48 * 3}, {8, 4, 6}};
    const uint32_t edges[6] = {0, 1000, 4800, 9600, 20000, 20001};
    // Names run from 1 in the order start, end, start, end. Each edge appears twice in its cue
    // point, at bytes 4 and 20.
    for (int i = 0; i < 6; ++i) {
        const int at = 12 + 24 * i;
        cueRows.push_back({at, 4, static_cast<uint64_t>(i + 1)});
        cueRows.push_back({at + 4, 4, edges[i]});
        cueRows.push_back({at + 8, 4, Id("data")});
        cueRows.push_back({at + 12, 8, 0});
        cueRows.push_back({at + 20, 4, edges[i]});
    }
    ExpectLayout(cue.data(), static_cast<int>(cue.size()), cueRows);
    // A segment names the cue point of its part's start, so the names are 1, 3 and 5. Its length
    // is end minus start, as in 9600 - 4800 = 4800.
    ExpectLayout(plst.data(), static_cast<int>(plst.size()),
                 {{0, 4, Id("plst")},
                  {4, 4, 40},
                  {8, 4, 3},
                  {12, 4, 1},
                  {16, 4, 1000},
                  {20, 4, 0},
                  {24, 4, 3},
                  {28, 4, 4800},
                  {32, 4, 0},
                  {36, 4, 5},
                  {40, 4, 1},
                  {44, 4, 0}});

    // Index 3 is the fourth point, the end of the second part, so its name is 4 and its offset
    // 9600.
    const CuePoint back = ReadCuePoint(cue.data() + 12 + 24 * 3);
    EXPECT_EQ(back.name, 4u);
    EXPECT_EQ(back.sampleOffset, 9600u);
    EXPECT_EQ(std::string(back.chunk, 4), "data");
    // The third segment belongs to the part from 20000 to 20001: it starts at cue point 5 and has
    // length 1.
    const PlstSegment segment = ReadPlstSegment(plst.data() + 12 + 12 * 2);
    EXPECT_EQ(segment.name, 5u);
    EXPECT_EQ(segment.length, 1u);
}

// Chunks start at even offsets, so an odd size is followed by one extra byte, and a size of 0
// needs none.
TEST(WavLayout, OnlyOddChunksArePadded) {
    EXPECT_EQ(ChunkPadBytes(0), 0u);
    EXPECT_EQ(ChunkPadBytes(3003), 1u);
    EXPECT_EQ(ChunkPadBytes(121), 1u);
    EXPECT_EQ(ChunkPadBytes(122), 0u);
}

} // namespace
