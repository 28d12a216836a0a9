/*
 * Computes the integer gains that Apply multiplies a sample by before dividing by the fade length,
 * so Build has to run before EntryAt or Apply.
 */
#include "editor/files/RenderFades.h"

#include "editor/files/EditList.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr int64_t kMaxUnsharedEntries = 65535;

int32_t GainEntry(int64_t j, int64_t n, int32_t curve) {
    switch (curve) {
    case FadeQuadratic: {
        // Single precision, as the stored renders were made.
        const float position = static_cast<float>(j);
        return static_cast<int32_t>(std::floor(position * position / static_cast<float>(n)));
    }
    case FadeLogarithmic: {
        const double db = 60.0 * static_cast<double>(j) / static_cast<double>(n) - 60.0;
        return static_cast<int32_t>(std::floor(std::pow(10.0, db / 20.0) * static_cast<double>(n)));
    }
    default:
        return static_cast<int32_t>(j);
    }
}
} // namespace

void RenderFade::Build(int64_t lengthFrames, int32_t curve) {
    length_ = std::max<int64_t>(0, lengthFrames);
    shift_ = 0;
    gains_.clear();
    // With length 0 the table stays empty and Apply would divide by zero, so neither it nor
    // EntryAt may be called then.
    if (length_ == 0) {
        return;
    }
    if (length_ >= 65536) {
        while ((length_ >> shift_) > kMaxUnsharedEntries) {
            ++shift_;
        }
    }
    // The extra entry covers a length that is no multiple of 2^shift: 65537 frames give shift 1
    // and 32769 entries, and position 65536 reads entry 32768, whose j is clamped from 65537 to
    // 65536.
    const int64_t entries = (length_ >> shift_) + 1;
    gains_.resize(static_cast<std::size_t>(entries));
    for (int64_t e = 0; e < entries; ++e) {
        // The last position that maps to this entry.
        const int64_t j = std::min(length_ - 1, ((e + 1) << shift_) - 1);
        gains_[static_cast<std::size_t>(e)] = GainEntry(j, length_, curve);
    }
}
