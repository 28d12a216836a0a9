// VADA, VADA-24 and VADA-s: frame layouts byte for byte, round trips, the
// independence of stereo channels, and decoding of arbitrary bytes.
#include "codecs/vada/Vada.h"

#include "tests/codecs/ToneSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

struct EncoderDeleter {
    void operator()(ulccencoder *s) const { VADAEncExit(s); }
};
struct DecoderDeleter {
    void operator()(ulccdecoder *s) const { VADADecExit(s); }
};
using Encoder = std::unique_ptr<ulccencoder, EncoderDeleter>;
using Decoder = std::unique_ptr<ulccdecoder, DecoderDeleter>;

enum class Variant { Vada, Vada24, Speech };

struct Codec {
    Variant variant;
    int channels;
    int blockSamples;
    int frameBytes;
    const char *name;
};

const Codec kVadaMono{Variant::Vada, 1, 32, 21, "VADA mono"};
const Codec kVadaStereo{Variant::Vada, 2, 32, 41, "VADA stereo"};
const Codec kVada24Mono{Variant::Vada24, 1, 32, 23, "VADA-24 mono"};
const Codec kVada24Stereo{Variant::Vada24, 2, 32, 45, "VADA-24 stereo"};
const Codec kSpeech{Variant::Speech, 1, 96, 64, "VADA-s"};
const Codec kAllCodecs[] = {kVadaMono, kVadaStereo, kVada24Mono, kVada24Stereo, kSpeech};

Encoder NewEncoder(const Codec &c) {
    if (c.variant == Variant::Speech) {
        return Encoder(VADASpchEncInit());
    }
    return Encoder(VADAEncInit(c.channels, c.variant == Variant::Vada24 ? 24 : 16));
}

Decoder NewDecoder(const Codec &c) {
    if (c.variant == Variant::Speech) {
        return Decoder(VADASpchDecInit());
    }
    return Decoder(VADADecInit(c.channels, c.variant == Variant::Vada24 ? 24 : 16));
}

// Encodes interleaved samples (16-bit values, or 24-bit values for VADA-24,
// which go in as the top 24 bits of 32-bit samples) and returns the bytes.
Bytes Encode(const Codec &c, ulccencoder *enc, const std::vector<int> &samples) {
    int written = 0;
    Bytes out;
    if (c.variant == Variant::Vada24) {
        std::vector<int> buffer(samples.size());
        for (size_t i = 0; i < samples.size(); ++i) {
            buffer[i] = static_cast<int>(static_cast<uint32_t>(samples[i]) << 8);
        }
        written = VADA24Encode(buffer.data(), static_cast<int>(buffer.size()), enc);
        const auto *bytes = reinterpret_cast<const uint8_t *>(buffer.data());
        out.assign(bytes, bytes + written);
    } else {
        std::vector<short> buffer(samples.begin(), samples.end());
        written = (c.variant == Variant::Speech)
                      ? VADASpchEncode(buffer.data(), static_cast<int>(buffer.size()), enc)
                      : VADAEncode(buffer.data(), static_cast<int>(buffer.size()), enc);
        const auto *bytes = reinterpret_cast<const uint8_t *>(buffer.data());
        out.assign(bytes, bytes + written);
    }
    return out;
}

// Decodes bytes into interleaved samples at the decoder's output scale
// (VADA-24: the 24-bit value times 16). *perChannel gets the result.
std::vector<int> Decode(const Codec &c, ulccdecoder *dec, const Bytes &bytes,
                        int *perChannel = nullptr) {
    const size_t capacity =
        (bytes.size() / static_cast<size_t>(c.frameBytes) + 1) * c.blockSamples * c.channels;
    std::vector<int> out;
    int frames = 0;
    if (c.variant == Variant::Vada24) {
        out.assign(capacity, 0);
        frames = VADA24Decode(bytes.data(), out.data(), static_cast<int>(bytes.size()), dec);
    } else {
        std::vector<short> buffer(capacity);
        frames =
            (c.variant == Variant::Speech)
                ? VADASpchDecode(bytes.data(), buffer.data(), static_cast<int>(bytes.size()), dec)
                : VADADecode(bytes.data(), buffer.data(), static_cast<int>(bytes.size()), dec);
        out.assign(buffer.begin(), buffer.end());
    }
    out.resize(static_cast<size_t>(frames) * c.channels);
    if (perChannel != nullptr) {
        *perChannel = frames;
    }
    return out;
}

