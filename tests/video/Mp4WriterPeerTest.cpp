// The muxer's cut and merge and the live writer's rate repair, on the
// inputs ffmpeg made, judged by ffprobe and ffmpeg and read back by MP4lib.
#include "tests/video/Mp4Inputs.h"
#include "tests/video/Mp4TestSupport.h"
#include "video/mp4/MP4lib.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using mp4test::Mp4Tool;
using mp4test::Output;
using mp4test::Probe;
using mp4test::ProbeValue;
using mp4test::RunTool;
using mp4test::TestInputs;

constexpr uint32_t kIdr = 5;

// ffprobe's flags of every video packet, in order.
std::vector<std::string> PacketFlags(const std::string &file) {
    std::istringstream in(Probe(file, "v:0", "packet=flags"));
    std::vector<std::string> flags;
    std::string line;
    while (std::getline(in, line)) {
        flags.push_back(line.substr(line.find('=') + 1));
    }
    return flags;
}

struct Cut {
    int64_t startMs;
    int64_t endMs;
    int firstFrame; // of the 250 in the live file, at 25 fps
    int frames;
};

void PrintTo(const Cut &cut, std::ostream *out) {
    *out << cut.startMs << ".." << cut.endMs << " ms";
}

class Mp4Cut : public ::testing::TestWithParam<Cut> {};

// A cut starts at the last key frame at or before its start time (one every
// second here) and ends before the picture holding its end time.
TEST_P(Mp4Cut, StartsAtAKeyFrameAndDecodesWithoutError) {
    const Cut &cut = GetParam();
    const std::string out = Output("cut.mp4");
    ASSERT_TRUE(Mp4Tool({"mux", out, TestInputs().live, TestInputs().monoAac, "--cut",
                         std::to_string(cut.startMs), std::to_string(cut.endMs)}));
    const std::string video = Probe(out, "v:0", "stream=nb_frames,duration");
    EXPECT_EQ(ProbeValue(video, "nb_frames"), std::to_string(cut.frames));
    EXPECT_NEAR(std::stod(ProbeValue(video, "duration")), cut.frames * 0.04, 0.001);
    const std::vector<std::string> flags = PacketFlags(out);
    ASSERT_EQ(flags.size(), static_cast<std::size_t>(cut.frames));
    for (std::size_t i = 0; i < flags.size(); ++i) {
        EXPECT_EQ(flags[i], (cut.firstFrame + static_cast<int>(i)) % 25 == 0 ? "K_" : "__")
            << "packet " << i;
    }
    EXPECT_TRUE(
        RunTool("ffmpeg", {"-v", "error", "-xerror", "-i", out, "-map", "0", "-f", "null", "-"}));

    MP4lib reader;
    ASSERT_TRUE(reader.ReadMP4File(QString::fromStdString(out)));
    ASSERT_TRUE(reader.PlayMP4FileStart());
    const QByteArray first = reader.PlayMP4FileNextVideoNal();
    ASSERT_FALSE(first.isEmpty());
    EXPECT_EQ(static_cast<uint32_t>(first[0]) & 0x1F, kIdr);
    reader.PlayMP4FileStop();
    const TrackInfo &video1 = reader.File().tracks.at(reader.File().videoTrackId);
    EXPECT_EQ(video1.syncSamples.front(), 1u);
    EXPECT_EQ(video1.spsUnits.size(), 1u);
    EXPECT_EQ(video1.ppsUnits.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Ranges, Mp4Cut,
                         ::testing::Values(Cut{5000, 10000, 125, 125}, Cut{5500, 10000, 125, 125},
                                           Cut{2300, 7000, 50, 125}, Cut{-1, 5000, 0, 125},
                                           Cut{4999, 5040, 100, 26}));

// A merge into the file itself whose old tail (an empty audio `mdat`, the
// old `moov` and a large `free` box) is longer than the new one.
TEST(Mp4Merge, EndsAtItsNewMoov) {
    const std::string file = Output("tail.mp4");
    QByteArray bytes = mp4test::ReadAll(TestInputs().live);
    const QByteArray freeBox = QByteArray::fromHex("000493e8") + "free" + QByteArray(300000, 'x');
    bytes.append(freeBox);
    mp4test::WriteAll(file, bytes);

    ASSERT_TRUE(Mp4Tool({"merge", file, file, TestInputs().monoAac}));
    const QByteArray merged = mp4test::ReadAll(file);
    const std::vector<mp4test::Box> top = mp4test::Boxes(merged, 0, merged.size());
    ASSERT_FALSE(top.empty());
    EXPECT_EQ(top.back().type, Mp4Type("moov"));
    EXPECT_EQ(top.back().end, static_cast<uint64_t>(merged.size()));
    EXPECT_LT(merged.size(), bytes.size() - 200000);
    // Everything up to the end of the video `mdat` is the old file's.
    EXPECT_EQ(merged.left(top[2].end), bytes.left(top[2].end));
    EXPECT_TRUE(
        RunTool("ffmpeg", {"-v", "error", "-xerror", "-i", file, "-map", "0", "-f", "null", "-"}));
    EXPECT_EQ(ProbeValue(Probe(file, "a:0", "stream=channels"), "channels"), "1");
}

// Two cuts of one recording at once (an editor render beside an upload):
// each works on a temporary stream of its own, and none is left behind.
TEST(Mp4Cut, TwoCutsAtOnceKeepTheirOwnStreams) {
    const std::string folder = Output("cuts");
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder)));
    const QString source = QString::fromStdString(folder + "/recording.mp4");
    ASSERT_TRUE(QFile::copy(QString::fromStdString(TestInputs().live), source));
    for (int round = 0; round < 5; ++round) {
        bool ok[2] = {false, false};
        std::thread first([&] {
            MP4lib muxer;
            muxer.extractStartMs = 0;
            muxer.extractEndMs = 2000;
            ok[0] = muxer.WriteMP4File(QString::fromStdString(folder + "/short.mp4"), source,
                                       QString::fromStdString(TestInputs().monoAac));
        });
        std::thread second([&] {
            MP4lib muxer;
            muxer.extractStartMs = 1000;
            muxer.extractEndMs = 9000;
            ok[1] = muxer.WriteMP4File(QString::fromStdString(folder + "/long.mp4"), source,
                                       QString::fromStdString(TestInputs().stereoAac));
        });
        first.join();
        second.join();
        ASSERT_TRUE(ok[0] && ok[1]);
        for (const auto &[name, frames] : {std::pair<const char *, uint32_t>{"/short.mp4", 50},
                                           std::pair<const char *, uint32_t>{"/long.mp4", 200}}) {
            MP4lib reader;
            ASSERT_TRUE(reader.ReadMP4File(QString::fromStdString(folder + name)));
            EXPECT_EQ(reader.File().tracks.at(reader.File().videoTrackId).sampleCount, frames)
                << name << " in round " << round;
        }
        EXPECT_EQ(QDir(QString::fromStdString(folder)).entryList({"*.h264"}, QDir::Files),
                  QStringList());
    }
}

