// The sender's wire-format rules as tables: payload types, timestamp units,
// payload header bytes, the report figure, relay numbers, Layer II indexes,
// the Mayah blocks and the VADA-s decimator.
#include "engine/send/SenderFormat.h"
#include "engine/base/EngineTypes.h"
#include "engine/send/SenderVadaSpeech.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

TEST(SenderFormat, DefaultPayloadTypes) {
    struct Row {
        int encoder, channels, protocol;
        bool mayah;
        int expected;
        int netrateHz = 48000;
    };
    const Row rows[] = {
        {EncoderG711A, 1, ProtocolRTP, false, 8},
        {EncoderG711U, 1, ProtocolRTP, false, 0},
        {EncoderG722, 1, ProtocolRTP, false, 9},
        {EncoderL16, 1, ProtocolRTP, false, 11},
        {EncoderL16, 2, ProtocolRTP, false, 10},
        {EncoderL16, 2, ProtocolSIP, false, 97},
        {EncoderL16, 1, ProtocolSIPVideo, false, 97},
        // At 44100 Hz the SIP offer names the static types: send those.
        {EncoderL16, 2, ProtocolSIP, false, 10, 44100},
        {EncoderL16, 1, ProtocolSIP, false, 11, 44100},
        {EncoderL16, 2, ProtocolRTP, false, 10, 44100},
        {EncoderVADA, 2, ProtocolRTP, false, 22},
        {EncoderVADA24, 1, ProtocolSIP, false, 22},
        {EncoderVADAS, 1, ProtocolRTP, false, 22},
        {EncoderL24, 2, ProtocolRTP, false, 22},
        {EncoderL24, 2, ProtocolSIP, false, 97},
        {EncoderOpusLowDelay, 1, ProtocolRTP, false, 21},
        {EncoderOpusAudio, 2, ProtocolSIP, false, 21},
        {EncoderMP2, 2, ProtocolRTP, false, 14},
        {EncoderMP2, 2, ProtocolRTP, true, 97},
        {EncoderAACLC, 2, ProtocolRTP, false, 14},
        {EncoderNoEncoding, 1, ProtocolRTP, false, 14},
        {EncoderL16, 1, ProtocolRTP, true, 11}, // Mayah changes the last row only
    };
    for (const Row &r : rows) {
        EXPECT_EQ(DefaultPayloadType(r.encoder, r.channels, r.protocol, r.mayah, r.netrateHz),
                  r.expected)
            << "encoder " << r.encoder << " channels " << r.channels << " protocol " << r.protocol
            << " mayah " << r.mayah << " rate " << r.netrateHz;
    }
}

TEST(SenderFormat, TimestampUnits) {
    struct Row {
        int encoder, samples, netrate, argumentPt;
        uint32_t expected;
    };
    const Row rows[] = {
        {EncoderG711A, 160, 48000, -1, 160},
        {EncoderG722, 320, 48000, -1, 160}, // 8 kHz clock of G.722
        {EncoderL16, 512, 44100, -1, 512},
        {EncoderOpusAudio, 960, 48000, 111, 960},
        {EncoderMP2, 1152, 48000, -1, 2160},   // 90 kHz
        {EncoderMP2, 1152, 44100, 14, 2351},   // 90 kHz, truncated per packet
        {EncoderMP2, 1152, 48000, 0, 1152},    // argument 0: samples as they are
        {EncoderMP2, 1152, 48000, 95, 2160},   // static range: 90 kHz
        {EncoderAACLC, 1024, 48000, 96, 1024}, // dynamic type: samples
        {EncoderAACHE, 4096, 48000, -1, 7680},
    };
    for (const Row &r : rows) {
        EXPECT_EQ(TimestampUnits(r.encoder, r.samples, r.netrate, r.argumentPt), r.expected)
            << "encoder " << r.encoder << " argument " << r.argumentPt;
    }
}

