// The AAC adapter on its own: initialisation rules, framing, the AudioSpecific
// Config, the decoder's result codes and the "config=" hex rule, and round
// trips of every form and transport through our encoder and decoder.
#include "codecs/adapters/AacDecoderAdapter.h"
#include "codecs/adapters/AacEncoderAdapter.h"

#include "tests/codecs/AdapterTestAudio.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

namespace {

using adaptertest::Channel;
using adaptertest::FitTone;
using adaptertest::MakeTone;

constexpr int kRateHz = 48000;

struct EncoderSetting {
    int type;
    int channels;
    int bitRateBps;
    int frameLength; // 0: the library's default
    int raw;
};

// Samples per channel the library takes per call for a setting.
int SamplesPerCall(const EncoderSetting &s) {
    if (s.frameLength != 0) {
        return s.frameLength;
    }
    return (s.type == AacFormHE || s.type == AacFormHEv2) ? 2048 : 1024;
}

std::string Hex(const unsigned char *bytes, int count) {
    std::string out;
    char pair[3];
    for (int i = 0; i < count; ++i) {
        std::snprintf(pair, sizeof pair, "%02X", bytes[i]);
        out += pair;
    }
    return out;
}

// Encodes the interleaved input call by call; one access unit per call.
std::vector<std::vector<unsigned char>> EncodeAll(AacEncoderAdapter &enc, const EncoderSetting &s,
                                                  const std::vector<int16_t> &input) {
    const int n = SamplesPerCall(s) * s.channels;
    std::vector<std::vector<unsigned char>> units;
    std::vector<unsigned char> out(static_cast<size_t>(n));
    for (size_t pos = 0; pos + n <= input.size(); pos += n) {
        const int bytes = enc.FdkAACEncLibEnc(input.data() + pos, n, out.data());
        EXPECT_GE(bytes, 0);
        units.emplace_back(out.begin(), out.begin() + bytes);
    }
    return units;
}

struct Decoded {
    std::vector<int32_t> samples; // interleaved
    int frameSize = 0;
    int channels = 0, rateHz = 0, objectType = 0, flags = 0, bitRate = 0;
};

Decoded DecodeAll(AacDecoderAdapter &dec, const std::vector<std::vector<unsigned char>> &units) {
    Decoded d;
    std::vector<int32_t> out(kAacDecodeOutputSamples);
    for (const auto &unit : units) {
        if (unit.empty()) {
            continue;
        }
        const int frames = dec.FdkAACDecLibDec(out.data(), unit.data(), int(unit.size()), 0);
        EXPECT_GT(frames, 0) << "unit of " << unit.size() << " bytes";
        if (frames <= 0) {
            continue;
        }
        dec.FdkAACDecGetInfo(&d.channels, &d.rateHz, &d.objectType, &d.flags, &d.bitRate);
        d.frameSize = frames;
        d.samples.insert(d.samples.end(), out.begin(), out.begin() + frames * d.channels);
    }
    return d;
}

TEST(AacEncoderInit, RefusesChannelsAndTypesOutsideTheTableAndKeepsTheOpenEncoder) {
    AacEncoderAdapter enc;
    ASSERT_EQ(enc.FdkAACEncLibInit(kRateHz, AacFormLC, 2, 128000, 0, 0), 0);
    const struct {
        int type, channels;
    } refused[] = {{AacFormLC, 0}, {AacFormLC, 7}, {-1, 2}, {kAacEncoderFormCount, 2}};
    for (const auto &r : refused) {
        EXPECT_EQ(enc.FdkAACEncLibInit(kRateHz, r.type, r.channels, 128000, 0, 0), 1)
            << "type " << r.type << " channels " << r.channels;
    }
    // Refused before anything was closed: the LC encoder still runs.
    const std::vector<int16_t> tone = MakeTone(1000, -6, kRateHz, 2, 1024);
    std::vector<unsigned char> out(2048);
    EXPECT_GT(enc.FdkAACEncLibEnc(tone.data(), 2048, out.data()), 7);
}

TEST(AacEncoderInit, LibraryRefusalLeavesNoEncoder) {
    AacEncoderAdapter enc;
    // HE v2 codes two channels only; 11 Hz is no sampling rate.
    EXPECT_EQ(enc.FdkAACEncLibInit(kRateHz, AacFormHEv2, 1, 32000, 0, 0), 1);
    EXPECT_EQ(enc.FdkAACEncLibInit(11, AacFormLC, 2, 128000, 0, 0), 1);
    const std::vector<int16_t> tone = MakeTone(1000, -6, kRateHz, 2, 1024);
    std::vector<unsigned char> out(2048);
    EXPECT_EQ(enc.FdkAACEncLibEnc(tone.data(), 2048, out.data()), 0);
    const unsigned char *config = nullptr;
    EXPECT_EQ(enc.FdkAACEncGetASC(&config), 0);
    EXPECT_EQ(config, nullptr);
}

TEST(AacEncoder, LcGivesOneAdtsFramePerCallAndRawGivesBareUnitsWithTheirConfig) {
    const std::vector<int16_t> tone = MakeTone(1000, -6, kRateHz, 2, 1024 * 8);
    AacEncoderAdapter enc;
    ASSERT_EQ(enc.FdkAACEncLibInit(kRateHz, AacFormLC, 2, 128000, 0, 0), 0);
    for (const auto &frame : EncodeAll(enc, {AacFormLC, 2, 128000, 0, 0}, tone)) {
        ASSERT_GE(frame.size(), 7u);
        EXPECT_EQ(frame[0], 0xFF);
        EXPECT_EQ(frame[1] & 0xF6, 0xF0);                      // ADTS sync, layer 0
        EXPECT_EQ(frame[2] >> 6, 1);                           // profile LC
        EXPECT_EQ((frame[2] >> 2) & 0xF, 3);                   // 48 kHz
        EXPECT_EQ(((frame[2] & 1) << 2) | (frame[3] >> 6), 2); // stereo
        const size_t adtsLength = ((frame[3] & 3) << 11) | (frame[4] << 3) | (frame[5] >> 5);
        EXPECT_EQ(adtsLength, frame.size()); // exactly one frame per call
    }

    ASSERT_EQ(enc.FdkAACEncLibInit(kRateHz, AacFormLC, 2, 128000, 0, 1), 0);
    for (const auto &unit : EncodeAll(enc, {AacFormLC, 2, 128000, 0, 1}, tone)) {
        ASSERT_FALSE(unit.empty());
        EXPECT_FALSE(unit[0] == 0xFF && (unit[1] & 0xF0) == 0xF0) << "no ADTS header";
    }
    const unsigned char *config = nullptr;
    const int count = enc.FdkAACEncGetASC(&config);
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(Hex(config, count), "1190");

    ASSERT_EQ(enc.FdkAACEncLibInit(kRateHz, AacFormELD, 1, 64000, 480, 1), 0);
    EXPECT_EQ(Hex(config, enc.FdkAACEncGetASC(&config)), "F8E63000");
}

// The library driven directly with the same settings, as a reference.
std::vector<std::vector<unsigned char>> BareEncode(const EncoderSetting &s,
                                                   const std::vector<int16_t> &input) {
    static const AUDIO_OBJECT_TYPE kAot[] = {AOT_MP2_AAC_LC, AOT_ER_AAC_LD,  AOT_SBR,
                                             AOT_PS,         AOT_ER_AAC_ELD, AOT_ER_AAC_ELD};
    static const TRANSPORT_TYPE kTransport[] = {TT_MP4_ADTS, TT_MP4_LOAS, TT_MP4_ADTS,
                                                TT_MP4_ADTS, TT_MP4_LOAS, TT_MP4_LOAS};
    HANDLE_AACENCODER h = nullptr;
    EXPECT_EQ(aacEncOpen(&h, 0, s.channels), AACENC_OK);
    aacEncoder_SetParam(h, AACENC_AOT, kAot[s.type]);
    aacEncoder_SetParam(h, AACENC_SAMPLERATE, kRateHz);
    if (s.frameLength) {
        aacEncoder_SetParam(h, AACENC_GRANULE_LENGTH, s.frameLength);
    }
    aacEncoder_SetParam(h, AACENC_CHANNELMODE, s.type == AacFormELDv2 ? MODE_212 : s.channels);
    aacEncoder_SetParam(h, AACENC_CHANNELORDER, 1);
    aacEncoder_SetParam(h, AACENC_BITRATE, s.bitRateBps);
    aacEncoder_SetParam(h, AACENC_TRANSMUX, s.raw ? TT_MP4_RAW : kTransport[s.type]);
    aacEncoder_SetParam(h, AACENC_AFTERBURNER, 0);
    EXPECT_EQ(aacEncEncode(h, nullptr, nullptr, nullptr, nullptr), AACENC_OK);
    const int n = SamplesPerCall(s) * s.channels;
    std::vector<std::vector<unsigned char>> units;
    std::vector<unsigned char> out(8192);
    for (size_t pos = 0; pos + n <= input.size(); pos += n) {
        void *inBuf = const_cast<int16_t *>(input.data() + pos);
        INT inId = IN_AUDIO_DATA, inSize = n * 2, inEl = 2;
        void *outBuf = out.data();
        INT outId = OUT_BITSTREAM_DATA, outSize = int(out.size()), outEl = 1;
        AACENC_BufDesc inDesc = {1, &inBuf, &inId, &inSize, &inEl};
        AACENC_BufDesc outDesc = {1, &outBuf, &outId, &outSize, &outEl};
        AACENC_InArgs inArgs = {n, 0};
        AACENC_OutArgs outArgs = {};
        EXPECT_EQ(aacEncEncode(h, &inDesc, &outDesc, &inArgs, &outArgs), AACENC_OK);
        units.emplace_back(out.begin(), out.begin() + outArgs.numOutBytes);
    }
    aacEncClose(&h);
    return units;
}

// Every form and transport the sender uses, with what our decoder must report.
struct RoundTrip {
    const char *name;
    EncoderSetting setting;
    int frameSize, channels, objectType, flags;
    double minSinadDb;
};

const RoundTrip kRoundTrips[] = {
    {"LC_ADTS", {AacFormLC, 2, 128000, 0, 0}, 1024, 2, 2, 0, 40},
    {"LC_raw", {AacFormLC, 2, 128000, 0, 1}, 1024, 2, 2, 0, 40},
    // The library reports the core's object type (LC) for HE and HE v2.
    {"HE_ADTS", {AacFormHE, 2, 64000, 0, 0}, 2048, 2, 2, 0, 40},
    {"HE_raw", {AacFormHE, 2, 64000, 0, 1}, 2048, 2, 2, 0, 40},
    {"HEv2_ADTS", {AacFormHEv2, 2, 32000, 0, 0}, 2048, 2, 2, kAacFlagParametricStereo, 40},
    {"HEv2_raw", {AacFormHEv2, 2, 32000, 0, 1}, 2048, 2, 2, kAacFlagParametricStereo, 40},
    {"LD_mono_LOAS", {AacFormLD, 1, 64000, 512, 0}, 512, 1, 23, 0, 35},
    {"LD_stereo_LOAS", {AacFormLD, 2, 128000, 512, 0}, 512, 2, 23, 0, 35},
    {"LD_mono_raw_480", {AacFormLD, 1, 64000, 480, 1}, 480, 1, 23, 0, 35},
    {"ELD_LOAS", {AacFormELD, 1, 64000, 512, 0}, 512, 1, 39, 0, 35},
    {"ELD_raw_480", {AacFormELD, 1, 64000, 480, 1}, 480, 1, 39, 0, 35},
    {"ELDv2_LOAS", {AacFormELDv2, 2, 64000, 512, 0}, 512, 2, 39, kAacFlagMpegSurround, 35},
    {"ELDv2_raw", {AacFormELDv2, 2, 64000, 512, 1}, 512, 2, 39, kAacFlagMpegSurround, 35},
};

void PrintTo(const RoundTrip &rt, std::ostream *os) { *os << rt.name; }

class AacRoundTrip : public testing::TestWithParam<RoundTrip> {};

TEST_P(AacRoundTrip, OurBytesEqualTheBareLibraryAndDecodeToTheTone) {
    const RoundTrip &rt = GetParam();
    const EncoderSetting &s = rt.setting;
    const int frames = 2 * kRateHz;
    const std::vector<int16_t> tone = MakeTone(1000, -6, kRateHz, s.channels, frames);

    AacEncoderAdapter enc;
    ASSERT_EQ(enc.FdkAACEncLibInit(kRateHz, s.type, s.channels, s.bitRateBps, s.frameLength, s.raw),
              0);
    const auto units = EncodeAll(enc, s, tone);
    EXPECT_EQ(units, BareEncode(s, tone));

    AacDecoderAdapter dec;
    std::string config;
    if (s.raw) {
        const unsigned char *asc = nullptr;
        config = Hex(asc, enc.FdkAACEncGetASC(&asc));
        ASSERT_FALSE(config.empty());
    }
    const int kind = s.raw ? AacKindRaw
                     : (s.type == AacFormLC || s.type == AacFormHE || s.type == AacFormHEv2)
                         ? AacKindADTS
                         : AacKindLOAS;
    ASSERT_EQ(dec.FdkAACDecLibInit(kind, s.raw ? config.c_str() : nullptr), 0);
    const Decoded d = DecodeAll(dec, units);
    EXPECT_EQ(d.frameSize, rt.frameSize);
    EXPECT_EQ(d.channels, rt.channels);
    EXPECT_EQ(d.rateHz, kRateHz);
    EXPECT_EQ(d.objectType, rt.objectType);
    EXPECT_EQ(d.flags, rt.flags);
    ASSERT_GT(d.channels, 0);
    // Past the codec's delay and the settling of the stereo parameters (ELD v2
    // takes most of a second).
    const int skip = kRateHz;
    for (int c = 0; c < d.channels; ++c) {
        std::vector<double> ch = Channel(d.samples, d.channels, c);
        ASSERT_GT(ch.size(), size_t(skip) + 8192);
        ch.erase(ch.begin(), ch.begin() + skip);
        const auto fit = FitTone(ch, 1000, kRateHz);
        EXPECT_NEAR(fit.levelDbfs, -6.0, 0.5) << "channel " << c;
        EXPECT_GE(fit.sinadDb, rt.minSinadDb) << "channel " << c;
        std::printf("%s channel %d: level %.2f dBFS, SINAD %.1f dB\n", rt.name, c, fit.levelDbfs,
                    fit.sinadDb);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryForm, AacRoundTrip, testing::ValuesIn(kRoundTrips),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(AacConfigHex, ReadsPairsUpToTheFirstNonHexCharacterAndAtMost32Bytes) {
    const struct {
        const char *text;
        std::string bytes; // as hex
    } cases[] = {
        {"1190", "1190"},
        {"f8e63000", "F8E63000"},
        {"119", "1109"}, // a lone last digit is read alone
        {"11G0", "11"},  // stops at the first non-hex character
        {"1;90", "01"},  // a lone digit before it is read alone
        {"F8E63000 ", "F8E63000"},
        {"", ""},
        {"zz", ""},
        {"0x11", "00"},
        {"12345678901234567890123456789012345678901234567890123456789012345678AB",
         "1234567890123456789012345678901234567890123456789012345678901234"},
    };
    for (const auto &c : cases) {
        unsigned char out[kAacMaxConfigBytes + 8];
        const int n = ParseAacConfigHex(c.text, out, kAacMaxConfigBytes);
        EXPECT_EQ(Hex(out, n), c.bytes) << '"' << c.text << '"';
    }
}

TEST(AacDecoderInit, ResultCodesOfKindsAndConfigurations) {
    AacDecoderAdapter dec;
    EXPECT_EQ(dec.FdkAACDecLibInit(AacKindADTS, nullptr), 0);
    EXPECT_EQ(dec.FdkAACDecLibInit(AacKindLOAS, nullptr), 0);
    EXPECT_EQ(dec.FdkAACDecLibInit(AacKindRaw, nullptr), 0); // configured later, or never
    EXPECT_EQ(dec.FdkAACDecLibInit(AacKindRaw, "1190"), 0);
    EXPECT_EQ(dec.FdkAACDecLibInit(AacKindRaw, "F8E63000;x"), 0);
    EXPECT_EQ(dec.FdkAACDecLibInit(AacKindRaw, ""), 1); // no byte at all
    EXPECT_EQ(dec.FdkAACDecLibInit(AacKindRaw, "xyz"), 1);
    EXPECT_EQ(dec.FdkAACDecLibInit(AacKindRaw, "FFFFFFFF"), 1); // refused by the library
    EXPECT_EQ(dec.FdkAACDecLibInit(3, "1190"), 3);
    EXPECT_EQ(dec.FdkAACDecLibInit(-1, nullptr), -1);
}

TEST(AacDecoder, WithoutStreamInformationReportsNothing) {
    AacDecoderAdapter dec;
    int channels = -7, rate = -7, aot = -7, flags = -7, bitRate = -7;
    EXPECT_EQ(dec.FdkAACDecGetInfo(&channels, &rate, &aot, &flags, &bitRate), 0);
    EXPECT_EQ(channels, -7);
    EXPECT_EQ(flags, -7);
    int32_t out[kAacDecodeOutputSamples];
    const unsigned char byte = 0;
    EXPECT_EQ(dec.FdkAACDecLibDec(out, &byte, 1, 0), AacDecodeFillFailed);
}

TEST(AacDecoder, SplitFrameNeedsMoreBitsThenDecodesAndFillsExactlyOneFrame) {
    const EncoderSetting s = {AacFormLC, 2, 128000, 0, 0};
    AacEncoderAdapter enc;
    ASSERT_EQ(enc.FdkAACEncLibInit(kRateHz, s.type, s.channels, s.bitRateBps, 0, 0), 0);
    const auto units = EncodeAll(enc, s, MakeTone(1000, -6, kRateHz, 2, 1024 * 3));
    ASSERT_EQ(units.size(), 3u);

    AacDecoderAdapter dec;
    ASSERT_EQ(dec.FdkAACDecLibInit(AacKindADTS, nullptr), 0);
    constexpr int32_t kUntouched = 0x5A5A5A5A;
    std::vector<int32_t> out(kAacDecodeOutputSamples, kUntouched);
    const auto &frame = units[1];
    const int half = int(frame.size()) / 2;
    EXPECT_EQ(dec.FdkAACDecLibDec(out.data(), frame.data(), half, 0), AacDecodeNotEnoughBits);
    EXPECT_EQ(dec.FdkAACDecLibDec(out.data(), frame.data() + half, int(frame.size()) - half, 0),
              1024);
    for (int i = 0; i < 2048; ++i) {
        ASSERT_EQ(out[i] & 0xFFFF, 0) << "16-bit value in the upper half, sample " << i;
    }
    for (int i = 2048; i < kAacDecodeOutputSamples; ++i) {
        ASSERT_EQ(out[i], kUntouched) << "written past the frame at " << i;
    }
    // The next frame decodes on; concealment and a cleared history too.
    EXPECT_EQ(dec.FdkAACDecLibDec(out.data(), units[2].data(), int(units[2].size()), 2), 1024);
    EXPECT_EQ(dec.FdkAACDecLibDec(out.data(), units[0].data(), int(units[0].size()), 1), 1024);
}

TEST(AacDecoder, DamagedRawUnitIsAnErrorKeptForGetInfo) {
    AacDecoderAdapter dec;
    ASSERT_EQ(dec.FdkAACDecLibInit(AacKindRaw, "1190"), 0);
    std::vector<unsigned char> garbage(300, 0xFF);
    int32_t out[kAacDecodeOutputSamples];
    EXPECT_EQ(dec.FdkAACDecLibDec(out, garbage.data(), int(garbage.size()), 0), AacDecodeError);
    int channels, rate, aot, bitRate;
    EXPECT_NE(dec.FdkAACDecGetInfo(&channels, &rate, &aot, nullptr, &bitRate), 0);
}

} // namespace
