// What mp4tool mux, merge and live write, judged by outside programs:
// ffprobe's streams and packets, ffmpeg's decoding with -xerror,
// AtomicParsley's box tree, mediainfo's codec ids, a GStreamer pipeline
// through qtdemux and avdec_h264, and mp4_boxes.py's field tables.
#include "tests/video/Mp4Inputs.h"
#include "tests/video/Mp4TestSupport.h"

#include <gtest/gtest.h>

#include <iostream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

using mp4test::Inputs;
using mp4test::Mp4Tool;
using mp4test::Output;
using mp4test::Probe;
using mp4test::ProbeValue;
using mp4test::RunTool;
using mp4test::TestInputs;

// Chooses which expectations a case gets: None demands an empty audio probe and no audio `trak`,
// Aac adds the codec profile and `esds` checks, Pcm the raw sample entry.
enum class Audio { None, Aac, Pcm };

// One row describes one file and what the outside programs should report for it. The input is a
// pointer to a member, so the table can be a constant that exists before TestInputs() has run;
// Written resolves it with in.*c.audioInput. It may be null only for a shape that takes the last
// branch there, as the live row does.
struct Case {
    const char *name;
    const char *shape; // live, muxed, merged
    Audio audio;
    std::string Inputs::*audioInput;
    int channels;
    int rateHz;
    // Used only for Aac rows, where it is handed to the box walker. It must agree with the two
    // fields before it: 1190 hex is object type 2, rate index 3 (48000 Hz) and 2 channels, while
    // 1308 has rate index 6 (24000 Hz) and 1 channel.
    const char *config; // the AudioSpecificConfig bytes in hex
};

// The name doubles as the output file's name and the gtest parameter name, so it has to be unique
// and made of letters, digits and underscores. Muxed and merged rows share inputs, which holds
// both ways of writing to the same expectations.
const Case kCases[] = {
    {"live", "live", Audio::None, nullptr, 0, 0, ""},
    {"mux_mono_aac", "muxed", Audio::Aac, &Inputs::monoAac, 1, 24000, "1308"},
    {"mux_stereo_aac", "muxed", Audio::Aac, &Inputs::stereoAac, 2, 48000, "1190"},
    {"mux_plain_wav", "muxed", Audio::Pcm, &Inputs::plainWav, 2, 48000, ""},
    {"mux_wav_with_chunks", "muxed", Audio::Pcm, &Inputs::chunkyWav, 2, 48000, ""},
    {"mux_96k_wav", "muxed", Audio::Pcm, &Inputs::hiresWav, 2, 96000, ""},
    {"merge_stereo_aac", "merged", Audio::Aac, &Inputs::stereoAac, 2, 48000, "1190"},
    {"merge_wav", "merged", Audio::Pcm, &Inputs::plainWav, 2, 48000, ""},
};

// gtest finds this by argument-dependent lookup and prints the name in its messages instead of the
// struct's raw bytes.
void PrintTo(const Case &c, std::ostream *out) { *out << c.name; }

// Writes the case's file once.
std::string Written(const Case &c) {
    const Inputs &in = TestInputs();
    const std::string out = Output(std::string(c.name) + ".mp4");
    // The shape is a C string, so it is turned into a std::string first; a plain == would compare
    // pointers.
    if (std::string(c.shape) == "muxed") {
        // EXPECT and not ASSERT, because ASSERT needs a function returning void. After a failed
        // run the path is still returned.
        EXPECT_TRUE(Mp4Tool({"mux", out, in.video, in.*c.audioInput}));
    } else if (std::string(c.shape) == "merged") {
        EXPECT_TRUE(Mp4Tool({"merge", out, in.live, in.*c.audioInput}));
    } else {
        // Nothing is written for the live shape: the tests look at the shared input file itself,
        // so no test may change it.
        return in.live;
    }
    return out;
}

