// The Layer II decoder adapter against ffmpeg: Layer II files made by twolame
// (and by ffmpeg's own encoder) in every mode, rate and framing the receiver
// meets, decoded one frame per call as the receiver hands them over, match
// ffmpeg's decoding of the same file within one step in every sample.
#include "codecs/adapters/Mp2DecoderAdapter.h"

#include "tests/codecs/AdapterTestAudio.h"
#include "tests/support/PeerProcess.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

using testsupport::RunProgram;

struct Mp2File {
    // Doubles as the test's name, and "joint" or "padding" anywhere in it switches on the extra
    // checks on modes or frame lengths.
    const char *name;
    int rateHz, channels;
    bool music;                              // the music-like signal, else a 1 kHz tone
    std::vector<std::string> twolameOptions; // empty: ffmpeg's encoder at 192 kbit/s
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of dumping
// the struct's bytes.
void PrintTo(const Mp2File &f, std::ostream *os) { *os << f.name; }

// A frame's length by the standard (144 x bit rate / rate + padding), read
// here independently of the adapter.
int FrameLength(const unsigned char *h) {
    // The tables end before bit-rate index 15 and sampling-rate index 3, so the header passed in
    // must use neither value.
    static const int kMpeg1[] = {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384};
    static const int kMpeg2[] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};
    static const int kRates1[] = {44100, 48000, 32000}, kRates2[] = {22050, 24000, 16000};
    const bool mpeg1 = (h[1] & 0x08) != 0;
    const int kbps = (mpeg1 ? kMpeg1 : kMpeg2)[h[2] >> 4];
    const int rate = (mpeg1 ? kRates1 : kRates2)[(h[2] >> 2) & 3];
    // Integer division drops the fraction before the padding bit is added: 144 x 128000 / 44100 is
    // 417.96, giving 417 bytes, or 418 with padding.
    return 144 * kbps * 1000 / rate + ((h[2] >> 1) & 1);
}

class Mp2FromPeers : public testing::TestWithParam<Mp2File> {};