std::string Hex(const Bytes &b) {
    std::string s;
    char buf[4];
    for (uint8_t v : b) {
        std::snprintf(buf, sizeof buf, "%02X ", v);
        s += buf;
    }
    return s;
}

Bytes Slice(const Bytes &b, size_t from, size_t count) {
    return Bytes(b.begin() + static_cast<long>(from), b.begin() + static_cast<long>(from + count));
}

// Interleaves two channels.
std::vector<int> Interleave(const std::vector<int> &left, const std::vector<int> &right) {
    std::vector<int> out;
    for (size_t i = 0; i < left.size(); ++i) {
        out.push_back(left[i]);
        out.push_back(right[i]);
    }
    return out;
}

std::vector<int> Channel(const std::vector<int> &interleaved, int channel) {
    std::vector<int> out;
    for (size_t i = static_cast<size_t>(channel); i < interleaved.size(); i += 2) {
        out.push_back(interleaved[i]);
    }
    return out;
}

// ---------------------------------------------------------------------------
// Frame layouts

// The ramp a[i] = 100 i in a first block after creation: peak 3000 and slope
// 100 give e = 7, y = 0, 800, 900, ..., D = 800, S = 125 (Q = 126). The coded
// block leaves an error of -16, which the next block adds to its y0.
TEST(VadaFrames, RampFirstBlockAndCarriedError) {
    const Bytes kRampCodes = {0x20, 0x02, 0x01, 0x11, 0x02, 0x00, 0x21, 0x01,
                              0x10, 0x20, 0x11, 0x02, 0x01, 0x10, 0x20};
    std::vector<int> ramp;
    for (int i = 0; i < 64; ++i) {
        ramp.push_back(100 * i);
    }

    {
        auto enc = NewEncoder(kVadaMono);
        const Bytes frames = Encode(kVadaMono, enc.get(), ramp);
        ASSERT_EQ(frames.size(), 42u);
        Bytes expected = {0x00, 0x00, 0x00, 0x00, 0x7D, 0x76};
        expected.insert(expected.end(), kRampCodes.begin(), kRampCodes.end());
        EXPECT_EQ(Hex(Slice(frames, 0, 21)), Hex(expected));
        // Second block: e = 7 again, y0 = 3200 + 7 x 100 - 16 = 3884.
        EXPECT_EQ(Hex(Slice(frames, 21, 3)), Hex({0x00, 0x0F, 0x2C}));
    }
    {
        // The same values as the top 24 bits of 32-bit samples: the same fields
        // in the VADA-24 layout (y0 in bits 31-2 of bytes 0-3, S in 26 bits).
        auto enc = NewEncoder(kVada24Mono);
        const Bytes frames = Encode(kVada24Mono, enc.get(), ramp);
        ASSERT_EQ(frames.size(), 46u);
        Bytes expected = {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x7D, 0x76};
        expected.insert(expected.end(), kRampCodes.begin(), kRampCodes.end());
        EXPECT_EQ(Hex(Slice(frames, 0, 23)), Hex(expected));
        // 3884 << 2 in the first 30 bits.
        EXPECT_EQ(Hex(Slice(frames, 23, 4)), Hex({0x00, 0x00, 0x3C, 0xB0}));
    }
}

