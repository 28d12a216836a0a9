// The reader: every file the writer makes reads back to the records the
// writer held, and files ffmpeg writes are read (its default brands, mp42,
// moov in front); a brand list without mp41, mp42 or "qt  " is refused.
#include "tests/video/AnnexB.h"
#include "tests/video/Mp4Inputs.h"
#include "tests/video/Mp4TestSupport.h"
#include "video/mp4/MP4lib.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using mp4test::Output;
using mp4test::RunTool;
using mp4test::TestInputs;

QString Q(const std::string &path) { return QString::fromStdString(path); }

// Compares what the two objects report through their accessors, beside the stored records that
// ExpectSameFile goes through.
void ExpectSameParameters(const MP4lib &written, const MP4lib &read) {
    EXPECT_EQ(written.FrameRate(), read.FrameRate());
    EXPECT_EQ(written.VideoTimescale(), read.VideoTimescale());
    EXPECT_EQ(written.Width(), read.Width());
    EXPECT_EQ(written.Height(), read.Height());
    EXPECT_EQ(written.Channels(), read.Channels());
    EXPECT_EQ(written.AudioEntryRate(), read.AudioEntryRate());
}

TEST(Mp4RoundTrip, LiveFileReadsBackToTheWritersRecords) {
    const std::string out = Output("roundtrip-live.mp4");
    MP4lib writer;
    writer.PrepareForWriting(Q(out));
    // The parameters are given before StartWriting. The frame rate is in thousandths, so 25000 is
    // 25 frames a second.
    writer.SetPreknownVideoParameters(640, 480, 25000, 90000);
    ASSERT_TRUE(writer.StartWriting());
    // Microseconds: 40000 a buffer is 25 buffers a second. The start is ten hours in and doesn't
    // fit 32 bits, so the records must come out right for a stream whose clock doesn't begin at
    // zero.
    int64_t timestamp = 36000000000;
    for (const QByteArray &buffer : mp4test::EncoderBuffers(mp4test::ReadAll(TestInputs().video))) {
        writer.WriteVideodata(buffer.constData(), buffer.size(), timestamp);
        timestamp += 40000;
    }
    // The file is read back only after this has succeeded, and the writer's records are compared
    // in their final state.
    ASSERT_TRUE(writer.StopWriting());

    MP4lib reader;
    ASSERT_TRUE(reader.ReadMP4File(Q(out)));
    // The false leaves the `mdat` records out of the comparison; they are checked one by one below
    // because the empty audio one needs its own expectation.
    mp4test::ExpectSameFile(writer.File(), reader.File(), false);
    ASSERT_EQ(reader.File().mdats.size(), 2u); // the video's, and the empty audio one
    EXPECT_EQ(writer.File().mdats[0], reader.File().mdats[0]);
    EXPECT_EQ(reader.File().mdats[1].size, 0u);
    ExpectSameParameters(writer, reader);
    EXPECT_EQ(reader.FrameRate(), 25000u);
}

// One call of WriteMP4File: its two inputs and the part to cut out, in milliseconds. Rows that
// take the whole input leave both cut fields at -1.
struct Mux {
    const char *name;
    std::string mp4test::Inputs::*video; // or the live file when null
    std::string mp4test::Inputs::*audio;
    int64_t cutStartMs;
    int64_t cutEndMs;
};

void PrintTo(const Mux &m, std::ostream *out) { *out << m.name; }

class Mp4MuxRoundTrip : public ::testing::TestWithParam<Mux> {};

// Muxed, cut and merged files: the writer's records after the call are the
// reader's of the file (the media-data records hold the inputs' sizes in
// the writer and are left out).
TEST_P(Mp4MuxRoundTrip, ReadsBackToTheWritersRecords) {
    const Mux &m = GetParam();
    const mp4test::Inputs &in = TestInputs();
    const std::string out = Output(std::string(m.name) + ".mp4");
    MP4lib writer;
    writer.SetPreknownVideoParameters(640, 480, 25000, 90000);
    // The cut limits are plain members of the writer and no arguments of the call, so they have to
    // be set before WriteMP4File.
    writer.extractStartMs = m.cutStartMs;
    writer.extractEndMs = m.cutEndMs;
    const std::string video = m.video != nullptr ? in.*m.video : in.live;
    ASSERT_TRUE(writer.WriteMP4File(Q(out), Q(video), Q(in.*m.audio)));

    MP4lib reader;
    ASSERT_TRUE(reader.ReadMP4File(Q(out)));
    mp4test::ExpectSameFile(writer.File(), reader.File(), false);
    ExpectSameParameters(writer, reader);
    EXPECT_EQ(reader.File().tracks.size(), 2u);
}

// The cut row starts at 2300 ms, between the live file's key frames at 2000 and 3000 ms (25 frames
// at 25 a second), so it covers a start that isn't on a key frame.
INSTANTIATE_TEST_SUITE_P(
    Files, Mp4MuxRoundTrip,
    ::testing::Values(Mux{"mux_aac", &mp4test::Inputs::video, &mp4test::Inputs::stereoAac, -1, -1},
                      Mux{"mux_wav", &mp4test::Inputs::video, &mp4test::Inputs::chunkyWav, -1, -1},
                      Mux{"mux_96k_wav", &mp4test::Inputs::video, &mp4test::Inputs::hiresWav, -1,
                          -1},
                      Mux{"cut", nullptr, &mp4test::Inputs::monoAac, 2300, 7000},
                      Mux{"merge_aac", nullptr, &mp4test::Inputs::monoAac, -1, -1},
                      Mux{"merge_wav", nullptr, &mp4test::Inputs::hiresWav, -1, -1}),
    [](const ::testing::TestParamInfo<Mux> &info) { return std::string(info.param.name); });

