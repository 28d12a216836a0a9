// The sender with our codecs behind its seams: the RTP packets each codec
// family makes, checked against the codec called directly on the same input
// (G.711, G.722, VADA), against its own decoder (Opus, AAC) or against the
// frame layout (Layer II, ADTS).
#include "codecs/adapters/AacDecoderAdapter.h"
#include "codecs/g7xx/G711.h"
#include "codecs/g7xx/G722.h"
#include "codecs/bindings/SenderCodecBindings.h"
#include "codecs/vada/Vada.h"
#include "engine/base/EngineTypes.h"
#include "engine/send/SenderVadaSpeech.h"
#include "tests/codecs/AdapterTestAudio.h"
#include "tests/engine/send/SenderTestKit.h"

#include <gtest/gtest.h>
#include <opus.h>

#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace sendertest;

constexpr int kRateHz = 48000;
constexpr double kToneHz = 1000;
// Half of full scale is 20 * log10(0.5) = -6.02 dB.
constexpr double kToneDbfs = -6.02; // ToneBlock's level: half of full scale

class SenderCodecTest : public SenderFixture {
  protected:
    void SetUp() override {
        SenderFixture::SetUp();
        RegisterSenderCodecs(); // in place of the fakes
    }

    // Feeds `blocks` blocks of the 1 kHz tone; returns what was fed, block
    // by block.
    std::vector<std::vector<int32_t>> FeedToneBlocks(int blocks) {
        std::vector<std::vector<int32_t>> fed;
        for (int b = 0; b < blocks; ++b) {
            // The start sample grows with b, so the blocks join into one continuous tone. The
            // sizes come from the fixture's config, so a test calls Start before feeding.
            fed.push_back(ToneBlock(static_cast<long>(b) * config.framesize, config.framesize,
                                    config.channels, config.audiorate, kToneHz));
            // The sender encodes in place and spoils its input. It gets a copy, so that the
            // returned blocks can still be fed to a reference codec.
            std::vector<int32_t> block = fed.back();
            sender->ReceiveAudio(block.data());
        }
        return fed;
    }
};

// The tone fitted in one channel of decoded audio, after the first 300 ms
// (HE-AAC's encoder and decoder together delay it by 150 ms and more).
adaptertest::ToneFit FitDecodedTone(const std::vector<int32_t> &decoded, int channels, int channel,
                                    int rateHz) {
    std::vector<double> signal = adaptertest::Channel(decoded, channels, channel);
    // At 48 kHz this drops 14400 samples of the one channel extracted above. The minimum keeps the
    // erase within range when less was decoded, which leaves the signal empty.
    signal.erase(signal.begin(), signal.begin() + std::min<size_t>(signal.size(), 3 * rateHz / 10));
    return adaptertest::FitTone(signal, kToneHz, rateHz);
}

// --- G.711 and G.722: 20 ms packets of 160 bytes --------------------------

struct G7xxCase {
    const char *name;
    int encoder;
    // The static RTP types for these codecs: 8 for PCMA, 0 for PCMU and 9 for G.722.
    int payloadType;
    // The codec called directly: encodes a block in place, returns bytes.
    std::function<int(srcG *, int32_t *, int)> encode;
    std::function<srcG *()> open;
};
void PrintTo(const G7xxCase &c, std::ostream *os) { *os << c.name; }

class SenderG7xxTest : public SenderCodecTest, public ::testing::WithParamInterface<G7xxCase> {};

