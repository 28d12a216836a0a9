// The layouts as outside readers see them: a recording made of our header,
// 24-bit samples and our level chunk is read by sox and ffmpeg; an MPEG
// Broadcast Wave of our header and ffmpeg's Layer II frames is decoded by
// ffmpeg and its bext texts are shown by mediainfo.
#include "editor/files/WavLayout.h"

#include "editor/files/LittleEndian.h"
#include "editor/files/readwavefile.h"
#include "tests/editor/files/SampleRenderRecord.h"
#include "tests/editor/files/WavFixtures.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

using wavtest::RunTool;

// The stream closes when the function returns, so a tool started afterwards finds the whole file.
void WriteBytes(const std::string &path, const std::vector<uint8_t> &bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char *>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

TEST(WavLayoutPeer, RecordingOfOurHeaderSamplesAndLevelsReadsInSoxAndFfmpeg) {
    testsupport::TempDir dir;
    constexpr int kFrames = 4865; // odd data and levl chunks: both need a pad byte
    // The file is built in order: header, samples, pad, level header, levels, pad. The two sizes
    // are filled in last, once the total length is known.
    std::vector<uint8_t> file(kRecordingHeaderBytes);
    // The time reference counts samples since midnight: 12:00:01 is 43201 seconds, at 48000
    // samples each.
    BuildRecordingHeader(file.data(), 1, 48000, WavClock{2024, 5, 6, 12, 0, 1, 0}, 48000 * 43201);
    std::vector<int32_t> samples;
    for (int i = 0; i < kFrames; ++i) {
        // The values start at the lowest 24-bit number and are multiplied by 256, so their low
        // byte is zero. Storing only the upper three bytes therefore loses nothing, and the
        // decoded 32-bit samples can be compared for equality.
        const int32_t value = ((i * 977) % 16777216 - 8388608) * 256;
        samples.push_back(value);
        file.push_back(static_cast<uint8_t>(value >> 8));
        file.push_back(static_cast<uint8_t>(value >> 16));
        file.push_back(static_cast<uint8_t>(value >> 24));
    }
    // The chunk size is 4865 * 3 = 14595 and leaves out the pad byte, although the RIFF size below
    // includes it.
    const uint32_t dataBytes = kFrames * 3;
    file.push_back(0); // pad byte of the odd data chunk
    // Only full groups get a level: 4865 frames make 19 groups of 256, and the one frame left over
    // has none.
    const int blocks = kFrames / kLevlBlockFrames;
    std::vector<uint8_t> levl(kLevlHeaderBytes);
    BuildLevlHeader(levl.data(), 1, blocks, blocks, 0, nullptr);
    file.insert(file.end(), levl.begin(), levl.end());
    for (int b = 0; b < blocks; ++b) {
        file.push_back(static_cast<uint8_t>(b + 1));
    }
    file.push_back(0); // pad byte of the odd levl chunk
    PutLe32(file.data() + kRecordingDataSizeOffset, dataBytes);
    // The RIFF size leaves out the id and the size field itself, hence the 8.
    PutLe32(file.data() + kRiffSizeOffset, static_cast<uint32_t>(file.size() - 8));
    const std::string path = dir.File("recording.wav");
    WriteBytes(path, file);

    std::string info;
    ASSERT_TRUE(RunTool("sox", {"--i", path}, &info));
    EXPECT_NE(info.find("Channels       : 1"), std::string::npos) << info;
    EXPECT_NE(info.find("Sample Rate    : 48000"), std::string::npos) << info;
    EXPECT_NE(info.find("Precision      : 24-bit"), std::string::npos) << info;
    EXPECT_NE(info.find("4865 samples"), std::string::npos) << info;
    const std::string decoded = dir.File("decoded.raw");
    ASSERT_TRUE(RunTool("ffmpeg", {"-v", "error", "-y", "-i", path, "-f", "s32le", decoded}));
    EXPECT_EQ(wavtest::ReadS32le(decoded), samples);
    std::string walk;
    ASSERT_TRUE(RunTool("exiftool", {"-v2", path}, &walk));
    EXPECT_EQ(walk.find("Warning"), std::string::npos) << walk;
    // The chunk size is the 19 level bytes plus 120, the 128-byte level header without its 8 bytes
    // of id and size.
    EXPECT_NE(walk.find("RIFF 'levl' chunk (" + std::to_string(blocks + 120)), std::string::npos)
        << walk;

    readwavefile reader(path.c_str());
    EXPECT_EQ(reader.ErrorCode(), WavReadOk);
    EXPECT_EQ(reader.Total(), kFrames);
    ASSERT_EQ(reader.LevelBlocks(), blocks);
    // Level b was written as b + 1, so the last one equals the number of blocks. A shift by one
    // byte in the reader would show here.
    EXPECT_EQ(reader.Levels()[blocks - 1], blocks);
    EXPECT_EQ(wavtest::Bytes(path), file); // it had levels: nothing appended
}

TEST(WavLayoutPeer, MpegBroadcastWaveOfFfmpegFramesDecodesAndShowsItsTexts) {
    testsupport::TempDir dir;
    const std::string mp2 = dir.File("frames.mp2");
    ASSERT_TRUE(RunTool("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i",
                                   "sine=frequency=440:duration=1:sample_rate=48000", "-ac", "2",
                                   "-c:a", "mp2", "-b:a", "128k", "-f", "mp2", mp2}));
    const std::vector<uint8_t> frames = wavtest::Bytes(mp2);
    // A Layer II frame holds 1152 samples, which is 24 ms at 48 kHz. At 128000 bits per second
    // that is 3072 bits, or 384 bytes.
    const uint32_t frameBytes = 128000 * 3 / 1000;
    ASSERT_EQ(frames.size() % frameBytes, 0u) << "48 kHz Layer II frames carry no padding";
    const uint32_t frameCount = static_cast<uint32_t>(frames.size() / frameBytes);

    initpublish render = SampleRenderRecord();
    render.organisation = "SRG"; // three characters: no zero byte cuts the reference short
    char history[kCodingHistoryMaxChars + 1];
    MpegBwfCodingHistory(history, 48000, 2, 48000, 2);
    std::vector<uint8_t> file(kMpegBwfHeaderMaxBytes);
    // The buffer starts at the largest header size and shrinks to the size returned, so that the
    // first MPEG frame follows the data chunk's head directly. Unused space left between them
    // would be read as audio.
    file.resize(
        static_cast<std::size_t>(BuildMpegBwfHeader(file.data(), render, 2, frameCount, history)));
    file.insert(file.end(), frames.begin(), frames.end());
    const std::string path = dir.File("render.bwf");
    WriteBytes(path, file);

    std::string probe;
    ASSERT_TRUE(RunTool("ffprobe",
                        {"-v", "error", "-show_entries", "stream=codec_name,sample_rate,channels",
                         "-of", "csv=p=0", path},
                        &probe));
    EXPECT_EQ(probe, "mp2,48000,2\n");
    std::string errors;
    ASSERT_TRUE(RunTool("ffmpeg", {"-v", "error", "-i", path, "-f", "null", "-"}, &errors));
    // At this log level ffmpeg prints only errors, so empty text means that each frame was decoded
    // without complaint.
    EXPECT_EQ(errors, "");

    std::string texts;
    ASSERT_TRUE(RunTool(
        "mediainfo", {"--Inform=General;%Description%|%Producer%|%Encoded_Date%", path}, &texts));
    EXPECT_NE(texts.find("Interview at the harbour|Anna Reporter|"), std::string::npos) << texts;
    EXPECT_NE(texts.find("2024-02-29"), std::string::npos) << texts;
    // The full listing is needed because the originator reference and the coding history are not
    // among the three fields asked for above.
    std::string full;
    ASSERT_TRUE(RunTool("mediainfo", {"-f", path}, &full));
    // Country, organisation, serial number, time.
    EXPECT_NE(full.find("CHSRGSERIAL000042131415"), std::string::npos) << full;
    EXPECT_NE(full.find("T=Orvi by Brantwell"), std::string::npos) << full;
}

} // namespace