class Mp4Output : public ::testing::TestWithParam<Case> {
  protected:
    static void SetUpTestSuite() { TestInputs(); }
    std::string File() {
        // Shared by all tests of the process, so the tests of one case cause a single mp4tool run.
        // The path is kept even when that run failed, so the tool's failure is recorded only in
        // the test that asked first.
        static std::map<std::string, std::string> written;
        auto it = written.find(GetParam().name);
        if (it == written.end()) {
            it = written.emplace(GetParam().name, Written(GetParam())).first;
        }
        return it->second;
    }
};

TEST_P(Mp4Output, FfprobeSeesTheFormatAndStreams) {
    const Case &c = GetParam();
    const std::string format = Probe(File(), "", "format=format_name:format_tags=major_brand");
    // ffprobe prints its demuxer's whole name list here for any file of this family, so the major
    // brand below is the check that tells such files apart.
    EXPECT_EQ(ProbeValue(format, "format_name"), "mov,mp4,m4a,3gp,3g2,mj2");
    EXPECT_EQ(ProbeValue(format, "TAG:major_brand"), "mp42");
    const std::string video =
        Probe(File(), "v:0", "stream=codec_name,profile,width,height,time_base,nb_frames");
    EXPECT_EQ(ProbeValue(video, "codec_name"), "h264");
    EXPECT_EQ(ProbeValue(video, "width"), "640");
    EXPECT_EQ(ProbeValue(video, "height"), "480");
    EXPECT_EQ(ProbeValue(video, "time_base"), "1/90000");
    // 250 frames of 3600 ticks at 90000 ticks a second make 10 seconds at 25 frames a second.
    EXPECT_EQ(ProbeValue(video, "nb_frames"), "250");
    const std::string audio =
        Probe(File(), "a", "stream=codec_name,profile,channels,sample_rate,time_base");
    switch (c.audio) {
    case Audio::None:
        // ffprobe prints nothing when the selector matches no stream, so an empty result means
        // there is no audio track at all.
        EXPECT_EQ(audio, "");
        break;
    case Audio::Aac:
        EXPECT_EQ(ProbeValue(audio, "codec_name"), "aac");
        EXPECT_EQ(ProbeValue(audio, "profile"), "LC");
        break;
    case Audio::Pcm:
        EXPECT_EQ(ProbeValue(audio, "codec_name"), "pcm_s16le");
        break;
    }
    if (c.audio != Audio::None) {
        EXPECT_EQ(ProbeValue(audio, "channels"), std::to_string(c.channels));
        EXPECT_EQ(ProbeValue(audio, "sample_rate"), std::to_string(c.rateHz));
        // The audio track counts time in samples, so its time base is the inverse of the rate,
        // such as 1/24000 for the mono AAC row.
        EXPECT_EQ(ProbeValue(audio, "time_base"), "1/" + std::to_string(c.rateHz));
    }
}

TEST_P(Mp4Output, FfmpegDecodesEveryStreamWithoutError) {
    // Without -map 0 ffmpeg would pick one stream per type by itself; -xerror makes it stop with
    // an error status at the first error, where it would otherwise carry on. The null muxer throws
    // the decoded data away.
    EXPECT_TRUE(RunTool("ffmpeg",
                        {"-v", "error", "-xerror", "-i", File(), "-map", "0", "-f", "null", "-"}));
}

