#include "engine/send/SenderVadaSpeech.h"

#include <cmath>

namespace {

constexpr int kHalf = VadaSpeechDecimator::kTaps / 2; // 13
constexpr int32_t kCentreTap = 3276;                  // the filter's DC weight at n = 0
constexpr float kCutoff = 0.1f; // [of the input rate], taken in single precision as it always was

} // namespace

void VadaSpeechDecimator::Init() {
    const double cutoff = kCutoff;
    for (int i = 0; i < kTaps; ++i) {
        const int n = i - kHalf;
        if (n == 0) {
            taps_[i] = kCentreTap;
            continue;
        }
        const double window = 0.5 + 0.5 * std::cos(2 * M_PI * n / kTaps);
        const double h = std::sin(2 * M_PI * cutoff * n) * window * 32767 / (M_PI * n);
        taps_[i] = static_cast<int32_t>(h); // toward zero
    }
    for (auto &h : history_) {
        h = 0;
    }
    position_ = 0;
}

int VadaSpeechDecimator::Decimate(const int32_t *in, int count, int16_t *out) {
    const int outputs = count / kFactor;
    for (int o = 0; o < outputs; ++o) {
        for (int k = 0; k < kFactor; ++k) {
            history_[position_] = RoundToInt16(in[o * kFactor + k]);
            position_ = position_ + 1 == kTaps ? 0 : position_ + 1;
        }
        // Oldest sample at tap 0; the filter is symmetric.
        int64_t sum = 0;
        int p = position_;
        for (int t = 0; t < kTaps; ++t) {
            sum += static_cast<int64_t>(taps_[t]) * history_[p];
            p = p + 1 == kTaps ? 0 : p + 1;
        }
        out[o] = RoundToInt16(sum * 2);
    }
    return outputs;
}
