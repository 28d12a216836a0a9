// Recognising the stream from its first packet: payload types, header bytes,
// the SDP's receive media, the station's own settings; and the ranges a
// stream must keep to be played.
#include "tests/engine/receive/ReceiverTestSupport.h"

#include "engine/receive/PayloadDetection.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

using rxtest::FakeDecoders;
using rxtest::Harness;
using rxtest::Log;
using rxtest::Rtp;

// Pads the head with 0x11 up to total bytes and never shortens it: a head longer than total keeps
// its own length. Four header bytes become a 400-byte payload. The filler holds neither 0xFF nor
// 0x56, so it cannot pass for the start of another MPEG, ADTS or LOAS frame behind the one under
// test.
std::vector<uint8_t> Payload(std::vector<uint8_t> head, size_t total = 400) {
    head.resize(std::max(total, head.size()), 0x11);
    return head;
}

// What the receiver should report after one packet. A negative codec means that nothing was
// recognised, and the other three numbers are then not compared.
struct Expect {
    int codec, rateHz, channels, kbps;
};
constexpr Expect kNothing{-1, 0, 0, 0};

// One first packet with the surroundings it arrives in. The media members only matter when mediaPt
// is not 0, because the test leaves the SIP media alone otherwise. Frame length, config and bit
// rate are text, as SDP parameters are, and an empty string stands for a parameter that was not
// given.
struct DetectCase {
    const char *name;
    int protocol;
    int payloadType;
    std::vector<uint8_t> payload;
    Expect expect;
    // SIP receive media (payload type 0 = none set)
    int mediaPt = 0;
    const char *mediaName = "";
    int mediaRate = 0, mediaChannels = 1;
    const char *frameLength = "", *config = "", *bitrate = "";
};

// GoogleTest finds this overload by argument lookup and prints the case name in a failure instead
// of a dump of the bytes of the struct.
void PrintTo(const DetectCase &c, std::ostream *os) { *os << c.name; }

// Builds a SIP case whose packet type and media type are both 97. The payload starts with a valid
// Layer II header (128 kbit/s, 48 kHz, stereo) whatever the media says, so a case expecting L16,
// Opus or nothing also proves that the media description decides and not the header bytes.
DetectCase Sip(const char *name, const char *media, int rate, int channels, Expect e,
               const char *frameLength = "", const char *config = "", const char *bitrate = "") {
    DetectCase c{name, ProtocolSIP, 97, Payload({0xFF, 0xFD, 0x84, 0x04}), e};
    c.mediaPt = 97;
    c.mediaName = media;
    c.mediaRate = rate;
    c.mediaChannels = channels;
    c.frameLength = frameLength;
    c.config = config;
    c.bitrate = bitrate;
    return c;
}

