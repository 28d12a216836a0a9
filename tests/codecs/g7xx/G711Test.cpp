// G.711: companding of every 16-bit value and expansion of every code
// against spandsp, the 48 -> 8 kHz decimator and the encoder's interface.
#include "codecs/g7xx/G711.h"

#include <spandsp.h>

#include <gtest/gtest.h>

#include <memory>
#include <numeric>
#include <vector>

namespace {

constexpr int kALaw = 0;
constexpr int kMuLaw = 1;

struct HandleDeleter {
    void operator()(srcG *h) const { G711Exit(h); }
};
using Handle = std::unique_ptr<srcG, HandleDeleter>;

TEST(G711Companding, ExamplesOfBothLaws) {
    struct Row {
        int value;
        uint8_t alaw;
        uint8_t ulaw;
    };
    const Row rows[] = {
        {0, 0xD5, 0xFF},
        {32767, 0xAA, 0x80},
        {-32768, 0x2A, 0x00},
        {-1, 0x55, 0x7F},
        // Values beyond 16 bits take the largest code of their sign.
        {56780, 0xAA, 0x80},
        {-56782, 0x2A, 0x00},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.value);
        EXPECT_EQ(G711Compress(kALaw, row.value), row.alaw);
        EXPECT_EQ(G711Compress(kMuLaw, row.value), row.ulaw);
    }
    // Any law other than 0 is mu-law.
    EXPECT_EQ(G711Compress(7, 0), 0xFF);

    const unsigned char alaw[] = {0xD5, 0x55};
    int out[2] = {};
    EXPECT_EQ(DoG711Dec(out, 2, alaw, kALaw), 2);
    EXPECT_EQ(out[0], 8 * 65536);
    EXPECT_EQ(out[1], -8 * 65536);
    const unsigned char ulaw[] = {0xFF, 0x7F};
    EXPECT_EQ(DoG711Dec(out, 2, ulaw, kMuLaw), 2);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 0);
    EXPECT_EQ(DoG711Dec(out, 0, ulaw, kMuLaw), 0);
    EXPECT_EQ(DoG711Dec(out, -3, ulaw, kMuLaw), 0);
}

// A-law agrees with spandsp for every 16-bit value.
TEST(G711Companding, ALawMatchesSpandspEverywhere) {
    for (int v = -32768; v <= 32767; ++v) {
        ASSERT_EQ(G711Compress(kALaw, v), linear_to_alaw(v)) << v;
    }
}

// Negative values are taken in one's complement (-v - 1), as the G.191
// reference encoders do: a negative value codes as its complement with the
// sign bit clear. spandsp rounds negative mu-law values in sign-magnitude
// instead, which differs at exactly 127 values between -31612 and -4; the
// positive half agrees everywhere.
TEST(G711Companding, MuLawIsOnesComplementAndDiffersFromSpandspOnlyWhereExpected) {
    int differences = 0;
    for (int v = -32768; v <= 32767; ++v) {
        const uint8_t ours = G711Compress(kMuLaw, v);
        if (v < 0) {
            ASSERT_EQ(ours, G711Compress(kMuLaw, -v - 1) & 0x7F) << v;
            const int a = G711Compress(kALaw, v);
            ASSERT_EQ(a, G711Compress(kALaw, -v - 1) & 0x7F) << v; // 0x55 keeps bit 7
        }
        if (ours != linear_to_ulaw(v)) {
            ASSERT_LT(v, 0);
            ASSERT_GE(v, -31612);
            ASSERT_LE(v, -4);
            ++differences;
        }
    }
    EXPECT_EQ(differences, 127);
}

TEST(G711Companding, EveryCodeExpandsAsSpandsp) {
    for (int code = 0; code < 256; ++code) {
        const auto b = static_cast<unsigned char>(code);
        EXPECT_EQ(G711Expand(kALaw, b), alaw_to_linear(b)) << code;
        EXPECT_EQ(G711Expand(kMuLaw, b), ulaw_to_linear(b)) << code;
        int out = 0;
        DoG711Dec(&out, 1, &b, kALaw);
        EXPECT_EQ(out, alaw_to_linear(b) * 65536);
    }
}

