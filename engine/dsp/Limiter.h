// The peak limiter shared by the input chain, the output mix and the record
// level: a table of gain factors indexed by how far the envelope exceeds the
// threshold, which holds peaks at 0x7C0000 in the 24-bit scale.
#pragma once

#include <array>
#include <cstdint>

// Envelope above which the limiter acts (24-bit scale).
constexpr int64_t kLimiterThreshold = 0x7E0000;
// Where the limiter holds peaks: threshold x 124 / 126.
constexpr int64_t kLimiterHoldLevel = 0x7C0000;
// One table entry per 2^18 of envelope above the threshold: 4096 entries
// cover envelopes up to 2^30 above it.
constexpr int kLimiterTableEntries = 4096;
constexpr int kLimiterIndexShift = 18;
// A 24-bit sample; limited samples are saturated to it before the << 8.
constexpr int64_t kSample24Max = 0x7FFFFF;
constexpr int64_t kSample24Min = -0x800000;
// The envelope decays by envelope >> 13 per sample below the peak.
constexpr int kLimiterReleaseShift = 13;

// Entry k = floor(0x3E0000 / (4k + 126)) x 65536: about 124 / (126 + 4k)
// with 31 fractional bits.
constexpr std::array<int32_t, kLimiterTableEntries> MakeLimiterTable() {
    std::array<int32_t, kLimiterTableEntries> table{};
    for (int k = 0; k < kLimiterTableEntries; ++k) {
        table[k] = static_cast<int32_t>((0x3E0000 / (4 * k + 126)) * 65536);
    }
    return table;
}

// Built at compile time: the same table for every object and thread.
inline constexpr std::array<int32_t, kLimiterTableEntries> kLimiterTable = MakeLimiterTable();

// Magnitude of a sample in 64 bits, so INT32_MIN does not overflow.
inline int64_t Magnitude(int64_t v) { return v < 0 ? -v : v; }

// The envelope's step for a new peak value.
inline int64_t FollowEnvelope(int64_t envelope, int64_t peak) {
    return peak > envelope ? peak : envelope - (envelope >> kLimiterReleaseShift);
}

// Scales y by the table factor for the envelope once it exceeds the
// threshold (lowest bit cleared), then saturates it to 24 bits.
inline int64_t LimitSample(int64_t y, int64_t envelope) {
    // Beyond 2^32 every sample ends saturated anyway; the bound keeps the
    // product below 2^63.
    constexpr int64_t kBound = int64_t{1} << 32;
    y = y > kBound ? kBound : (y < -kBound ? -kBound : y);
    if (envelope > kLimiterThreshold) {
        const int64_t k = (envelope - kLimiterThreshold) >> kLimiterIndexShift;
        const int32_t factor =
            kLimiterTable[k < kLimiterTableEntries - 1 ? k : kLimiterTableEntries - 1];
        y = ((factor * y) >> 31) & ~int64_t{1};
    }
    return y > kSample24Max ? kSample24Max : (y < kSample24Min ? kSample24Min : y);
}

// A 24-bit value back into the 32-bit sample format.
inline int32_t Sample24To32(int64_t y24) { return static_cast<int32_t>(y24 * 256); }
