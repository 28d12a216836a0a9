// The Opus adapter on its own: the flag word's settings, packets and samples
// against the bare library, the music round trip, channel mapping, damaged
// and empty packets, and the packet never written past the caller's buffer.
#include "codecs/adapters/OpusDecoderAdapter.h"
#include "codecs/adapters/OpusEncoderAdapter.h"

#include "tests/codecs/AdapterTestAudio.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

using adaptertest::Channel;
using adaptertest::MakeMusicLike;
using adaptertest::MakeTone;

constexpr int kRateHz = 48000;
constexpr int kFrame20Ms = 960;

// Puts each 16-bit sample in the upper half of a 32-bit one, the form the adapter takes and
// returns. Even -32768 fits, becoming exactly the lowest 32-bit value.
std::vector<int32_t> Widened(const int16_t *samples, int count) {
    std::vector<int32_t> out(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        out[i] = static_cast<int32_t>(samples[i]) * 65536;
    }
    return out;
}

// Each case pins part of the flag word. Bit 1 selects general audio and wins over bit 0 (flags 3),
// bit 0 alone selects voice, and neither gives low delay. Bit 2 turns on DTX, the loss percentage
// starts at bit 3, and 1024 turns VBR off without leaking into the loss, which must still read 0.
TEST(OpusEncoderInit, FlagWordSetsApplicationVbrDtxAndExpectedLoss) {
    const struct {
        int flags, application, vbr, dtx, lossPercent;
    } cases[] = {
        {0, OPUS_APPLICATION_RESTRICTED_LOWDELAY, 1, 0, 0},
        {2 | 1024, OPUS_APPLICATION_AUDIO, 0, 0, 0},
        {3, OPUS_APPLICATION_AUDIO, 1, 0, 0},
        {1 | 4 | (10 << 3), OPUS_APPLICATION_VOIP, 1, 1, 10},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "flags " << c.flags);
        OpusEncoderAdapter enc;
        enc.OpusInit(kRateHz, 64000, 2, c.flags);
        ASSERT_NE(enc.handle(), nullptr);
        opus_int32 value = -1;
        opus_encoder_ctl(enc.handle(), OPUS_GET_APPLICATION(&value));
        EXPECT_EQ(value, c.application);
        opus_encoder_ctl(enc.handle(), OPUS_GET_VBR(&value));
        EXPECT_EQ(value, c.vbr);
        opus_encoder_ctl(enc.handle(), OPUS_GET_DTX(&value));
        EXPECT_EQ(value, c.dtx);
        opus_encoder_ctl(enc.handle(), OPUS_GET_PACKET_LOSS_PERC(&value));
        EXPECT_EQ(value, c.lossPercent);
        opus_encoder_ctl(enc.handle(), OPUS_GET_BITRATE(&value));
        EXPECT_EQ(value, 64000);
    }
}

// The first OpusInit succeeds, so the null handle afterwards shows that a refused call also drops
// the encoder that was open before it.
TEST(OpusEncoderInit, RefusedCreationLeavesNoEncoder) {
    OpusEncoderAdapter enc;
    enc.OpusInit(kRateHz, 64000, 2, 2);
    enc.OpusInit(44100, 64000, 2, 2); // not a rate the library codes
    EXPECT_EQ(enc.handle(), nullptr);
    std::vector<int32_t> frame(kFrame20Ms * 2);
    // Without an encoder the result is negative, so a caller can tell it from a packet length.
    EXPECT_LT(enc.OpusEncode(frame.data(), kFrame20Ms, 2), 0);
}

TEST(OpusEncoder, FramesTheStagingCannotHoldAreRefused) {
    OpusEncoderAdapter enc;
    enc.OpusInit(kRateHz, 64000, 2, 2);
    // Room for three full channels keeps the input larger than what any of these calls describes,
    // so the refusals concern the adapter's own limits and not a short buffer.
    std::vector<int32_t> frame(kOpusMaxSamplesPerChannel * 3);
    EXPECT_EQ(enc.OpusEncode(frame.data(), kOpusMaxSamplesPerChannel + 1, 2), OPUS_BAD_ARG);
    EXPECT_EQ(enc.OpusEncode(frame.data(), 0, 2), OPUS_BAD_ARG);
    EXPECT_EQ(enc.OpusEncode(frame.data(), kOpusMaxSamplesPerChannel, 3), OPUS_BAD_ARG);
    // Fewer channels than the encoder's would make it read past the staging.
    EXPECT_EQ(enc.OpusEncode(frame.data(), kOpusMaxSamplesPerChannel + 1, 1), OPUS_BAD_ARG);
}

