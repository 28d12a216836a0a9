#pragma once
// The Layer II polyphase analysis filterbank in fixed point: 32 input
// samples in, one sample of each of the 32 subbands out (2^23 = 1.0).
// Runs on the encoder's thread; Clear on the control thread.

#include "codecs/mp2/Mp2EncoderTables.h"

#include <cstdint>

namespace mp2enc {

class Mp2Filterbank {
  public:
    void Clear();
    // One step: 32 new samples in time order, 32 subband samples out.
    void WindowFilterSubband(const int16_t *samples, int32_t *subbands);

  private:
    // Samples newest first: X[i] = history_[newest_ + i]. New samples go in
    // below newest_; when the room below runs out, the 480 samples still
    // needed move back to the top (once every 48 steps).
    static constexpr int kHistory = 2048;
    int16_t history_[kHistory] = {};
    int newest_ = kHistory - 512;
};

} // namespace mp2enc
