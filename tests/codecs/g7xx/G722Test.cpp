// G.722: our core against spandsp's, the 48 -> 16 kHz decimator, the
// adapter's interface, and the independence of streams.
#include "codecs/g7xx/G722.h"
#include "codecs/g7xx/G711.h"

#include "tests/codecs/ToneSignals.h"

#include <spandsp.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <numeric>
#include <random>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

struct HandleDeleter {
    void operator()(srcG *h) const { G722Exit(h); }
};
struct DecoderDeleter {
    void operator()(G722DecState *s) const { G722DecExit(s); }
};
using Handle = std::unique_ptr<srcG, HandleDeleter>;
using Decoder = std::unique_ptr<G722DecState, DecoderDeleter>;

constexpr int kPacketSamples = 960; // 20 ms at 48 kHz, as the sender passes them

// Encodes 48 kHz samples packet by packet, as the sender does.
Bytes Encode(srcG *h, const std::vector<int> &in) {
    Bytes out;
    for (size_t at = 0; at + kPacketSamples <= in.size(); at += kPacketSamples) {
        std::vector<int> packet(in.begin() + static_cast<long>(at),
                                in.begin() + static_cast<long>(at + kPacketSamples));
        const int n = G722Encode(packet.data(), kPacketSamples, h);
        EXPECT_EQ(n, kPacketSamples / 6);
        const auto *bytes = reinterpret_cast<const uint8_t *>(packet.data());
        out.insert(out.end(), bytes, bytes + n);
    }
    return out;
}

std::vector<int> Decode(G722DecState *dec, const Bytes &bytes) {
    std::vector<int> out(2 * bytes.size());
    EXPECT_EQ(DoG722Dec(out.data(), static_cast<int>(bytes.size()), bytes.data(), dec),
              static_cast<int>(out.size()));
    return out;
}

// Signals at 48 kHz (32-bit samples) that keep the core below its band
// clamps, where spandsp (which does not clamp) must agree with us exactly.
struct Signal {
    const char *name;
    std::vector<int> samples;
};

std::vector<Signal> CoreTestSignals(unsigned seed, int noisePeak = 24000) {
    const int count = 48000;
    std::vector<Signal> signals;
    {
        const auto low = codectest::Sine(1000.0, 48000.0, codectest::kHalfScale32 / 2, count);
        const auto high = codectest::Sine(5000.0, 48000.0, codectest::kHalfScale32 / 2, count);
        std::vector<int> mix(static_cast<size_t>(count));
        for (size_t i = 0; i < mix.size(); ++i) {
            mix[i] = low[i] + high[i];
        }
        signals.push_back({"1 kHz + 5 kHz", mix});
    }
    {
        // Noise bursts between silences: every quantiser level and the scale
        // factors' whole adaptation range.
        std::mt19937 rng(seed);
        std::uniform_int_distribution<int> noise(-noisePeak, noisePeak);
        std::vector<int> bursts(static_cast<size_t>(count));
        for (size_t i = 0; i < bursts.size(); ++i) {
            bursts[i] = ((i / 4800) % 2 == 0) ? noise(rng) * 65536 : 0;
        }
        signals.push_back({"noise bursts", bursts});
    }
    return signals;
}

TEST(G722Core, BytesMatchSpandspEncoderFedOurDecimatedSamples) {
    const unsigned seed = std::random_device{}();
    std::printf("seed %u\n", seed);
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    for (const Signal &signal : CoreTestSignals(seed)) {
        SCOPED_TRACE(signal.name);
        Handle encoder(G722Init());
        const Bytes ours = Encode(encoder.get(), signal.samples);

        // spandsp takes 16-bit samples and divides its QMF sums by 2^14; our
        // core takes half-scale samples and divides by 2^13.
        Handle decimator(G722Init());
        std::vector<int> decimated(signal.samples.size() / 3);
        ASSERT_EQ(G722Decimate(decimator.get(), signal.samples.data(),
                               static_cast<int>(signal.samples.size()), decimated.data()),
                  static_cast<int>(decimated.size()));
        std::vector<int16_t> doubled(decimated.size());
        for (size_t i = 0; i < decimated.size(); ++i) {
            ASSERT_LE(std::abs(2 * decimated[i]), 32767);
            doubled[i] = static_cast<int16_t>(2 * decimated[i]);
        }
        g722_encode_state_t *theirs = g722_encode_init(nullptr, 64000, 0);
        Bytes expected(doubled.size() / 2);
        const int n =
            g722_encode(theirs, expected.data(), doubled.data(), static_cast<int>(doubled.size()));
        g722_encode_free(theirs);
        ASSERT_EQ(n, static_cast<int>(expected.size()));
        ASSERT_EQ(ours.size(), expected.size());
        for (size_t i = 0; i < ours.size(); ++i) {
            ASSERT_EQ(ours[i], expected[i]) << "byte " << i;
        }
    }
}