// The expected bit rates can be recomputed. Linear PCM is cut to whole kbit/s for one channel and
// then multiplied: 44100 * 16 gives 705, so stereo is 1410 and not 1411. VADA24 stereo has 45
// bytes per 32 samples, so 45 * 8 * 48000 / 32 is 540 kbit/s; VADAS has 64 bytes per 96 samples,
// giving 51 at 9600 Hz. The Opus header byte 16 means 16 * 4000 = 64000 bit/s. ADTS rates up to 24
// kHz count as HE and are doubled: index 6 (24000) becomes 48000, index 12 (7350) becomes 14700.
std::vector<DetectCase> Cases() {
    return {
        // MPEG audio behind payload type 14 (the receiver strips RFC 2250's four bytes).
        {"mpeg1_layer2_48k_stereo",
         32,
         14,
         Payload({0, 0, 0, 0, 0xFF, 0xFD, 0x84, 0x04}),
         {EncoderMP2, 48000, 2, 128}},
        {"mpeg1_layer2_dual_channel_is_one",
         32,
         14,
         Payload({0, 0, 0, 0, 0xFF, 0xFD, 0x84, 0x84}),
         {EncoderMP2, 48000, 1, 128}},
        {"mpeg1_layer3_uses_its_own_rates",
         32,
         14,
         Payload({0, 0, 0, 0, 0xFF, 0xFB, 0x24, 0x44}),
         {EncoderMP2, 48000, 2, 40}},
        {"mpeg2_layer2_24k",
         32,
         14,
         Payload({0, 0, 0, 0, 0xFF, 0xF5, 0x84, 0xC4}),
         {EncoderMP2, 24000, 1, 64}},
        {"mpeg2_layer3_is_nothing", 32, 14, Payload({0, 0, 0, 0, 0xFF, 0xF3, 0x84, 0x04}),
         kNothing},
        {"layer1_is_nothing", 32, 14, Payload({0, 0, 0, 0, 0xFF, 0xFF, 0x84, 0x04}), kNothing},
        {"bitrate_index_0", 32, 14, Payload({0, 0, 0, 0, 0xFF, 0xFD, 0x04, 0x04}), kNothing},
        {"bitrate_index_15", 32, 14, Payload({0, 0, 0, 0, 0xFF, 0xFD, 0xF4, 0x04}), kNothing},
        {"rate_code_3", 32, 14, Payload({0, 0, 0, 0, 0xFF, 0xFD, 0x8C, 0x04}), kNothing},
        {"mayah_97_with_payload_header",
         32,
         97,
         Payload({0, 0, 0, 0, 0xFF, 0xFD, 0x84, 0x04}),
         {EncoderMP2, 48000, 2, 128}},
        // ADTS and LOAS.
        {"adts_24k_is_he_at_48k",
         32,
         14,
         Payload({0, 0, 0, 0, 0xFF, 0xF1, 0x58, 0x40}),
         {EncoderAACHE, 48000, 1, 64}},
        {"adts_48k_stereo_is_lc",
         32,
         14,
         Payload({0, 0, 0, 0, 0xFF, 0xF1, 0x4C, 0x80}),
         {EncoderAACLC, 48000, 2, 64}},
        {"adts_7350_doubled",
         32,
         14,
         Payload({0, 0, 0, 0, 0xFF, 0xF1, 0x70, 0x40}),
         {EncoderAACHE, 14700, 1, 64}},
        {"adts_index_13_is_nothing", 32, 14, Payload({0, 0, 0, 0, 0xFF, 0xF1, 0x74, 0x40}),
         kNothing},
        {"adts_index_15_is_nothing", 32, 14, Payload({0, 0, 0, 0, 0xFF, 0xF1, 0x7C, 0x40}),
         kNothing},
        {"loas", 32, 97, Payload({0x56, 0xE0, 0x10, 0x00}), {EncoderAACLD, 48000, 1, 96}},
        // Our Opus header: the bit rate / 4000.
        {"own_opus", 32, 21, Payload({16, 0xF8, 1, 2}), {EncoderOpusAudio, 48000, 2, 64}},
        {"own_opus_header_alone", 32, 21, {16}, kNothing},
        // Our payload type 22 header byte.
        {"vada24_stereo_48k", 32, 22, Payload({0x49}), {EncoderVADA24, 48000, 2, 540}},
        {"l24_stereo_96k", 32, 22, Payload({0x99}), {EncoderL24, 96000, 2, 4608}},
        {"vada_mono_44k", 32, 22, Payload({0x00}), {EncoderVADA, 44100, 1, 231}},
        {"vada_s", 32, 22, Payload({0x0A}), {EncoderVADAS, 9600, 1, 51}},
        {"top_bits_11_is_nothing", 32, 22, Payload({0xC1}), kNothing},
        {"four_channels_is_nothing", 32, 22, Payload({0x8B}), kNothing},
        {"eight_channels_384k_is_nothing", 32, 22, Payload({0xB7}), kNothing},
        {"stereo_384k", 32, 22, Payload({0xB1}), {EncoderL24, 384000, 2, 18432}},
        // Static payload types.
        {"pcmu", 32, 0, Payload({}), {EncoderG711U, 8000, 1, 64}},
        {"pcma", 32, 8, Payload({}), {EncoderG711A, 8000, 1, 64}},
        {"g722", 32, 9, Payload({}), {EncoderG722, 16000, 1, 64}},
        {"l16_stereo", 32, 10, Payload({}), {EncoderL16, 44100, 2, 1410}},
        {"l16_mono", 32, 11, Payload({}), {EncoderL16, 44100, 1, 705}},
        {"unknown_static", 32, 3, Payload({}), kNothing},
        {"static_type_over_sip", 34, 8, Payload({}), {EncoderG711A, 8000, 1, 64}},
        // Dynamic SIP payloads from the receive media.
        Sip("aac_he", "mpeg4-generic", 48000, 2, {EncoderAACHE, 48000, 2, 64}, "2048"),
        Sip("aac_lc", "mpeg4-generic", 48000, 2, {EncoderAACLC, 48000, 2, 128}, "1024", "1190",
            "128000"),
        Sip("aac_ld", "mpeg4-generic", 48000, 1, {EncoderAACLD, 48000, 1, 64}, "480", "B99500"),
        Sip("aac_eld", "mpeg4-generic", 48000, 1, {EncoderAACELD, 48000, 1, 64}, "512", "F8E63000"),
        Sip("aac_eld_lower_case", "MPEG4-GENERIC", 48000, 1, {EncoderAACELD, 48000, 1, 64}, "480",
            "f8e63000"),
        Sip("aac_other_frame_length", "mpeg4-generic", 48000, 2, kNothing, "960"),
        Sip("mpa", "MPA", 48000, 2, {EncoderMP2, 48000, 2, 256}, "", "", "256000"),
        Sip("mpa_without_bitrate", "MPA", 48000, 2, {EncoderMP2, 48000, 2, 64}),
        Sip("mpa_bitrate_out_of_range", "MPA", 48000, 2, {EncoderMP2, 48000, 2, 64}, "", "",
            "500000"),
        Sip("mpa_tiny_bitrate_is_nothing", "MPA", 48000, 2, kNothing, "", "", "8"),
        Sip("opus", "opus", 48000, 2, {EncoderOpusAudio, 48000, 2, 64}),
        Sip("sdp_l16", "L16", 48000, 2, {EncoderL16, 48000, 2, 1536}),
        Sip("l16_at_50_hz_is_nothing", "L16", 50, 1, kNothing),
        Sip("l16_at_500_khz_is_nothing", "L16", 500000, 1, kNothing),
        Sip("l16_three_channels_is_nothing", "L16", 48000, 3, kNothing),
        Sip("l16_no_channels_is_nothing", "L16", 48000, 0, kNothing),
        Sip("l24", "L24", 96000, 1, {EncoderL24, 96000, 1, 2304}),
        Sip("vada", "VADA", 48000, 2, {EncoderVADA, 48000, 2, 64}),
        Sip("vada24", "VADA24", 48000, 1, {EncoderVADA24, 48000, 1, 64}),
        Sip("duraz", "DURAZ", 48000, 2, {EncoderVADAS, 9600, 1, 51}),
        Sip("sdp_g722", "G722", 8000, 1, {EncoderG722, 16000, 1, 64}),
        Sip("sdp_pcma", "PCMA", 8000, 1, {EncoderG711A, 8000, 1, 64}),
        Sip("pcmu_any_case", "pcmu", 8000, 1, {EncoderG711U, 8000, 1, 64}),
        Sip("clearmode_name_alone_is_nothing", "clearmode", 8000, 1, kNothing),
        Sip("unknown_name", "speex", 16000, 1, kNothing),
    };
}