TEST_P(SenderG7xxTest, SendsThePayloadOfTheCodecWithItsTypeAndClock) {
    const G7xxCase &c = GetParam();
    Start(MakeConfig(c.encoder, ProtocolRTP, 1, kRateHz, kRateHz));
    // 960 samples at 48 kHz are 20 ms. G.711 makes 160 samples of one byte each from them at 8
    // kHz; G.722 also ends at 160 bytes, as 64 kbit/s for 20 ms.
    ASSERT_EQ(config.framesize, 960);
    const auto fed = FeedToneBlocks(5);

    // One reference handle serves all the packets, because the codec's history carries from block
    // to block. A new handle for each block would give other bytes from the second packet on.
    srcG *reference = c.open();
    const std::vector<Rtp> packets = Packets();
    // One packet for each block fed. It has to stop the test on a mismatch, as the loop uses the
    // packet index to look up the input block.
    ASSERT_EQ(packets.size(), fed.size());
    for (size_t i = 0; i < packets.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(packets[i].payloadType, c.payloadType);
        EXPECT_EQ(packets[i].sequence, i);
        EXPECT_EQ(packets[i].timestamp, 160 * i); // 8 kHz clock, G.722 too
        // Encoding overwrites the samples with the coded bytes, so the reference works on a copy
        // and its output is read from the start of that same buffer.
        std::vector<int32_t> block = fed[i];
        const int bytes = c.encode(reference, block.data(), static_cast<int>(block.size()));
        ASSERT_EQ(bytes, 160);
        const auto *expected = reinterpret_cast<const uint8_t *>(block.data());
        EXPECT_EQ(packets[i].payload, std::vector<uint8_t>(expected, expected + bytes));
    }
    G711Exit(reference); // frees either kind of handle
}

// The law is given both when the handle is opened and at each encode, and the two must agree: 0 is
// A-law, 1 is mu-law. G.722 has no such choice.
INSTANTIATE_TEST_SUITE_P(
    Codecs, SenderG7xxTest,
    ::testing::Values(G7xxCase{"PCMA", EncoderG711A, 8,
                               [](srcG *h, int32_t *s, int n) { return G711Encode(0, s, n, h); },
                               [] { return G711Init(0); }},
                      G7xxCase{"PCMU", EncoderG711U, 0,
                               [](srcG *h, int32_t *s, int n) { return G711Encode(1, s, n, h); },
                               [] { return G711Init(1); }},
                      G7xxCase{"G722", EncoderG722, 9,
                               [](srcG *h, int32_t *s, int n) { return G722Encode(s, n, h); },
                               [] { return G722Init(); }}),
    [](const ::testing::TestParamInfo<G7xxCase> &info) { return std::string(info.param.name); });

// --- VADA family: PT 22 with its header byte -------------------------------

struct VadaCase {
    const char *name;
    int encoder;
    int channels;
    int header;  // the payload header byte
    int bytes;   // payload after the header
    int samples; // timestamp step
};
void PrintTo(const VadaCase &c, std::ostream *os) { *os << c.name; }

class SenderVadaTest : public SenderCodecTest, public ::testing::WithParamInterface<VadaCase> {};