// Our decoder writes core samples << 17, spandsp its >> 11 form: the same
// sums at one bit more, so they agree within 1 wherever nothing clips. The
// receive QMF limits the band sum and difference as the Recommendation's
// 16-bit arithmetic does and spandsp does not, so the noise stays low enough
// that they never reach the limit.
TEST(G722Core, DecodeWithinOneOfSpandsp) {
    const unsigned seed = std::random_device{}();
    std::printf("seed %u\n", seed);
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    constexpr int kNoisePeakWithoutQmfLimits = 12000;
    for (const Signal &signal : CoreTestSignals(seed, kNoisePeakWithoutQmfLimits)) {
        SCOPED_TRACE(signal.name);
        Handle encoder(G722Init());
        const Bytes bytes = Encode(encoder.get(), signal.samples);
        Decoder decoder(G722DecInit());
        const std::vector<int> ours = Decode(decoder.get(), bytes);

        g722_decode_state_t *theirs = g722_decode_init(nullptr, 64000, 0);
        std::vector<int16_t> expected(2 * bytes.size());
        const int n =
            g722_decode(theirs, expected.data(), bytes.data(), static_cast<int>(bytes.size()));
        g722_decode_free(theirs);
        ASSERT_EQ(n, static_cast<int>(expected.size()));
        for (size_t i = 0; i < ours.size(); ++i) {
            ASSERT_EQ(ours[i] % 131072, 0) << i;
            ASSERT_NEAR(ours[i] >> 16, expected[i], 1) << "sample " << i;
        }
    }
}

TEST(G722Decimator, TableAndRounding) {
    EXPECT_EQ(std::accumulate(G722firtab, G722firtab + kG722FirTaps, 0), 31091);
    for (int j = 0; j < kG722FirTaps; ++j) {
        EXPECT_EQ(G722firtab[j], G722firtab[kG722FirTaps - 1 - j]) << j;
    }

    // A constant input settles at value x 31091 >> 16: the largest 32-bit
    // sample rounds to 32767 (not wrapping), the smallest to -32768.
    struct Row {
        int sample;
        int settled;
    };
    const Row rows[] = {{0x7FFFFFFF, 15545}, {static_cast<int>(0x80000000), -15546}, {0, 0}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.sample);
        Handle h(G722Init());
        std::vector<int> in(60, row.sample);
        std::vector<int> out(20);
        ASSERT_EQ(G722Decimate(h.get(), in.data(), 60, out.data()), 20);
        EXPECT_EQ(out.back(), row.settled);
    }

    // The first packet after Init is filtered against a zeroed history: an
    // impulse brings out the taps, every third one.
    Handle h(G722Init());
    std::vector<int> impulse(30, 0);
    impulse[0] = 32767 * 65536;
    std::vector<int> out(10);
    G722Decimate(h.get(), impulse.data(), 30, out.data());
    for (int k = 0; k < 9; ++k) {
        // Output k is formed after input 3k + 2, which puts the impulse at
        // tap 26 - (3k + 2).
        EXPECT_EQ(out[static_cast<size_t>(k)], (G722firtab[24 - 3 * k] * 32767) >> 16) << k;
    }
}

TEST(G722Adapter, PacketSizesAndMisuse) {
    Handle h(G722Init());
    std::vector<int> packet(kPacketSamples, 0);
    EXPECT_EQ(G722Encode(packet.data(), kPacketSamples, h.get()), 160);
    // Whole groups only: a count that is not a multiple of 6 never reads past
    // the samples it was given.
    EXPECT_EQ(G722Encode(packet.data(), 11, h.get()), 1);
    EXPECT_EQ(G722Encode(packet.data(), 5, h.get()), 0);
    EXPECT_EQ(G722Encode(packet.data(), kPacketSamples, nullptr), 0);
    srcG *g711 = G711Init(0);
    EXPECT_EQ(G722Encode(packet.data(), kPacketSamples, g711), 0);
    G711Exit(g711);
    G722Exit(nullptr);

    Decoder dec(G722DecInit());
    const Bytes bytes(160, 0x5A);
    std::vector<int> out(320);
    EXPECT_EQ(DoG722Dec(out.data(), 160, bytes.data(), dec.get()), 320);
    EXPECT_EQ(DoG722Dec(out.data(), 0, bytes.data(), dec.get()), 0);
    EXPECT_EQ(DoG722Dec(out.data(), -1, bytes.data(), dec.get()), 0);
    EXPECT_EQ(DoG722Dec(out.data(), 160, bytes.data(), nullptr), 0);
    G722DecExit(nullptr);
}