class Detect : public testing::TestWithParam<DetectCase> {};

// Runs one case through a fresh receiver: the media is set first, one packet is fed, one load
// makes the receiver look at it, and only then are the reported stream and the decoder state
// compared.
TEST_P(Detect, FirstPacketTellsTheStream) {
    const DetectCase &c = GetParam();
    FakeDecoders fakes;
    Harness h(c.protocol);
    // With the blocks held, nothing else takes the packet from the store, and the WavLoadUdp below
    // is sure to be the one that sees it.
    Harness::HoldAllBlocks();
    if (c.mediaPt != 0) {
        h.sip.Set(c.mediaPt, c.mediaName, c.mediaRate, c.mediaChannels, c.frameLength, c.config,
                  c.bitrate);
    }
    ASSERT_EQ(h.Feed(Rtp(c.payloadType, 1, c.payload)), 0);
    int32_t block[kWavBufSamples];
    h.rx->WavLoadUdp(block);
    EXPECT_EQ(h.rx->ReceivedCodec(), c.expect.codec);
    // The check stays pending exactly when nothing was recognised, so that a later packet gets
    // another chance to identify the stream.
    EXPECT_EQ(h.rx->PayloadCheckPending(), c.expect.codec < 0);
    if (c.expect.codec >= 0) {
        EXPECT_EQ(h.rx->NetRateHz(), c.expect.rateHz);
        EXPECT_EQ(h.rx->ReceivedChannels(), c.expect.channels);
        EXPECT_EQ(h.rx->ReceivedBitrateKbps(), c.expect.kbps);
        // OpenDecoder answers with the codec or with -1. Bit 0 of decoderflags has to agree with
        // it in both branches: set with a decoder open, clear without one.
        EXPECT_GE(h.rx->OpenDecoder(), 0);
        EXPECT_EQ(h.config.decoderflags & 1, 1);
    } else {
        EXPECT_EQ(h.rx->OpenDecoder(), -1);
        EXPECT_EQ(h.config.decoderflags & 1, 0);
    }
}

// The case name becomes part of the test name, so names in the table must be unique and made of
// letters, digits and underscores; GoogleTest rejects duplicates and other characters such as
// spaces or dashes.
INSTANTIATE_TEST_SUITE_P(Cases, Detect, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<DetectCase> &i) { return i.param.name; });

