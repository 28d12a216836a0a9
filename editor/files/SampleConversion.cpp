/*
 * Turns stored WAV samples into left-justified 32-bit samples and reduces 32-bit samples to one
 * peak byte per group of frames. The coding is resolved once per block, outside the loops, by
 * choosing a template instance whose Read is inlined into them. Conversion and peak scanning each
 * exist in an AVX2 and a baseline build of the same source, so both give the same results.
 * Conversion keeps no state between calls, while a LevelScanner carries an unfinished group from
 * one Add to the next and so needs its blocks in playing order.
 */
#include "editor/files/SampleConversion.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int kGroupFrames = 256;
constexpr int kLevelShift = 23;
constexpr uint32_t kLevelMax = 255;

template <StoredSample kCoding> struct Coding;

template <> struct Coding<StoredSample::Unsigned8> {
    static constexpr int kBytes = 1;
    static int32_t Read(const uint8_t *in) {
        // The shift is done unsigned because the difference can be negative: byte 0 becomes -128
        // and then INT32_MIN, 128 becomes 0, and 255 becomes 0x7F000000.
        return static_cast<int32_t>(static_cast<uint32_t>(in[0] - 128) << 24);
    }
};

template <> struct Coding<StoredSample::Signed16> {
    static constexpr int kBytes = 2;
    static int32_t Read(const uint8_t *in) {
        // Bytes 0x34 0x12 are the little-endian value 0x1234 and give 0x12340000; assembling them
        // one by one needs no alignment of the input.
        return static_cast<int32_t>((static_cast<uint32_t>(in[0]) << 16) |
                                    (static_cast<uint32_t>(in[1]) << 24));
    }
};

template <> struct Coding<StoredSample::Signed24> {
    static constexpr int kBytes = 3;
    static int32_t Read(const uint8_t *in) {
        return static_cast<int32_t>((static_cast<uint32_t>(in[0]) << 8) |
                                    (static_cast<uint32_t>(in[1]) << 16) |
                                    (static_cast<uint32_t>(in[2]) << 24));
    }
};

template <> struct Coding<StoredSample::Signed32> {
    static constexpr int kBytes = 4;
    static int32_t Read(const uint8_t *in) {
        return static_cast<int32_t>(
            static_cast<uint32_t>(in[0]) | (static_cast<uint32_t>(in[1]) << 8) |
            (static_cast<uint32_t>(in[2]) << 16) | (static_cast<uint32_t>(in[3]) << 24));
    }
};

template <> struct Coding<StoredSample::Float32> {
    static constexpr int kBytes = 4;
    static int32_t Read(const uint8_t *in) {
        const uint32_t bits = Coding<StoredSample::Signed32>::Read(in);
        float value;
        // Copying the bits reinterprets them as a float without breaking the aliasing rules.
        std::memcpy(&value, &bits, sizeof value);
        const float scaled = value * 2147483648.0f; // exact: a power of two
        // Both limits are tested before the cast, since converting a float outside the int32_t
        // range is undefined. 2^31 itself does not fit, so +1.0 becomes INT32_MAX.
        if (scaled >= 2147483648.0f) {
            return INT32_MAX; // +1.0 and above
        }
        if (scaled <= -2147483648.0f) {
            return INT32_MIN;
        }
        // NaN fails both comparisons above and gets this far; it is the one value that differs
        // from itself.
        if (scaled != scaled) {
            return 0; // NaN
        }
        return static_cast<int32_t>(scaled); // truncated toward zero
    }
};

// Inlined into each instruction-set version below.
template <StoredSample kCoding>
inline __attribute__((always_inline)) int Convert(const uint8_t *stored, int channels, int frames,
                                                  int channelMode, int32_t *out) {
    using C = Coding<kCoding>;
    if (channels == 2 && channelMode == 1) {
        for (int i = 0; i < frames; ++i) {
            const int32_t left = C::Read(stored + (2 * i) * C::kBytes);
            const int32_t right = C::Read(stored + (2 * i + 1) * C::kBytes);
            // Each side is halved before adding so the sum cannot overflow: two INT32_MIN samples
            // give exactly INT32_MIN. The price is the lowest bit of each side, so 3 and 5 give 1
            // + 2 = 3.
            out[i] = (left >> 1) + (right >> 1);
        }
        return frames;
    }
    if (channels == 1 && channelMode == 2) {
        for (int i = 0; i < frames; ++i) {
            const int32_t sample = C::Read(stored + i * C::kBytes);
            out[2 * i] = sample;
            out[2 * i + 1] = sample;
        }
        return 2 * frames;
    }
    const int samples = frames * channels;
    // Channels stay interleaved as stored, so one flat loop serves any channel count.
    for (int i = 0; i < samples; ++i) {
        out[i] = C::Read(stored + i * C::kBytes);
    }
    return samples;
}

// |sample| without overflow: INT32_MIN gives 2^31.
inline uint32_t Magnitude(int32_t sample) {
    // The arithmetic shift gives all ones for a negative sample and 0 otherwise. For -5 the XOR
    // gives 4, and subtracting all ones adds 1, which makes 5; a positive sample passes through
    // unchanged.
    const uint32_t sign = static_cast<uint32_t>(sample >> 31);
    return (static_cast<uint32_t>(sample) ^ sign) - sign;
}