TEST_P(SenderVadaTest, SendsTheCodecsFramesBehindItsHeaderByte) {
    const VadaCase &c = GetParam();
    Start(MakeConfig(c.encoder, ProtocolRTP, c.channels, kRateHz, kRateHz));
    const auto fed = FeedToneBlocks(4);

    // The reference must be opened in the same form as the sender's encoder: the speech coder
    // takes no parameters, the others take the channel count and a sample width of 24 or 16 bits.
    ulccencoder *reference = c.encoder == EncoderVADAS
                                 ? VADASpchEncInit()
                                 : VADAEncInit(c.channels, c.encoder == EncoderVADA24 ? 24 : 16);
    // The decimator, like the reference encoder, lives outside the loop, so whatever it carries
    // from one block to the next follows the same continuous stream as in the sender. Only the
    // speech case uses it.
    VadaSpeechDecimator decimator;
    decimator.Init();
    const std::vector<Rtp> packets = Packets();
    ASSERT_EQ(packets.size(), fed.size());
    for (size_t i = 0; i < packets.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(packets[i].payloadType, 22);
        // The step counts the samples that are coded, not those fed. For VADA-s a block of 960
        // becomes 192, so the fourth packet is stamped 3 * 192 = 576; for the other forms it is 3
        // * 512 = 1536.
        EXPECT_EQ(packets[i].timestamp, static_cast<uint32_t>(c.samples * i));
        // VadaStereo, for example, needs 1 + 16 * 41 = 657 bytes. A wrong size ends the test
        // before the header byte and the rest are read.
        ASSERT_EQ(packets[i].payload.size(), static_cast<size_t>(1 + c.bytes));
        EXPECT_EQ(packets[i].payload[0], c.header);

        std::vector<int32_t> block = fed[i];
        // Declared beside the block, not inside the branches, because the expected pointer may
        // refer to it until the comparison below. The block's size is enough for the decimated
        // samples too, which are fewer.
        std::vector<int16_t> pcm(block.size());
        int bytes = 0;
        const unsigned char *expected = nullptr;
        // The 24-bit coder takes the 32-bit samples directly and leaves its bytes in their place.
        if (c.encoder == EncoderVADA24) {
            bytes = VADA24Encode(block.data(), static_cast<int>(block.size()), reference);
            expected = reinterpret_cast<const unsigned char *>(block.data());
        } else if (c.encoder == EncoderVADA) {
            // The 16-bit coder needs narrowed samples. The rounding has to equal the sender's,
            // since a difference of one step in a sample could change the coded bytes.
            for (size_t k = 0; k < block.size(); ++k) {
                pcm[k] = RoundToInt16(block[k]);
            }
            bytes = VADAEncode(pcm.data(), static_cast<int>(pcm.size()), reference);
            expected = reinterpret_cast<const unsigned char *>(pcm.data());
        } else {
            // Decimation by five: 960 samples in, 192 out. The returned count, not the size of the
            // buffer, tells the encoder how much of it is filled.
            const int count =
                decimator.Decimate(block.data(), static_cast<int>(block.size()), pcm.data());
            bytes = VADASpchEncode(pcm.data(), count, reference);
            expected = reinterpret_cast<const unsigned char *>(pcm.data());
        }
        ASSERT_EQ(bytes, c.bytes);
        EXPECT_EQ(std::vector<uint8_t>(packets[i].payload.begin() + 1, packets[i].payload.end()),
                  std::vector<uint8_t>(expected, expected + bytes));
    }
    // Closes the reference whichever of the two init functions opened it.
    VADAEncExit(reference);
}

// 512 samples per channel: 16 blocks of 32 (21, 41, 23 or 45 bytes each);
// VADA-s: 960 samples decimated to 192, two blocks of 96 (64 bytes each).
INSTANTIATE_TEST_SUITE_P(
    Codecs, SenderVadaTest,
    ::testing::Values(VadaCase{"VadaMono", EncoderVADA, 1, 0x08, 16 * 21, 512},
                      VadaCase{"VadaStereo", EncoderVADA, 2, 0x09, 16 * 41, 512},
                      VadaCase{"Vada24Mono", EncoderVADA24, 1, 0x48, 16 * 23, 512},
                      VadaCase{"Vada24Stereo", EncoderVADA24, 2, 0x49, 16 * 45, 512},
                      VadaCase{"VadaSpeech", EncoderVADAS, 1, 0x0A, 2 * 64, 192}),
    [](const ::testing::TestParamInfo<VadaCase> &info) { return std::string(info.param.name); });

// --- Opus: PT 21 with the bit-rate byte ------------------------------------

struct OpusCase {
    const char *name;
    int encoder;
    int channels;
    int bitrate;
    // Samples per channel in one packet: at 48 kHz 480 are 10 ms and 960 are 20 ms.
    int frameSamples;
};
void PrintTo(const OpusCase &c, std::ostream *os) { *os << c.name; }

class SenderOpusTest : public SenderCodecTest, public ::testing::WithParamInterface<OpusCase> {};