// Our packets and samples are the library's own for the same 16-bit values.
TEST(OpusAdapter, PacketsAndSamplesEqualTheBareLibrary) {
    const int channels = 2;
    const int flags = 2; // general audio, VBR
    const std::vector<int16_t> music = MakeMusicLike(kRateHz, channels, kRateHz);

    OpusEncoderAdapter enc;
    enc.OpusInit(kRateHz, 64000, channels, flags);
    int error = 0;
    // The bare encoder needs the same application, bit rate, DTX, loss and VBR settings as flag
    // word 2 gives, since the packets are compared byte for byte.
    OpusEncoder *bareEnc = opus_encoder_create(kRateHz, channels, OPUS_APPLICATION_AUDIO, &error);
    ASSERT_EQ(error, OPUS_OK);
    opus_encoder_ctl(bareEnc, OPUS_SET_BITRATE(64000));
    opus_encoder_ctl(bareEnc, OPUS_SET_DTX(0));
    opus_encoder_ctl(bareEnc, OPUS_SET_PACKET_LOSS_PERC(0));
    opus_encoder_ctl(bareEnc, OPUS_SET_VBR(1));
    OpusDecoder *bareDec = opus_decoder_create(kRateHz, channels, &error);
    ASSERT_EQ(error, OPUS_OK);
    OpusDecoderAdapter dec;

    // Counts interleaved samples, 1920 for a stereo frame, while the codec calls take 960 per
    // channel. The second of music thus makes 50 packets.
    const int n = kFrame20Ms * channels;
    for (size_t pos = 0; pos + n <= music.size(); pos += n) {
        // OpusEncode replaces the samples in this buffer with the packet, so each frame needs a
        // fresh copy and the bare library reads from the untouched music.
        std::vector<int32_t> buffer = Widened(music.data() + pos, n);
        const int bytes = enc.OpusEncode(buffer.data(), kFrame20Ms, channels);
        ASSERT_GT(bytes, 0);
        ASSERT_LE(bytes, kOpusMaxPacketBytes);
        unsigned char bare[kOpusMaxPacketBytes];
        const int bareBytes =
            opus_encode(bareEnc, music.data() + pos, kFrame20Ms, bare, kOpusMaxPacketBytes);
        const unsigned char *packet = reinterpret_cast<const unsigned char *>(buffer.data());
        ASSERT_EQ(std::vector<unsigned char>(packet, packet + bytes),
                  std::vector<unsigned char>(bare, bare + bareBytes))
            << "frame at " << pos;

        // The decoder is opened once, from the first packet, and returns the stream's channel
        // count. Both decoders then carry their state through all the packets, as later frames
        // depend on earlier ones.
        if (pos == 0) {
            ASSERT_EQ(dec.OpusDecInit(packet, bytes), channels);
        }
        std::vector<int32_t> ours(kOpusStagingSamples);
        // The second argument is the packet's length in bytes. The call is given no output size,
        // so the caller must supply enough room for the frame.
        ASSERT_EQ(dec.OpusDecode(ours.data(), bytes, channels, packet), kFrame20Ms);
        int16_t theirs[kOpusStagingSamples];
        ASSERT_EQ(opus_decode(bareDec, bare, bareBytes, theirs, kOpusMaxSamplesPerChannel, 0),
                  kFrame20Ms);
        // The staging-sized output is cut to the one frame that was decoded before it is compared.
        ours.resize(n);
        ASSERT_EQ(ours, Widened(theirs, n)) << "frame at " << pos;
    }
    opus_encoder_destroy(bareEnc);
    opus_decoder_destroy(bareDec);
}

TEST(OpusAdapter, MusicRoundTripAlignedByTheLookahead) {
    const int channels = 2;
    const std::vector<int16_t> music = MakeMusicLike(kRateHz, channels, 3 * kRateHz);
    OpusEncoderAdapter enc;
    enc.OpusInit(kRateHz, 64000, channels, 2);
    opus_int32 lookahead = 0;
    opus_encoder_ctl(enc.handle(), OPUS_GET_LOOKAHEAD(&lookahead));
    OpusDecoderAdapter dec;
    std::vector<int32_t> decoded;
    const int n = kFrame20Ms * channels;
    for (size_t pos = 0; pos + n <= music.size(); pos += n) {
        std::vector<int32_t> buffer = Widened(music.data() + pos, n);
        const int bytes = enc.OpusEncode(buffer.data(), kFrame20Ms, channels);
        ASSERT_GT(bytes, 0);
        const unsigned char *packet = reinterpret_cast<const unsigned char *>(buffer.data());
        if (pos == 0) {
            ASSERT_EQ(dec.OpusDecInit(packet, bytes), 2);
        }
        std::vector<int32_t> out(n);
        ASSERT_EQ(dec.OpusDecode(out.data(), bytes, channels, packet), kFrame20Ms);
        decoded.insert(decoded.end(), out.begin(), out.end());
    }
    for (int c = 0; c < channels; ++c) {
        std::vector<double> reference = Channel(music, channels, c);
        std::vector<double> test = Channel(decoded, channels, c);
        // The decoded signal lags the input by the encoder's lookahead, counted per channel.
        // Dropping that many samples after splitting the channels lines the two up; a shift left
        // in would ruin the SNR.
        test.erase(test.begin(), test.begin() + lookahead);
        // The first 100 ms let the encoder settle.
        reference.erase(reference.begin(), reference.begin() + kRateHz / 10);
        test.erase(test.begin(), test.begin() + kRateHz / 10);
        const double snr = adaptertest::SnrDb(reference, test);
        std::printf("channel %d: SNR %.1f dB (lookahead %d)\n", c, snr, int(lookahead));
        EXPECT_GE(snr, 22.0) << "channel " << c;
    }
}

