// The 48 kHz to 9.6 kHz decimator in front of the VADA-s encoder: a 27-tap
// symmetric low-pass (cut-off at 0.1 of the input rate, Hann-windowed sinc,
// centre tap 3276) over 16-bit samples, one output per five inputs.
//
// Threads: Init on the configuring thread, Decimate on the encoding thread.
#pragma once

#include <cstdint>

class VadaSpeechDecimator {
  public:
    static constexpr int kTaps = 27;
    static constexpr int kFactor = 5; // 48000 / 9600

    // Builds the filter and clears the history.
    void Init();
    // count 32-bit input samples (16-bit value in the upper half) give
    // count / 5 outputs; a trailing part group is dropped.
    int Decimate(const int32_t *in, int count, int16_t *out);

    int32_t Tap(int n) const { return taps_[n]; }

  private:
    int32_t taps_[kTaps] = {};    // h[-13..13]
    int32_t history_[kTaps] = {}; // circular, 16-bit values
    int position_ = 0;            // where the next sample goes
};

// Rounds a 32-bit sample to 16 bits, (x + 0x8000) >> 16, saturating at 32767.
inline int16_t RoundToInt16(int64_t x) {
    const int64_t v = (x + 0x8000) >> 16;
    return static_cast<int16_t>(v > 32767 ? 32767 : (v < -32768 ? -32768 : v));
}