struct Replay {
    const char *name;
    int64_t startUs;
    int64_t stepUs;
    int frames;
    uint32_t delta; // of the stored time-to-sample entry
};

void PrintTo(const Replay &r, std::ostream *out) { *out << r.name; }

class Mp4RateRepair : public ::testing::TestWithParam<Replay> {};

// The live writer measures the mean timestamp step; a declared 25 fps
// outside 1 % of the measurement is replaced by it.
TEST_P(Mp4RateRepair, StoresTheMeasuredFrameRateOnlyWhenItDiffers) {
    const Replay &r = GetParam();
    const std::string out = Output("replay.mp4");
    ASSERT_TRUE(Mp4Tool({"live", out, TestInputs().video, "--rate", "25000", "--start-us",
                         std::to_string(r.startUs), "--step-us", std::to_string(r.stepUs),
                         "--frames", std::to_string(r.frames)}));
    MP4lib reader;
    ASSERT_TRUE(reader.ReadMP4File(QString::fromStdString(out)));
    const TrackInfo &video = reader.File().tracks.at(reader.File().videoTrackId);
    ASSERT_EQ(video.sttsDeltas.size(), 1u);
    EXPECT_EQ(video.sttsDeltas[0], r.delta);
    EXPECT_EQ(video.sttsCounts[0], static_cast<uint32_t>(r.frames));
    EXPECT_EQ(video.mediaDuration, static_cast<uint64_t>(r.delta) * r.frames);
    EXPECT_EQ(reader.FrameRate(), 90000000 / r.delta);

    std::istringstream packets(Probe(out, "v:0", "packet=duration"));
    std::string line;
    int count = 0;
    while (std::getline(packets, line)) {
        EXPECT_EQ(line, "duration=" + std::to_string(r.delta));
        ++count;
    }
    EXPECT_EQ(count, r.frames);
}

constexpr int64_t kTenOClockUs = 36000000000;
constexpr int64_t kSecondBeforeMidnightUs = 86399000000;

INSTANTIATE_TEST_SUITE_P(
    Steps, Mp4RateRepair,
    ::testing::Values(Replay{"declared_rate", kTenOClockUs, 40000, 250, 3600},
                      Replay{"slow_camera", kTenOClockUs, 40816, 250, 3673},
                      Replay{"within_one_percent", kTenOClockUs, 40322, 250, 3600},
                      Replay{"one_sample", kTenOClockUs, 40000, 1, 3600},
                      Replay{"equal_timestamps", kTenOClockUs, 0, 50, 3600},
                      Replay{"across_midnight", kSecondBeforeMidnightUs, 40000, 250, 3600}),
    [](const ::testing::TestParamInfo<Replay> &info) { return std::string(info.param.name); });

} // namespace
