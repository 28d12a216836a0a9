#pragma once
// The Layer II polyphase analysis filterbank in fixed point: 32 input
// samples in, one sample of each of the 32 subbands out (2^23 = 1.0).
// Runs on the encoder's thread; Clear on the control thread.

#include "codecs/Mp2EncoderTables.h"

#include <cstdint>

namespace mp2enc {

class Mp2Filterbank {
  public:
    void Clear();
    // One step: 32 new samples in time order, 32 subband samples out.
    void WindowFilterSubband(const int16_t *samples, int32_t *subbands);

  private:
    // The last 512 samples, each stored twice (at p and p + 512) so the
    // 512-sample window reads one straight run without wrapping.
    int16_t history_[1024] = {};
    int writePos_ = 0;
};

} // namespace mp2enc