TEST(SenderFormat, PayloadHeaders) {
    struct Row {
        int payloadType, encoder, channels, netrate, bitrate;
        std::vector<uint8_t> expected;
    };
    const Row rows[] = {
        {22, EncoderL24, 2, 96000, 0, {0x99}},    // channels 2, rate code 3, L24
        {22, EncoderVADA24, 2, 48000, 0, {0x49}}, // channels 2, rate code 1, VADA-24
        {22, EncoderVADA, 1, 44100, 0, {0x00}},
        {22, EncoderVADAS, 1, 48000, 0, {0x0A}}, // channel code 2 marks VADA-s
        {22, EncoderL24, 1, 384000, 0, {0xB0}},
        {22, EncoderL24, 2, 176400, 0, {0xA1}},
        {22, EncoderVADA, 2, 22050, 0, {0x09}}, // unlisted rate: code of 48000
        {21, EncoderOpusAudio, 2, 48000, 64000, {16}},
        {21, EncoderOpusVoice, 1, 48000, 510000, {127}},
        {14, EncoderMP2, 2, 48000, 256000, {0, 0, 0, 0}},
        {11, EncoderL16, 1, 44100, 0, {}},
        {97, EncoderL24, 2, 48000, 0, {}}, // a negotiated dynamic type has none
    };
    for (const Row &r : rows) {
        uint8_t out[kMaxPayloadHeaderBytes] = {0xEE, 0xEE, 0xEE, 0xEE};
        const int n =
            WritePayloadHeader(r.payloadType, r.encoder, r.channels, r.netrate, r.bitrate, out);
        EXPECT_EQ(std::vector<uint8_t>(out, out + n), r.expected)
            << "payload type " << r.payloadType << " encoder " << r.encoder;
    }
}

TEST(SenderFormat, ReportPerMille) {
    struct Row {
        int peak, latency, expected;
    };
    const Row rows[] = {
        {12, 0, 0},                                                    // no latency yet
        {-1, 80, 0},                                                   // no peak measured yet
        {12, 80, 150},                                                 // 15 % in per mille
        {13, 80, 160},                                                 // integer steps of 10
        {1, 3, 330},   {79, 80, 980}, {80, 80, 1000}, {500, 80, 1000}, // capped
    };
    for (const Row &r : rows) {
        EXPECT_EQ(ReportPerMille(r.peak, r.latency), r.expected)
            << "peak " << r.peak << " latency " << r.latency;
    }
}

TEST(SenderFormat, RelayNumbers) {
    const std::string long64(64, '1');
    const std::string digits63 = "4711@" + std::string(58, 'h');
    struct Row {
        std::string text;
        size_t bytes;
        uint32_t expected;
    };
    const Row rows[] = {
        {"4711@relay.example", 64, 4711},
        {"4711", 64, 4711},
        {"", 64, 0},
        {"relay@4711", 64, 0},
        {digits63, 64, 4711}, // 63 characters are still read
        {long64, 64, 0},      // longer texts give 0
        {"12345678901234567890", 16, 1234567890123456ull % (1ull << 32)}, // no end zero
    };
    for (const Row &r : rows) {
        EXPECT_EQ(RelayNumber(r.text.c_str(), r.bytes), r.expected) << r.text;
    }
    EXPECT_EQ(RelayNumber(nullptr, 64), 0u);
}

TEST(SenderFormat, Layer2Indexes) {
    struct Row {
        int rate;
        int expected;
    };
    for (const Row &r : {Row{44100, 0}, Row{48000, 1}, Row{96000, 1}, Row{32000, 2}, Row{22050, 3},
                         Row{24000, 4}, Row{11025, 4}, Row{16000, 5}}) {
        EXPECT_EQ(Layer2SamplingRateIndex(r.rate), r.expected) << r.rate;
    }
    struct BitrateRow {
        int bitrate, rate, expected;
    };
    const BitrateRow rows[] = {
        {32000, 48000, 0},   {33000, 48000, 1},   {128000, 48000, 7},  {256000, 44100, 11},
        {384000, 48000, 13}, {400000, 48000, 14}, // one past the table; Init clamps it
        {8000, 24000, 0},    {64000, 22050, 7},   {160000, 16000, 13}, {192000, 24000, 14},
        {0, 48000, 0},
    };
    for (const BitrateRow &r : rows) {
        EXPECT_EQ(Layer2BitRateIndex(r.bitrate, r.rate), r.expected)
            << r.bitrate << " at " << r.rate;
    }
}

