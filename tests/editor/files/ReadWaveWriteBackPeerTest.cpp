// Edited parts written back into their files, judged by standard RIFF
// readers: exiftool must walk every chunk without a warning, mediainfo must
// list the cue points and the playlist, foreign markers must survive.
#include "editor/files/readwavefile.h"

#include "editor/files/LittleEndian.h"
#include "engine/base/Trace.h"
#include "tests/editor/files/WavFixtures.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

using wavtest::Entry;
using wavtest::ExiftoolChunks;
using wavtest::MakeWav;
using wavtest::PartsOf;
using wavtest::RunTool;
using Parts = std::vector<std::pair<int64_t, int64_t>>;

// The cue points of `exiftool -b -CuePoints`: (name, sample offset) pairs.
std::vector<std::pair<uint32_t, uint32_t>> ExiftoolCuePoints(const std::string &file) {
    std::string out;
    EXPECT_TRUE(RunTool("exiftool", {"-b", "-CuePoints", file}, &out));
    std::vector<std::pair<uint32_t, uint32_t>> points;
    if (out.size() < 4) {
        return points;
    }
    const auto *bytes = reinterpret_cast<const uint8_t *>(out.data());
    const uint32_t count = GetLe32(bytes);
    for (uint32_t i = 0; i < count && 4 + 24 * (i + 1) <= out.size(); ++i) {
        points.emplace_back(GetLe32(bytes + 4 + 24 * i), GetLe32(bytes + 4 + 24 * i + 20));
    }
    return points;
}

TEST(ReadWaveWriteBack, OddMonoFileWithLevelsAndPartsWalksCleanly) {
    testsupport::TempDir dir;
    const std::string ours = dir.File("ours.wav");
    ASSERT_TRUE(MakeWav(ours, "riff(fmt(channels=1, bits=24), data(s24(ramp(1001))))"));
    readwavefile reader(ours.c_str()); // appends the levl chunk
    // The same with a levl chunk of odd size, not padded, at the end.
    const std::string foreign = dir.File("foreign.wav");
    ASSERT_TRUE(MakeWav(foreign, "riff(fmt(channels=1, bits=24), data(s24(ramp(1001)), "
                                 "pad=True), levl(1, [4, 5, 6]))"));
    for (const std::string &file : {ours, foreign}) {
        SCOPED_TRACE(file);
        Entry entry(file, {{10, 500}, {600, 1001}});
        reader.WriteNewParts(&entry.entry);
        EXPECT_EQ(ExiftoolChunks(file),
                  (std::vector<std::string>{"fmt ", "data", "levl", "cue ", "plst"}));
        EXPECT_EQ(wavtest::RiffSize(file), wavtest::FileBytes(file) - 8);
        reader.parseheader(file.c_str());
        EXPECT_EQ(PartsOf(reader), (Parts{{10, 500}, {600, 1001}}));
    }
}

// mediainfo's detail dump: the cue points' ids and sample offsets, and the
// size of each plst chunk.
struct MediainfoCues {
    std::vector<uint32_t> ids;
    std::vector<uint32_t> offsets;
    std::vector<uint32_t> plstSizes;
};

MediainfoCues ReadMediainfo(const std::string &file) {
    std::string out;
    EXPECT_TRUE(RunTool("mediainfo", {"--Details=1", file}, &out));
    MediainfoCues cues;
    std::istringstream lines(out);
    std::string line;
    bool inPlst = false;
    static const std::regex field(R"(^\S+\s+(\w+):\s+(\d+))");
    while (std::getline(lines, line)) {
        if (line.find(" plst (") != std::string::npos) {
            inPlst = true;
        }
        std::smatch m;
        if (!std::regex_search(line, m, field)) {
            continue;
        }
        const uint32_t value = static_cast<uint32_t>(std::stoul(m[2].str()));
        if (m[1] == "ID") {
            cues.ids.push_back(value);
        } else if (m[1] == "SampleOffset") {
            cues.offsets.push_back(value);
        } else if (m[1] == "Size" && inPlst) {
            cues.plstSizes.push_back(value);
            inPlst = false;
        }
    }
    return cues;
}