TEST_P(SenderOpusTest, SendsOpusPacketsThatDecodeToTheTone) {
    const OpusCase &c = GetParam();
    initlive start = MakeConfig(c.encoder, ProtocolRTP, c.channels, kRateHz, kRateHz);
    start.bitrate = c.bitrate;
    Start(start);
    ASSERT_EQ(config.framesize, c.frameSamples);
    const int blocks = kRateHz / c.frameSamples; // 1 s
    FeedToneBlocks(blocks);

    int error = 0;
    OpusDecoder *decoder = opus_decoder_create(kRateHz, c.channels, &error);
    ASSERT_EQ(error, OPUS_OK);
    // 5760 samples per channel are 120 ms at 48 kHz, the longest an Opus packet can last, so any
    // valid packet fits.
    std::vector<int16_t> pcm(static_cast<size_t>(5760 * c.channels));
    std::vector<int32_t> decoded;
    const std::vector<Rtp> packets = Packets();
    // Each block must give one packet at once: 100 packets for frames of 480 samples, 50 for
    // frames of 960.
    ASSERT_EQ(packets.size(), static_cast<size_t>(blocks));
    for (size_t i = 0; i < packets.size(); ++i) {
        SCOPED_TRACE(i);
        const Rtp &p = packets[i];
        EXPECT_EQ(p.payloadType, 21);
        EXPECT_EQ(p.timestamp, static_cast<uint32_t>(c.frameSamples * i));
        // The bit-rate byte and at least the first byte of the Opus packet, which the channel
        // query below reads.
        ASSERT_GE(p.payload.size(), 2u);
        // The rate in units of 4 kbit/s: 32000 gives 8, 24000 gives 6 and 64000 gives 16.
        EXPECT_EQ(p.payload[0], c.bitrate / 4000);
        const unsigned char *packet = p.payload.data() + 1;
        const int length = static_cast<int>(p.payload.size()) - 1;
        // These two queries read the packet's own description of itself, so a wrong channel count
        // or duration shows apart from any decoding error.
        EXPECT_EQ(opus_packet_get_nb_channels(packet), c.channels);
        EXPECT_EQ(opus_packet_get_nb_samples(packet, length, kRateHz), c.frameSamples);
        // One decoder takes the packets in order, as its state runs from frame to frame. The last
        // argument asks for normal decoding without error correction data, and the result counts
        // samples per channel.
        const int n = opus_decode(decoder, packet, length, pcm.data(), 5760, 0);
        ASSERT_EQ(n, c.frameSamples);
        for (int k = 0; k < n * c.channels; ++k) {
            // Widens 16-bit samples to the 32-bit scale the tone fit is given elsewhere: 16384
            // becomes 1073741824, still half of full scale. Even -32768 fits, as exactly the
            // lowest 32-bit value.
            decoded.push_back(static_cast<int32_t>(pcm[static_cast<size_t>(k)]) * 65536);
        }
    }
    opus_decoder_destroy(decoder);
    // Each channel is fitted by itself, so a silent or damaged second channel cannot hide behind a
    // good first one.
    for (int channel = 0; channel < c.channels; ++channel) {
        const adaptertest::ToneFit fit = FitDecodedTone(decoded, c.channels, channel, kRateHz);
        EXPECT_NEAR(fit.levelDbfs, kToneDbfs, 1.0) << "channel " << channel;
        EXPECT_GE(fit.sinadDb, 20.0) << "channel " << channel;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Codecs, SenderOpusTest,
    ::testing::Values(OpusCase{"LowDelayMono", EncoderOpusLowDelay, 1, 32000, 480},
                      OpusCase{"VoiceMono", EncoderOpusVoice, 1, 24000, 480},
                      OpusCase{"AudioStereo", EncoderOpusAudio, 2, 64000, 960}),
    [](const ::testing::TestParamInfo<OpusCase> &info) { return std::string(info.param.name); });

// --- Layer II: PT 14, four zero bytes, 90 kHz clock ------------------------

struct Mp2Case {
    const char *name;
    int rateHz;
    int channels;
    int bitrate;
    // A Layer II frame holds 144 * bit rate / sample rate bytes: 144 * 128000 / 48000 = 384. At
    // 44.1 kHz the result is 417.96 and the test expects 417 for every frame.
    int frameBytes;
    uint8_t header[4];
};
void PrintTo(const Mp2Case &c, std::ostream *os) { *os << c.name; }

class SenderMp2Test : public SenderCodecTest, public ::testing::WithParamInterface<Mp2Case> {};

TEST_P(SenderMp2Test, SendsOneWholeFramePerCallBehindFourZeroBytes) {
    const Mp2Case &c = GetParam();
    initlive start = MakeConfig(EncoderMP2, ProtocolRTP, c.channels, c.rateHz, c.rateHz);
    start.bitrate = c.bitrate;
    Start(start);
    // Layer II codes 1152 samples per channel in a frame, so one block fed is one frame.
    ASSERT_EQ(config.framesize, 1152);
    constexpr int kBlocks = 4;
    FeedToneBlocks(kBlocks);

    // Primed at Init: each call hands over exactly one frame, the first the
    // priming frame of silence.
    const std::vector<Rtp> packets = Packets();
    ASSERT_EQ(packets.size(), static_cast<size_t>(kBlocks));
    for (size_t i = 0; i < packets.size(); ++i) {
        SCOPED_TRACE(i);
        const Rtp &p = packets[i];
        EXPECT_EQ(p.payloadType, 14);
        // 1152 samples on the 90 kHz clock are 2160 ticks at 48 kHz and 4320 at 24 kHz. At 44.1
        // kHz the step of 2351.02 is cut to 2351 before it is multiplied, so the expected stamps
        // grow by whole steps.
        EXPECT_EQ(p.timestamp, static_cast<uint32_t>(i * (1152LL * 90000 / c.rateHz)));
        // The exact size shows that a packet holds one frame and nothing more: 4 + 384 = 388 bytes
        // in the first case. It also covers the eight bytes compared next.
        ASSERT_EQ(p.payload.size(), static_cast<size_t>(4 + c.frameBytes));
        EXPECT_EQ(
            std::vector<uint8_t>(p.payload.begin(), p.payload.begin() + 8),
            std::vector<uint8_t>({0, 0, 0, 0, c.header[0], c.header[1], c.header[2], c.header[3]}));
    }
    // The frame the encoder flushes at Exit is dropped.
    sender->Exit();
    EXPECT_EQ(CapturedCount(), static_cast<size_t>(kBlocks));
}

INSTANTIATE_TEST_SUITE_P(
    Codecs, SenderMp2Test,
    ::testing::Values(Mp2Case{"Stereo48k128", 48000, 2, 128000, 384, {0xFF, 0xFD, 0x84, 0x00}},
                      Mp2Case{"Mono44k128", 44100, 1, 128000, 417, {0xFF, 0xFD, 0x80, 0xC0}},
                      Mp2Case{"Stereo24k64", 24000, 2, 64000, 384, {0xFF, 0xF5, 0x84, 0x00}},
                      // Above the list: held at its top, 384 kbit/s.
                      Mp2Case{"Stereo48k500", 48000, 2, 500000, 1152, {0xFF, 0xFD, 0xE4, 0x00}}),
    [](const ::testing::TestParamInfo<Mp2Case> &info) { return std::string(info.param.name); });

// --- AAC -------------------------------------------------------------------

// The ADTS frame length field (13 bits from bit 30 of the header).
int AdtsFrameLength(const uint8_t *h) { return ((h[3] & 3) << 11) | (h[4] << 3) | (h[5] >> 5); }

struct AdtsCase {
    const char *name;
    int encoder;
    int channels;
    int bitrate;
    // HE-AAC codes its core at half the sample rate, so its frame spans 2048 input samples where
    // AAC-LC has 1024.
    int frameSamples;
};
void PrintTo(const AdtsCase &c, std::ostream *os) { *os << c.name; }

class SenderAdtsTest : public SenderCodecTest, public ::testing::WithParamInterface<AdtsCase> {};

TEST_P(SenderAdtsTest, SendsAdtsFramesAsLayerTwoPayloadsOnPlainRtp) {
    const AdtsCase &c = GetParam();
    initlive start = MakeConfig(c.encoder, ProtocolRTP, c.channels, kRateHz, kRateHz);
    start.bitrate = c.bitrate;
    Start(start);
    ASSERT_EQ(config.framesize, c.frameSamples);
    // Rounded down to whole blocks: 46 for frames of 1024 samples, 23 for frames of 2048.
    const int blocks = kRateHz / c.frameSamples; // 1 s
    FeedToneBlocks(blocks);

    // The encoder's delay may hold the first frames back.
    const std::vector<Rtp> packets = Packets();
    // Allows up to four blocks without a packet: at least 42 of 46, or 19 of 23.
    ASSERT_GE(packets.size(), static_cast<size_t>(blocks - 4));
    AacDecoderAdapter decoder;
    // ADTS frames describe themselves in their headers, so the decoder is opened without a
    // configuration string.
    ASSERT_EQ(decoder.FdkAACDecLibInit(AacKindADTS, nullptr), 0);
    std::vector<int32_t> out(kAacDecodeOutputSamples);
    std::vector<int32_t> decoded;
    for (size_t i = 0; i < packets.size(); ++i) {
        SCOPED_TRACE(i);
        const Rtp &p = packets[i];
        EXPECT_EQ(p.payloadType, 14);
        // The marker may be set on the second packet only, and is not required there.
        EXPECT_FALSE(p.marker && i != 1);
        // The stamp follows the packet's index, so the first packet is at 0 even when the encoder
        // held frames back. A step is 1024 * 90000 / 48000 = 1920 ticks, or 3840 for frames of
        // 2048.
        EXPECT_EQ(p.timestamp, static_cast<uint32_t>(i * (c.frameSamples * 90000LL / kRateHz)));
        // Four zero bytes, a seven-byte ADTS header and at least one byte of audio. This has to
        // hold before the header fields are read.
        ASSERT_GT(p.payload.size(), 4u + 7u);
        EXPECT_EQ(std::vector<uint8_t>(p.payload.begin(), p.payload.begin() + 4),
                  std::vector<uint8_t>(4, 0));
        const uint8_t *adts = p.payload.data() + 4;
        EXPECT_EQ(adts[0], 0xFF);
        // The mask leaves out the MPEG version bit and the bit that tells whether a checksum
        // follows, so either value of those passes.
        EXPECT_EQ(adts[1] & 0xF6, 0xF0); // sync, layer 0
        // The ADTS length counts its own header, so it must equal everything after the four zero
        // bytes. A packet with two frames or a part of one would fail here.
        EXPECT_EQ(AdtsFrameLength(adts), static_cast<int>(p.payload.size()) - 4);
        const int n =
            decoder.FdkAACDecLibDec(out.data(), adts, static_cast<int>(p.payload.size()) - 4, 0);
        // A call that returns no samples adds nothing to the signal. The count is per channel and
        // the output is interleaved stereo, hence the factor of two.
        if (n > 0) {
            decoded.insert(decoded.end(), out.begin(), out.begin() + n * 2);
        }
    }
    int channels = 0, rate = 0, aot = 0, kbps = 0;
    // Asked after decoding, when the decoder has seen the stream. The two checks below also settle
    // how the decoded samples are laid out before the tone is fitted.
    decoder.FdkAACDecGetInfo(&channels, &rate, &aot, nullptr, &kbps);
    ASSERT_EQ(channels, 2); // the decoder's output for these forms
    ASSERT_EQ(rate, kRateHz);
    const adaptertest::ToneFit fit = FitDecodedTone(decoded, 2, 0, kRateHz);
    EXPECT_NEAR(fit.levelDbfs, kToneDbfs, 1.0);
    EXPECT_GE(fit.sinadDb, 25.0);
}

INSTANTIATE_TEST_SUITE_P(
    Codecs, SenderAdtsTest,
    ::testing::Values(AdtsCase{"LcStereo", EncoderAACLC, 2, 128000, 1024},
                      AdtsCase{"HeStereo", EncoderAACHE, 2, 64000, 2048},
                      AdtsCase{"HeV2FromMono", EncoderAACHEv2, 1, 32000, 2048}),
    [](const ::testing::TestParamInfo<AdtsCase> &info) { return std::string(info.param.name); });

struct SipAacCase {
    const char *name;
    int encoder;
    int channels;
    int bitrate;
    int frameSamples;
    const char *config; // the SDP's "config=", empty: the one the sender wrote
};
void PrintTo(const SipAacCase &c, std::ostream *os) { *os << c.name; }

class SenderSipAacTest : public SenderCodecTest,
                         public ::testing::WithParamInterface<SipAacCase> {};

TEST_P(SenderSipAacTest, SendsMarkedAccessUnitsBehindTheirAuHeaderSection) {
    const SipAacCase &c = GetParam();
    // The payload type comes from the SIP endpoint here, not from the codec, so it is set before
    // Start and expected in each packet below.
    sip.payloadType = 96;
    sender->setSipEndpoint(&sip);
    initlive start = MakeConfig(c.encoder, ProtocolSIP, c.channels, kRateHz, kRateHz);
    start.bitrate = c.bitrate;
    Start(start);
    ASSERT_EQ(config.framesize, c.frameSamples);
    std::string sdpConfig = c.config;
    // The LC case checks against a fixed string. The ELD case decodes with what the sender itself
    // put in its config, so that string and the packets are tested together.
    if (sdpConfig.empty()) {
        // Building a std::string from a null pointer is undefined, so a missing configuration must
        // stop the test first.
        ASSERT_NE(config.aacconfig, nullptr);
        sdpConfig = config.aacconfig;
    }
    FeedToneBlocks(kRateHz / c.frameSamples); // 1 s

    const std::vector<Rtp> packets = Packets();
    ASSERT_GE(packets.size(), 8u);
    AacDecoderAdapter decoder;
    // Raw access units have no header of their own, so the decoder must learn the format from the
    // SDP string before the first packet.
    ASSERT_EQ(decoder.FdkAACDecLibInit(AacKindRaw, sdpConfig.c_str()), 0) << sdpConfig;
    std::vector<int32_t> out(kAacDecodeOutputSamples);
    std::vector<int32_t> decoded;
    for (size_t i = 0; i < packets.size(); ++i) {
        SCOPED_TRACE(i);
        const Rtp &p = packets[i];
        EXPECT_EQ(p.payloadType, 96);
        // Each packet must carry a whole access unit, and RTP marks the packet that ends one.
        EXPECT_TRUE(p.marker);
        EXPECT_EQ(p.timestamp, static_cast<uint32_t>(c.frameSamples * i)); // samples as they are
        ASSERT_GT(p.payload.size(), 4u);
        const int size = static_cast<int>(p.payload.size()) - 4;
        // First the length of the AU headers in bits, 0x0010 for 16, then one header with the size
        // in 13 bits and a zero index in 3. A unit of 300 bytes gives 300 >> 5 = 0x09 and (300 <<
        // 3) & 0xFF = 0x60.
        EXPECT_EQ(std::vector<uint8_t>(p.payload.begin(), p.payload.begin() + 4),
                  std::vector<uint8_t>({0x00, 0x10, static_cast<uint8_t>(size >> 5),
                                        static_cast<uint8_t>((size << 3) & 0xFF)}));
        const int n = decoder.FdkAACDecLibDec(out.data(), p.payload.data() + 4, size, 0);
        // Zero samples are accepted, while a negative result is an error and ends the test. The
        // count is per channel, so the line below multiplies it by the channels of the case.
        ASSERT_GE(n, 0);
        decoded.insert(decoded.end(), out.begin(), out.begin() + n * c.channels);
    }
    const adaptertest::ToneFit fit = FitDecodedTone(decoded, c.channels, 0, kRateHz);
    EXPECT_NEAR(fit.levelDbfs, kToneDbfs, 1.0);
    EXPECT_GE(fit.sinadDb, 25.0);
}

INSTANTIATE_TEST_SUITE_P(
    Codecs, SenderSipAacTest,
    ::testing::Values(SipAacCase{"LcStereo", EncoderAACLC, 2, 128000, 1024, "1190"},
                      SipAacCase{"EldMono", EncoderAACELD, 1, 64000, 480, ""}),
    [](const ::testing::TestParamInfo<SipAacCase> &info) { return std::string(info.param.name); });

// --- one encoder per sender ------------------------------------------------

struct FamilyCase {
    const char *name;
    int encoder;
    int channels;
};
void PrintTo(const FamilyCase &c, std::ostream *os) { *os << c.name; }

class SenderInstancesTest : public SenderCodecTest,
                            public ::testing::WithParamInterface<FamilyCase> {};

// A second sender (the renderer's while on air) must not disturb the live
// one: fed alternately, each sends what it sends alone.
TEST_P(SenderInstancesTest, TwoSendersFedAlternatelySendWhatEachSendsAlone) {
    const FamilyCase &c = GetParam();
    constexpr int kBlocks = 6;
    // Makes one block at its place in the tone and feeds it. The buffer is new for each call
    // because encoding spoils it, and the frame size is read from the config after Init has been
    // given it.
    auto run = [&](livemic &s, initlive &cfg, long block, double hz) {
        std::vector<int32_t> b =
            ToneBlock(block * cfg.framesize, cfg.framesize, cfg.channels, kRateHz, hz);
        s.ReceiveAudio(b.data());
    };
    initlive liveConfig = MakeConfig(c.encoder, ProtocolRTP, c.channels, kRateHz, kRateHz);
    // Copied before any Init has been given the first config, so both senders start from the same
    // settings and neither shares a config with the other.
    initlive otherConfig = liveConfig;
    otherConfig.password = "renderer"; // its own SSRC

    auto alone = std::make_unique<livemic>();
    alone->Init(&liveConfig);
    for (int b = 0; b < kBlocks; ++b) {
        run(*alone, liveConfig, b, kToneHz);
    }
    // Exit comes before the capture is read, so anything sent on closing belongs to the expected
    // packets, as it does for the live sender below.
    alone->Exit();
    const std::vector<Datagram> expected = Captured();
    // Keeps the comparison from passing on next to nothing, and makes the first packet available
    // for its SSRC below.
    ASSERT_GE(expected.size(), 3u);
    // The live sender uses the same config and so the same SSRC. Packets left from the first run
    // would be counted as its own.
    ClearCaptured();

    auto live = std::make_unique<livemic>();
    auto other = std::make_unique<livemic>();
    live->Init(&liveConfig);
    other->Init(&otherConfig);
    for (int b = 0; b < kBlocks; ++b) {
        run(*live, liveConfig, b, kToneHz);
        // The other tone makes mixed-up state visible: if the two senders shared an encoder, the
        // 440 Hz blocks would change the bytes of the live stream.
        run(*other, otherConfig, b, 440.0);
    }
    live->Exit();
    other->Exit();
    std::vector<Datagram> liveSent;
    for (const Datagram &d : Captured()) {
        // Both senders' packets land in one capture, so the SSRC tells them apart.
        if (ParseRtp(d).ssrcWire == ParseRtp(expected[0]).ssrcWire) {
            liveSent.push_back(d);
        }
    }
    // Whole datagrams are compared in order, so sequence numbers and timestamps must agree as well
    // as the coded audio.
    EXPECT_EQ(liveSent, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Codecs, SenderInstancesTest,
    ::testing::Values(FamilyCase{"Mp2", EncoderMP2, 2}, FamilyCase{"AacLc", EncoderAACLC, 2},
                      FamilyCase{"Opus", EncoderOpusAudio, 2}, FamilyCase{"G711", EncoderG711A, 1},
                      FamilyCase{"G722", EncoderG722, 1}, FamilyCase{"Vada", EncoderVADA, 2},
                      FamilyCase{"VadaSpeech", EncoderVADAS, 1}),
    [](const ::testing::TestParamInfo<FamilyCase> &info) { return std::string(info.param.name); });

} // namespace