// Each stream keeps its own core: a second encoder (the renderer's, say)
// running beside a live one changes none of the live one's bytes; likewise
// for decoders.
TEST(G722Adapter, StreamsDoNotShareState) {
    const auto a = codectest::Sine(1000.0, 48000.0, codectest::kHalfScale32, 9600);
    const auto b = codectest::Sine(3000.0, 48000.0, codectest::kHalfScale32 / 4, 9600);

    Handle aloneA(G722Init());
    Handle aloneB(G722Init());
    const Bytes expectedA = Encode(aloneA.get(), a);
    const Bytes expectedB = Encode(aloneB.get(), b);

    Handle liveA(G722Init());
    Bytes gotA;
    Bytes gotB;
    Handle liveB;
    for (size_t at = 0; at < a.size(); at += kPacketSamples) {
        if (at == 2 * kPacketSamples) {
            liveB.reset(G722Init()); // a second stream starts mid-way through the first
        }
        const std::vector<int> pa(a.begin() + static_cast<long>(at),
                                  a.begin() + static_cast<long>(at + kPacketSamples));
        const Bytes ba = Encode(liveA.get(), pa);
        gotA.insert(gotA.end(), ba.begin(), ba.end());
        if (liveB) {
            const size_t atB = at - 2 * kPacketSamples;
            const std::vector<int> pb(b.begin() + static_cast<long>(atB),
                                      b.begin() + static_cast<long>(atB + kPacketSamples));
            const Bytes bb = Encode(liveB.get(), pb);
            gotB.insert(gotB.end(), bb.begin(), bb.end());
        }
    }
    EXPECT_EQ(gotA, expectedA);
    EXPECT_EQ(gotB, Bytes(expectedB.begin(), expectedB.begin() + static_cast<long>(gotB.size())));

    Decoder decA(G722DecInit());
    const std::vector<int> aloneOut = Decode(decA.get(), expectedA);
    Decoder liveDecA(G722DecInit());
    Decoder liveDecB(G722DecInit());
    std::vector<int> interleavedOut;
    for (size_t at = 0; at < expectedA.size(); at += 160) {
        const Bytes pa(expectedA.begin() + static_cast<long>(at),
                       expectedA.begin() + static_cast<long>(at + 160));
        const std::vector<int> oa = Decode(liveDecA.get(), pa);
        interleavedOut.insert(interleavedOut.end(), oa.begin(), oa.end());
        const Bytes pb(expectedB.begin() + static_cast<long>(at),
                       expectedB.begin() + static_cast<long>(at + 160));
        Decode(liveDecB.get(), pb);
    }
    EXPECT_EQ(interleavedOut, aloneOut);
}

// Our encoder into our decoder: a 1 kHz tone comes back at the input level
// (two stages of 0.474 gain and x 2 in the core's scaling) and clean.
TEST(G722Adapter, RoundTripKeepsToneLevel) {
    const auto in = codectest::Sine(1000.0, 48000.0, codectest::kHalfScale32, 48000);
    Handle h(G722Init());
    Decoder dec(G722DecInit());
    const std::vector<int> out = Decode(dec.get(), Encode(h.get(), in));
    std::vector<double> settled;
    for (size_t i = 1600; i < out.size(); ++i) {
        settled.push_back(out[i] / 65536.0);
    }
    const auto fit = codectest::FitSine(settled, 1000.0, 16000.0);
    std::printf("G.722 round trip: level %.2f dB, SINAD %.1f dB\n",
                codectest::LevelDb(fit.amplitude / codectest::kHalfScale16), fit.sinadDb);
    EXPECT_NEAR(codectest::LevelDb(fit.amplitude / codectest::kHalfScale16), 0.0, 1.0);
    EXPECT_GE(fit.sinadDb, 40.0);
}

} // namespace