TEST_P(Mp4Output, VideoStartsWithAKeyFrameAndEveryPacketLasts3600) {
    const std::string packets = Probe(File(), "v:0", "packet=flags,duration");
    std::istringstream in(packets);
    std::string line;
    std::vector<std::string> flags;
    int durations = 0;
    while (std::getline(in, line)) {
        // rfind with position 0 is a starts-with test; any other line ffprobe prints is passed
        // over.
        if (line.rfind("flags=", 0) == 0) {
            flags.push_back(line.substr(6));
        } else if (line.rfind("duration=", 0) == 0) {
            EXPECT_EQ(line, "duration=3600");
            ++durations;
        }
    }
    // Has to stop the test on a mismatch, since flags[0] is read below.
    ASSERT_EQ(flags.size(), 250u);
    EXPECT_EQ(durations, 250);
    EXPECT_EQ(flags[0], "K_");
    for (std::size_t i = 0; i < flags.size(); ++i) {
        // A key frame opens each group of 25, so packets 0, 25, 50 and so on up to 225 carry the
        // flag, ten in all.
        EXPECT_EQ(flags[i], i % 25 == 0 ? "K_" : "__") << "packet " << i;
    }
}

TEST_P(Mp4Output, AtomicParsleyShowsTheTreeWithIlstBesideMeta) {
    std::string tree;
    ASSERT_TRUE(RunTool("AtomicParsley", {File(), "-T", "1"}, &tree));
    // "Atom xxxx @ offset" lines, indented by depth.
    static const std::regex atomLine(R"(( *)Atom (.{4}) @)");
    // Each entry pairs the number of spaces before "Atom" with the four-character name, in the
    // order printed. The space count serves as the depth and is only ever compared with other
    // counts.
    std::vector<std::pair<std::size_t, std::string>> atoms;
    for (std::sregex_iterator it(tree.begin(), tree.end(), atomLine), end; it != end; ++it) {
        atoms.emplace_back((*it)[1].length(), (*it)[2].str());
    }
    // Gives the depth of the first atom of that name, or -1 when there is none.
    const auto depthOf = [&atoms](const std::string &name) -> long {
        for (const auto &[depth, atom] : atoms) {
            if (atom == name) {
                return static_cast<long>(depth);
            }
        }
        return -1;
    };
    std::vector<std::string> names;
    for (const auto &atom : atoms) {
        names.push_back(atom.second);
    }
    const bool hasAudio = GetParam().audio != Audio::None;
    // The expected atoms in file order, parents before their children. `stss` stands only in the
    // video track: without that box every sample counts as a sync sample, which suits audio.
    std::vector<std::string> moov = {"moov", "mvhd", "iods", "trak", "tkhd", "mdia",
                                     "mdhd", "hdlr", "minf", "vmhd", "dinf", "dref",
                                     "url ", "stbl", "stsd", "avc1", "avcC", "stts",
                                     "stsz", "stsc", "stco", "stss", "edts", "elst"};
    if (hasAudio) {
        const char *entry = GetParam().audio == Audio::Aac ? "mp4a" : "lpcm";
        moov.insert(moov.end(), {"trak", "tkhd", "mdia", "mdhd", "hdlr", "minf", "smhd", "dinf",
                                 "dref", "url ", "stbl", "stsd", entry});
        if (GetParam().audio == Audio::Aac) {
            moov.push_back("esds");
        }
        moov.insert(moov.end(), {"stts", "stsz", "stsc", "stco", "edts", "elst"});
    }
    moov.insert(moov.end(), {"udta", "meta", "hdlr", "ilst"});
    ASSERT_GE(names.size(), moov.size()) << tree;
    // Only the tail is compared, so whatever stands before `moov` is free, but nothing may follow
    // `ilst`. The size check above keeps the start iterator inside the vector: the list has 28
    // names without audio, 47 with PCM and 48 with AAC.
    EXPECT_EQ(std::vector<std::string>(names.end() - static_cast<long>(moov.size()), names.end()),
              moov)
        << tree;
    // The name list alone can't tell a child from a sibling, so equal depth is what shows `ilst`
    // next to `meta`. In the same way `udta` must sit level with `mvhd`, directly under `moov`.
    EXPECT_EQ(depthOf("ilst"), depthOf("meta")) << tree;
    EXPECT_EQ(depthOf("mvhd"), depthOf("udta")) << tree;
}

