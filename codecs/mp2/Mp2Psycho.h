#pragma once
// Psychoacoustic model 1 of the Layer II encoder in integer arithmetic: per
// channel and subband the signal-to-mask ratio that drives the bit
// allocation. One object per encoder; every call runs on the encoder's
// thread, Init on the control thread while the encoder is idle.

#include "codecs/mp2/Mp2EncoderTables.h"
#include "codecs/mp2/Mp2PsychoTables.h"

#include <cstdint>

namespace mp2enc {

class Mp2Psycho {
  public:
    // Loads the tables of the sampling frequency (table index as for
    // PsychoBands) and clears the histories. Returns false and prints
    // "Internal error (read_cbound())" or "Internal error
    // (read_freq_band())" for an unknown index.
    bool Init(int tableIndex, int bitRatePerChannelKbps);

    // One frame: samples[ch][1152], sfMin[ch][sb] the smallest scale factor
    // index of each subband, smr[ch][sb] the result for sb < sblimit.
    void Run(const int16_t (*samples)[kFrameSamples], int channels, int sblimit,
             const int (*sfMin)[kSubbands], int32_t (*smr)[kSubbands]);

    // Exposed for tests: one channel's block through window and transform.
    static void Transform(const int16_t *block, int32_t *h);

  private:
    static constexpr int kHistory = 1408;
    static constexpr int kStartWrite = 256;
    static constexpr int kTone = 20;
    static constexpr int kNoise = 10;
    static constexpr int kNone = 0;
    static constexpr int kLowest = -20000;

    struct Line {
        int32_t level;
        int type;
    };

    void RunChannel(int ch, const int16_t *samples, int sblimit, const int *sfMin, int32_t *smr);
    void FindTonal();
    void FindNoise();
    void Decimate();
    void MaskingThreshold();
    int32_t Hear(int line) const { return bands_->entries[lineMap_[line]].hear; }
    int BarkOf(int line) const { return bands_->entries[lineMap_[line]].bark; }

    int16_t history_[kMaxChannels][kHistory];
    int writePos_[kMaxChannels];
    const PsychoBandTable *bands_ = nullptr;
    const PsychoTables *tables_ = nullptr;
    int lineMap_[kFftLines];
    bool lowerThreshold_ = false;

    // Work state of one channel, rebuilt each frame.
    int16_t block_[kFftSize];
    int32_t h_[kFftSize];
    uint32_t energy_[kFftLines];
    Line power_[kFftLines];
    int32_t spike_[kSubbands];
    int tonal_[kFftLines]; // lines of the tonal components, rising
    int tonalCount_ = 0;
    int noise_[kMaxCriticalBoundaries]; // lines of the noise components, rising
    int noiseCount_ = 0;
    int32_t threshold_[kMaxThresholdEntries]; // masking threshold per entry
};

} // namespace mp2enc