TEST(SenderFormat, MayahBlocks) {
    uint8_t a[kMayahBlockBytes];
    uint8_t b[kMayahBlockBytes];
    BuildMayahBlocks({3, 128000, EncoderMP2, 256000, 2}, a, b);
    const std::vector<uint8_t> expectedA = {
        0, 69, 0, 9, 1, 0, 1, 0, 12, 0, 0x80, 0xBB, 0, 0, 0x00, 0xF4, 0x01, 0x00, 3, 0x10,
        1, 0,  0, 1, 0, 0, 0, 0, 0,  0, 0,    0,    0, 0, 0,    0,    0,    0,    0, 0};
    const std::vector<uint8_t> expectedB = {
        0, 69, 0, 9, 1, 0, 0, 0, 2, 0, 0x80, 0xBB, 0, 0, 0x00, 0xE8, 0x03, 0x00, 0, 0x10,
        1, 0,  1, 0, 0, 0, 0, 0, 0, 0, 0,    0,    0, 0, 0,    0,    0,    0,    0, 0};
    EXPECT_EQ(std::vector<uint8_t>(a, a + kMayahBlockBytes), expectedA);
    EXPECT_EQ(std::vector<uint8_t>(b, b + kMayahBlockBytes), expectedB);

    // Codec codes by the far end's code and by our own type; types without a
    // code of their own keep block A's, mono sends 3 at byte 18.
    struct Row {
        int compcodec, encoder, channels;
        int codeA, codeB, byte22A, byte22B, byte18B;
    };
    const Row rows[] = {
        {0, EncoderAACLDOld, 1, 2, 11, 1, 0, 3}, {1, EncoderAAC, 2, 11, 12, 0, 0, 0},
        {2, EncoderAACHE, 1, 0, 0, 0, 0, 3},     {3, EncoderL16, 1, 12, 12, 0, 0, 3},
        {7, EncoderOpusAudio, 2, 0, 0, 0, 0, 0}, {0, EncoderG722, 1, 2, 2, 1, 1, 3},
    };
    for (const Row &r : rows) {
        BuildMayahBlocks({r.compcodec, 0, r.encoder, 0, r.channels}, a, b);
        EXPECT_EQ(a[8] | (a[9] << 8), r.codeA) << r.compcodec;
        EXPECT_EQ(b[8] | (b[9] << 8), r.codeB) << r.encoder;
        EXPECT_EQ(a[22], r.byte22A);
        EXPECT_EQ(b[22], r.byte22B) << r.encoder;
        EXPECT_EQ(b[18], r.byte18B);
    }
}

TEST(SenderFormat, VadaSpeechDecimatorTapsAndGain) {
    // h[n] for n = -13..13, worked out from the filter's formula.
    const int32_t expected[27] = {2,    24,   45,   0,    -170, -442, -667, -599, 0,
                                  1223, 2919, 4696, 6048, 3276, 6048, 4696, 2919, 1223,
                                  0,    -599, -667, -442, -170, 0,    45,   24,   2};
    VadaSpeechDecimator d;
    d.Init();
    for (int i = 0; i < 27; ++i) {
        EXPECT_EQ(d.Tap(i), expected[i]) << "tap " << i;
    }

    // DC: 1000 settles at 1000 x 29434 x 2 / 65536 = 898.3.
    std::vector<int32_t> in(960, 1000 << 16);
    std::vector<int16_t> out(192);
    EXPECT_EQ(d.Decimate(in.data(), 960, out.data()), 192);
    EXPECT_EQ(out.back(), 898);
    // The first output sees one group of five against a zero history.
    d.Init();
    d.Decimate(in.data(), 5, out.data());
    EXPECT_EQ(out[0], (1000 * (2 + 24 + 45 + 0 - 170) * 2 + 0x8000) >> 16);

    // Full scale rounds to 32767 on the way in and stays below the top.
    std::vector<int32_t> loud(960, 0x7FFFFFFF);
    d.Decimate(loud.data(), 960, out.data());
    EXPECT_EQ(out.back(), 32767 * 29434 * 2 / 65536);
}

TEST(SenderFormat, VadaSpeechDecimatorPassesSpeechAndStopsAliases) {
    // 1 kHz lies well inside the 4.8 kHz band of 9600 Hz output; 7 kHz would
    // fold to 2.6 kHz and must be damped (the half-weight centre tap leaves
    // a floor of about -24 dB).
    auto outputRms = [](double frequencyHz) {
        VadaSpeechDecimator d;
        d.Init();
        std::vector<int32_t> in(48000);
        for (size_t i = 0; i < in.size(); ++i) {
            const double x =
                10000 * std::sin(2 * M_PI * frequencyHz * static_cast<double>(i) / 48000);
            in[i] = static_cast<int32_t>(std::lround(x) * 65536);
        }
        std::vector<int16_t> out(in.size() / 5);
        d.Decimate(in.data(), static_cast<int>(in.size()), out.data());
        double sum = 0;
        for (size_t i = 100; i < out.size(); ++i) {
            sum += double(out[i]) * out[i];
        }
        return std::sqrt(sum / static_cast<double>(out.size() - 100));
    };
    const double pass = outputRms(1000);
    const double alias = outputRms(7000);
    EXPECT_NEAR(pass, 10000 / std::sqrt(2.0) * 0.898, 300);
    EXPECT_LT(20 * std::log10(alias / pass), -20);
}

} // namespace