// One packet of a mono or stereo stream, as the far end would send it.
std::vector<unsigned char> EncodeOnePacket(int channels) {
    OpusEncoderAdapter enc;
    enc.OpusInit(kRateHz, 64000, channels, 2);
    const std::vector<int16_t> tone = MakeTone(1000, -6, kRateHz, channels, kFrame20Ms);
    std::vector<int32_t> buffer = Widened(tone.data(), int(tone.size()));
    const int bytes = enc.OpusEncode(buffer.data(), kFrame20Ms, channels);
    EXPECT_GT(bytes, 0);
    const unsigned char *packet = reinterpret_cast<const unsigned char *>(buffer.data());
    // The packet is copied out because it lies in the local sample buffer. EXPECT_GT does not stop
    // the function, so the clamp turns a negative error code into an empty packet instead of a
    // backward range.
    return std::vector<unsigned char>(packet, packet + std::max(bytes, 0));
}

TEST(OpusDecoder, StereoStreamFillsExactlyOneFrameOfBothChannels) {
    const auto packet = EncodeOnePacket(2);
    OpusDecoderAdapter dec;
    ASSERT_EQ(dec.OpusDecInit(packet.data(), int(packet.size())), 2);
    EXPECT_EQ(dec.decoderChannels(), 2);
    constexpr int32_t kUntouched = 0x5A5A5A5A;
    // The fill value shows which slots were written. Its low half is not zero, so a slot the
    // decoder missed inside the frame fails the first loop, and one written beyond it fails the
    // second.
    std::vector<int32_t> out(kOpusStagingSamples, kUntouched);
    ASSERT_EQ(dec.OpusDecode(out.data(), int(packet.size()), 2, packet.data()), kFrame20Ms);
    for (int i = 0; i < 2 * kFrame20Ms; ++i) {
        // Decoded samples are 16-bit values in the upper half, so the lower half must be zero.
        ASSERT_EQ(out[i] & 0xFFFF, 0) << i;
    }
    for (size_t i = 2 * kFrame20Ms; i < out.size(); ++i) {
        ASSERT_EQ(out[i], kUntouched) << "written past the frame at " << i;
    }
}

// The stream's channels are mapped onto the caller's: mono duplicated, stereo
// to mono as (L >> 1) + (R >> 1).
TEST(OpusDecoder, MapsTheStreamChannelsToTheCallers) {
    for (int streamChannels : {1, 2}) {
        for (int callerChannels : {1, 2}) {
            SCOPED_TRACE(testing::Message()
                         << streamChannels << " to " << callerChannels << " channels");
            const auto packet = EncodeOnePacket(streamChannels);
            int error = 0;
            // The reference decoder is opened with the stream's channel count, not the caller's,
            // so the expected mapping is worked out by this test and not by the library.
            OpusDecoder *bare = opus_decoder_create(kRateHz, streamChannels, &error);
            int16_t reference[kOpusStagingSamples];
            ASSERT_EQ(opus_decode(bare, packet.data(), int(packet.size()), reference,
                                  kOpusMaxSamplesPerChannel, 0),
                      kFrame20Ms);
            opus_decoder_destroy(bare);

            OpusDecoderAdapter dec;
            ASSERT_EQ(dec.OpusDecInit(packet.data(), int(packet.size())), streamChannels);
            // Sized for the caller's channels exactly, so a stereo stream decoded for a mono
            // caller has room for 960 values, not 1920.
            std::vector<int32_t> out(kFrame20Ms * callerChannels);
            ASSERT_EQ(dec.OpusDecode(out.data(), int(packet.size()), callerChannels, packet.data()),
                      kFrame20Ms);
            for (int i = 0; i < kFrame20Ms; ++i) {
                for (int c = 0; c < callerChannels; ++c) {
                    int32_t expected;
                    if (streamChannels == callerChannels) {
                        expected = reference[i * callerChannels + c] * 65536;
                    } else if (streamChannels == 1) {
                        expected = reference[i] * 65536;
                    } else {
                        // Each side is halved before the sum to stay within 32 bits. Two samples
                        // of 20000 widen to 1310720000 each, and adding those would overflow;
                        // halved first, they give 1310720000 again.
                        expected = ((reference[2 * i] * 65536) >> 1) +
                                   ((reference[2 * i + 1] * 65536) >> 1);
                    }
                    ASSERT_EQ(out[i * callerChannels + c], expected) << "sample " << i;
                }
            }
        }
    }
}