inline uint8_t LevelByte(uint32_t peak) {
    // Only a magnitude of 2^31 needs the clamp: it shifts to 256, which would become 0 in a byte.
    // 2^30, half of full scale, gives 128.
    return static_cast<uint8_t>(std::min(peak >> kLevelShift, kLevelMax));
}

// Forced inlining puts the loops inside each caller, where they are compiled for that caller's
// instruction set.
inline __attribute__((always_inline)) int ConvertAny(const uint8_t *stored, StoredSample coding,
                                                     int channels, int frames, int channelMode,
                                                     int32_t *out) {
    switch (coding) {
    case StoredSample::Unsigned8:
        return Convert<StoredSample::Unsigned8>(stored, channels, frames, channelMode, out);
    case StoredSample::Signed16:
        return Convert<StoredSample::Signed16>(stored, channels, frames, channelMode, out);
    case StoredSample::Signed24:
        return Convert<StoredSample::Signed24>(stored, channels, frames, channelMode, out);
    case StoredSample::Signed32:
        return Convert<StoredSample::Signed32>(stored, channels, frames, channelMode, out);
    case StoredSample::Float32:
        return Convert<StoredSample::Float32>(stored, channels, frames, channelMode, out);
    }
    // Reached only when coding holds a value outside the enum; nothing has been written then.
    return 0;
}

// The largest magnitudes of `frames` frames, folded into peaks[channel].
inline __attribute__((always_inline)) void ScanPeaks(const int32_t *samples, int frames,
                                                     int channels, uint32_t *peaks) {
    if (channels == 2) {
        // Starting from the stored peaks lets a group be scanned in several pieces.
        uint32_t left = peaks[0];
        uint32_t right = peaks[1];
        for (int i = 0; i < frames; ++i) {
            left = std::max(left, Magnitude(samples[2 * i]));
            right = std::max(right, Magnitude(samples[2 * i + 1]));
        }
        peaks[0] = left;
        peaks[1] = right;
    } else {
        uint32_t peak = peaks[0];
        for (int i = 0; i < frames; ++i) {
            peak = std::max(peak, Magnitude(samples[i]));
        }
        peaks[0] = peak;
    }
}

// The same loops built for AVX2 (byte gathers and unsigned maxima in wide
// registers) and for the baseline, chosen once by what the processor has.
__attribute__((target("avx2"))) int ConvertAvx2(const uint8_t *stored, StoredSample coding,
                                                int channels, int frames, int channelMode,
                                                int32_t *out) {
    // May run only after HasAvx2 returned true; on another processor the wide instructions would
    // fault.
    return ConvertAny(stored, coding, channels, frames, channelMode, out);
}

int ConvertBaseline(const uint8_t *stored, StoredSample coding, int channels, int frames,
                    int channelMode, int32_t *out) {
    return ConvertAny(stored, coding, channels, frames, channelMode, out);
}

__attribute__((target("avx2"))) void ScanPeaksAvx2(const int32_t *samples, int frames, int channels,
                                                   uint32_t *peaks) {
    ScanPeaks(samples, frames, channels, peaks);
}

void ScanPeaksBaseline(const int32_t *samples, int frames, int channels, uint32_t *peaks) {
    ScanPeaks(samples, frames, channels, peaks);
}

bool HasAvx2() {
    // The static is initialised once, even when several threads arrive together, and later calls
    // only read it.
    static const bool avx2 = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return avx2;
}

} // namespace

int ConvertStoredSamples(const uint8_t *stored, StoredSample coding, int channels, int frames,
                         int channelMode, int32_t *out) {
    return HasAvx2() ? ConvertAvx2(stored, coding, channels, frames, channelMode, out)
                     : ConvertBaseline(stored, coding, channels, frames, channelMode, out);
}

// Any channel count other than 2 is scanned as mono. The buffer stays the caller's and has to
// outlive the scanner's use.
LevelScanner::LevelScanner(int channels, uint8_t *out, int64_t maxBlocks)
    : channels_(channels == 2 ? 2 : 1), out_(out), maxBlocks_(maxBlocks) {}

void LevelScanner::Store() {
    // Once the buffer is full, further groups are dropped and Blocks stays at maxBlocks.
    if (blocks_ < maxBlocks_) {
        for (int c = 0; c < channels_; ++c) {
            out_[blocks_ * channels_ + c] = LevelByte(peak_[c]);
        }
        ++blocks_;
    }
    // The reset also happens for a dropped group. Without it framesInGroup_ would stay at 256, Add
    // would take 0 frames and its loop would never end.
    peak_[0] = peak_[1] = 0;
    framesInGroup_ = 0;
}

void LevelScanner::Add(const int32_t *samples, int frames) {
    const bool avx2 = HasAvx2();
    int frame = 0;
    while (frame < frames) {
        // Never crosses a group boundary. With 100 frames already in the group, a block of 600 is
        // split into 156, 256 and 188; two groups are stored and 188 frames wait for the next
        // call.
        const int take = std::min(frames - frame, kGroupFrames - framesInGroup_);
        const int32_t *group = samples + static_cast<int64_t>(frame) * channels_;
        if (avx2) {
            ScanPeaksAvx2(group, take, channels_, peak_);
        } else {
            ScanPeaksBaseline(group, take, channels_, peak_);
        }
        frame += take;
        framesInGroup_ += take;
        if (framesInGroup_ == kGroupFrames) {
            Store();
        }
    }
}