TEST(DetectOwnCodec, ClearModeDirectionMode1AndRawUdpUseTheStationsSettings) {
    struct Case {
        const char *name;
        int protocol;
        bool clearMode;
        int mediaPt;
        int encoder, netrate, channels;
        // Only codec, rate and channels are compared in this test; the kbps column is not.
        Expect expect;
    } cases[] = {
        {"clear_mode", 34, true, 97, EncoderVADA, 48000, 2, {EncoderVADA, 48000, 2, 64}},
        {"direction_mode_1", 34, false, -2, EncoderL24, 96000, 2, {EncoderL24, 96000, 2, 64}},
        {"g711_runs_at_8k", 34, true, 97, EncoderG711A, 48000, 2, {EncoderG711A, 8000, 1, 64}},
        {"g722_runs_at_16k", 34, true, 97, EncoderG722, 48000, 1, {EncoderG722, 16000, 1, 64}},
        {"raw_udp", 33, false, 0, EncoderL16, 32000, 1, {EncoderL16, 32000, 1, 64}},
        {"raw_udp_no_encoding", 33, false, 0, EncoderNoEncoding, 48000, 1, kNothing},
        {"raw_udp_follow_caller", 33, false, 0, EncoderFollowCaller, 48000, 1, kNothing},
        {"raw_udp_rate_out_of_range", 33, false, 0, EncoderL16, 4000, 1, kNothing},
    };
    for (const auto &c : cases) {
        FakeDecoders fakes;
        Harness h(c.protocol);
        Harness::HoldAllBlocks();
        // The settings go in before the packet is fed, because they are the source the detection
        // draws on here.
        h.config.encoder = c.encoder;
        h.config.netrate = c.netrate;
        h.config.channels = c.channels;
        h.sip.clearMode = c.clearMode;
        // The media names PCMU at 8000 Hz on purpose. No case expects that codec, so a result
        // taken from the media instead of the station's settings would show at once.
        h.sip.Set(c.mediaPt, "PCMU", 8000, 1);
        const std::vector<uint8_t> payload = Payload({}, 300);
        // Raw UDP has no RTP header, so the 300 bytes go in as they are. The RTP packets carry
        // type 98, which differs from the media type 97 of the clear mode cases, and the station's
        // settings must apply all the same.
        ASSERT_EQ(h.Feed(c.protocol == ProtocolRawUDP ? payload : Rtp(98, 1, payload)), 0);
        int32_t block[kWavBufSamples];
        h.rx->WavLoadUdp(block);
        EXPECT_EQ(h.rx->ReceivedCodec(), c.expect.codec) << c.name;
        if (c.expect.codec >= 0) {
            EXPECT_EQ(h.rx->NetRateHz(), c.expect.rateHz) << c.name;
            EXPECT_EQ(h.rx->ReceivedChannels(), c.expect.channels) << c.name;
        }
        // The -2 in the media is replaced by the payload type of the packet that arrived, here 98.
        if (c.mediaPt == -2) {
            EXPECT_EQ(h.sip.media.payloadType, 98) << c.name; // learnt from the packet
        }
    }
}

TEST(DetectReport, PlainRtpReportsTheStreamInTheConfiguration) {
    Harness h(ProtocolRTP);
    Harness::HoldAllBlocks();
    ASSERT_EQ(h.Feed(Rtp(11, 1, Payload({}, 200))), 0);
    int32_t block[kWavBufSamples];
    EXPECT_GT(h.rx->WavLoadUdp(block), 0);
    EXPECT_EQ(h.config.reqcodec, EncoderL16);
    EXPECT_EQ(h.config.reqchannels, 1);
    EXPECT_EQ(h.config.reqrate, 44100);
    // 44100 * 16 is 705600 bit/s, but the rate is kept in whole kbit/s, so 705 * 1000 is what
    // reaches the configuration.
    EXPECT_EQ(h.config.reqbitrate, 705000);

    Harness sip(ProtocolSIP); // the SIP endpoint reports for SIP
    Harness::HoldAllBlocks();
    // A marker that is no result of this stream: if it is still 99 after a successful load, the
    // receiver has not written to the configuration.
    sip.config.reqcodec = 99;
    ASSERT_EQ(sip.Feed(Rtp(11, 1, Payload({}, 200))), 0);
    EXPECT_GT(sip.rx->WavLoadUdp(block), 0);
    EXPECT_EQ(sip.config.reqcodec, 99);
}