TEST(OpusDecoder, DamagedPacketGivesNothingAndLeavesTheOutput) {
    const auto packet = EncodeOnePacket(2);
    OpusDecoderAdapter dec;
    ASSERT_EQ(dec.OpusDecInit(packet.data(), int(packet.size())), 2);
    constexpr int32_t kUntouched = 0x5A5A5A5A;
    std::vector<int32_t> out(kOpusStagingSamples, kUntouched);
    // The low two bits of the first byte announce a frame-count byte, and the count in the second
    // byte is 0, which Opus does not allow.
    const unsigned char damaged[] = {0xFF, 0x00}; // code 3 with no frames
    // The adapter reports the failure as 0 samples, not as the library's negative error code.
    EXPECT_EQ(dec.OpusDecode(out.data(), sizeof damaged, 2, damaged), 0);
    EXPECT_EQ(out, std::vector<int32_t>(kOpusStagingSamples, kUntouched));
    // Still usable afterwards.
    EXPECT_EQ(dec.OpusDecode(out.data(), int(packet.size()), 2, packet.data()), kFrame20Ms);
}

TEST(OpusDecoder, EmptyFirstPacketOpensNothingAndKeepsAnOpenDecoder) {
    OpusDecoderAdapter dec;
    const unsigned char none[1] = {0};
    // A zero length and a null pointer are both turned down with 0, the same result a caller gets
    // for having no channels.
    EXPECT_EQ(dec.OpusDecInit(none, 0), 0);
    EXPECT_EQ(dec.OpusDecInit(nullptr, 5), 0);
    std::vector<int32_t> out(kOpusStagingSamples);
    const auto packet = EncodeOnePacket(2);
    // Decoding before a successful OpusDecInit gives 0, just as a damaged packet does, so the
    // return value alone does not tell the two apart.
    EXPECT_EQ(dec.OpusDecode(out.data(), int(packet.size()), 2, packet.data()), 0) << "not open";

    ASSERT_EQ(dec.OpusDecInit(packet.data(), int(packet.size())), 2);
    // An empty packet on an open decoder returns 0 but must not close it or change its channel
    // count; the decode below proves it still works.
    EXPECT_EQ(dec.OpusDecInit(none, 0), 0);
    EXPECT_EQ(dec.decoderChannels(), 2);
    EXPECT_EQ(dec.OpusDecode(out.data(), int(packet.size()), 2, packet.data()), kFrame20Ms);
    // OpusDecExit brings back the unopened state, in which even a good packet yields 0.
    dec.OpusDecExit();
    EXPECT_EQ(dec.OpusDecode(out.data(), int(packet.size()), 2, packet.data()), 0);
}

// 2.5 ms of mono is 120 samples, 480 bytes: at the highest constant bit rate
// the library would fill 1276 bytes; the packet must stay inside the buffer
// (the exact-size heap buffer lets the address sanitizer see any overrun).
TEST(OpusEncoder, ShortMonoFrameNeverWritesPastTheCallersBuffer) {
    OpusEncoderAdapter enc;
    enc.OpusInit(kRateHz, OPUS_BITRATE_MAX, 1, 0 | kOpusFlagConstantBitRate);
    ASSERT_NE(enc.handle(), nullptr);
    const int samples = kRateHz / 400;
    const std::vector<int16_t> tone = MakeTone(1000, -6, kRateHz, 1, samples * 4);
    for (int f = 0; f < 4; ++f) {
        // Allocated anew for each frame, because the call overwrites the samples with the packet
        // and the next frame needs its own exact bounds.
        auto buffer = std::make_unique<int32_t[]>(samples);
        for (int i = 0; i < samples; ++i) {
            buffer[i] = tone[f * samples + i] * 65536;
        }
        const int bytes = enc.OpusEncode(buffer.get(), samples, 1);
        EXPECT_GT(bytes, 0);
        // The limit is the buffer's size in bytes: 120 samples of 4 bytes, 480 in all.
        EXPECT_LE(bytes, samples * 4);
    }
}

} // namespace