TEST(ReadWaveWriteBack, ThreePartsIntoAPlainFileBecomeSixCuePointsAndAPlaylist) {
    testsupport::TempDir dir;
    const std::string file = wavtest::SoxSine(dir.File("plain.wav"), 2, "1");
    readwavefile reader(file.c_str());
    const int64_t before = wavtest::FileBytes(file);
    Entry entry(file, {{0, 4800}, {9600, 19200}, {30000, 48000}});
    reader.WriteNewParts(&entry.entry);
    EXPECT_EQ(wavtest::FileBytes(file) - before, 12 + 6 * 24 + 12 + 3 * 12);

    const MediainfoCues cues = ReadMediainfo(file);
    EXPECT_EQ(cues.ids, (std::vector<uint32_t>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(cues.offsets, (std::vector<uint32_t>{0, 4800, 9600, 19200, 30000, 48000}));
    EXPECT_EQ(cues.plstSizes, (std::vector<uint32_t>{40}));

    // The segments name the start points 1, 3 and 5.
    const std::vector<uint8_t> bytes = wavtest::Bytes(file);
    const uint8_t *plst = bytes.data() + bytes.size() - 48;
    ASSERT_TRUE(IsId(plst, "plst"));
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(GetLe32(plst + 12 + 12 * k), 2u * k + 1);
    }

    readwavefile again(file.c_str());
    EXPECT_EQ(PartsOf(again), (Parts{{0, 4800}, {9600, 19200}, {30000, 48000}}));
}

TEST(ReadWaveWriteBack, ForeignMarkersStayAndTheNewPartsReadBack) {
    testsupport::TempDir dir;
    const std::string file = dir.File("markers.wav");
    // Three markers as an editor of another maker leaves them: a cue chunk
    // without a playlist.
    ASSERT_TRUE(MakeWav(file, "riff(fmt(channels=1, bits=16), data(s16(ramp(48000))), "
                              "cue_chunk((1, 100), (2, 2000), (3, 3000)))"));
    readwavefile reader(file.c_str());
    ASSERT_EQ(PartsOf(reader), (Parts{{0, 48000}}));
    const std::vector<std::pair<uint32_t, uint32_t>> markers = {{1, 100}, {2, 2000}, {3, 3000}};
    ASSERT_EQ(ExiftoolCuePoints(file), markers);

    Entry entry(file, {{500, 1000}, {40000, 47000}});
    reader.WriteNewParts(&entry.entry);
    std::vector<std::pair<uint32_t, uint32_t>> expected = markers;
    expected.insert(expected.end(), {{4, 500}, {5, 1000}, {6, 40000}, {7, 47000}});
    EXPECT_EQ(ExiftoolCuePoints(file), expected);
    EXPECT_EQ(ExiftoolChunks(file),
              (std::vector<std::string>{"fmt ", "data", "JUNK", "levl", "cue ", "plst"}));
    reader.parseheader(file.c_str());
    EXPECT_EQ(PartsOf(reader), (Parts{{500, 1000}, {40000, 47000}}));

    // A second edit replaces our parts and still keeps the markers alone.
    Entry again(file, {{7, 8}});
    reader.WriteNewParts(&again.entry);
    expected.resize(3);
    expected.insert(expected.end(), {{4, 7}, {5, 8}});
    EXPECT_EQ(ExiftoolCuePoints(file), expected);
    reader.parseheader(file.c_str());
    EXPECT_EQ(PartsOf(reader), (Parts{{7, 8}}));
}

TEST(ReadWaveWriteBack, OwnPartsAreRewrittenInPlaceOrReplacedWhenTheirCountChanges) {
    testsupport::TempDir dir;
    const std::string file = wavtest::SoxSine(dir.File("parts.wav"), 1, "1");
    const std::string trace = dir.File("trace.txt");
    SetTraceFileName(trace.c_str());
    TraceLevel = 1;
    readwavefile reader(file.c_str());
    Entry three(file, {{0, 100}, {200, 300}, {400, 500}});
    reader.WriteNewParts(&three.entry);
    const int64_t withThree = wavtest::FileBytes(file);

    Entry moved(file, {{1, 101}, {201, 301}, {401, 40000}});
    reader.WriteNewParts(&moved.entry);
    EXPECT_EQ(wavtest::FileBytes(file), withThree); // the same three parts, rewritten in place
    EXPECT_NE(testsupport::ReadFile(trace).find("Cuechunkp:"), std::string::npos);
    reader.parseheader(file.c_str());
    EXPECT_EQ(PartsOf(reader), (Parts{{1, 101}, {201, 301}, {401, 40000}}));

    Entry two(file, {{5, 6}, {7, 9}});
    reader.WriteNewParts(&two.entry);
    reader.parseheader(file.c_str());
    EXPECT_EQ(PartsOf(reader), (Parts{{5, 6}, {7, 9}}));
    EXPECT_EQ(ExiftoolCuePoints(file),
              (std::vector<std::pair<uint32_t, uint32_t>>{{1, 5}, {2, 6}, {3, 7}, {4, 9}}));
    EXPECT_EQ(ExiftoolChunks(file),
              (std::vector<std::string>{"fmt ", "data", "levl", "JUNK", "JUNK", "cue ", "plst"}));
    TraceLevel = 0;
}

// Files that do not take levels do not take parts either: one that failed
// to parse, one whose last chunk runs past its end, a read-only one. Their
// bytes and the reader's parts stay as they were.
TEST(ReadWaveWriteBack, FilesThatCannotTakeChunksKeepTheirParts) {
    testsupport::TempDir dir;
    const std::string running = dir.File("running.wav");
    ASSERT_TRUE(MakeWav(running, "riff(fmt(channels=2, bits=24), data(b'', size=0), "
                                 "s24(ramp(6000, 9)))"));
    const std::string tail = dir.File("tail.wav");
    ASSERT_TRUE(MakeWav(tail, "riff(fmt(channels=1, bits=16), data(s16(ramp(3000, 9))), "
                              "chunk('LIST', b'INFOISFT', size=4000))"));
    wavtest::SealedFile sealed(wavtest::Bytes(wavtest::SoxSine(dir.File("s.wav"), 1, "0.1")));
    std::vector<std::string> files = {running, tail, sealed.Path()};
    const std::string readOnly = wavtest::SoxSine(dir.File("readonly.wav"), 1, "0.1");
    if (geteuid() != 0) { // root writes read-only files
        ASSERT_EQ(chmod(readOnly.c_str(), 0444), 0);
        files.push_back(readOnly);
    }
    const std::string trace = dir.File("trace.txt");
    SetTraceFileName(trace.c_str());
    TraceLevel = 1;
    for (const std::string &file : files) {
        SCOPED_TRACE(file);
        readwavefile reader(file.c_str());
        const Parts parts = PartsOf(reader);
        const std::vector<uint8_t> before = wavtest::Bytes(file);
        Entry entry(file, {{1, 2}});
        reader.WriteNewParts(&entry.entry);
        EXPECT_EQ(wavtest::Bytes(file), before);
        EXPECT_EQ(PartsOf(reader), parts);
    }
    TraceLevel = 0;
    // Only the sealed file was opened for writing; its write failed.
    EXPECT_NE(testsupport::ReadFile(trace).find("fwrite error cue chunk:1"), std::string::npos)
        << testsupport::ReadFile(trace);
}

// In a file without a RIFF header at its start, offset 4 is no RIFF size.
TEST(ReadWaveWriteBack, PartsGoIntoAFileWithoutARiffHeaderAndItsStartStays) {
    testsupport::TempDir dir;
    const std::string file = dir.File("headless.wav");
    ASSERT_TRUE(MakeWav(file, "fmt(channels=1, bits=16) + data(s16(ramp(3000, 9)))"));
    readwavefile reader(file.c_str());
    const std::vector<uint8_t> before = wavtest::Bytes(file);
    Entry entry(file, {{1, 2}, {5, 6}});
    reader.WriteNewParts(&entry.entry);
    const std::vector<uint8_t> after = wavtest::Bytes(file);
    ASSERT_GT(after.size(), before.size());
    EXPECT_TRUE(std::equal(before.begin(), before.end(), after.begin()));
    reader.parseheader(file.c_str());
    EXPECT_EQ(PartsOf(reader), (Parts{{1, 2}, {5, 6}}));
}

} // namespace
