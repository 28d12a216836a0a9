// The AAC adapter against ffmpeg: ffmpeg decodes our ADTS streams (LC, HE,
// HE v2) silently and to the tone we coded, and our decoder takes ffmpeg's
// own AAC in ADTS and in LOAS. (ffmpeg 5.1 cannot decode LD and ELD, whose
// round trips run through our decoder in the adapter test.)
#include "codecs/adapters/AacDecoderAdapter.h"
#include "codecs/adapters/AacEncoderAdapter.h"

#include "tests/codecs/AdapterTestAudio.h"
#include "tests/support/PeerProcess.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

namespace {

using adaptertest::Channel;
using adaptertest::FitTone;
using adaptertest::MakeTone;
using testsupport::RunProgram;

constexpr int kRateHz = 48000;
constexpr int kSeconds = 3;

struct AdtsForm {
    const char *name;
    int type, bitRateBps, samplesPerCall;
    const char *ffprobeProfile;
};

void PrintTo(const AdtsForm &f, std::ostream *os) { *os << f.name; }

class AacAdtsToFfmpeg : public testing::TestWithParam<AdtsForm> {};

TEST_P(AacAdtsToFfmpeg, FfmpegReadsTheProfileAndDecodesTheToneSilently) {
    const AdtsForm &form = GetParam();
    testsupport::TempDir dir;
    const std::string aac = dir.File("ours.aac"), pcm = dir.File("decoded.raw");
    {
        AacEncoderAdapter enc;
        ASSERT_EQ(enc.FdkAACEncLibInit(kRateHz, form.type, 2, form.bitRateBps, 0, 0), 0);
        const std::vector<int16_t> tone = MakeTone(1000, -6, kRateHz, 2, kSeconds * kRateHz);
        const int n = form.samplesPerCall * 2;
        std::vector<unsigned char> out(static_cast<size_t>(n));
        std::ofstream file(aac, std::ios::binary);
        for (size_t pos = 0; pos + n <= tone.size(); pos += n) {
            const int bytes = enc.FdkAACEncLibEnc(tone.data() + pos, n, out.data());
            ASSERT_GT(bytes, 0);
            file.write(reinterpret_cast<const char *>(out.data()), bytes);
        }
    }
    std::string output;
    ASSERT_EQ(RunProgram("ffprobe",
                         {"-v", "error", "-select_streams", "a:0", "-show_entries",
                          "stream=profile,sample_rate,channels", "-of", "default=nw=1", aac},
                         &output),
              0)
        << output;
    EXPECT_NE(output.find(std::string("profile=") + form.ffprobeProfile + "\n"), std::string::npos)
        << output;
    EXPECT_NE(output.find("sample_rate=48000"), std::string::npos) << output;
    EXPECT_NE(output.find("channels=2"), std::string::npos) << output;

    ASSERT_EQ(RunProgram("ffmpeg",
                         {"-v", "error", "-nostdin", "-y", "-i", aac, "-f", "s16le", "-ac", "2",
                          "-ar", "48000", pcm},
                         &output),
              0)
        << output;
    EXPECT_EQ(output, "") << "ffmpeg complained";
    const std::vector<int16_t> decoded = adaptertest::ReadS16(pcm);
    for (int c = 0; c < 2; ++c) {
        std::vector<double> ch = Channel(decoded, 2, c);
        ASSERT_GT(ch.size(), size_t(2 * kRateHz));
        // Past the first second: the delay and the stereo parameters' settling.
        ch.erase(ch.begin(), ch.begin() + kRateHz);
        const auto fit = FitTone(ch, 1000, kRateHz);
        std::printf("%s channel %d: %.2f dBFS, SINAD %.1f dB\n", form.name, c, fit.levelDbfs,
                    fit.sinadDb);
        EXPECT_NEAR(fit.levelDbfs, -6.0, 0.5) << "channel " << c;
        EXPECT_GE(fit.sinadDb, 40.0) << "channel " << c;
    }
}

INSTANTIATE_TEST_SUITE_P(LcHeHeV2, AacAdtsToFfmpeg,
                         testing::Values(AdtsForm{"LC", AacFormLC, 128000, 1024, "LC"},
                                         AdtsForm{"HE", AacFormHE, 64000, 2048, "HE-AAC"},
                                         AdtsForm{"HEv2", AacFormHEv2, 32000, 2048, "HE-AACv2"}),
                         [](const auto &info) { return std::string(info.param.name); });

// Splits a stream into its frames by each frame's own length field.
std::vector<std::vector<unsigned char>> SplitFrames(const std::vector<unsigned char> &data,
                                                    bool loas) {
    std::vector<std::vector<unsigned char>> frames;
    size_t pos = 0;
    while (pos + 7 <= data.size()) {
        size_t length;
        if (loas) {
            if (data[pos] != 0x56 || (data[pos + 1] & 0xE0) != 0xE0) {
                break;
            }
            length = 3 + (((data[pos + 1] & 0x1F) << 8) | data[pos + 2]);
        } else {
            if (data[pos] != 0xFF || (data[pos + 1] & 0xF6) != 0xF0) {
                break;
            }
            length = ((data[pos + 3] & 3) << 11) | (data[pos + 4] << 3) | (data[pos + 5] >> 5);
        }
        if (length < 3 || pos + length > data.size()) {
            break;
        }
        frames.emplace_back(data.begin() + pos, data.begin() + pos + length);
        pos += length;
    }
    EXPECT_EQ(pos, data.size()) << "the stream splits into whole frames";
    return frames;
}

TEST(AacFromFfmpeg, OurDecoderTakesFfmpegsAdtsAndLoas) {
    testsupport::TempDir dir;
    const std::string raw = dir.File("tone.raw");
    adaptertest::WriteS16(raw, MakeTone(1000, -6, kRateHz, 2, kSeconds * kRateHz));
    for (const bool loas : {false, true}) {
        SCOPED_TRACE(loas ? "LOAS" : "ADTS");
        const std::string coded = dir.File(loas ? "ff.latm" : "ff.aac");
        std::string output;
        ASSERT_EQ(RunProgram("ffmpeg",
                             {"-v", "error", "-nostdin", "-y", "-f", "s16le", "-ar", "48000", "-ac",
                              "2", "-i", raw, "-c:a", "aac", "-b:a", "128k", "-f",
                              loas ? "latm" : "adts", coded},
                             &output),
                  0)
            << output;
        const std::string bytes = testsupport::ReadFile(coded);
        const auto frames =
            SplitFrames(std::vector<unsigned char>(bytes.begin(), bytes.end()), loas);
        ASSERT_GT(frames.size(), 100u);

        AacDecoderAdapter dec;
        ASSERT_EQ(dec.FdkAACDecLibInit(loas ? AacKindLOAS : AacKindADTS, nullptr), 0);
        std::vector<int32_t> decoded, out(kAacDecodeOutputSamples);
        for (const auto &frame : frames) {
            const int got = dec.FdkAACDecLibDec(out.data(), frame.data(), int(frame.size()), 0);
            ASSERT_EQ(got, 1024);
            decoded.insert(decoded.end(), out.begin(), out.begin() + 2 * got);
        }
        int channels = 0, rate = 0, aot = 0, bitRate = 0;
        EXPECT_EQ(dec.FdkAACDecGetInfo(&channels, &rate, &aot, nullptr, &bitRate), 0);
        EXPECT_EQ(channels, 2);
        EXPECT_EQ(rate, kRateHz);
        EXPECT_EQ(aot, 2);
        for (int c = 0; c < 2; ++c) {
            std::vector<double> ch = Channel(decoded, 2, c);
            ch.erase(ch.begin(), ch.begin() + kRateHz / 2);
            ch.resize(ch.size() - kRateHz / 2); // the encoder's end
            const auto fit = FitTone(ch, 1000, kRateHz);
            std::printf("%s channel %d: %.2f dBFS, SINAD %.1f dB\n", loas ? "LOAS" : "ADTS", c,
                        fit.levelDbfs, fit.sinadDb);
            EXPECT_NEAR(fit.levelDbfs, -6.0, 0.5);
            EXPECT_GE(fit.sinadDb, 35.0); // ffmpeg's own encoder gives about 41 dB
        }
    }
}

} // namespace