TEST_P(Mp4Output, MediainfoNamesTheCodecs) {
    std::string json;
    ASSERT_TRUE(RunTool("mediainfo", {"--Output=JSON", File()}, &json));
    EXPECT_NE(json.find(R"("CodecID": "avc1")"), std::string::npos) << json;
    if (GetParam().audio == Audio::Aac) {
        // In this id 40 is the hex object type for MPEG-4 audio and 2 the AAC LC profile.
        EXPECT_NE(json.find(R"("CodecID": "mp4a-40-2")"), std::string::npos) << json;
    }
}

TEST_P(Mp4Output, GstreamerDemuxesAndDecodesToTheEnd) {
    std::string out;
    // Only the video is linked to a decoder, so this test says nothing about the audio track.
    ASSERT_TRUE(RunTool("gst-launch-1.0",
                        {"filesrc", "location=" + File(), "!", "qtdemux", "!", "h264parse", "!",
                         "avdec_h264", "!", "fakesink"},
                        &out));
    EXPECT_NE(out.find("Got EOS"), std::string::npos) << out;
}

TEST_P(Mp4Output, BoxWalkerFindsTheFieldTables) {
    const Case &c = GetParam();
    // The script is found through ORVI_SOURCE_DIR, which must be set in the test's environment.
    // The shape goes to it word for word, so the strings in kCases must be ones it accepts.
    std::vector<std::string> args = {std::string(std::getenv("ORVI_SOURCE_DIR")) +
                                         "/tests/video/mp4_boxes.py",
                                     File(),
                                     "--shape",
                                     c.shape,
                                     "--gop",
                                     "25",
                                     "--audio",
                                     c.audio == Audio::None  ? "none"
                                     : c.audio == Audio::Aac ? "aac"
                                                             : "pcm"};
    if (c.audio == Audio::Aac) {
        args.insert(args.end(), {"--config", c.config});
    } else if (c.audio == Audio::Pcm) {
        args.insert(args.end(), {"--pcm-rate", std::to_string(c.rateHz), "--pcm-channels",
                                 std::to_string(c.channels)});
    }
    std::string out;
    EXPECT_TRUE(RunTool("python3", args, &out));
    // Printed on success too, so the log keeps the script's output for each case.
    std::cout << out;
}

INSTANTIATE_TEST_SUITE_P(Mp4Tool, Mp4Output, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case> &info) {
                             return std::string(info.param.name);
                         });

// The PCM track holds the WAV's samples unchanged, whatever chunks stood
// around them.
TEST(Mp4Pcm, FfmpegDecodesTheWavSamplesExactly) {
    const Inputs &in = TestInputs();
    // Pairs each WAV with the raw samples expected back. The plain and the chunky file share one
    // expectation, as they differ only in the chunks around the samples.
    const struct {
        std::string Inputs::*wav;
        std::string Inputs::*pcm;
    } wavs[] = {{&Inputs::plainWav, &Inputs::plainPcm},
                {&Inputs::chunkyWav, &Inputs::plainPcm},
                {&Inputs::hiresWav, &Inputs::hiresPcm}};
    for (const auto &wav : wavs) {
        SCOPED_TRACE(in.*wav.wav);
        const std::string out = Output("pcm.mp4");
        const std::string decoded = Output("pcm.raw");
        ASSERT_TRUE(Mp4Tool({"mux", out, in.video, in.*wav.wav}));
        // Every pass reuses the same two paths, hence -y to overwrite. The s16le format has no
        // header, so the output can be compared byte for byte.
        ASSERT_TRUE(RunTool("ffmpeg", {"-v", "error", "-y", "-i", out, "-map", "0:a", "-f", "s16le",
                                       "-c:a", "pcm_s16le", decoded}));
        // Compared inside EXPECT_TRUE so that a mismatch doesn't print both sample buffers in
        // full.
        EXPECT_TRUE(mp4test::ReadAll(decoded) == mp4test::ReadAll(in.*wav.pcm));
    }
}

} // namespace