// Without a decoder factory a Layer II stream cannot be opened, and the receiver must go on asking
// instead of settling on a codec it cannot play.
TEST(DetectNotReady, AFamilyWithoutDecoderLeavesTheCheckPending) {
    Harness h(ProtocolRTP); // no factories installed
    Harness::HoldAllBlocks();
    int32_t block[kWavBufSamples];
    // Three packets in a row show that the state is stable: each load gives no frames and leaves
    // the check pending, and the flag stays clear.
    for (int seq = 1; seq <= 3; ++seq) {
        // 388 bytes are the four-byte payload header plus exactly one 384-byte frame.
        ASSERT_EQ(h.Feed(Rtp(14, seq, Payload({0, 0, 0, 0, 0xFF, 0xFD, 0x84, 0x04}, 388))), 0);
        EXPECT_EQ(h.rx->WavLoadUdp(block), 0);
        EXPECT_TRUE(h.rx->PayloadCheckPending());
        EXPECT_EQ(h.rx->OpenDecoder(), -1);
        EXPECT_EQ(h.config.decoderflags & 1, 0);
    }
    // Linear PCM needs no decoder.
    ASSERT_EQ(h.Feed(Rtp(11, 4, Payload({}, 200))), 0);
    EXPECT_GT(h.rx->WavLoadUdp(block), 0);
    // The earlier failures do not stick: the same receiver takes up PCM as soon as a packet of
    // type 11 arrives.
    EXPECT_EQ(h.rx->OpenDecoder(), EncoderL16);
}

TEST(DetectSwitch, ANewTypeClosesTheOpenDecoder) {
    FakeDecoders fakes;
    Harness h(ProtocolRTP);
    Harness::HoldAllBlocks();
    int32_t block[kWavBufSamples];
    ASSERT_EQ(h.Feed(Rtp(14, 1, Payload({0, 0, 0, 0, 0xFF, 0xFD, 0x84, 0x04}, 388))), 0);
    h.rx->WavLoadUdp(block);
    ASSERT_EQ(h.rx->OpenDecoder(), EncoderMP2);
    // Besides asking for a new detection, this call must shut the open decoder, which the exit
    // count and the cleared flag bit confirm before the next packet is fed.
    h.rx->ReInitPayload(); // codec change: detection again
    EXPECT_EQ(Log().mp2Exits, 1);
    EXPECT_EQ(h.config.decoderflags & 1, 0);
    // Held again after the restart so that the next packet, too, is left for the load in this
    // test.
    Harness::HoldAllBlocks();
    ASSERT_EQ(h.Feed(Rtp(0, 2, Payload({}, 160))), 0);
    EXPECT_GT(h.rx->WavLoadUdp(block), 0);
    EXPECT_EQ(h.rx->OpenDecoder(), EncoderG711U);
    // Each decoded packet logs its law, so a single entry means that one packet was decoded, as
    // u-law, and nothing of it as A-law.
    EXPECT_EQ(Log().g711Laws, std::vector<int>{G711LawU});
}

// For these layers a frame is 144 * bit rate / sample rate bytes, rounded down, plus one with the
// padding bit. 144 * 128000 / 44100 is 417.9, hence 417 and 418 with padding; 144 * 40000 / 48000
// is 120. The frame loop cuts packets by this number, so an error of one byte would lose every
// following frame.
TEST(MpegHeader, EachFrameItsOwnLength) {
    struct Case {
        std::vector<uint8_t> header;
        int frameBytes, decodedChannels;
    } cases[] = {
        {{0xFF, 0xFD, 0x84, 0x04}, 384, 2},  // 128k, 48 kHz
        {{0xFF, 0xFD, 0x80, 0x04}, 417, 2},  // 128k, 44.1 kHz
        {{0xFF, 0xFD, 0x82, 0x04}, 418, 2},  // ... with padding
        {{0xFF, 0xF4, 0x84, 0xC4}, 384, 1},  // MPEG-2 64k, 24 kHz, CRC, mono
        {{0xFF, 0xFB, 0x24, 0x44}, 120, 2},  // Layer III 40k, 48 kHz
        {{0xFF, 0xFD, 0xE8, 0x04}, 1728, 2}, // 384k, 32 kHz: the largest Layer II frame
        {{0xFF, 0xF5, 0x14, 0xC4}, 48, 1},   // MPEG-2 8k, 24 kHz: the smallest
    };
    for (const auto &c : cases) {
        MpegAudioHeader m;
        // The vector holds just the four header bytes, so the parser must work out everything from
        // them and read no further.
        ASSERT_TRUE(ParseMpegAudioHeader(c.header.data(), &m)) << c.frameBytes;
        EXPECT_EQ(m.frameBytes, c.frameBytes);
        EXPECT_EQ(m.decodedChannels, c.decodedChannels);
    }
}

} // namespace