// Digital silence in a first block: e = 7 (a slope of 0 is never above a
// peak of 0), y0 = 0, S = 0 and every step count 0, in every layout; it
// decodes to silence.
TEST(VadaFrames, SilentFirstBlockInEveryLayout) {
    struct Row {
        Codec codec;
        size_t emphasisByte;
        uint8_t emphasisValue;
    };
    const Row rows[] = {
        {kVadaMono, 5, 0x70},      {kVadaStereo, 9, 0x77}, {kVada24Mono, 7, 0x70},
        {kVada24Stereo, 13, 0x77}, {kSpeech, 4, 0xE0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.codec.name);
        auto enc = NewEncoder(row.codec);
        const std::vector<int> silence(
            static_cast<size_t>(row.codec.blockSamples * row.codec.channels), 0);
        const Bytes frame = Encode(row.codec, enc.get(), silence);
        Bytes expected(static_cast<size_t>(row.codec.frameBytes), 0);
        expected[row.emphasisByte] = row.emphasisValue;
        EXPECT_EQ(Hex(frame), Hex(expected));

        auto dec = NewDecoder(row.codec);
        for (int v : Decode(row.codec, dec.get(), frame)) {
            ASSERT_EQ(v, 0);
        }
    }
}

// The step-size rule at D = 65535 and its limit to the field.
TEST(VadaFrames, StepSizeFromLargestChange) {
    struct Row {
        const char *what;
        std::vector<int> block; // first block after creation, padded with its last value
        Bytes header;           // bytes 0-5: y0, S, e and c(1)
    };
    auto pad = [](std::vector<int> v) {
        v.resize(32, v.back());
        return v;
    };
    const Row rows[] = {
        // Alternating full scale: slope 65535 above peak 32768, so e = 0;
        // D = 65535 gives S = 8191 + 4095 = 12286.
        {"e = 0, D = 65535",
         [] {
             std::vector<int> v;
             for (int i = 0; i < 32; ++i) {
                 v.push_back(i % 2 == 0 ? -32768 : 32767);
             }
             return v;
         }(),
         {0xFF, 0x80, 0x00, 0x2F, 0xFE, 0x05}},
        // 7, then 8205: y = 56, 65591, 8205, ...; e = 7 and D = 65535 give
        // S = 8191 + 2047 = 10238.
        {"e = 7, D = 65535", pad({7, 8205}), {0x00, 0x00, 0x38, 0x27, 0xFE, 0x76}},
        // 0, -32767, 0: y changes by 491505, S = 76797 is limited to 0xFFFF.
        {"S limited to 16 bits", pad({0, -32767, 0}), {0x00, 0x00, 0x00, 0xFF, 0xFF, 0x7D}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        auto enc = NewEncoder(kVadaMono);
        const Bytes frame = Encode(kVadaMono, enc.get(), row.block);
        EXPECT_EQ(Hex(Slice(frame, 0, 6)), Hex(row.header));
    }

    // VADA-24 stereo holds S in 24 bits: the same pattern at 24-bit scale in
    // the left channel is limited to 0xFFFF00.
    auto enc = NewEncoder(kVada24Stereo);
    std::vector<int> left = pad({0, -8388607, 0});
    const Bytes frame = Encode(kVada24Stereo, enc.get(), Interleave(left, std::vector<int>(32, 0)));
    EXPECT_EQ(Hex(Slice(frame, 7, 6)), Hex({0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00}));
}

// The attack test is stricter after an unemphasised block (VADA: factor 10
// instead of 1; VADA-s: 1.25 instead of 0.75), and a new encoder starts as
// if its last block had been emphasised. A block whose slope lies between
// the two thresholds keeps the emphasis in a first block and loses it after
// an unemphasised one.
TEST(VadaFrames, AttackTestDependsOnThePreviousBlock) {
    // slope 5176 against peak 10000: between 1 and 10.
    const std::vector<int> sine = codectest::Sine(4000.0, 48000.0, 10000.0, 32);
    // slope 1000 against peak 1000: between 0.75 and 1.25.
    std::vector<int> steps;
    std::vector<int> alternating;
    for (int i = 0; i < 96; ++i) {
        steps.push_back(i % 2 == 0 ? 0 : 1000);
        alternating.push_back(i % 2 == 0 ? 1000 : -1000); // always unemphasised
    }
    struct Row {
        const char *what;
        Codec codec;
        bool primed; // an unemphasised block goes first
        std::vector<int> block;
        int emphasis;
    };
    const Row rows[] = {
        {"VADA, first block", kVadaMono, false, sine, 7},
        {"VADA, after e = 0", kVadaMono, true, sine, 0},
        {"VADA-s, first block", kSpeech, false, steps, 7},
        {"VADA-s, after e = 0", kSpeech, true, steps, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        auto enc = NewEncoder(row.codec);
        std::vector<int> input;
        if (row.primed) {
            input.assign(alternating.begin(), alternating.begin() + row.codec.blockSamples);
        }
        input.insert(input.end(), row.block.begin(), row.block.end());
        const Bytes frames = Encode(row.codec, enc.get(), input);
        ASSERT_EQ(frames.size(), input.size() / row.codec.blockSamples * row.codec.frameBytes);
        const size_t last = frames.size() - static_cast<size_t>(row.codec.frameBytes);
        const int e =
            row.codec.variant == Variant::Speech ? frames[last + 4] >> 5 : frames[last + 5] >> 4;
        EXPECT_EQ(e, row.emphasis);
        if (row.primed) {
            EXPECT_EQ(row.codec.variant == Variant::Speech ? frames[4] >> 5 : frames[5] >> 4, 0);
        }
    }
}

// VADA-s codes are 5 bits, least significant bit first from byte 5 on. The
// falling ramp a[i] = -i in a first block gives e = 7, y = 0, -8, -9, ...,
// S = 0: c(1) = -8 and every further code -1, so all 470 code bits are set
// and the 2 spare bits of byte 63 stay clear.
TEST(VadaFrames, SpeechCodesPackedLsbFirst) {
    std::vector<int> ramp;
    for (int i = 0; i < 96; ++i) {
        ramp.push_back(-i);
    }
    auto enc = NewEncoder(kSpeech);
    const Bytes frame = Encode(kSpeech, enc.get(), ramp);
    Bytes expected = {0x00, 0x00, 0x00, 0x00, 0xF8};
    expected.insert(expected.end(), 58, 0xFF);
    expected.push_back(0x3F);
    EXPECT_EQ(Hex(frame), Hex(expected));

    // Decoding it gives the ramp through the de-emphasis and low-pass: it
    // falls by one step per sample once the low-pass has settled.
    auto dec = NewDecoder(kSpeech);
    const std::vector<int> out = Decode(kSpeech, dec.get(), frame);
    ASSERT_EQ(out.size(), 96u);
    for (size_t i = 8; i < out.size(); ++i) {
        EXPECT_NEAR(out[i], -static_cast<int>(i), 1) << "sample " << i;
    }
}

// The two stereo variants keep the emphasis factors in opposite nibbles:
// VADA has the right channel high, VADA-24 the left.
TEST(VadaFrames, StereoEmphasisNibbles) {
    std::vector<int> alternating;
    for (int i = 0; i < 32; ++i) {
        alternating.push_back(i % 2 == 0 ? 1000 : -1000);
    }
    const std::vector<int> silence(32, 0);
    {
        // Left full of high frequencies (e = 0), right silent (e = 7).
        auto enc = NewEncoder(kVadaStereo);
        const Bytes frame = Encode(kVadaStereo, enc.get(), Interleave(alternating, silence));
        EXPECT_EQ(frame[9], 0x70);
    }
    {
        // Left silent (e = 7), right full of high frequencies (e = 0).
        auto enc = NewEncoder(kVada24Stereo);
        const Bytes frame = Encode(kVada24Stereo, enc.get(), Interleave(silence, alternating));
        EXPECT_EQ(frame[13], 0x70);
    }
}

TEST(VadaFrames, StrayBytesAfterWholeFramesAreIgnored) {
    for (const Codec &c : kAllCodecs) {
        SCOPED_TRACE(c.name);
        auto dec = NewDecoder(c);
        const Bytes payload(static_cast<size_t>(3 * c.frameBytes + 5), 0x5A);
        int perChannel = 0;
        Decode(c, dec.get(), payload, &perChannel);
        EXPECT_EQ(perChannel, 3 * c.blockSamples);
    }
}

// ---------------------------------------------------------------------------
// Round trips

// Output against the input passed through the decoder's own one-pole
// low-pass in floating point, first 100 ms skipped.
double RoundTripSnrDb(const Codec &c, double rateHz, int lowPass256) {
    const int count = static_cast<int>(rateHz); // one second
    const double amplitude =
        (c.variant == Variant::Vada24) ? 256.0 * codectest::kHalfScale16 : codectest::kHalfScale16;
    const std::vector<int> input = codectest::Sine(1000.0, rateHz, amplitude, count);
    auto enc = NewEncoder(c);
    auto dec = NewDecoder(c);
    const std::vector<int> output = Decode(c, dec.get(), Encode(c, enc.get(), input));
    EXPECT_EQ(output.size(), input.size());

    const double outputScale = (c.variant == Variant::Vada24) ? 1.0 / 16.0 : 1.0;
    double reference = 0.0;
    double signal = 0.0;
    double noise = 0.0;
    for (size_t n = 0; n < output.size(); ++n) {
        reference += lowPass256 / 256.0 * (input[n] - reference);
        if (n >= static_cast<size_t>(rateHz / 10)) {
            const double e = output[n] * outputScale - reference;
            signal += reference * reference;
            noise += e * e;
        }
    }
    return 10.0 * std::log10(signal / noise);
}

TEST(VadaRoundTrip, SineSnrAgainstLowPassedInput) {
    struct Row {
        Codec codec;
        double rateHz;
        int lowPass;
        double minSnrDb;
    };
    const Row rows[] = {
        {kVadaMono, 48000, 215, 50.0},
        {kVada24Mono, 48000, 215, 50.0},
        {kSpeech, 9600, 255, 30.0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.codec.name);
        const double snr = RoundTripSnrDb(row.codec, row.rateHz, row.lowPass);
        std::printf("%s: SNR %.1f dB\n", row.codec.name, snr);
        EXPECT_GE(snr, row.minSnrDb);
    }
}

// Each channel of a stereo stream codes exactly as a mono stream of that
// channel would, as long as the values fit the narrower stereo fields. The
// channels differ in character (a sine that keeps its emphasis against noise
// that mostly loses it), so a swapped field would show.
TEST(VadaRoundTrip, StereoChannelsMatchMono) {
    const unsigned seed = std::random_device{}();
    std::printf("seed %u\n", seed);
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937 rng(seed);

    struct Row {
        Codec stereo;
        Codec mono;
        double scale; // 16-bit values, or 24-bit ones for VADA-24
    };
    const Row rows[] = {{kVadaStereo, kVadaMono, 1.0}, {kVada24Stereo, kVada24Mono, 256.0}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.stereo.name);
        const int count = 48000 / 4;
        const std::vector<int> left =
            codectest::Sine(1000.0, 48000.0, row.scale * codectest::kHalfScale16, count);
        std::uniform_int_distribution<int> noise(static_cast<int>(-4096 * row.scale),
                                                 static_cast<int>(4096 * row.scale));
        std::vector<int> right(static_cast<size_t>(count));
        for (int &v : right) {
            v = noise(rng);
        }

        auto stereoEnc = NewEncoder(row.stereo);
        auto stereoDec = NewDecoder(row.stereo);
        const std::vector<int> stereoOut =
            Decode(row.stereo, stereoDec.get(),
                   Encode(row.stereo, stereoEnc.get(), Interleave(left, right)));

        const std::vector<int> *channels[2] = {&left, &right};
        for (int ch = 0; ch < 2; ++ch) {
            SCOPED_TRACE(ch == 0 ? "left" : "right");
            auto monoEnc = NewEncoder(row.mono);
            auto monoDec = NewDecoder(row.mono);
            const std::vector<int> monoOut =
                Decode(row.mono, monoDec.get(), Encode(row.mono, monoEnc.get(), *channels[ch]));
            EXPECT_EQ(Channel(stereoOut, ch), monoOut);
        }
    }
}

// Full-scale signals where the steps cannot follow: a square wave (the error
// feedback must carry what one block's steps miss into the next samples and
// blocks) and the pattern 0, -32767, -32767, whose emphasised changes need
// more than 7 steps (the counts must saturate, not wrap in their 4 bits).
// Without the feedback, or with wrapping counts, these fall below 0 dB.
TEST(VadaRoundTrip, SaturatingStepsKeepFollowingTheInput) {
    struct Row {
        const char *what;
        std::vector<int> input;
    };
    std::vector<int> square;
    std::vector<int> pattern;
    for (int n = 0; n < 4800; ++n) {
        square.push_back((n / 7) % 2 == 0 ? 32767 : -32768); // about 3.4 kHz
        pattern.push_back(n % 3 == 0 ? 0 : -32767);
    }
    const Row rows[] = {{"square wave", square}, {"0, -32767, -32767", pattern}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        auto enc = NewEncoder(kVadaMono);
        auto dec = NewDecoder(kVadaMono);
        const std::vector<int> out =
            Decode(kVadaMono, dec.get(), Encode(kVadaMono, enc.get(), row.input));
        ASSERT_EQ(out.size(), row.input.size());
        double reference = 0.0;
        double signal = 0.0;
        double noise = 0.0;
        for (size_t n = 0; n < out.size(); ++n) {
            reference += outputlp / 256.0 * (row.input[n] - reference);
            if (n >= 480) {
                signal += reference * reference;
                noise += (out[n] - reference) * (out[n] - reference);
            }
        }
        const double snr = 10.0 * std::log10(signal / noise);
        std::printf("%s: SNR %.1f dB\n", row.what, snr);
        EXPECT_GE(snr, 12.0); // 17.1 and 16.3 dB
    }
}

// ---------------------------------------------------------------------------
// Arbitrary input and misuse

// Any bytes decode, within the output range, without undefined behaviour
// (the sanitizer build checks the arithmetic).
TEST(VadaDecoding, RandomBytesStayInRange) {
    const unsigned seed = std::random_device{}();
    std::printf("seed %u\n", seed);
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937 rng(seed);
    for (const Codec &c : kAllCodecs) {
        SCOPED_TRACE(c.name);
        auto dec = NewDecoder(c);
        const int limit = (c.variant == Variant::Vada24) ? 0x7FFF000 : 32767;
        for (int packet = 0; packet < 200; ++packet) {
            Bytes bytes(static_cast<size_t>(c.frameBytes * 8));
            for (auto &b : bytes) {
                b = static_cast<uint8_t>(rng());
            }
            for (int v : Decode(c, dec.get(), bytes)) {
                ASSERT_LE(v, limit);
                ASSERT_GE(v, -limit);
            }
        }
    }
}

TEST(VadaInterface, RefusesWhatItCannotCode) {
    // VADA has one or two channels; a peer announcing more gets no decoder.
    for (int channels : {0, 3, 8}) {
        EXPECT_EQ(VADAEncInit(channels, 16), nullptr);
        EXPECT_EQ(VADADecInit(channels, 24), nullptr);
    }
    VADAEncExit(nullptr);
    VADADecExit(nullptr);

    short samples[64] = {};
    int samples32[64] = {};
    unsigned char bytes[64] = {};
    EXPECT_EQ(VADAEncode(samples, 32, nullptr), 0);
    EXPECT_EQ(VADADecode(bytes, samples, 21, nullptr), 0);

    // A state of another variant codes nothing.
    auto vada = NewEncoder(kVadaMono);
    auto vada24 = NewEncoder(kVada24Mono);
    EXPECT_EQ(VADA24Encode(samples32, 32, vada.get()), 0);
    EXPECT_EQ(VADASpchEncode(samples, 32, vada24.get()), 0);
    auto vadaDec = NewDecoder(kVadaMono);
    EXPECT_EQ(VADA24Decode(bytes, samples32, 23, vadaDec.get()), 0);

    // Only whole blocks are coded: 63 samples are one block of 32.
    EXPECT_EQ(VADAEncode(samples, 63, vada.get()), 21);
    EXPECT_EQ(VADAEncode(samples, 31, vada.get()), 0);
    EXPECT_EQ(VADAEncode(samples, -32, vada.get()), 0);
}

} // namespace
