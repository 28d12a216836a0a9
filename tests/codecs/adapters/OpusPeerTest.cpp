// The Opus adapter against ffmpeg: what our encoder makes for each Opus type,
// put in an Ogg file, ffmpeg decodes silently to the tone we coded.
#include "codecs/adapters/OpusEncoderAdapter.h"

#include "tests/codecs/AdapterTestAudio.h"
#include "tests/codecs/adapters/OggOpusWriter.h"
#include "tests/support/PeerProcess.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

namespace {

using adaptertest::Channel;
using adaptertest::FitTone;

constexpr int kRateHz = 48000;

// One encoder setup and the quality its decoded tone must reach. channels and frameSamples are
// separate, so a stereo form with 480 frameSamples puts 960 interleaved values in each packet.
struct OpusForm {
    const char *name;
    int flags, channels, bitRateBps, frameSamples;
    // The level may stray this far either way from -6 dBFS; the SINAD is only a lower bound.
    double levelToleranceDb, minSinadDb;
};

void PrintTo(const OpusForm &f, std::ostream *os) { *os << f.name; }

class OpusToFfmpeg : public testing::TestWithParam<OpusForm> {};

TEST_P(OpusToFfmpeg, FfmpegDecodesOurPacketsSilentlyToTheTone) {
    const OpusForm &form = GetParam();
    testsupport::TempDir dir;
    const std::string ogg = dir.File("ours.opus"), pcm = dir.File("decoded.raw");
    const std::vector<int16_t> tone =
        adaptertest::MakeTone(1000, -6, kRateHz, form.channels, 3 * kRateHz);
    OpusEncoderAdapter enc;
    enc.OpusInit(kRateHz, form.bitRateBps, form.channels, form.flags);
    ASSERT_NE(enc.handle(), nullptr);
    opus_int32 lookahead = 0;
    // The encoder's delay in samples, handed to the Ogg writer along with the packets.
    opus_encoder_ctl(enc.handle(), OPUS_GET_LOOKAHEAD(&lookahead));
    std::vector<std::vector<unsigned char>> packets;
    const int n = form.frameSamples * form.channels;
    // Only whole frames are encoded. Three seconds divide evenly: 144000 / 480 gives 300 packets,
    // 144000 / 960 gives 150.
    for (size_t pos = 0; pos + n <= tone.size(); pos += n) {
        std::vector<int32_t> buffer(tone.begin() + pos, tone.begin() + pos + n);
        // Moves each 16-bit sample to the top of 32 bits. Even -32768 fits, as it becomes exactly
        // -2^31.
        for (int32_t &s : buffer) {
            s *= 65536;
        }
        // The packet is written over the samples in the same buffer, so each frame needs a fresh
        // copy of the tone, and the bytes are copied out before the buffer goes.
        const int bytes = enc.OpusEncode(buffer.data(), form.frameSamples, form.channels);
        ASSERT_GT(bytes, 0);
        const unsigned char *packet = reinterpret_cast<const unsigned char *>(buffer.data());
        packets.emplace_back(packet, packet + bytes);
    }
    ASSERT_TRUE(
        adaptertest::WriteOggOpus(ogg, form.channels, lookahead, packets, form.frameSamples));

    std::string output;
    ASSERT_EQ(testsupport::RunProgram(
                  "ffmpeg",
                  {"-v", "error", "-nostdin", "-y", "-i", ogg, "-f", "s16le", "-ar", "48000", pcm},
                  &output),
              0)
        << output;
    // ffmpeg can report a damaged packet and still exit with 0, so the exit code alone would not
    // show it. At "-v error" it prints nothing but errors, hence any text fails the test.
    EXPECT_EQ(output, "") << "ffmpeg complained";
    const std::vector<int16_t> decoded = adaptertest::ReadS16(pcm);
    for (int c = 0; c < form.channels; ++c) {
        std::vector<double> ch = Channel(decoded, form.channels, c);
        // Stops here on a short decode, which also keeps the erase below within the vector.
        ASSERT_GT(ch.size(), size_t(2 * kRateHz));
        // Drops the first half second, 24000 samples, so that the coder's start does not count
        // against the fit.
        ch.erase(ch.begin(), ch.begin() + kRateHz / 2);
        const auto fit = FitTone(ch, 1000, kRateHz);
        std::printf("%s channel %d: %.2f dBFS, SINAD %.1f dB\n", form.name, c, fit.levelDbfs,
                    fit.sinadDb);
        EXPECT_NEAR(fit.levelDbfs, -6.0, form.levelToleranceDb) << "channel " << c;
        EXPECT_GE(fit.sinadDb, form.minSinadDb) << "channel " << c;
    }
}

// The sender's forms: types 18 and 19 in 10 ms frames, 20 in 20 ms frames.
// The voice coder models speech, not tones: it keeps the tone less exactly.
INSTANTIATE_TEST_SUITE_P(
    Types18To20, OpusToFfmpeg,
    testing::Values(
        OpusForm{"LowDelay_mono", 0, 1, 64000, 480, 0.5, 40},
        OpusForm{"LowDelay_stereo_cbr", 0 | kOpusFlagConstantBitRate, 2, 96000, 480, 0.5, 30},
        OpusForm{"Voice_mono_dtx_loss", 1 | kOpusFlagDtx | (10 << 3), 1, 32000, 480, 1.0, 20},
        OpusForm{"Audio_stereo", 2, 2, 64000, 960, 0.5, 40}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