TEST(G711Decimator, TableAndSteadyState) {
    EXPECT_EQ(std::accumulate(G711firtab, G711firtab + kG711FirTaps, 0), 31270);
    for (int j = 0; j < kG711FirTaps; ++j) {
        EXPECT_EQ(G711firtab[j], G711firtab[kG711FirTaps - 1 - j]) << j;
    }

    // A constant input settles at value x 31270 >> 15. The largest 32-bit
    // sample rounds to 32767 (not wrapping to -32768), the smallest to -32768.
    struct Row {
        int sample;
        int settled;
    };
    const Row rows[] = {{0x7FFFFFFF, 31269},
                        {0x7FFF8000, 31269},
                        {static_cast<int>(0x80000000), -31270},
                        {1000 << 16, 954}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.sample);
        Handle h(G711Init(kALaw));
        std::vector<int> in(120, row.sample);
        std::vector<int> out(20);
        ASSERT_EQ(G711Decimate(h.get(), in.data(), 120, out.data()), 20);
        EXPECT_EQ(out.back(), row.settled);
    }
}

// A window that matches the signs of the taps at full scale sums to 56780,
// beyond 16 bits: it is limited and coded as the largest code of its sign.
TEST(G711Encoder, BeyondSixteenBitsGivesLargestCode) {
    for (int sign : {1, -1}) {
        std::vector<int> in(3, 0); // 54 samples: the last 51 fill the window
        for (int j = 0; j < kG711FirTaps; ++j) {
            in.push_back(sign * (G711firtab[j] >= 0 ? 32767 : -32767) * 65536);
        }
        for (int law : {kALaw, kMuLaw}) {
            Handle h(G711Init(law));
            std::vector<int> buffer = in;
            ASSERT_EQ(G711Encode(law, buffer.data(), 54, h.get()), 9);
            const auto *bytes = reinterpret_cast<const uint8_t *>(buffer.data());
            const uint8_t largest =
                law == kALaw ? (sign > 0 ? 0xAA : 0x2A) : (sign > 0 ? 0x80 : 0x00);
            EXPECT_EQ(bytes[8], largest) << "law " << law << " sign " << sign;
        }
    }
}

// The history carries across calls, so packets code as one stream; the bytes
// are the companded decimator output.
TEST(G711Encoder, PacketsCodeAsOneStream) {
    std::vector<int> in(1920);
    for (size_t i = 0; i < in.size(); ++i) {
        in[i] = (static_cast<int>((i * 7919u) % 65536u) - 32768) * 20000; // a busy signal
    }
    for (int law : {kALaw, kMuLaw}) {
        SCOPED_TRACE(law);
        Handle whole(G711Init(law));
        std::vector<int> a = in;
        ASSERT_EQ(G711Encode(law, a.data(), 1920, whole.get()), 320);

        Handle split(G711Init(law));
        std::vector<int> b1(in.begin(), in.begin() + 960);
        std::vector<int> b2(in.begin() + 960, in.end());
        ASSERT_EQ(G711Encode(law, b1.data(), 960, split.get()), 160);
        ASSERT_EQ(G711Encode(law, b2.data(), 960, split.get()), 160);

        Handle reference(G711Init(law));
        std::vector<int> decimated(320);
        G711Decimate(reference.get(), in.data(), 1920, decimated.data());

        const auto *whole8 = reinterpret_cast<const uint8_t *>(a.data());
        const auto *first8 = reinterpret_cast<const uint8_t *>(b1.data());
        const auto *second8 = reinterpret_cast<const uint8_t *>(b2.data());
        for (int i = 0; i < 320; ++i) {
            const uint8_t split8 = i < 160 ? first8[i] : second8[i - 160];
            ASSERT_EQ(whole8[i], split8) << i;
            ASSERT_EQ(whole8[i], G711Compress(law, decimated[static_cast<size_t>(i)])) << i;
        }
    }
}

TEST(G711Encoder, CodesOnlyWholeGroups) {
    Handle h(G711Init(kALaw));
    std::vector<int> in(965, 0);
    EXPECT_EQ(G711Encode(kALaw, in.data(), 965, h.get()), 160);
    EXPECT_EQ(G711Encode(kALaw, in.data(), 5, h.get()), 0);
    EXPECT_EQ(G711Encode(kALaw, in.data(), -6, h.get()), 0);
    EXPECT_EQ(G711Encode(kALaw, in.data(), 960, nullptr), 0);
    G711Exit(nullptr);
}

} // namespace
