// Renders judged by outside programs: ffprobe and ffmpeg read the files, sox
// measures tones, and the samples are compared with ffmpeg's own cut.
#include "codecs/bindings/SenderCodecBindings.h"
#include "editor/files/publish.h"
#include "engine/base/EngineTypes.h"
#include "tests/editor/files/RenderFixtures.h"
#include "tests/support/PeerProcess.h"
#include "tests/support/SoxStat.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

using namespace rendertest;
using testsupport::RunTool;

namespace {

// A file that cannot be opened yields an empty vector, so callers notice it through the size they
// expect.
std::vector<uint8_t> FileBytes(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Returns bare key=value lines, which the tests search for substrings. EXPECT is used because
// ASSERT cannot return from a function with a result; after a failure the caller goes on with
// whatever text came back.
std::string Probe(const std::string &path, const std::string &entries) {
    std::string out;
    EXPECT_TRUE(RunTool("ffprobe", {"-v", "error", "-show_entries", entries, "-of",
                                    "default=noprint_wrappers=1", path},
                        &out));
    return out;
}

class RenderPeer : public ::testing::Test {
  protected:
    // Runs once before the suite's first test, so the encoders are registered before a render asks
    // for one.
    static void SetUpTestSuite() { RegisterSenderCodecs(); }
    testsupport::TempDir dir;
};

TEST_F(RenderPeer, L16OfSoxFixturesIsBitExactWithFfmpegsCutAndSizedExactly) {
    const std::string src = dir.File("src.wav");
    ASSERT_TRUE(RunTool("sox", {"-R", "-n", "-r", "48000", "-c", "2", "-b", "16", "-t", "wavpcm",
                                src, "synth", "12", "sine", "440", "sine", "660"}));
    // The end is exclusive: 480000 frames of 2 channels and 2 bytes make the 1920000 bytes
    // expected below. The 12 s source has 576000 frames, so the part lies wholly inside it.
    const int64_t start = 12345, end = 12345 + 480000;
    List list;
    list.Add(src, {{start, end}});
    initpublish record = Record(list, EncoderL16);
    const std::string out = dir.File("out.wav");
    // Levels are on, so the outside readers must find the right duration although a further chunk
    // follows the samples.
    const Rendered rendered = Render(&record, out, true);
    EXPECT_EQ(rendered.data.size(), 1920000u); // 10 s of stereo
    const std::string probe = Probe(out, "stream=codec_name,duration_ts,sample_rate,channels");
    EXPECT_NE(probe.find("codec_name=pcm_s16le"), std::string::npos) << probe;
    EXPECT_NE(probe.find("duration_ts=480000"), std::string::npos) << probe;
    std::string soxInfo;
    ASSERT_TRUE(RunTool("sox", {"--i", "-s", out}, &soxInfo));
    EXPECT_EQ(std::stoll(soxInfo), 480000);
    // The captured text includes what sox writes to stderr, so a header announcing more samples
    // than the file holds would show up here as a warning.
    EXPECT_EQ(soxInfo.find("Premature EOF"), std::string::npos) << soxInfo;
    const std::string cut = dir.File("cut.raw");
    // atrim also excludes end_sample, so both cuts cover the same half-open range.
    ASSERT_TRUE(RunTool("ffmpeg", {"-v", "error", "-i", src, "-af",
                                   "atrim=start_sample=" + std::to_string(start) +
                                       ":end_sample=" + std::to_string(end),
                                   "-f", "s16le", "-y", cut}));
    const std::vector<uint8_t> expected = FileBytes(cut);
    ASSERT_EQ(expected.size(), rendered.data.size());
    // Compared as a bool so that a mismatch does not print nearly two million bytes.
    EXPECT_TRUE(expected == rendered.data) << "samples differ from ffmpeg's cut";
    // The level bytes, recomputed by python3 from the rendered samples.
    std::string levels;
    // The script skips the 44-byte header, the samples and 128 bytes of the level chunk. Each
    // level byte covers 256 frames of one channel: the peak, scaled to 32 bits and shifted down by
    // 23, so 16384 gives 128. The clamp keeps -32768 at 255 instead of 256. 480000 frames give
    // 1875 blocks, 3750 bytes.
    ASSERT_TRUE(RunTool("python3", {"-c", R"(
import struct,sys
d=open(sys.argv[1],'rb').read()
data=d[44:44+1920000]; lev=d[44+1920000+128:]
s=struct.unpack('<%dh'%(len(data)//2),data)
out=[]
for b in range(len(s)//512):
  for c in range(2):
    out.append(min(max(abs(v<<16) for v in s[b*512+c:b*512+512:2]),2**31-1)>>23)
print('ok' if bytes(out)==lev[:len(out)] and len(out)==len(lev) else 'differ %d %d'%(len(out),len(lev)))
)", out}, &levels));
    EXPECT_NE(levels.find("ok"), std::string::npos) << levels;
}

TEST_F(RenderPeer, AListOf44100And48000HzFilesKeepsBothTonesAt1kHz) {
    const std::string first = dir.File("t44.wav");
    const std::string second = dir.File("t48.wav");
    WriteTone(first, 44100, 1, 2.0, 1000);
    WriteTone(second, 48000, 1, 2.0, 1000);
    for (bool order : {true, false}) {
        List list;
        list.Add(order ? first : second);
        list.Add(order ? second : first);
        // With an output rate of 0 the first file's rate is used for the whole list, which is why
        // the expected rate follows the order.
        initpublish record = Record(list, EncoderL16, RenderPlain, 0);
        const std::string out = dir.File(order ? "mix1.wav" : "mix2.wav");
        const Rendered rendered = Render(&record, out);
        const int rate = order ? 44100 : 48000;
        EXPECT_EQ(record.totalsamples, static_cast<uint32_t>(rate * 4));
        uint32_t announced;
        std::memcpy(&announced, rendered.header.data() + 40, 4);
        // The header is fetched before any block is rendered, so its data size is a prediction
        // that resampling must meet to the byte.
        EXPECT_EQ(announced, rendered.data.size());
        // Each file lasts 2 s, so 0.2 to 1.7 s lies within the first and 2.2 to 3.7 s within the
        // second, clear of the join.
        for (const char *stretch : {"0.2", "2.2"}) {
            std::string text;
            ASSERT_TRUE(RunTool("sox", {out, "-n", "trim", stretch, "1.5", "stat"}, &text));
            const testsupport::SoxStat part = testsupport::ParseSoxStat(text);
            // A second file passed through without resampling would miss by far: 48000 Hz samples
            // played at 44100 give about 919 Hz, the reverse about 1088 Hz.
            EXPECT_NEAR(part.Get("Rough   frequency"), 1000, 2) << stretch << " order " << order;
        }
    }
}

TEST_F(RenderPeer, MpegBroadcastWaveIsReadByFfprobeAndDecodesWithoutErrors) {
    for (int channels : {1, 2}) {
        const std::string src = dir.File("src" + std::to_string(channels) + ".wav");
        WriteTone(src, 48000, channels, 3.0, 1000);
        List list;
        list.Add(src);
        initpublish record = Record(list, EncoderMP2, RenderMpegBwf);
        record.bitrate = channels == 2 ? 256000 : 128000;
        // Year 0 stands for 2000; the date must come back below as 2000-01-01 in the text field
        // and as day 51544 in the UMID.
        record.year = 0;
        record.month = 1;
        record.day = 1;
        record.description = "A story";
        record.originator = "Reporter";
        const std::string out = dir.File("out" + std::to_string(channels) + ".bwf");
        const Rendered rendered = Render(&record, out);
        EXPECT_EQ(rendered.extension, ".bwf");
        // Rounds up to whole Layer II frames of 1152 samples; 3 s is exactly 125 of them, so
        // nothing is added here.
        const uint32_t frames = 144000 / 1152 + (144000 % 1152 != 0);
        // Bytes per frame: bitrate * 1152 / 48000 / 8, which is bitrate * 3 / 1000, so 768 for
        // stereo and 384 for mono.
        const uint32_t s = static_cast<uint32_t>(record.bitrate) * 3 / 1000;
        const std::size_t e = rendered.header.size() - 712;
        // 712 + e is the header size again, so the file must be the header plus whole frames, with
        // nothing after them.
        EXPECT_EQ(FileBytes(out).size(), 712 + e + frames * s);
        const std::string probe =
            Probe(out, "stream=codec_name,sample_rate:format_tags");
        for (const char *expected : {"codec_name=mp2", "sample_rate=48000", "comment=", "encoded_by=",
                                     "originator_reference=", "date=", "creation_time=",
                                     "time_reference=", "umid=", "coding_history="}) {
            EXPECT_NE(probe.find(expected), std::string::npos) << expected << "\n" << probe;
        }
        std::string decode;
        ASSERT_TRUE(RunTool("ffmpeg", {"-v", "error", "-i", out, "-f", "null", "-"}, &decode));
        // At this log level ffmpeg prints errors only, so any text means a decoding problem.
        EXPECT_TRUE(decode.empty()) << decode;
        // python3 reads the written chunks: fwHeadMode of `fmt `, and the
        // origination date and the UMID's BCD Modified Julian Date of `bext`.
        std::string fields;
        // The day number is stored low byte first with two decimal digits per byte: 44 15 05 is
        // reversed to 051544 and read as 51544.
        ASSERT_TRUE(RunTool("python3", {"-c", R"(
import struct,sys
d=open(sys.argv[1],'rb').read()
i=d.find(b'fmt ')
b=d.find(b'bext')+8
mjd=d[b+348+20:b+348+23]
digits=''.join('%02x'%x for x in reversed(mjd))
print(struct.unpack('<H',d[i+8+24:i+8+26])[0], d[b+320:b+330].decode(), int(digits))
)", out}, &fields));
        EXPECT_EQ(fields, std::string(channels == 2 ? "1" : "8") + " 2000-01-01 51544\n");
    }
}

TEST_F(RenderPeer, ALinearFadeInOnAConstantSourceMeasuredBySox) {
    // A constant at half scale, faded in over 1 s: its first half-second
    // averages a quarter of the full gain, the second three quarters, then
    // the level is untouched.
    const std::string src = dir.File("constant.wav");
    WriteWav16(src, 48000, 1, 96000, [](int64_t, int) -> int16_t { return 16384; });
    List list;
    list.Add(src);
    initpublish record = Record(list, EncoderL16);
    record.fadeIn = MakeFadeCode(1000, FadeLinear);
    const std::string out = dir.File("faded.wav");
    Render(&record, out);
    struct Stretch {
        const char *start;
        double meanAmplitude;
    };
    // Expected means are the source's 0.5 times the average gain of the stretch: 0.5 * 0.25 =
    // 0.125, then 0.5 * 0.75 = 0.375. The signed mean works because the source is a positive
    // constant.
    for (const Stretch &s : {Stretch{"0", 0.125}, Stretch{"0.5", 0.375}, Stretch{"1.0", 0.5}}) {
        std::string text;
        ASSERT_TRUE(RunTool("sox", {out, "-n", "trim", s.start, "0.5", "stat"}, &text));
        EXPECT_NEAR(testsupport::ParseSoxStat(text).Get("Mean    amplitude"), s.meanAmplitude, 0.001)
            << "from " << s.start << " s";
    }
}

// The first frame whose magnitude passes `threshold` in a, or where a and
// b differ by more than it; -1 when none does.
long FirstAbove(const std::vector<float> &a, const std::vector<float> *b, float threshold) {
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Frames past the end of b count as equal, so a mere difference in length is not reported
        // as a departure.
        const float v = b == nullptr ? a[i] : (i < b->size() ? a[i] - (*b)[i] : 0.0f);
        if (std::fabs(v) > threshold) {
            return static_cast<long>(i);
        }
    }
    return -1;
}

TEST_F(RenderPeer, AnMp2FadeOutStartsOneLayerIIFrameEarly) {
    // Half a second of silence, then a tone to the end at 48000 frames. The
    // codec's delay is measured on the tone's onset; the fade-out (100 ms)
    // shows where a faded render's decoded output departs from an unfaded
    // one. Layer II's fade starts 1152 frames before 48000 - 4800.
    const std::string src = dir.File("late.wav");
    WriteWav16(src, 48000, 1, 48000, [](int64_t frame, int) -> int16_t {
        // The tone has a period of 48 frames, and 24000 is a multiple of it, so it starts from
        // zero without a jump.
        return frame < 24000 ? 0
                             : static_cast<int16_t>(std::lround(16384.0 * std::sin(2 * M_PI * frame / 48.0)));
    });
    std::vector<float> decoded[2];
    for (int faded : {0, 1}) {
        List list;
        list.Add(src);
        initpublish record = Record(list, EncoderMP2);
        if (faded != 0) {
            record.fadeOut = MakeFadeCode(100, FadeLinear);
        }
        const std::string out = dir.File(faded != 0 ? "faded.mp2" : "plain.mp2");
        Render(&record, out);
        const std::string raw = out + ".f32";
        std::string log;
        // Mono 32-bit floats, so four bytes of the raw file make one frame.
        ASSERT_TRUE(RunTool("ffmpeg", {"-v", "error", "-i", out, "-ac", "1", "-f", "f32le", "-y", raw},
                            &log));
        const std::vector<uint8_t> bytes = FileBytes(raw);
        decoded[faded].resize(bytes.size() / 4);
        std::memcpy(decoded[faded].data(), bytes.data(), decoded[faded].size() * 4);
    }
    const long onset = FirstAbove(decoded[0], nullptr, 0.01f);
    const long departure = FirstAbove(decoded[1], &decoded[0], 0.01f);
    // FirstAbove returns -1 when nothing passes the threshold, and these checks stop the test
    // before such a value enters the subtraction.
    ASSERT_GT(onset, 0);
    ASSERT_GT(departure, onset);
    // Both positions contain the same codec delay, so it cancels out and leaves 18048 frames. A
    // fade starting without the one-frame lead would give 19200, well outside the tolerance of
    // 300, which leaves room for the fade to grow past the threshold.
    EXPECT_NEAR(departure - onset, 48000 - 4800 - 1152 - 24000, 300)
        << "onset " << onset << ", departure " << departure;
}

TEST_F(RenderPeer, HeaderlessMp2AndHeAacDecodeWithoutErrors) {
    const std::string src = dir.File("src.wav");
    WriteTone(src, 48000, 2, 3.0, 1000);
    struct Case {
        int codec;
        const char *extension;
        const char *probe;
    };
    for (const Case &c : {Case{EncoderMP2, ".mp2", "codec_name=mp2"},
                          Case{EncoderAACHE, ".aac", "profile=HE-AAC"}}) {
        List list;
        list.Add(src);
        initpublish record = Record(list, c.codec);
        const std::string out = dir.File(std::string("out") + c.extension);
        const Rendered rendered = Render(&record, out);
        EXPECT_EQ(rendered.extension, c.extension);
        // Without a header the file is the bare encoded stream, so ffprobe must recognise codec
        // and rate from the frames themselves.
        EXPECT_TRUE(rendered.header.empty());
        EXPECT_FALSE(rendered.data.empty());
        std::string decode;
        ASSERT_TRUE(RunTool("ffmpeg", {"-v", "error", "-i", out, "-f", "null", "-"}, &decode));
        EXPECT_TRUE(decode.empty()) << decode;
        const std::string probe = Probe(out, "stream=codec_name,profile,sample_rate");
        EXPECT_NE(probe.find(c.probe), std::string::npos) << probe;
        EXPECT_NE(probe.find("sample_rate=48000"), std::string::npos) << probe;
    }
}

} // namespace