// The options go into ffmpeg's output arguments. The brand must have at least four characters, as
// exactly four are taken from it.
struct FfmpegFile {
    const char *name;
    std::vector<std::string> options;
    const char *majorBrand;
};

void PrintTo(const FfmpegFile &f, std::ostream *out) { *out << f.name; }

class Mp4FfmpegFile : public ::testing::TestWithParam<FfmpegFile> {};

TEST_P(Mp4FfmpegFile, IsReadWithItsVideoTrack) {
    const std::string out = Output(std::string(GetParam().name) + ".mp4");
    // Copying the streams keeps the inputs' frames and parameter sets, so the counts expected
    // below don't depend on an encoder.
    std::vector<std::string> args = {
        "-v", "error", "-y", "-i", TestInputs().video, "-i", TestInputs().stereoAac, "-c", "copy"};
    // ffmpeg applies options to the next file named, so these must come after both inputs and
    // before the output path.
    args.insert(args.end(), GetParam().options.begin(), GetParam().options.end());
    args.push_back(out);
    ASSERT_TRUE(RunTool("ffmpeg", args));

    MP4lib reader;
    ASSERT_TRUE(reader.ReadMP4File(Q(out)));
    const MP4file &file = reader.File();
    // Brands are held as big-endian numbers, so the text is converted the same way: "isom" becomes
    // 0x69736f6d.
    EXPECT_EQ(file.majorBrand, mp4test::Be32(QByteArray(GetParam().majorBrand, 4), 0));
    // 0 stands for no such track. Both checks end the test early, because tracks.at() below would
    // throw for an id that isn't there.
    ASSERT_NE(file.videoTrackId, 0);
    ASSERT_NE(file.audioTrackId, 0);
    EXPECT_EQ(reader.Width(), 640);
    EXPECT_EQ(reader.Height(), 480);
    EXPECT_EQ(reader.FrameRate(), 25000u);
    EXPECT_EQ(reader.Channels(), 2);
    EXPECT_EQ(reader.AudioEntryRate(), 48000u);
    const TrackInfo &video = file.tracks.at(file.videoTrackId);
    EXPECT_EQ(video.sampleCount, 250u);
    // 250 frames with a key frame every 25 give 10 sync samples.
    EXPECT_EQ(video.syncSamples.size(), 10u);
    EXPECT_EQ(video.spsUnits.size(), 1u);
    EXPECT_EQ(video.ppsUnits.size(), 1u);
    const TrackInfo &audio = file.tracks.at(file.audioTrackId);
    EXPECT_EQ(audio.audioSpecificConfig, QByteArray::fromHex("1190"));
    EXPECT_EQ(audio.timescale, 48000u);
    ASSERT_EQ(file.mdats.size(), 1u);
    // Playing follows a successful read on the same object: start, fetch NAL units, stop. A unit
    // that isn't empty shows that the sample tables lead to real data.
    ASSERT_TRUE(reader.PlayMP4FileStart());
    EXPECT_FALSE(reader.PlayMP4FileNextVideoNal().isEmpty());
    reader.PlayMP4FileStop();
}

INSTANTIATE_TEST_SUITE_P(
    Brands, Mp4FfmpegFile,
    ::testing::Values(FfmpegFile{"default_isom_mp41", {}, "isom"},
                      FfmpegFile{"brand_mp42", {"-brand", "mp42"}, "mp42"},
                      FfmpegFile{"faststart", {"-movflags", "+faststart"}, "isom"}),
    [](const ::testing::TestParamInfo<FfmpegFile> &info) { return std::string(info.param.name); });

// ffmpeg's default list is isom, iso2, avc1, mp41: without its mp41 the
// file is not read on.
TEST(Mp4Brands, AListWithoutMp41Mp42OrQtIsRefused) {
    const std::string out = Output("brands.mp4");
    ASSERT_TRUE(RunTool(
        "ffmpeg", {"-v", "error", "-y", "-i", TestInputs().video, "-c", "copy", "-t", "1", out}));
    QByteArray bytes = mp4test::ReadAll(out);
    // 8 bytes of box header, 4 of major brand, 4 of minor version and four compatible brands of 4
    // make 32, the whole `ftyp` box.
    const QByteArray ftyp = bytes.left(32);
    ASSERT_TRUE(ftyp.contains("mp41")) << ftyp.toHex().toStdString();
    MP4lib reader;
    // The unchanged file has to be read first; otherwise the refusal below could have some other
    // cause than the brand.
    EXPECT_TRUE(reader.ReadMP4File(Q(out)));

    // The new brand is as long as the old one, so no box size or chunk offset moves and the brand
    // list is the only difference.
    bytes.replace(bytes.indexOf("mp41"), 4, "iso6");
    const std::string refused = Output("refused.mp4");
    mp4test::WriteAll(refused, bytes);
    // A fresh reader, so that nothing from the successful read can show up in the check of the
    // track id.
    MP4lib second;
    EXPECT_FALSE(second.ReadMP4File(Q(refused)));
    EXPECT_EQ(second.File().videoTrackId, 0);
}

} // namespace