TEST_P(Mp2FromPeers, OneFramePerCallMatchesFfmpegWithinOneStep) {
    const Mp2File &f = GetParam();
    testsupport::TempDir dir;
    const std::string raw = dir.File("in.raw"), mp2 = dir.File("coded.mp2"),
                      ref = dir.File("ref.raw");
    const int frames = 3 * f.rateHz;
    adaptertest::WriteS16(raw, f.music
                                   ? adaptertest::MakeMusicLike(f.rateHz, f.channels, frames)
                                   : adaptertest::MakeTone(1000, -6, f.rateHz, f.channels, frames));
    std::string output;
    if (f.twolameOptions.empty()) {
        ASSERT_EQ(RunProgram("ffmpeg",
                             {"-v", "error", "-nostdin", "-y", "-f", "s16le", "-ar",
                              std::to_string(f.rateHz), "-ac", std::to_string(f.channels), "-i",
                              raw, "-c:a", "mp2", "-b:a", "192k", "-f", "mp2", mp2},
                             &output),
                  0)
            << output;
    } else {
        // Raw input has no header, so twolame must be told the rate and channel count; the two
        // file names have to come last.
        std::vector<std::string> args = {
            "--quiet", "-r", "-s", std::to_string(f.rateHz), "-N", std::to_string(f.channels)};
        args.insert(args.end(), f.twolameOptions.begin(), f.twolameOptions.end());
        args.push_back(raw);
        args.push_back(mp2);
        ASSERT_EQ(RunProgram("twolame", args, &output), 0) << output;
    }
    ASSERT_EQ(RunProgram("ffmpeg", {"-v", "error", "-nostdin", "-y", "-i", mp2, "-f", "s16le", ref},
                         &output),
              0)
        << output;
    const std::vector<int16_t> reference = adaptertest::ReadS16(ref);

    // Hand the frames over as the receiver does: one frame with the next
    // header behind it, in a buffer exactly that long.
    const std::string file = testsupport::ReadFile(mp2);
    // Header bytes are shifted down to form table indexes, which would go negative for bytes above
    // 0x7F if plain char is signed.
    const auto *data = reinterpret_cast<const unsigned char *>(file.data());
    // One decoder serves the entire file although MPDecInit runs before each frame, so the output
    // would part from ffmpeg's if a repeated call lost what the synthesis filter carries between
    // frames.
    Mp2DecoderAdapter dec;
    std::vector<int16_t> ours;
    std::map<int, int> modes, lengths;
    size_t pos = 0;
    int16_t out[kMp2MaxOutputSamples];
    // One to three stray bytes at the end cannot hold a header; they end the loop and then fail
    // the check that pos reached the file's size.
    while (pos + 4 <= file.size()) {
        const int length = FrameLength(data + pos);
        ASSERT_LE(pos + length, file.size());
        // A 417-byte frame is handed over as 421 bytes; the last frame has no successor, so the
        // minimum cuts it to what the file still holds.
        const size_t valid = std::min(file.size() - pos, size_t(length) + 4);
        auto buf = std::make_unique<unsigned char[]>(valid);
        std::copy(data + pos, data + pos + valid, buf.get());
        dec.MPDecInit(buf.get());
        ++modes[data[pos + 3] >> 6];
        ++lengths[length];
        ASSERT_EQ(dec.DoMPDec(out, buf.get(), int(valid)), kMp2SamplesPerChannel)
            << "frame at " << pos;
        ASSERT_EQ(dec.lastFrameBytes(), length);
        // StereoMode 0 counts as mono and any other value as two channels. This must hold before
        // the copy below, which takes its length from the case's channel count.
        ASSERT_EQ(dec.StereoMode == 0 ? 1 : 2, f.channels);
        ours.insert(ours.end(), out, out + kMp2SamplesPerChannel * f.channels);
        pos += length;
    }
    EXPECT_EQ(pos, file.size());
    for (const auto &m : modes) {
        std::printf("%s: mode %d in %d frames\n", f.name, m.first, m.second);
    }
    for (const auto &l : lengths) {
        std::printf("%s: %d frames of %d bytes\n", f.name, l.second, l.first);
    }
    if (std::string(f.name).find("joint") != std::string::npos) {
        EXPECT_GT(modes[1], 0) << "joint-stereo frames";
    }
    if (std::string(f.name).find("padding") != std::string::npos) {
        EXPECT_GT(lengths[417], 0);
        EXPECT_GT(lengths[418], 0);
    }

    // ffmpeg may drop a leading frame whose header differs from the next.
    const size_t frameSamples = size_t(kMp2SamplesPerChannel) * f.channels;
    // The start value exceeds any difference of two 16-bit samples (at most 65535), so the first
    // alignment tried is accepted; on a tie, no skip wins.
    int bestSkip = -1, bestMaxDiff = 1 << 30;
    for (int skip : {0, 1}) {
        int maxDiff = 0;
        // The first two reference frames are left out, and the comparison stops at the end of the
        // shorter signal.
        for (size_t i = 2 * frameSamples;
             i < reference.size() && i + skip * frameSamples < ours.size(); ++i) {
            maxDiff = std::max(maxDiff, std::abs(reference[i] - ours[i + skip * frameSamples]));
        }
        if (maxDiff < bestMaxDiff) {
            bestMaxDiff = maxDiff;
            bestSkip = skip;
        }
    }
    std::printf("%s: %zu samples, ffmpeg skipped %d frames, largest difference %d\n", f.name,
                ours.size(), bestSkip, bestMaxDiff);
    // Guards the comparison above, which would report 0 for an empty reference: ffmpeg's output
    // may fall short of ours by at most bestSkip + 2 frames.
    EXPECT_GE(reference.size() + (bestSkip + 2) * frameSamples, ours.size());
    EXPECT_LE(bestMaxDiff, 1);
}

// GoogleTest needs the generated names to be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    TwolameAndFfmpeg, Mp2FromPeers,
    testing::Values(Mp2File{"stereo_48k_256", 48000, 2, true, {"-m", "s", "-b", "256"}},
                    Mp2File{"mono_32k_192", 32000, 1, false, {"-m", "m", "-b", "192"}},
                    Mp2File{"joint_music_96", 48000, 2, true, {"-m", "j", "-b", "96"}},
                    Mp2File{"joint_music_64", 48000, 2, true, {"-m", "j", "-b", "64"}},
                    Mp2File{"crc_48k_192", 48000, 2, true, {"-m", "s", "-b", "192", "-p"}},
                    Mp2File{"padding_44k1_128", 44100, 2, false, {"-m", "s", "-b", "128", "-d"}},
                    Mp2File{"lsf_24k_96", 24000, 2, true, {"-m", "s", "-b", "96"}},
                    Mp2File{"ffmpeg_48k_192", 48000, 2, true, {}}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
